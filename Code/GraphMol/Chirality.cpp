// Stereo perception: real tetrahedral centres, E/Z double bonds and CIP labels.
//
// A tagged atom is a real centre when its four positions (graph neighbours, a counted H, the
// lone pair of a three-connected N, P, As, S, Se or Te) are pairwise different by CIP rank; it
// gets _CIPCode "R" or "S". A tagged atom whose positions tie in exactly one pair of heavy
// neighbours is a dependent centre, and a double bond with fixed geometry whose end carries
// two tied substituents a dependent bond: they are stereo only relative to other elements
// (cis/trans rings, pseudo-asymmetric atoms, ring double bonds facing each other). One is kept
// when each of its two tied branches leads to another kept element without passing through
// it and, when the two branches close a ring, one of those elements shares a ring with it;
// two open branches must also differ in their elements' ranks and labels ((R,R)-pentane-
// 2,3,4-triol has no centre in the middle, (R,S) has one). They are pruned until that holds
// for all. A tied branch may also lead to an untagged atom that could be a centre: as in the
// InChI, the element is then stereo relative to that undefined centre (C[C@H]1CCC(C)CC1
// keeps its tag). Dependent centres get no _CIPCode, dependent bonds get STEREOCIS/STEREOTRANS
// instead of E/Z.
#include <algorithm>
#include <array>

#include "GraphMol/MolOps.h"
#include "GraphMol/PeriodicTable.h"
#include "GraphMol/internal/cip_bonds.h"
#include "GraphMol/internal/cip_dependent.h"
#include "GraphMol/internal/cip_ranks.h"
#include "TzGeneral/types.h"

