// Kekulé form: each aromatic atom that must carry a double bond gets exactly one, found
// as a matching over the aromatic ring bonds. A greedy pass matches almost every atom;
// Edmonds' blossom algorithm then augments from the few left over, so even very large
// fused systems take polynomial time.
//
// Dummies and elements without a fixed valence may take a double bond or not. Aromaticity
// perception counts such an atom only through its one ring double bond (one π electron,
// like carbon), so every one written aromatic had that double bond: those with no other
// multiple bond get one whenever the other atoms leave room (a maximum matching), and the
// rings read back are the rings written.
#include <algorithm>
#include <string>

#include "GraphMol/MolOps.h"
#include "GraphMol/PeriodicTable.h"
#include "GraphMol/internal/Matching.h"
#include "GraphMol/internal/SanitizeUtil.h"

namespace Vorlan::MolOps {
namespace {

// NEEDS: must take one double bond. PREFERS: may take one, and takes one whenever the NEEDS
// atoms leave room. FLEXIBLE: may take one (it has a multiple bond already), and does only
// when the NEEDS atoms cannot be matched without it. OVERFULL: the atom's bonds exceed every
// valence it may have even with all its aromatic bonds single, so no Kekulé form of its
// system is valid.
enum class Role : char { NONE, NEEDS, PREFERS, FLEXIBLE, OVERFULL };

struct KekuleWorkspace {
  std::vector<char> aromRingBond;
  std::vector<int> numAromRingBonds;
  std::vector<Role> role;
  std::vector<int> local, atoms, stack, unmatched;
  std::vector<char> seen;
  std::vector<int> partner;
  detail::BlossomMatcher matcher;
};

KekuleWorkspace &workspace() {
  thread_local KekuleWorkspace ws;
  return ws;
}

// Whether an atom with `nArom` aromatic ring bonds needs one double bond among them. The
// allowed valence is the smallest one that fits what the atom already has: its other
// bonds, one per aromatic bond, its H and its radicals. Dummies and elements without a
// fixed valence may take one or not.
Role roleOf(const ROMol &mol, Atom &atom, int nArom, const std::vector<char> &aromRingBond) {
  double other = 0.0;
  bool otherMultiple = false;
  for (const AdjEntry &e : mol.atomAdjacency(atom.getIdx())) {
    if (aromRingBond[e.bond]) continue;
    const Bond *b = mol.getBondWithIdx(e.bond);
    // An aromatic bond outside every ring becomes single.
    const double contrib = b->getBondType() == Bond::AROMATIC ? 1.0 : b->getValenceContribAt(atom.getIdx());
    other += contrib;
    otherMultiple |= contrib > 1.0;
  }
  detail::ensurePropertyCache(atom);
  int base = nArom + static_cast<int>(other + 0.1) +
             static_cast<int>(atom.getTotalNumHs()) +
             static_cast<int>(atom.getNumRadicalElectrons());
  const int gap = detail::kekuleValenceGap(atom, base);
  if (gap == detail::kAnyValence) return otherMultiple ? Role::FLEXIBLE : Role::PREFERS;
  return gap < 0 ? Role::OVERFULL : gap > 0 ? Role::NEEDS : Role::NONE;
}

bool mayTakeOne(Role r) { return r == Role::PREFERS || r == Role::FLEXIBLE; }

[[noreturn]] void fail(const ROMol &mol, KekuleWorkspace &ws, const std::vector<int> &unmatched) {
  // Report every atom of the aromatic systems that could not be completed.
  ws.seen.assign(mol.getNumAtoms(), 0);
  std::vector<unsigned int> report;
  for (int start : unmatched) {
    if (ws.seen[start]) continue;
    ws.stack.assign(1, start);
    ws.seen[start] = 1;
    while (!ws.stack.empty()) {
      int a = ws.stack.back();
      ws.stack.pop_back();
      report.push_back(static_cast<unsigned int>(a));
      for (const AdjEntry &e : mol.atomAdjacency(a)) {
        if (ws.aromRingBond[e.bond] && !ws.seen[e.atom]) {
          ws.seen[e.atom] = 1;
          ws.stack.push_back(static_cast<int>(e.atom));
        }
      }
    }
  }
  std::sort(report.begin(), report.end());
  std::string msg = "Can't kekulize mol.  Unkekulized atoms:";
  for (unsigned int a : report) {
    msg += ' ';
    msg += std::to_string(a);
  }
  throw KekulizeException(msg, std::move(report));
}

// Greedy start: in increasing atom order, each unmatched NEEDS atom takes the unmatched
// NEEDS neighbour across its lowest-index aromatic ring bond. Fills `partner` and the
// NEEDS atoms left without one (in increasing order).
void greedyMatch(const ROMol &mol, KekuleWorkspace &ws) {
  const unsigned int nAtoms = mol.getNumAtoms();
  ws.partner.assign(nAtoms, -1);
  ws.unmatched.clear();
  // Raw views: the workspace is thread-local, and through it every access would be reloaded.
  const Role *role = ws.role.data();
  const char *aromRingBond = ws.aromRingBond.data();
  int *partner = ws.partner.data();
  for (unsigned int i = 0; i < nAtoms; ++i) {
    if (role[i] != Role::NEEDS || partner[i] >= 0) continue;
    unsigned int bestBond = mol.getNumBonds();
    int best = -1;
    for (const AdjEntry &e : mol.atomAdjacency(i)) {
      if (aromRingBond[e.bond] && e.bond < bestBond && role[e.atom] == Role::NEEDS && partner[e.atom] < 0) {
        bestBond = e.bond;
        best = static_cast<int>(e.atom);
      }
    }
    if (best < 0) {
      ws.unmatched.push_back(static_cast<int>(i));
    } else {
      partner[i] = best;
      partner[best] = static_cast<int>(i);
    }
  }
}

// Completes the greedy matching with augmenting paths from each atom it left unmatched;
// PREFERS and FLEXIBLE atoms join only when the NEEDS atoms alone cannot be matched. Each flexible
// atom gets a private pendant vertex, so an alternating path that ends on a matched
// flexible atom still counts as augmenting (the flexible atom then gives up its double
// bond). Updates `partner` (-1 for none) and leaves in `unmatched` the NEEDS atoms that
// still have none.
void augment(const ROMol &mol, KekuleWorkspace &ws) {
  const unsigned int nAtoms = mol.getNumAtoms();
  ws.local.assign(nAtoms, -1);
  ws.atoms.clear();
  bool anyFlexible = false;
  for (unsigned int i = 0; i < nAtoms; ++i) {
    if (ws.role[i] == Role::NEEDS) {
      ws.local[i] = static_cast<int>(ws.atoms.size());
      ws.atoms.push_back(static_cast<int>(i));
    }
    anyFlexible |= mayTakeOne(ws.role[i]);
  }
  const int nNeeds = static_cast<int>(ws.atoms.size());
  auto addEdges = [&](bool flexibleToo) {
    for (const Bond *b : mol.bonds()) {
      if (!ws.aromRingBond[b->getIdx()]) continue;
      int u = ws.local[b->getBeginAtomIdx()], v = ws.local[b->getEndAtomIdx()];
      if (u < 0 || v < 0) continue;
      if (!flexibleToo && (u >= nNeeds || v >= nNeeds)) continue;
      ws.matcher.addEdge(u, v);
    }
  };
  detail::BlossomMatcher &mm = ws.matcher;
  mm.reset(nNeeds);
  addEdges(false);
  mm.finalize();
  for (int v = 0; v < nNeeds; ++v)
    if (ws.partner[ws.atoms[v]] >= 0) mm.setMate(v, ws.local[ws.partner[ws.atoms[v]]]);
  std::vector<int> unmatched;
  for (int a : ws.unmatched)
    if (!mm.augmentFrom(ws.local[a])) unmatched.push_back(ws.local[a]);
  if (!unmatched.empty() && anyFlexible) {
    std::vector<int> mates(nNeeds);
    for (int v = 0; v < nNeeds; ++v) mates[v] = mm.mate(v);
    for (unsigned int i = 0; i < nAtoms; ++i) {
      if (mayTakeOne(ws.role[i])) {
        ws.local[i] = static_cast<int>(ws.atoms.size());
        ws.atoms.push_back(static_cast<int>(i));
      }
    }
    const int nReal = static_cast<int>(ws.atoms.size());
    mm.reset(nReal + (nReal - nNeeds));
    addEdges(true);
    for (int f = nNeeds; f < nReal; ++f) mm.addEdge(f, nReal + (f - nNeeds));
    mm.finalize();
    for (int v = 0; v < nNeeds; ++v)
      if (mates[v] >= 0) mm.setMate(v, mates[v]);
    std::vector<int> still;
    for (int v : unmatched)
      if (!mm.augmentFrom(v)) still.push_back(v);
    unmatched.swap(still);
  }
  ws.unmatched.clear();
  for (int v : unmatched) ws.unmatched.push_back(ws.atoms[v]);
  ws.partner.assign(nAtoms, -1);
  for (std::size_t v = 0; v < ws.atoms.size(); ++v) {
    int mv = mm.mate(static_cast<int>(v));
    if (mv >= 0 && mv < static_cast<int>(ws.atoms.size())) ws.partner[ws.atoms[v]] = ws.atoms[mv];
  }
}

// Gives a double bond to as many PREFERS atoms as the matching leaves room for: an
// augmenting path from each one still without a partner, over the NEEDS and PREFERS atoms
// and the flexible ones already matched. Augmenting never unmatches an atom, so the NEEDS
// atoms keep their double bonds; and an atom with no augmenting path gets none after other
// augmentations either, so one pass gives a maximum matching.
void matchPreferring(const ROMol &mol, KekuleWorkspace &ws) {
  const unsigned int nAtoms = mol.getNumAtoms();
  ws.local.assign(nAtoms, -1);
  ws.atoms.clear();
  for (unsigned int i = 0; i < nAtoms; ++i) {
    if (ws.role[i] == Role::NEEDS || ws.role[i] == Role::PREFERS || ws.partner[i] >= 0) {
      ws.local[i] = static_cast<int>(ws.atoms.size());
      ws.atoms.push_back(static_cast<int>(i));
    }
  }
  detail::BlossomMatcher &mm = ws.matcher;
  mm.reset(static_cast<int>(ws.atoms.size()));
  for (const Bond *b : mol.bonds()) {
    if (!ws.aromRingBond[b->getIdx()]) continue;
    const int u = ws.local[b->getBeginAtomIdx()], v = ws.local[b->getEndAtomIdx()];
    if (u >= 0 && v >= 0) mm.addEdge(u, v);
  }
  mm.finalize();
  for (int a : ws.atoms)
    if (ws.partner[a] >= 0) mm.setMate(ws.local[a], ws.local[ws.partner[a]]);
  for (int a : ws.atoms)
    if (ws.role[a] == Role::PREFERS && mm.mate(ws.local[a]) < 0) mm.augmentFrom(ws.local[a]);
  for (int a : ws.atoms) {
    const int m = mm.mate(ws.local[a]);
    ws.partner[a] = m >= 0 ? ws.atoms[m] : -1;
  }
}

}  // namespace

// maxBackTracks is kept for callers; the matching never backtracks.
void Kekulize(RWMol &mol, bool markAtomsBonds, unsigned int /*maxBackTracks*/) {
  const unsigned int nAtoms = mol.getNumAtoms(), nBonds = mol.getNumBonds();
  const auto bonds = mol.bonds();
  const auto atoms = mol.atoms();
  auto aromaticBond = [](const Bond *b) {
    return b->getBondType() == Bond::AROMATIC || b->getIsAromatic();
  };
  auto aromaticAtom = [](const Atom *a) { return a->getIsAromatic(); };
  const bool anyAromatic = std::any_of(bonds.begin(), bonds.end(), aromaticBond) ||
                           std::any_of(atoms.begin(), atoms.end(), aromaticAtom);
  if (!anyAromatic) return;
  RingInfo *ri = mol.getRingInfo();
  if (!ri->isInitialized()) fastFindRings(mol);
  KekuleWorkspace &ws = workspace();
  ws.aromRingBond.assign(nBonds, 0);
  ws.numAromRingBonds.assign(nAtoms, 0);
  bool anyAromaticType = false;
  for (const Bond *b : mol.bonds()) {
    if (b->getBondType() != Bond::AROMATIC) continue;
    anyAromaticType = true;
    if (!ri->numBondRings(b->getIdx())) continue;
    ws.aromRingBond[b->getIdx()] = 1;
    ++ws.numAromRingBonds[b->getBeginAtomIdx()];
    ++ws.numAromRingBonds[b->getEndAtomIdx()];
  }
  // One pass over the atoms refuses aromatic atoms outside every ring and finds the role of
  // each atom on an aromatic ring bond.
  if (anyAromaticType) ws.role.assign(nAtoms, Role::NONE);
  ws.unmatched.clear();
  bool anyPrefers = false;
  const int *numAromRingBonds = ws.numAromRingBonds.data();
  for (unsigned int i = 0; i < nAtoms; ++i) {
    Atom *a = mol.getAtomWithIdx(i);
    if (a->getIsAromatic() && !ri->numAtomRings(i)) {
      throw AtomKekulizeException("non-ring atom " + std::to_string(i) + " marked aromatic", i);
    }
    if (!numAromRingBonds[i]) continue;
    const Role role = roleOf(mol, *a, numAromRingBonds[i], ws.aromRingBond);
    ws.role[i] = role;
    if (role == Role::OVERFULL) ws.unmatched.push_back(static_cast<int>(i));
    anyPrefers |= role == Role::PREFERS;
  }
  if (anyAromaticType) {
    // The valence check passes such an atom as aromatic (its aromatic bonds count 1.5 and
    // round down); kekulizing it would leave it over its valence.
    if (!ws.unmatched.empty()) fail(mol, ws, ws.unmatched);
    greedyMatch(mol, ws);
    if (!ws.unmatched.empty()) augment(mol, ws);
    if (!ws.unmatched.empty()) fail(mol, ws, ws.unmatched);
    if (anyPrefers) matchPreferring(mol, ws);
  }
  const char *aromRingBond = ws.aromRingBond.data();
  const int *partner = ws.partner.data();
  for (unsigned int i = 0; i < nBonds; ++i) {
    Bond *b = mol.getBondWithIdx(i);
    if (b->getBondType() == Bond::AROMATIC) {
      int u = static_cast<int>(b->getBeginAtomIdx()), v = static_cast<int>(b->getEndAtomIdx());
      b->setBondType(aromRingBond[i] && partner[u] == v ? Bond::DOUBLE : Bond::SINGLE);
      mol.getAtomWithIdx(u)->clearPropertyCache();
      mol.getAtomWithIdx(v)->clearPropertyCache();
    }
    // A bond outside every ring is no aromatic bond, whatever the marking.
    if (markAtomsBonds || !ri->numBondRings(i)) b->setIsAromatic(false);
  }
  if (markAtomsBonds) {
    for (Atom *a : mol.atoms()) {
      if (a->getIsAromatic()) {
        a->setIsAromatic(false);
        a->clearPropertyCache();
      }
    }
  }
  mol.updateStalePropertyCaches();
}

}  // namespace Vorlan::MolOps
