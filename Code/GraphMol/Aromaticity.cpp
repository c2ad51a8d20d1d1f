// Hückel aromaticity on the Kekulé form. Each ring atom offers 0, 1 or 2 π electrons or
// cannot take part; a ring whose atoms all take part with 4n+2 electrons is aromatic. Rings
// ortho-fused through one shared bond are also tested as unions: every connected set of up
// to kMaxFusedRings candidate rings, at most kMaxUnionsPerSystem sets per fused system, so
// an envelope such as azulene's or indolizine's counts even when its rings alone do not. A
// union counts only when it is an envelope: each of its atoms lies on its perimeter (no
// inner atom as in peri-fused acenaphthylene, no bridged rings sharing several bonds).
// A dummy atom, like an element without a fixed valence, takes part only through one ring
// double bond (one electron, as carbon does); the kekulizer gives an aromatic one that
// double bond back whenever it can, so the text written reads back with the same rings.
// A ring above the size to which the ring set lists equal-size alternatives is tested
// together with its twins (the same ring passing the other half of a shorter ring), so the
// aromatic set does not follow which of them the ring set kept for this atom order.
#include <algorithm>
#include <numeric>
#include <span>

#include "GraphMol/MolOps.h"
#include "GraphMol/internal/RingSearch.h"
#include "GraphMol/internal/SanitizeUtil.h"

namespace Vorlan::MolOps {
namespace {

constexpr unsigned int kMaxFusedRings = 6;
constexpr unsigned int kMaxUnionsPerSystem = 20000;
constexpr int kNotAromatic = -1;
constexpr int kNotYetKnown = -2;

bool isElectronegative(unsigned int z) { return z == 7 || z == 8 || z == 16 || z == 34; }

// π electrons a ring atom offers, or kNotAromatic; the atom's valences must be cached.
int piElectrons(const ROMol &mol, const Atom &atom, const std::vector<char> &bondInRing) {
  int ringDouble = 0, exoToElectronegative = 0;
  int connections = static_cast<int>(atom.getTotalNumHs());
  for (const AdjEntry &e : mol.atomAdjacency(atom.getIdx())) {
    const Bond *b = mol.getBondWithIdx(e.bond);
    Bond::BondType t = b->getBondType();
    if (detail::isDativeType(t)) continue;
    ++connections;
    const bool inRing = bondInRing[e.bond];
    if (t == Bond::DOUBLE || t == Bond::AROMATIC) {
      if (inRing) {
        ++ringDouble;
      } else if (t == Bond::DOUBLE) {
        if (!isElectronegative(mol.getAtomWithIdx(e.atom)->getAtomicNum())) return kNotAromatic;
        ++exoToElectronegative;
      }
    } else if (t != Bond::SINGLE) {
      return kNotAromatic;
    }
  }
  // Cumulated or hypervalent centres (P=N of phosphazenes) stay out.
  if (ringDouble > 1 || connections > 3) return kNotAromatic;
  if (ringDouble == 1) {
    // An atom whose valence is complete without its double bond (arsenic of valence 4)
    // would be written in a form that does not kekulize: the kekulizer of a SMILES counts
    // the double bond one, like the atom's other aromatic bonds, and knows no radicals.
    // The cached valence is that of the Kekule form, which perception works on.
    if (exoToElectronegative || detail::kekuleValenceGap(atom, atom.getTotalValence() - 1) == 0) {
      return kNotAromatic;
    }
    return 1;
  }
  const unsigned int z = atom.getAtomicNum();
  if (exoToElectronegative) {
    return exoToElectronegative == 1 && (z == 6 || z == 7) && connections == 3 ? 0 : kNotAromatic;
  }
  if (atom.getNumRadicalElectrons()) return kNotAromatic;
  const int q = atom.getFormalCharge();
  switch (z) {
    case 7: case 15: case 33:
      return (q == 0 && connections == 3) || (q == -1 && connections == 2) ? 2 : kNotAromatic;
    case 8: case 16: case 34: case 52:
      return q == 0 && connections == 2 ? 2 : kNotAromatic;
    case 6:
      if (connections == 3 && q == -1) return 2;
      if (connections == 3 && q == 1) return 0;
      return kNotAromatic;
    case 5:
      return q == 0 && connections == 3 ? 0 : kNotAromatic;
    default:
      return kNotAromatic;
  }
}

bool isHuckel(int electrons) { return electrons % 4 == 2; }

struct AromaticityWorkspace {
  std::vector<int> electrons, cand, ringIdxOfCand, parent, stamp, perimeter, bondUse;
  std::vector<char> aromatic, bondInRing;
  // Large rings and the twins derived from them, flat: ring i holds atoms and
  // bonds [largeOffsets[i], largeOffsets[i + 1]), bond j joining atom j and atom j + 1.
  std::vector<int> largeAtoms, largeBonds, bondMark;
  std::vector<unsigned int> largeOffsets;
  std::vector<std::pair<int, int>> sharedPairs;  // candidate ring pairs, once per shared bond
  std::vector<std::vector<int>> fusedWith;
};

AromaticityWorkspace &workspace() {
  thread_local AromaticityWorkspace ws;
  return ws;
}

// Enumerates the connected sets of candidate rings of one fused system (each set once,
// grown from its lowest ring with exclusive neighbourhoods) and marks the sets whose
// union holds 4n+2 electrons.
class UnionTester {
 public:
  UnionTester(const RingInfo &ri, AromaticityWorkspace &ws) : d_ri(ri), d_ws(ws) {}

