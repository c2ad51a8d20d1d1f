/*
 * Joins two molecules by copying the first, inserting the second and then repairing what insertion
 * alone does not settle: adjacency order, rings and conformers. The atom and bond counts of the
 * first molecule serve as offsets for every index taken from the second.
 */
#include "GraphMol/ChemTransforms/MolCombine.h"

#include <vector>

#include "GraphMol/RWMol.h"

namespace Vorlan {

namespace {

// insertMol adds b's bonds in index order; an atom of b whose adjacency order differs from
// that gets b's order back, since its chiral tag refers to it.
void restoreAdjacency(RWMol &res, const ROMol &b, unsigned int atomOffset, unsigned int bondOffset) {
  std::vector<unsigned int> order;
  for (unsigned int i = 0; i < b.getNumAtoms(); ++i) {
    auto src = b.atomAdjacency(i);
    auto dst = res.atomAdjacency(atomOffset + i);
    bool same = true;
    // With a bond offset of 5, an atom listing bonds 4, 1, 2 in b must list 9, 6, 7 here;
    // insertion in index order gives 6, 7, 9, so its order is rewritten.
    for (std::size_t j = 0; j < src.size() && same; ++j) same = src[j].bond + bondOffset == dst[j].bond;
    if (same) continue;
    order.clear();
    for (const AdjEntry &e : src) order.push_back(e.bond + bondOffset);
    res.setAtomBondOrder(atomOffset + i, order);
  }
}

void addRings(RingInfo &dst, const RingInfo &src, int atomOffset, int bondOffset) {
  std::vector<int> atoms, bonds;
  for (unsigned int r = 0; r < src.numRings(); ++r) {
    const auto ringAtoms = src.ringAtoms(r), ringBonds = src.ringBonds(r);
    atoms.assign(ringAtoms.begin(), ringAtoms.end());
    bonds.assign(ringBonds.begin(), ringBonds.end());
    for (int &x : atoms) x += atomOffset;
    for (int &x : bonds) x += bondOffset;
    dst.addRing(atoms, bonds);
  }
}

}  // namespace

std::unique_ptr<ROMol> combineMols(const ROMol &a, const ROMol &b, TzGeom::Point3D offset) {
  RWMol res(a);
  const unsigned int na = a.getNumAtoms(), nb = a.getNumBonds();
  res.insertMol(b);
  restoreAdjacency(res, b, na, nb);

  const RingInfo &ra = *a.getRingInfo(), &rb = *b.getRingInfo();
  if (ra.isInitialized() && rb.isInitialized() && ra.kind() == rb.kind()) {
    RingInfo &ri = *res.getRingInfo();
    // Ring information is set up again for the combined size, so the rings of a are added again
    // too, with zero offsets.
    ri.initialize(ra.kind(), res.getNumAtoms(), res.getNumBonds());
    addRings(ri, ra, 0, 0);
    addRings(ri, rb, static_cast<int>(na), static_cast<int>(nb));
  }

  if (a.getNumConformers() && b.getNumConformers()) {
    const auto &bConfs = b.conformers();
    // The result starts as a copy of a, so a decides the number of conformers and surplus ones of
    // b are dropped.
    for (std::size_t k = 0; k < res.conformers().size(); ++k) {
      Conformer &conf = *res.conformers()[k];
      const Conformer &cb = k < bConfs.size() ? *bConfs[k] : *bConfs.front();
      for (unsigned int i = 0; i < b.getNumAtoms(); ++i) conf.setAtomPos(na + i, cb.getAtomPos(i) + offset);
    }
  } else {
    res.clearConformers();
  }
  // Values computed for a alone need not hold for the combined molecule.
  res.getDict().clearComputed();
  return std::make_unique<ROMol>(std::move(res));
}

}  // namespace Vorlan