namespace Vorlan::MolOps {

namespace {

using detail::CipRanking;

bool isTetrahedralTag(Atom::ChiralType t) {
  return t == Atom::CHI_TETRAHEDRAL_CW || t == Atom::CHI_TETRAHEDRAL_CCW;
}

// Three-connected atoms whose lone pair holds the configuration; N only in a three-membered
// ring, where it cannot invert.
bool hasStereoLonePair(const ROMol &mol, const Atom &a) {
  switch (a.getAtomicNum()) {
    case 7: case 15: case 16: case 33: case 34: case 52: break;
    default: return false;
  }
  int free = PeriodicTable::getTable()->getNumOuterShellElec(a.getAtomicNum()) - a.getFormalCharge() -
             a.getTotalValence() - static_cast<int>(a.getNumRadicalElectrons());
  if (free < 2) return false;
  if (a.getAtomicNum() != 7) return true;
  for (const AdjEntry &e : mol.atomAdjacency(a.getIdx())) {
    if (detail::smallestRingThroughBond(mol, e.bond, 3) == 3) return true;
  }
  return false;
}

// The CIP ranks of an atom's four positions in the order its chiral tag refers to:
// graph neighbours in adjacency order, then a counted H, then a lone pair.
bool tetrahedralPositions(const ROMol &mol, const Atom &a, const CipRanking &cip,
                          std::array<int, 4> &pos) {
  auto adj = mol.atomAdjacency(a.getIdx());
  const unsigned int nH = a.getTotalNumHs(false);
  const size_t total = adj.size() + nH;
  if (nH > 1 || total < 3 || total > 4) return false;
  if (total == 3 && !hasStereoLonePair(mol, a)) return false;
  size_t k = 0;
  for (const AdjEntry &e : adj) pos[k++] = cip.atomRanks[e.atom];
  if (nH) pos[k++] = cip.hydrogenRanks[a.getIdx()];
  if (k == 3) pos[k++] = detail::lonePairRank;
  return true;
}

// "R" or "S" for distinct position ranks and a CW/CCW tag.
const char *cipLabel(const std::array<int, 4> &pos, Atom::ChiralType tag) {
  // Parity of the permutation that takes the positions to (lowest, highest, second, third).
  std::array<int, 4> idx{0, 1, 2, 3};
  std::sort(idx.begin(), idx.end(), [&](int x, int y) { return pos[x] > pos[y]; });
  std::array<int, 4> target{idx[3], idx[0], idx[1], idx[2]};
  int inversions = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) inversions += target[i] > target[j];
  bool ccw = (tag == Atom::CHI_TETRAHEDRAL_CCW) == (inversions % 2 == 0);
  // Counterclockwise seen from the lowest position is clockwise with it pointing away.
  return ccw ? "R" : "S";
}

enum class CentreKind { None, Real, Dependent };

struct Centre {
  unsigned int atom;
  CentreKind kind;
  unsigned int tied[2];  // the two tied neighbours of a dependent centre
};

CentreKind classify(const ROMol &mol, const Atom &a, const std::array<int, 4> &pos, unsigned int tied[2]) {
  std::array<int, 4> sorted = pos;
  std::sort(sorted.begin(), sorted.end());
  unsigned int ties = 0;
  for (int i = 0; i < 3; ++i) ties += sorted[i] == sorted[i + 1];
  if (ties == 0) return CentreKind::Real;
  if (ties > 1) return CentreKind::None;
  auto adj = mol.atomAdjacency(a.getIdx());
  for (size_t i = 0; i < adj.size(); ++i) {
    for (size_t j = i + 1; j < adj.size(); ++j) {
      if (pos[i] != pos[j]) continue;
      if (mol.getAtomWithIdx(adj[i].atom)->getAtomicNum() <= 1) return CentreKind::None;
      tied[0] = adj[i].atom;
      tied[1] = adj[j].atom;
      return CentreKind::Dependent;
    }
  }
  return CentreKind::None;  // the tie involves a hydrogen or the lone pair
}

// What a stereo element contributes to the comparison of two tied branches.
enum ElementCode : char { NO_ELEMENT = 0, OTHER, LABEL_R, LABEL_S, BOND_E, BOND_Z };

// Two tied branches that hold the same elements with the same labels are mirror-free copies
// of each other (the middle atom of (R,R)-pentane-2,3,4-triol), so they back nothing.
bool branchesDiffer(const std::vector<unsigned int> &a, const std::vector<unsigned int> &b,
                    const CipRanking &cip, const std::vector<char> &codes) {
  auto signature = [&](const std::vector<unsigned int> &atoms) {
    std::vector<std::pair<int, char>> sig;
    sig.reserve(atoms.size());
    for (unsigned int v : atoms) sig.emplace_back(cip.atomRanks[v], codes[v]);
    std::sort(sig.begin(), sig.end());
    return sig;
  };
  return signature(a) != signature(b);
}

// Drops dependent centres and double bonds that other stereo elements do not back, until
// all that are left are backed. `possible` lists untagged atoms that could be centres: like
// the InChI, an element counts as stereo when such an undefined centre backs it (the C=C of
// a 1,3-dithietane whose ring sulfurs differ only through the centre across the ring).
void pruneDependentElements(const ROMol &mol, const CipRanking &cip, std::vector<Centre> &centres,
                            const std::vector<unsigned int> &possible, detail::DoubleBondPerception &bonds) {
  detail::StereoDependency dependency(mol);
  std::vector<char> codes(mol.getNumAtoms(), NO_ELEMENT);
  auto markBond = [&](unsigned int bi, char code) {
    const Bond *b = mol.getBondWithIdx(bi);
    codes[b->getBeginAtomIdx()] = codes[b->getEndAtomIdx()] = code;
  };
  auto isBacked = [&](unsigned int atom, unsigned int partner, unsigned int t0, unsigned int t1) {
    switch (dependency.backing(atom, partner, t0, t1, codes)) {
      case detail::StereoDependency::Backing::Ring: return true;
      case detail::StereoDependency::Backing::Branches:
        return branchesDiffer(dependency.firstBranch(), dependency.secondBranch(), cip, codes);
      default: return false;
    }
  };
  bool changed = true;
  while (changed) {
    changed = false;
    std::fill(codes.begin(), codes.end(), NO_ELEMENT);
    for (unsigned int a : possible) codes[a] = OTHER;
    for (const Centre &c : centres) {
      if (c.kind == CentreKind::None) continue;
      std::string label;
      mol.getAtomWithIdx(c.atom)->getPropIfPresent(common_properties::_CIPCode, label);
      codes[c.atom] = label == "R" ? LABEL_R : label == "S" ? LABEL_S : OTHER;
    }
    for (unsigned int bi : bonds.defined) {
      markBond(bi, mol.getBondWithIdx(bi)->getStereo() == Bond::STEREOE ? BOND_E : BOND_Z);
    }
    for (const detail::DependentBond &d : bonds.dependent) {
      if (d.kept) markBond(d.bond, OTHER);
    }
    for (Centre &c : centres) {
      if (c.kind != CentreKind::Dependent || isBacked(c.atom, c.atom, c.tied[0], c.tied[1])) continue;
      c.kind = CentreKind::None;
      changed = true;
    }
    for (detail::DependentBond &d : bonds.dependent) {
      if (!d.kept) continue;
      const Bond *b = mol.getBondWithIdx(d.bond);
      for (unsigned int k = 0; k < d.numTiedEnds && d.kept; ++k) {
        unsigned int end = d.tiedEnd[k];
        d.kept = isBacked(end, b->getOtherAtomIdx(end), d.tiedSubs[k][0], d.tiedSubs[k][1]);
      }
      changed |= !d.kept;
    }
  }
}

// Appends to `atoms` both ends of every double bond that may carry stereo: their neighbours must
// be ranked apart too. Returns true when some bond carries a direction or stereo (a direction
// alone still needs cleaning up); without one no double bond can carry stereo.
bool addStereoBondEnds(const ROMol &mol, std::vector<unsigned int> &atoms) {
  bool any = false;
  for (const Bond *b : mol.bonds()) {
    any |= detail::isDirection(b->getBondDir()) || b->getStereo() != Bond::STEREONONE;
  }
  if (!any) return false;
  for (const Bond *b : mol.bonds()) {
    if (b->getBondType() == Bond::DOUBLE && detail::mayCarryStereo(mol, *b)) {
      atoms.push_back(b->getBeginAtomIdx());
      atoms.push_back(b->getEndAtomIdx());
    }
  }
  return true;
}

}  // namespace

