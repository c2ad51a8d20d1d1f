// Connected components of a molecule: as an atom → fragment map, as atom lists, or as
// molecules of their own.
#include <algorithm>

#include <boost/make_shared.hpp>

#include "GraphMol/MolOps.h"

namespace Vorlan::MolOps {

unsigned int getMolFrags(const ROMol &mol, std::vector<int> &mapping) {
  const unsigned int n = mol.getNumAtoms();
  mapping.assign(n, -1);
  // Breadth-first from each atom not reached yet; seeds come in index order, so fragments
  // are numbered by their lowest atom index.
  std::vector<unsigned int> queue(n);
  int numFrags = 0;
  for (unsigned int seed = 0; seed < n; ++seed) {
    if (mapping[seed] >= 0) continue;
    const int frag = numFrags++;
    std::size_t head = 0, tail = 0;
    queue[tail++] = seed;
    mapping[seed] = frag;
    while (head < tail) {
      for (const AdjEntry &e : mol.atomAdjacency(queue[head++])) {
        if (mapping[e.atom] < 0) {
          mapping[e.atom] = frag;
          queue[tail++] = e.atom;
        }
      }
    }
  }
  return static_cast<unsigned int>(numFrags);
}

namespace {

std::vector<std::vector<int>> atomListsFromMapping(const std::vector<int> &mapping,
                                                   unsigned int numFrags) {
  std::vector<unsigned int> sizes(numFrags, 0);
  for (int f : mapping) ++sizes[f];
  std::vector<std::vector<int>> frags(numFrags);
  for (unsigned int f = 0; f < numFrags; ++f) frags[f].reserve(sizes[f]);
  for (unsigned int i = 0; i < mapping.size(); ++i) frags[mapping[i]].push_back(static_cast<int>(i));
  return frags;
}

// The part of the source numbering one fragment copy needs.
struct FragIndex {
  std::vector<int> mapping;                    // source atom → fragment
  std::vector<unsigned int> atomIdx;           // source atom → index in its fragment
  std::vector<unsigned int> bondIdx;           // source bond → index in its fragment
  std::vector<std::vector<int>> atoms;         // per fragment, source atoms ascending
  std::vector<std::vector<unsigned int>> bonds;  // per fragment, source bonds ascending
  std::vector<std::vector<unsigned int>> rings;  // per fragment, source ring indices
};

FragIndex indexFragments(const ROMol &mol) {
  FragIndex ix;
  const unsigned int numFrags = getMolFrags(mol, ix.mapping);
  ix.atoms = atomListsFromMapping(ix.mapping, numFrags);
  ix.atomIdx.resize(mol.getNumAtoms());
  for (const auto &list : ix.atoms)
    for (unsigned int k = 0; k < list.size(); ++k) ix.atomIdx[list[k]] = k;
  ix.bonds.resize(numFrags);
  ix.bondIdx.resize(mol.getNumBonds());
  for (const Bond *b : mol.bonds()) {
    auto &list = ix.bonds[ix.mapping[b->getBeginAtomIdx()]];
    ix.bondIdx[b->getIdx()] = static_cast<unsigned int>(list.size());
    list.push_back(b->getIdx());
  }
  ix.rings.resize(numFrags);
  const RingInfo &ri = *mol.getRingInfo();
  if (ri.isInitialized()) {
    for (unsigned int r = 0; r < ri.numRings(); ++r)
      if (ri.ringSize(r)) ix.rings[ix.mapping[ri.ringAtoms(r).front()]].push_back(r);
  }
  return ix;
}

RWMol copyFragment(const ROMol &mol, const FragIndex &ix, unsigned int f, bool copyConformers) {
  if (ix.atoms.size() == 1) {  // the usual case: the fragment is the molecule
    RWMol whole(mol);
    if (!copyConformers) whole.clearConformers();
    whole.getDict().clearComputed();
    return whole;
  }
  RWMol frag;
  for (int a : ix.atoms[f]) frag.addAtom(*mol.getAtomWithIdx(a));
  for (unsigned int b : ix.bonds[f]) {
    auto nb = mol.getBondWithIdx(b)->copy();
    nb->setBeginAtomIdx(ix.atomIdx[nb->getBeginAtomIdx()]);
    nb->setEndAtomIdx(ix.atomIdx[nb->getEndAtomIdx()]);
    // Stereo atoms are neighbours of the bond's ends, hence in the same fragment; stereo that
    // points elsewhere cannot be kept.
    auto &stereo = nb->getStereoAtoms();
    bool inside = std::all_of(stereo.begin(), stereo.end(), [&](int s) {
      return s >= 0 && static_cast<std::size_t>(s) < ix.mapping.size() &&
             ix.mapping[s] == static_cast<int>(f);
    });
    if (inside) {
      for (int &s : stereo) s = static_cast<int>(ix.atomIdx[s]);
    } else {
      stereo.clear();
      nb->setStereo(Bond::STEREONONE);
    }
    frag.addBond(std::move(nb));
  }
  // Bonds went in in ascending source order, which keeps each atom's adjacency order unless
  // the source had reordered it; then the source order is restored, chirality depends on it.
  std::vector<unsigned int> order;
  for (unsigned int k = 0; k < ix.atoms[f].size(); ++k) {
    auto src = mol.atomAdjacency(ix.atoms[f][k]);
    auto dst = frag.atomAdjacency(k);
    bool same = true;
    for (std::size_t j = 0; j < src.size() && same; ++j) same = ix.bondIdx[src[j].bond] == dst[j].bond;
    if (same) continue;
    order.clear();
    for (const AdjEntry &e : src) order.push_back(ix.bondIdx[e.bond]);
    frag.setAtomBondOrder(k, order);
  }
  const RingInfo &ri = *mol.getRingInfo();
  if (ri.isInitialized()) {
    RingInfo &fri = *frag.getRingInfo();
    fri.initialize(ri.kind(), frag.getNumAtoms(), frag.getNumBonds());
    std::vector<int> atoms, bonds;
    for (unsigned int r : ix.rings[f]) {
      atoms.clear();
      bonds.clear();
      for (int a : ri.ringAtoms(r)) atoms.push_back(static_cast<int>(ix.atomIdx[a]));
      for (int b : ri.ringBonds(r)) bonds.push_back(static_cast<int>(ix.bondIdx[b]));
      fri.addRing(atoms, bonds);
    }
  }
  if (copyConformers) {
    for (const auto &c : mol.conformers()) {
      auto conf = std::make_unique<Conformer>(frag.getNumAtoms());
      conf->setId(c->getId());
      conf->set3D(c->is3D());
      for (unsigned int k = 0; k < ix.atoms[f].size(); ++k)
        conf->setAtomPos(k, c->getAtomPos(ix.atoms[f][k]));
      frag.addConformer(std::move(conf));
    }
  }
  // The molecule's own properties carry over; computed ones describe the whole molecule.
  frag.getDict() = mol.getDict();
  frag.getDict().clearComputed();
  return frag;
}

}  // namespace

unsigned int getMolFrags(const ROMol &mol, std::vector<std::vector<int>> &frags) {
  std::vector<int> mapping;
  const unsigned int numFrags = getMolFrags(mol, mapping);
  frags = atomListsFromMapping(mapping, numFrags);
  return numFrags;
}

std::vector<boost::shared_ptr<ROMol>> getMolFrags(const ROMol &mol, bool sanitizeFrags,
                                                  std::vector<int> *frags,
                                                  std::vector<std::vector<int>> *fragsMolAtomMapping,
                                                  bool copyConformers) {
  FragIndex ix = indexFragments(mol);
  std::vector<boost::shared_ptr<ROMol>> res;
  res.reserve(ix.atoms.size());
  for (unsigned int f = 0; f < ix.atoms.size(); ++f) {
    RWMol frag = copyFragment(mol, ix, f, copyConformers);
    if (sanitizeFrags) sanitizeMol(frag);
    res.push_back(boost::make_shared<ROMol>(std::move(frag)));
  }
  if (frags) *frags = std::move(ix.mapping);
  if (fragsMolAtomMapping) *fragsMolAtomMapping = std::move(ix.atoms);
  return res;
}

int getFormalCharge(const ROMol &mol) {
  int charge = 0;
  for (const Atom *a : mol.atoms()) charge += a->getFormalCharge();
  return charge;
}

}  // namespace Vorlan::MolOps