  void run(const std::vector<int> &system) {
    d_budget = kMaxUnionsPerSystem;
    for (int v : system) {
      std::vector<int> sub{v}, ext;
      for (int u : d_ws.fusedWith[v])
        if (u > v) ext.push_back(u);
      extend(sub, ext, v);
      if (!d_budget) return;
    }
  }

 private:
  // Recursion depth is bounded by kMaxFusedRings.
  void extend(std::vector<int> &sub, std::vector<int> ext, int root) {
    if (sub.size() >= 2) test(sub);
    if (sub.size() == kMaxFusedRings || !d_budget) return;
    while (!ext.empty() && d_budget) {
      int w = ext.back();
      ext.pop_back();
      std::vector<int> next = ext;
      for (int u : d_ws.fusedWith[w]) {
        if (u <= root || std::find(sub.begin(), sub.end(), u) != sub.end() ||
            std::find(next.begin(), next.end(), u) != next.end())
          continue;
        bool nearSub = false;
        for (int s : sub)
          if (std::find(d_ws.fusedWith[s].begin(), d_ws.fusedWith[s].end(), u) !=
              d_ws.fusedWith[s].end())
            nearSub = true;
        if (!nearSub) next.push_back(u);
      }
      sub.push_back(w);
      extend(sub, std::move(next), root);
      sub.pop_back();
    }
  }

  void test(const std::vector<int> &sub) {
    --d_budget;
    bool needed = false;
    for (int c : sub) needed |= !d_ws.aromatic[c];
    if (!needed) return;
    ++d_stampValue;
    int sum = 0;
    for (int c : sub) {
      for (int a : d_ri.ringAtoms(d_ws.ringIdxOfCand[c])) {
        if (d_ws.stamp[a] == d_stampValue) continue;
        d_ws.stamp[a] = d_stampValue;
        d_ws.perimeter[a] = 0;
        sum += d_ws.electrons[a];
      }
    }
    if (!isHuckel(sum)) return;
    // Perimeter bonds lie in exactly one ring of the set; every atom needs two of them.
    for (int c : sub)
      for (int b : d_ri.ringBonds(d_ws.ringIdxOfCand[c])) d_ws.bondUse[b] = 0;
    for (int c : sub)
      for (int b : d_ri.ringBonds(d_ws.ringIdxOfCand[c])) ++d_ws.bondUse[b];
    for (int c : sub) {
      const auto atoms = d_ri.ringAtoms(d_ws.ringIdxOfCand[c]);
      const auto bonds = d_ri.ringBonds(d_ws.ringIdxOfCand[c]);
      for (std::size_t i = 0; i < bonds.size(); ++i) {
        if (d_ws.bondUse[bonds[i]] != 1) continue;
        ++d_ws.perimeter[atoms[i]];
        ++d_ws.perimeter[atoms[(i + 1) % atoms.size()]];
      }
    }
    for (int c : sub)
      for (int a : d_ri.ringAtoms(d_ws.ringIdxOfCand[c]))
        if (d_ws.perimeter[a] != 2) return;
    for (int c : sub) d_ws.aromatic[c] = 1;
  }