void assignStereochemistry(ROMol &mol, bool cleanIt, bool force, bool flagPossibleStereoCenters) {
  if (!force && mol.hasProp(common_properties::_StereochemDone)) return;
  // Perception runs for every molecule read: its lists are reused buffers. `decide` lists the
  // atoms whose neighbours must be ranked apart to decide the stereo the input gives: tagged
  // atoms, and both ends of every double bond that may carry stereo.
  thread_local std::vector<unsigned int> decide;
  thread_local std::vector<Centre> centres;
  decide.clear();
  for (Atom *a : mol.atoms()) {
    if (!a->getDict().empty()) {
      a->clearProp(common_properties::_CIPCode);
      a->clearProp(common_properties::_ChiralityPossible);
    }
    if (a->needsUpdatePropertyCache()) a->updatePropertyCache(false);
    if (isTetrahedralTag(a->getChiralTag())) decide.push_back(a->getIdx());
  }
  const bool anyInput = addStereoBondEnds(mol, decide) || !decide.empty();
  if (!anyInput && !flagPossibleStereoCenters) {
    mol.setProp(common_properties::_StereochemDone, 1, true);
    return;
  }
  // Possible centres can be anywhere, so flagging them needs the complete ranking.
  thread_local CipRanking cip;
  detail::computeCipRanks(mol, flagPossibleStereoCenters ? nullptr : &decide, cip);

  centres.clear();
  std::array<int, 4> pos{};
  for (Atom *a : mol.atoms()) {
    bool tagged = isTetrahedralTag(a->getChiralTag());
    if (!tagged && !flagPossibleStereoCenters) continue;
    Centre c{a->getIdx(), CentreKind::None, {0, 0}};
    if (tetrahedralPositions(mol, *a, cip, pos)) c.kind = classify(mol, *a, pos, c.tied);
    if (!tagged) {
      if (c.kind == CentreKind::Real) a->setProp(common_properties::_ChiralityPossible, 1, true);
      continue;
    }
    if (c.kind == CentreKind::Real) {
      a->setProp(common_properties::_CIPCode, std::string(cipLabel(pos, a->getChiralTag())), true);
    }
    centres.push_back(c);
  }
  detail::DoubleBondPerception bonds = detail::perceiveDoubleBonds(mol, cip, cleanIt);
  const bool anyDependent =
      !bonds.dependent.empty() ||
      std::any_of(centres.begin(), centres.end(), [](const Centre &c) { return c.kind == CentreKind::Dependent; });
  if (anyDependent) {
    // With dependent elements the ranking never stopped early: every atom's ranks are final.
    std::vector<unsigned int> possible;
    for (const Atom *a : mol.atoms()) {
      if (isTetrahedralTag(a->getChiralTag())) continue;
      unsigned int tied[2];
      if (tetrahedralPositions(mol, *a, cip, pos) && classify(mol, *a, pos, tied) != CentreKind::None) {
        possible.push_back(a->getIdx());
      }
    }
    pruneDependentElements(mol, cip, centres, possible, bonds);
  }
  if (cleanIt) {
    for (const Centre &c : centres) {
      if (c.kind == CentreKind::None) mol.getAtomWithIdx(c.atom)->setChiralTag(Atom::CHI_UNSPECIFIED);
    }
  }
  detail::finishDoubleBonds(mol, bonds.dependent, cleanIt);
  mol.setProp(common_properties::_StereochemDone, 1, true);
}

void removeStereochemistry(ROMol &mol) {
  for (Atom *a : mol.atoms()) {
    a->setChiralTag(Atom::CHI_UNSPECIFIED);
    a->clearProp(common_properties::_CIPCode);
    a->clearProp(common_properties::_ChiralityPossible);
  }
  for (Bond *b : mol.bonds()) {
    b->setStereo(Bond::STEREONONE);
    b->getStereoAtoms().clear();
    b->setBondDir(Bond::NONE);
  }
  mol.clearProp(common_properties::_StereochemDone);
}

void setDoubleBondNeighborDirections(ROMol &mol) { detail::setNeighborDirections(mol); }

}  // namespace Vorlan::MolOps
