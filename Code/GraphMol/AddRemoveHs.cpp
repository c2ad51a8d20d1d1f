// Hydrogens as graph atoms and back. Removing an H keeps what it meant: the neighbour's H
// count, its chiral parity (a counted H is the last neighbour) and the geometry of a
// double bond the H was a reference for.
#include <algorithm>

#include "GraphMol/MolOps.h"
#include "GraphMol/internal/SanitizeUtil.h"

namespace Vorlan::MolOps {
namespace {

// Marks H atoms that addHs made from H counts; removeHs(implicitOnly) removes only those.
const std::string kFromHCount = "isImplicit";

bool isTetrahedral(const Atom &a) {
  return a.getChiralTag() == Atom::CHI_TETRAHEDRAL_CW || a.getChiralTag() == Atom::CHI_TETRAHEDRAL_CCW;
}

bool isDirectional(Bond::BondDir d) { return d == Bond::ENDUPRIGHT || d == Bond::ENDDOWNRIGHT; }

// +1 when walking the directional bond from `from` to its other atom goes up.
int verticalSense(const Bond &b, unsigned int from) {
  int up = b.getBondDir() == Bond::ENDUPRIGHT ? 1 : -1;
  return from == b.getBeginAtomIdx() ? up : -up;
}

Bond::BondStereo flipped(Bond::BondStereo s) {
  switch (s) {
    case Bond::STEREOZ: return Bond::STEREOE;
    case Bond::STEREOE: return Bond::STEREOZ;
    case Bond::STEREOCIS: return Bond::STEREOTRANS;
    case Bond::STEREOTRANS: return Bond::STEREOCIS;
    default: return s;
  }
}

// Another neighbour of `centre` besides `h` and `skip` that is not being removed.
int otherNeighbour(const ROMol &mol, unsigned int centre, unsigned int h, unsigned int skip,
                   const std::vector<char> &removing) {
  for (const AdjEntry &e : mol.atomAdjacency(centre))
    if (e.atom != h && e.atom != skip && !removing[e.atom]) return static_cast<int>(e.atom);
  return -1;
}

// Whether the H may go, judged on the H alone and its single neighbour.
bool removableHere(const ROMol &mol, const Atom &h, bool implicitOnly) {
  if (h.getAtomicNum() != 1 || h.hasQuery() || h.getIsotope() || h.getFormalCharge() ||
      h.getAtomMapNum() || h.getNumRadicalElectrons())
    return false;
  if (implicitOnly && !h.hasProp(kFromHCount)) return false;
  auto adj = mol.atomAdjacency(h.getIdx());
  if (adj.size() != 1) return false;
  const Bond *b = mol.getBondWithIdx(adj[0].bond);
  if (b->getBondType() != Bond::SINGLE) return false;
  const Atom *heavy = mol.getAtomWithIdx(adj[0].atom);
  return heavy->getAtomicNum() != 1 && !heavy->hasQuery();
}

// Moves a double bond's geometry reference off the H at `centre`. False when there is no
// other neighbour to take it, so the H must stay.
bool moveStereoReferences(RWMol &mol, unsigned int h, unsigned int centre,
                          const std::vector<char> &removing) {
  const Bond *hBond = mol.getBondBetweenAtoms(h, centre);
  for (const AdjEntry &e : mol.atomAdjacency(centre)) {
    Bond *db = mol.getBondWithIdx(e.bond);
    if (db->getBondType() != Bond::DOUBLE) continue;
    auto &sa = db->getStereoAtoms();
    bool isReference = db->getStereo() > Bond::STEREOANY && sa.size() == 2 &&
                       (sa[0] == static_cast<int>(h) || sa[1] == static_cast<int>(h));
    bool carriesDirection = isDirectional(hBond->getBondDir());
    if (!isReference && !carriesDirection) continue;
    int other = otherNeighbour(mol, centre, h, e.atom, removing);
    if (other < 0) {
      // With a second H counted on the centre the geometry was never defined; otherwise
      // the H is the only reference and stays.
      Atom *c = mol.getAtomWithIdx(centre);
      detail::ensurePropertyCache(*c);
      if (c->getTotalNumHs() == 0) return false;
      if (isReference) {
        sa.clear();
        db->setStereo(Bond::STEREONONE);
      }
      continue;
    }
    if (isReference) {
      for (int &s : sa)
        if (s == static_cast<int>(h)) s = other;
      db->setStereo(flipped(db->getStereo()));
    }
    if (carriesDirection) {
      Bond *ob = mol.getBondBetweenAtoms(static_cast<unsigned int>(other), centre);
      if (ob->getBondType() == Bond::SINGLE && !isDirectional(ob->getBondDir())) {
        // The other substituent sits on the opposite side of the H.
        int want = -verticalSense(*hBond, h);  // walking other -> centre
        bool upFromBegin = ob->getBeginAtomIdx() == static_cast<unsigned int>(other) ? want > 0 : want < 0;
        ob->setBondDir(upFromBegin ? Bond::ENDUPRIGHT : Bond::ENDDOWNRIGHT);
      }
    }
  }
  return true;
}

}  // namespace

void removeHs(RWMol &mol, bool implicitOnly, bool updateExplicitCount, bool sanitize) {
  const unsigned int n = mol.getNumAtoms();
  // Most molecules have no H atom to remove: find the first before allocating anything.
  unsigned int first = 0;
  while (first < n && !removableHere(mol, *mol.getAtomWithIdx(first), implicitOnly)) ++first;
  if (first == n) {
    if (sanitize) sanitizeMol(mol);
    return;
  }
  std::vector<char> removing(n, 0);
  removing[first] = 1;
  for (unsigned int i = first + 1; i < n; ++i)
    removing[i] = removableHere(mol, *mol.getAtomWithIdx(i), implicitOnly);
  // Each heavy atom's H total before, so a lost H can be made explicit afterwards.
  std::vector<int> hBefore(n, -1);
  for (unsigned int i = 0; i < n; ++i) {
    if (!removing[i]) continue;
    unsigned int heavyIdx = mol.atomAdjacency(i)[0].atom;
    if (!moveStereoReferences(mol, i, heavyIdx, removing)) {
      removing[i] = 0;
      continue;
    }
    Atom *heavy = mol.getAtomWithIdx(heavyIdx);
    if (hBefore[heavyIdx] < 0) {
      detail::ensurePropertyCache(*heavy);
      hBefore[heavyIdx] = static_cast<int>(heavy->getTotalNumHs(true));
    }
    if (isTetrahedral(*heavy)) {
      // The H leaves its place in the adjacency order and becomes the last neighbour.
      auto adj = mol.atomAdjacency(heavyIdx);
      std::size_t pos = 0;
      while (adj[pos].atom != i) ++pos;
      std::size_t after = 0;
      for (std::size_t k = pos + 1; k < adj.size(); ++k) after += !removing[adj[k].atom];
      if (after % 2) heavy->invertChirality();
    }
    if (updateExplicitCount || heavy->getNoImplicit() || isTetrahedral(*heavy))
      heavy->setNumExplicitHs(heavy->getNumExplicitHs() + 1);
  }
  // Removed H are never ring atoms, so the rings stay what they were; the edit drops the
  // ring information, which is rebuilt below in the same form.
  const RingInfo::Kind ringKind = mol.getRingInfo()->kind();
  mol.beginBatchEdit();
  for (unsigned int i = 0; i < n; ++i)
    if (removing[i]) mol.removeAtom(i);
  // New indices of the heavy atoms that lost H.
  std::vector<int> newIdx(n, -1);
  for (unsigned int i = 0, next = 0; i < n; ++i)
    if (!removing[i]) newIdx[i] = static_cast<int>(next++);
  mol.commitBatchEdit();
  for (unsigned int i = 0; i < n; ++i) {
    if (hBefore[i] < 0) continue;
    Atom *heavy = mol.getAtomWithIdx(static_cast<unsigned int>(newIdx[i]));
    heavy->updatePropertyCache(false);
    int now = static_cast<int>(heavy->getTotalNumHs(true));
    if (now < hBefore[i]) {
      heavy->setNumExplicitHs(heavy->getNumExplicitHs() + static_cast<unsigned int>(hBefore[i] - now));
      heavy->updatePropertyCache(false);
    }
  }
  if (sanitize) {
    sanitizeMol(mol);
    return;
  }
  switch (ringKind) {
    case RingInfo::Kind::MEMBERSHIP_ONLY: fastFindRings(mol); break;
    case RingInfo::Kind::SSSR: findSSSR(mol); break;
    case RingInfo::Kind::SYMMETRIZED_SSSR: symmetrizeSSSR(mol); break;
    case RingInfo::Kind::NONE: break;
  }
}

std::unique_ptr<ROMol> removeHs(const ROMol &mol, bool implicitOnly, bool updateExplicitCount,
                                bool sanitize) {
  RWMol copy(mol);
  removeHs(copy, implicitOnly, updateExplicitCount, sanitize);
  return std::make_unique<ROMol>(std::move(copy));
}

// New H atoms are appended and bonded last, so a counted H that was the last neighbour of
// a stereo centre stays the last one: the chiral tag needs no change.
void addHs(RWMol &mol) {
  const unsigned int n = mol.getNumAtoms();
  for (unsigned int i = 0; i < n; ++i) {
    Atom *a = mol.getAtomWithIdx(i);
    detail::ensurePropertyCache(*a);
    unsigned int count = a->getTotalNumHs(false);
    if (!count) continue;
    a->setNumExplicitHs(0);
    for (unsigned int k = 0; k < count; ++k) {
      unsigned int h = mol.addAtom(1u);
      mol.getAtomWithIdx(h)->setProp(kFromHCount, true);
      mol.addBond(i, h, Bond::SINGLE);
      mol.getAtomWithIdx(h)->updatePropertyCache(false);
    }
    // The atom pointer stays valid: atoms are held by pointer.
    a->updatePropertyCache(false);
  }
  mol.getRingInfo()->reset();
}

}  // namespace Vorlan::MolOps