  const RingInfo &d_ri;
  AromaticityWorkspace &d_ws;
  unsigned int d_budget = 0;
  int d_stampValue = 0;
};

void markRingAromatic(RWMol &mol, std::span<const int> atoms, std::span<const int> bonds) {
  for (int a : atoms) mol.getAtomWithIdx(a)->setIsAromatic(true);
  for (int b : bonds) {
    Bond *bond = mol.getBondWithIdx(b);
    bond->setBondType(Bond::AROMATIC);
    bond->setIsAromatic(true);
  }
}

// Derived rings tested per molecule at most.
constexpr unsigned int kMaxDerivedRings = 32;

// A larger ring x that shares exactly half of a shorter ring r, as one run of bonds, has an
// equally short twin passing r's other half; which of the two the ring set holds above
// kMaxSymmetricRingSize follows the atom order. Appends the twin to ws.large* and returns
// true, or returns false when r's other half touches x (no simple ring).
bool appendTwin(std::span<const int> xAtoms, std::span<const int> xBonds, std::span<const int> rAtoms,
                std::span<const int> rBonds, AromaticityWorkspace &ws, int &stampValue) {
  const unsigned int lx = static_cast<unsigned int>(xAtoms.size()), lr = static_cast<unsigned int>(rAtoms.size());
  ++stampValue;
  for (unsigned int i = 0; i < lx; ++i) {
    ws.bondMark[xBonds[i]] = stampValue;
    ws.stamp[xAtoms[i]] = stampValue;
  }
  unsigned int shared = 0, runs = 0, j0 = 0;
  for (unsigned int j = 0; j < lr; ++j) {
    const bool in = ws.bondMark[rBonds[j]] == stampValue;
    shared += in;
    if (in && ws.bondMark[rBonds[(j + lr - 1) % lr]] != stampValue) {
      ++runs;
      j0 = j;
    }
  }
  const unsigned int half = lr / 2;
  if (runs != 1 || 2 * shared != lr) return false;
  for (unsigned int j = half + 1; j < lr; ++j)
    if (ws.stamp[rAtoms[(j0 + j) % lr]] == stampValue) return false;
  // x's own arc from the run's end round to its start, then r's other half back.
  const int runEnd = rAtoms[(j0 + half) % lr];
  unsigned int pe = 0;
  while (xAtoms[pe] != runEnd) ++pe;
  const bool forward = xBonds[pe] != rBonds[(j0 + half - 1) % lr];
  for (unsigned int k = 0; k <= lx - half; ++k) {
    ws.largeAtoms.push_back(xAtoms[(forward ? pe + k : pe + lx - k) % lx]);
    if (k < lx - half) ws.largeBonds.push_back(xBonds[(forward ? pe + k : pe + lx - 1 - k) % lx]);
  }
  for (unsigned int k = 0; k < half; ++k) {
    const unsigned int j = (j0 + lr - 1 - k) % lr;
    ws.largeBonds.push_back(rBonds[j]);
    if (k + 1 < half) ws.largeAtoms.push_back(rAtoms[j]);
  }
  ws.largeOffsets.push_back(static_cast<unsigned int>(ws.largeAtoms.size()));
  return true;
}

// Tests the twins of the large rings (and their twins in turn), so a ring is aromatic
// whichever of two equally short ways round the ring set happened to keep (the one kept may
// pass an atom that cannot take part, its twin not). Each twin whose atoms all take part
// with 4n+2 electrons is marked aromatic on the molecule.
template <class TakesPart>
int markAromaticTwins(RWMol &mol, const RingInfo &ri, AromaticityWorkspace &ws, TakesPart takesPart) {
  ws.largeAtoms.clear();
  ws.largeBonds.clear();
  ws.largeOffsets.assign(1, 0);
  for (unsigned int r = 0; r < ri.numRings(); ++r) {
    const auto atoms = ri.ringAtoms(r);
    if (atoms.size() <= detail::kMaxSymmetricRingSize) continue;
    const auto bonds = ri.ringBonds(r);
    ws.largeAtoms.insert(ws.largeAtoms.end(), atoms.begin(), atoms.end());
    ws.largeBonds.insert(ws.largeBonds.end(), bonds.begin(), bonds.end());
    ws.largeOffsets.push_back(static_cast<unsigned int>(ws.largeAtoms.size()));
  }
  const unsigned int nLarge = static_cast<unsigned int>(ws.largeOffsets.size() - 1);
  if (!nLarge) return 0;
  ws.stamp.assign(mol.getNumAtoms(), 0);
  ws.bondMark.assign(mol.getNumBonds(), 0);
  int stampValue = 0, count = 0;
  auto ringAtoms = [&](unsigned int i) {
    return std::span<const int>(ws.largeAtoms.data() + ws.largeOffsets[i], ws.largeOffsets[i + 1] - ws.largeOffsets[i]);
  };
  auto ringBonds = [&](unsigned int i) {
    return std::span<const int>(ws.largeBonds.data() + ws.largeOffsets[i], ws.largeOffsets[i + 1] - ws.largeOffsets[i]);
  };
  // True when the last ring listed has the bonds of an earlier one.
  auto lastIsRepeat = [&]() {
    const unsigned int last = static_cast<unsigned int>(ws.largeOffsets.size() - 2);
    ++stampValue;
    for (int b : ringBonds(last)) ws.bondMark[b] = stampValue;
    for (unsigned int i = 0; i < last; ++i) {
      const auto bonds = ringBonds(i);
      if (bonds.size() == ringBonds(last).size() &&
          std::all_of(bonds.begin(), bonds.end(), [&](int b) { return ws.bondMark[b] == stampValue; }))
        return true;
    }
    return false;
  };
  std::vector<int> xAtoms, xBonds;  // x copied: appending a twin moves the flat storage
  for (unsigned int x = 0; x + 1 < ws.largeOffsets.size(); ++x) {
    xAtoms.assign(ringAtoms(x).begin(), ringAtoms(x).end());
    xBonds.assign(ringBonds(x).begin(), ringBonds(x).end());
    for (unsigned int r = 0; r < ri.numRings(); ++r) {
      const auto rAtoms = ri.ringAtoms(r);
      if (rAtoms.size() % 2 || rAtoms.size() >= xAtoms.size()) continue;
      if (ws.largeOffsets.size() - 1 - nLarge == kMaxDerivedRings) break;
      if (!appendTwin(xAtoms, xBonds, rAtoms, ri.ringBonds(r), ws, stampValue)) continue;
      if (lastIsRepeat()) {
        ws.largeOffsets.pop_back();
        ws.largeAtoms.resize(ws.largeOffsets.back());
        ws.largeBonds.resize(ws.largeOffsets.back());
      }
    }
  }
  // Every twin is judged before any bond turns aromatic: electrons are counted on demand on
  // the Kekulé form.
  std::vector<unsigned int> aromaticTwins;
  for (unsigned int i = nLarge; i + 1 < ws.largeOffsets.size(); ++i) {
    const auto atoms = ringAtoms(i);
    if (!std::all_of(atoms.begin(), atoms.end(), takesPart)) continue;
    int sum = 0;
    for (int a : atoms) sum += ws.electrons[a];
    if (isHuckel(sum)) aromaticTwins.push_back(i);
  }
  for (unsigned int i : aromaticTwins) {
    ++count;
    markRingAromatic(mol, ringAtoms(i), ringBonds(i));
  }
  return count;
}

int findRoot(std::vector<int> &parent, int x) {
  while (parent[x] != x) x = parent[x] = parent[parent[x]];
  return x;
}

}  // namespace

int setAromaticity(RWMol &mol) {
  bool anyAromaticBond = false;
  for (const Bond *b : mol.bonds()) anyAromaticBond |= b->getBondType() == Bond::AROMATIC;
  if (anyAromaticBond) Kekulize(mol, true);
  RingInfo *ri = mol.getRingInfo();
  if (ri->kind() != RingInfo::Kind::SYMMETRIZED_SSSR && ri->kind() != RingInfo::Kind::SSSR)
    symmetrizeSSSR(mol);
  if (!ri->numRings()) return 0;

  AromaticityWorkspace &ws = workspace();
  const unsigned int nAtoms = mol.getNumAtoms();
  detail::flagRingBonds(*ri, mol.getNumBonds(), ws.bondInRing);
  // Electrons are counted on demand: a ring is dropped at its first atom that cannot take
  // part, so most atoms of saturated rings are never looked at.
  ws.electrons.assign(nAtoms, kNotYetKnown);
  // A raw view: through the thread-local workspace every access would be reloaded.
  int *electrons = ws.electrons.data();
  auto takesPart = [&](int idx) {
    if (electrons[idx] == kNotYetKnown) {
      Atom *a = mol.getAtomWithIdx(idx);
      detail::ensurePropertyCache(*a);
      electrons[idx] = piElectrons(mol, *a, ws.bondInRing);
    }
    return electrons[idx] >= 0;
  };
  // Candidate rings: every atom takes part.
  ws.cand.assign(ri->numRings(), -1);
  ws.ringIdxOfCand.clear();
  for (unsigned int r = 0; r < ri->numRings(); ++r) {
    const auto ring = ri->ringAtoms(r);
    if (std::all_of(ring.begin(), ring.end(), takesPart)) {
      ws.cand[r] = static_cast<int>(ws.ringIdxOfCand.size());
      ws.ringIdxOfCand.push_back(static_cast<int>(r));
    }
  }
  const int nCand = static_cast<int>(ws.ringIdxOfCand.size());
  const int twins = markAromaticTwins(mol, *ri, ws, takesPart);
  if (!nCand) return twins;
  ws.aromatic.assign(nCand, 0);
  bool anyLeft = false;
  for (int c = 0; c < nCand; ++c) {
    int sum = 0;
    for (int a : ri->ringAtoms(ws.ringIdxOfCand[c])) sum += electrons[a];
    ws.aromatic[c] = isHuckel(sum);
    anyLeft |= !ws.aromatic[c];
  }
  // Fused candidate rings (sharing a bond), grouped into systems.
  if (anyLeft && nCand > 1) {
    ws.fusedWith.assign(nCand, {});
    ws.parent.resize(nCand);
    std::iota(ws.parent.begin(), ws.parent.end(), 0);
    // Candidate rings sharing exactly one bond are ortho-fused.
    ws.sharedPairs.clear();
    for (unsigned int b = 0; b < mol.getNumBonds(); ++b) {
      if (ri->numBondRings(b) < 2) continue;
      const auto &members = ri->bondMembers(b);
      for (std::size_t i = 0; i < members.size(); ++i) {
        int ci = ws.cand[members[i]];
        if (ci < 0) continue;
        for (std::size_t j = i + 1; j < members.size(); ++j) {
          int cj = ws.cand[members[j]];
          if (cj >= 0) ws.sharedPairs.emplace_back(std::min(ci, cj), std::max(ci, cj));
        }
      }
    }
    std::sort(ws.sharedPairs.begin(), ws.sharedPairs.end());
    for (std::size_t i = 0; i < ws.sharedPairs.size();) {
      std::size_t j = i;
      while (j < ws.sharedPairs.size() && ws.sharedPairs[j] == ws.sharedPairs[i]) ++j;
      if (j - i == 1) {
        auto [ci, cj] = ws.sharedPairs[i];
        ws.fusedWith[ci].push_back(cj);
        ws.fusedWith[cj].push_back(ci);
        ws.parent[findRoot(ws.parent, ci)] = findRoot(ws.parent, cj);
      }
      i = j;
    }
    ws.stamp.assign(nAtoms, 0);
    ws.perimeter.assign(nAtoms, 0);
    ws.bondUse.assign(mol.getNumBonds(), 0);
    std::vector<std::vector<int>> systems(nCand);
    for (int c = 0; c < nCand; ++c) systems[findRoot(ws.parent, c)].push_back(c);
    UnionTester tester(*ri, ws);
    for (const auto &sys : systems) {
      if (sys.size() < 2) continue;
      if (std::all_of(sys.begin(), sys.end(), [&](int c) { return ws.aromatic[c] != 0; })) continue;
      tester.run(sys);
    }
  }
  int count = twins;
  for (int c = 0; c < nCand; ++c) {
    if (!ws.aromatic[c]) continue;
    ++count;
    const int r = ws.ringIdxOfCand[c];
    markRingAromatic(mol, ri->ringAtoms(r), ri->ringBonds(r));
  }
  return count;
}

}  // namespace Vorlan::MolOps
