// Canonical ranking by partition refinement.
//
// Atoms start in classes of equal invariants; each pass re-sorts every tied class by its
// members' signatures (stereo descriptor, then the sorted ranks of the neighbours with the
// bond codes) and splits it. Splits keep the relative order of the classes, so a rank is
// always the position of its class's first atom in `order`. Stereo enters as descriptors:
// once a centre's neighbours (or a double bond's substituents) have distinct ranks, its
// parity relative to those ranks becomes an invariant and refinement goes on.
//
// Ties left at the end are broken by promoting one atom of the lowest tied class. When a
// stereo element is still undetermined at that point (cis/trans-1,4-dimethylcyclohexane:
// the stereo is only relative to another centre), which atom is promoted decides the text,
// so every member is tried and the ranking with the smallest certificate wins.
#include "GraphMol/internal/canon_rank.h"

#include <algorithm>
#include <compare>
#include <cstdint>

#include "GraphMol/internal/canon_atom.h"

namespace Vorlan::Canon::detail {

namespace {

constexpr std::uint8_t DESC_NONE = 0;
constexpr std::uint8_t DESC_FIRST = 1;   // tetrahedral: clockwise; double bond: cis
constexpr std::uint8_t DESC_SECOND = 2;  // tetrahedral: counterclockwise; double bond: trans
constexpr std::uint8_t DESC_UNDETERMINED = 3;
constexpr unsigned int NONE = ~0u;
// Leaves the tie-break search may visit before it falls back to promoting the first atom.
constexpr unsigned int SEARCH_BUDGET = 64;

struct Invariant {
  std::uint64_t hi = 0, lo = 0;
  auto operator<=>(const Invariant &) const = default;
};

struct State {
  std::vector<unsigned int> rank;       // by atom index
  std::vector<unsigned int> order;      // atoms in play, sorted by rank
  std::vector<std::uint8_t> atomDesc;   // by atom index
  std::vector<std::uint8_t> bondDesc;   // by bond index
  std::vector<char> dirty;              // by class start: a neighbour's rank or a descriptor changed
  std::vector<char> touched;            // by atom: its signature may have changed since last looked at
};

struct TetCentre {
  unsigned int atom;
  bool clockwise;
  bool marker;  // an implicit H or lone pair stands last in the stored order
};

struct DoubleBondStereo {
  unsigned int bond, u, v, su, sv;
  bool cis;
};

// One per thread, reused from call to call so that its buffers keep their capacity.
class Ranker {
 public:
  void run(const ROMol &mol, const char *atomsInPlay, const char *bondsInPlay,
           const RankOptions &opts, std::vector<unsigned int> &ranks) {
    d_mol = &mol;
    d_opts = opts;
    d_numAtoms = mol.getNumAtoms();
    d_branched = false;
    d_bestRank.clear();
    buildGraph(atomsInPlay, bondsInPlay);
    computeInvariants();
    d_tets.clear();
    d_dbs.clear();
    if (opts.includeChirality) findStereo();

    ranks.assign(d_numAtoms, d_numAtoms);
    if (d_atoms.empty()) return;
    State &st = d_top;
    initState(st);
    if (!d_opts.breakTies) {
      refineAll(st);
      for (unsigned int a : d_atoms) ranks[a] = st.rank[a];
      return;
    }
    search(st, SEARCH_BUDGET);
    for (unsigned int a : d_atoms) ranks[a] = d_bestRank[a];
  }

 private:
  unsigned int degree(unsigned int a) const { return d_start[a + 1] - d_start[a]; }

  void buildGraph(const char *atomsInPlay, const char *bondsInPlay) {
    d_inPlay.assign(d_numAtoms, 1);
    if (atomsInPlay) {
      for (unsigned int a = 0; a < d_numAtoms; ++a) d_inPlay[a] = atomsInPlay[a] ? 1 : 0;
    }
    d_atoms.clear();
    d_start.assign(d_numAtoms + 1, 0);
    for (unsigned int a = 0; a < d_numAtoms; ++a) {
      if (d_inPlay[a]) d_atoms.push_back(a);
    }
    d_fullDegree.assign(d_numAtoms, 0);
    for (unsigned int a : d_atoms) {
      for (const AdjEntry &e : d_mol->atomAdjacency(a)) {
        ++d_fullDegree[a];
        if (d_inPlay[e.atom] && (!bondsInPlay || bondsInPlay[e.bond])) ++d_start[a + 1];
      }
    }
    for (unsigned int a = 0; a < d_numAtoms; ++a) d_start[a + 1] += d_start[a];
    d_nbr.resize(d_start[d_numAtoms]);
    d_nbrBond.resize(d_start[d_numAtoms]);
    d_nbrType.resize(d_start[d_numAtoms]);
    for (unsigned int a : d_atoms) {
      unsigned int k = d_start[a];
      for (const AdjEntry &e : d_mol->atomAdjacency(a)) {
        if (!d_inPlay[e.atom] || (bondsInPlay && !bondsInPlay[e.bond])) continue;
        d_nbr[k] = e.atom;
        d_nbrBond[k] = e.bond;
        d_nbrType[k] = static_cast<std::uint8_t>(d_mol->getBondWithIdx(e.bond)->getBondType() & 0x1f);
        ++k;
      }
    }
  }

  // Ring bonds are the bonds that are not bridges; found with an explicit DFS stack.
  void countRingBonds(std::vector<unsigned int> &ringBonds) {
    ringBonds.assign(d_numAtoms, 0);
    std::vector<unsigned int> &disc = d_disc, &low = d_low;
    disc.assign(d_numAtoms, NONE);
    low.assign(d_numAtoms, 0);
    std::vector<char> &bridge = d_bridge;
    bridge.assign(d_mol->getNumBonds(), 0);
    std::vector<Frame> &stack = d_frames;
    stack.clear();
    unsigned int clock = 0;
    for (unsigned int root : d_atoms) {
      if (disc[root] != NONE) continue;
      disc[root] = low[root] = clock++;
      stack.push_back({root, NONE, d_start[root]});
      while (!stack.empty()) {
        Frame &f = stack.back();
        if (f.next < d_start[f.atom + 1]) {
          unsigned int k = f.next++;
          unsigned int b = d_nbrBond[k], w = d_nbr[k], x = f.atom;
          if (b == f.parentBond) continue;
          if (disc[w] == NONE) {
            disc[w] = low[w] = clock++;
            stack.push_back({w, b, d_start[w]});
          } else {
            low[x] = std::min(low[x], disc[w]);
          }
        } else {
          Frame done = f;
          stack.pop_back();
          if (!stack.empty()) {
            unsigned int p = stack.back().atom;
            low[p] = std::min(low[p], low[done.atom]);
            if (low[done.atom] > disc[p]) bridge[done.parentBond] = 1;
          }
        }
      }
    }
    for (unsigned int a : d_atoms) {
      for (unsigned int k = d_start[a]; k < d_start[a + 1]; ++k) {
        if (!bridge[d_nbrBond[k]]) ++ringBonds[a];
      }
    }
  }

  void computeInvariants() {
    std::vector<unsigned int> &ringBonds = d_ringBonds;
    countRingBonds(ringBonds);
    d_inv.assign(d_numAtoms, Invariant{});
    for (unsigned int a : d_atoms) {
      const Atom *atom = d_mol->getAtomWithIdx(a);
      auto cap = [](unsigned int v, unsigned int bits) -> std::uint64_t {
        return std::min<std::uint64_t>(v, (1u << bits) - 1);
      };
      std::uint64_t iso = d_opts.includeIsotopes ? atom->getIsotope() : 0;
      std::uint64_t hi = cap(degree(a), 6) << 58;
      hi |= cap(atom->getAtomicNum(), 8) << 50;
      hi |= cap(static_cast<unsigned int>(iso), 16) << 34;
      hi |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(atom->getFormalCharge() + 128)) << 26;
      hi |= cap(totalHs(*atom), 6) << 20;
      hi |= cap(ringBonds[a], 6) << 14;
      hi |= static_cast<std::uint64_t>(atom->getIsAromatic() ? 1 : 0) << 13;
      hi |= cap(atom->getNumRadicalElectrons(), 4) << 9;
      std::uint64_t lo = 0;
      if (d_opts.includeAtomMaps) {
        lo = static_cast<std::uint64_t>(static_cast<std::uint32_t>(atom->getAtomMapNum()));
      }
      d_inv[a] = {hi, lo};
    }
  }

  bool isInPlayNeighbour(unsigned int a, unsigned int w) const {
    for (unsigned int k = d_start[a]; k < d_start[a + 1]; ++k) {
      if (d_nbr[k] == w) return true;
    }
    return false;
  }

  void findStereo() {
    for (unsigned int a : d_atoms) {
      const Atom *atom = d_mol->getAtomWithIdx(a);
      if (!isTetrahedralTag(atom->getChiralTag())) continue;
      unsigned int deg = degree(a), hs = totalHs(*atom);
      // Stereo of a centre cut off from some neighbour cannot be told from this part.
      if (deg != d_fullDegree[a]) continue;
      if (!((deg == 4 && hs == 0) || (deg == 3 && hs <= 1))) continue;
      d_tets.push_back({a, atom->getChiralTag() == Atom::CHI_TETRAHEDRAL_CW, deg == 3});
    }
    for (const Bond *bond : d_mol->bonds()) {
      if (bond->getBondType() != Bond::DOUBLE || !isDefinedBondStereo(bond->getStereo())) continue;
      const std::vector<int> &sa = bond->getStereoAtoms();
      if (sa.size() != 2 || sa[0] < 0 || sa[1] < 0) continue;
      unsigned int u = bond->getBeginAtomIdx(), v = bond->getEndAtomIdx();
      if (!d_inPlay[u] || !d_inPlay[v] || !isInPlayNeighbour(u, v)) continue;
      auto su = static_cast<unsigned int>(sa[0]), sv = static_cast<unsigned int>(sa[1]);
      if (su == v || sv == u || !isInPlayNeighbour(u, su) || !isInPlayNeighbour(v, sv)) continue;
      if (degree(u) < 2 || degree(u) > 3 || degree(v) < 2 || degree(v) > 3) continue;
      d_dbs.push_back({bond->getIdx(), u, v, su, sv, isCisStereo(bond->getStereo())});
    }
  }

  void initState(State &st) const {
    st.rank.assign(d_numAtoms, d_numAtoms);
    st.order = d_atoms;
    std::sort(st.order.begin(), st.order.end(),
              [this](unsigned int x, unsigned int y) { return d_inv[x] < d_inv[y]; });
    for (unsigned int i = 0; i < st.order.size(); ++i) {
      unsigned int a = st.order[i];
      st.rank[a] = (i > 0 && d_inv[st.order[i - 1]] == d_inv[a]) ? st.rank[st.order[i - 1]] : i;
    }
    st.atomDesc.assign(d_numAtoms, DESC_NONE);
    st.bondDesc.assign(d_mol->getNumBonds(), DESC_NONE);
    for (const TetCentre &t : d_tets) st.atomDesc[t.atom] = DESC_UNDETERMINED;
    for (const DoubleBondStereo &d : d_dbs) st.bondDesc[d.bond] = DESC_UNDETERMINED;
    st.dirty.assign(st.order.size(), 0);
    for (unsigned int a : st.order) st.dirty[st.rank[a]] = 1;
    st.touched.assign(d_numAtoms, 1);
  }

  // Marks the classes of a's neighbours for another look; returns the lowest one marked.
  unsigned int markNeighbours(State &st, unsigned int a, unsigned int lowest) const {
    for (unsigned int k = d_start[a]; k < d_start[a + 1]; ++k) {
      unsigned int c = st.rank[d_nbr[k]];
      st.dirty[c] = 1;
      st.touched[d_nbr[k]] = 1;
      lowest = std::min(lowest, c);
    }
    return lowest;
  }

  // Signature row of `a`: descriptor, then neighbour keys in descending order.
  void fillSignature(const State &st, unsigned int a, std::uint64_t *row) const {
    row[0] = st.atomDesc[a];
    unsigned int n = 0;
    for (unsigned int k = d_start[a]; k < d_start[a + 1]; ++k) {
      std::uint64_t key = (static_cast<std::uint64_t>(st.rank[d_nbr[k]]) << 8) |
                          (static_cast<std::uint64_t>(d_nbrType[k]) << 2) |
                          st.bondDesc[d_nbrBond[k]];
      unsigned int j = ++n;
      while (j > 1 && row[j - 1] < key) {
        row[j] = row[j - 1];
        --j;
      }
      row[j] = key;
    }
  }

  // Splits the tied class order[s, e) by signatures and marks the neighbours of the atoms
  // whose rank changed. Returns the lowest class marked, NONE when nothing split.
  // Members untouched since the class was last refined still share one signature, so one
  // of them stands for all. One group keeps the class's rank and does not move, so long
  // chains and big symmetric classes are not re-sorted every round.
  unsigned int splitClass(State &st, unsigned int s, unsigned int e) {
    unsigned int len = degree(st.order[s]) + 1;
    d_members.clear();
    d_untouched.clear();
    for (unsigned int i = s; i < e; ++i) {
      unsigned int a = st.order[i];
      if (st.touched[a]) {
        d_members.push_back(a);
        st.touched[a] = 0;
      } else {
        d_untouched.push_back(a);
      }
    }
    const bool hasRep = !d_untouched.empty();
    if (hasRep) d_members.push_back(d_untouched.front());
    auto m = static_cast<unsigned int>(d_members.size());
    if (m < 2) return NONE;
    d_sig.resize(static_cast<std::size_t>(m) * len);
    for (unsigned int i = 0; i < m; ++i) fillSignature(st, d_members[i], &d_sig[i * len]);
    auto row = [this, len](unsigned int i) { return d_sig.begin() + static_cast<std::ptrdiff_t>(i) * len; };
    auto less = [&row, len](unsigned int x, unsigned int y) {
      return std::lexicographical_compare(row(x), row(x) + len, row(y), row(y) + len);
    };
    // Rows are a handful of words: a plain loop beats a memcmp call.
    auto same = [&row, len](unsigned int x, unsigned int y) {
      auto p = row(x), q = row(y);
      for (unsigned int i = 0; i < len; ++i) {
        if (p[i] != q[i]) return false;
      }
      return true;
    };
    bool allSame = true;
    for (unsigned int i = 1; i < m && allSame; ++i) allSame = same(0, i);
    if (allSame) return NONE;
    d_idx.resize(m);
    for (unsigned int i = 0; i < m; ++i) d_idx[i] = i;
    std::sort(d_idx.begin(), d_idx.end(), less);
    // The group that keeps the class's rank: the representative's (every untouched member
    // is in it), else the largest (the first of them by signature). It goes first and its
    // atoms do not move; the other groups follow by signature.
    const unsigned int rep = hasRep ? m - 1 : NONE;
    unsigned int keepFrom = 0, keepTo = 0;
    for (unsigned int g = 0; g < m;) {
      unsigned int h = g + 1;
      while (h < m && same(d_idx[g], d_idx[h])) ++h;
      bool hasRepHere = false;
      for (unsigned int k = g; k < h && hasRep; ++k) hasRepHere |= d_idx[k] == rep;
      if (hasRep ? hasRepHere : h - g > keepTo - keepFrom) {
        keepFrom = g;
        keepTo = h;
      }
      g = h;
    }
    d_tmp.clear();
    d_changed.clear();
    unsigned int pos = s;
    auto emitGroup = [&](unsigned int from, unsigned int to) {
      bool moved = pos != s;
      for (unsigned int k = from; k < to; ++k) {
        if (d_idx[k] == rep) {
          for (unsigned int a : d_untouched) d_tmp.push_back(a);
        } else {
          d_tmp.push_back(d_members[d_idx[k]]);
        }
      }
      for (unsigned int i = pos; i < s + d_tmp.size(); ++i) {
        unsigned int a = d_tmp[i - s];
        st.order[i] = a;
        st.rank[a] = pos;
        if (moved) d_changed.push_back(a);
      }
      pos = s + static_cast<unsigned int>(d_tmp.size());
    };
    emitGroup(keepFrom, keepTo);
    for (unsigned int g = 0; g < m;) {
      unsigned int h = g + 1;
      while (h < m && same(d_idx[g], d_idx[h])) ++h;
      if (g != keepFrom) emitGroup(g, h);
      g = h;
    }
    unsigned int lowest = e;
    for (unsigned int a : d_changed) lowest = markNeighbours(st, a, lowest);
    return lowest;
  }

  // Refines the marked classes, lowest first, until no class splits any more.
  void refine(State &st) {
    auto n = static_cast<unsigned int>(st.order.size());
    unsigned int s = 0;
    for (;;) {
      while (s < n && !st.dirty[s]) ++s;
      if (s >= n) return;
      st.dirty[s] = 0;
      unsigned int e = s + 1;
      while (e < n && st.rank[st.order[e]] == s) ++e;
      if (e - s > 1) {
        unsigned int lowest = splitClass(st, s, e);
        if (lowest != NONE) {
          s = std::min(s, lowest);
          continue;
        }
      }
      s = e;
    }
  }

  // Which substituent of `x` (other than `partner`) ranks highest; false while two tie.
  bool referenceSubstituent(const State &st, unsigned int x, unsigned int partner,
                            unsigned int &ref) const {
    ref = NONE;
    unsigned int other = NONE;
    for (unsigned int k = d_start[x]; k < d_start[x + 1]; ++k) {
      unsigned int w = d_nbr[k];
      if (w == partner) continue;
      if (ref == NONE) {
        ref = w;
      } else {
        other = w;
      }
    }
    if (other == NONE) return true;
    if (st.rank[ref] == st.rank[other]) return false;
    if (st.rank[other] > st.rank[ref]) ref = other;
    return true;
  }

  // Fixes the descriptors whose neighbours now have distinct ranks; true when any changed.
  bool updateStereo(State &st) const {
    bool changed = false;
    for (const TetCentre &t : d_tets) {
      if (st.atomDesc[t.atom] != DESC_UNDETERMINED) continue;
      // Stored order with the marker last; the marker ranks below every atom.
      long long vals[5];
      unsigned int n = 0;
      for (unsigned int k = d_start[t.atom]; k < d_start[t.atom + 1]; ++k) vals[n++] = st.rank[d_nbr[k]];
      if (t.marker) vals[n++] = -1;
      bool distinct = true;
      unsigned int inversions = 0;
      for (unsigned int i = 0; i < n; ++i) {
        for (unsigned int j = i + 1; j < n; ++j) {
          if (vals[i] == vals[j]) distinct = false;
          if (vals[i] > vals[j]) ++inversions;
        }
      }
      if (!distinct) continue;
      bool cw = t.clockwise != ((inversions & 1u) != 0);
      st.atomDesc[t.atom] = cw ? DESC_FIRST : DESC_SECOND;
      st.dirty[st.rank[t.atom]] = 1;
      st.touched[t.atom] = 1;
      changed = true;
    }
    for (const DoubleBondStereo &d : d_dbs) {
      if (st.bondDesc[d.bond] != DESC_UNDETERMINED) continue;
      unsigned int refU, refV;
      if (!referenceSubstituent(st, d.u, d.v, refU) || !referenceSubstituent(st, d.v, d.u, refV)) continue;
      bool cis = d.cis != ((refU != d.su) != (refV != d.sv));
      st.bondDesc[d.bond] = cis ? DESC_FIRST : DESC_SECOND;
      st.dirty[st.rank[d.u]] = st.dirty[st.rank[d.v]] = 1;
      st.touched[d.u] = st.touched[d.v] = 1;
      changed = true;
    }
    return changed;
  }

  void refineAll(State &st) {
    refine(st);
    if (d_tets.empty() && d_dbs.empty()) return;
    while (updateStereo(st)) refine(st);
  }

  bool hasUndetermined(const State &st) const {
    for (const TetCentre &t : d_tets) {
      if (st.atomDesc[t.atom] == DESC_UNDETERMINED) return true;
    }
    for (const DoubleBondStereo &d : d_dbs) {
      if (st.bondDesc[d.bond] == DESC_UNDETERMINED) return true;
    }
    return false;
  }

  // Gives order[pos] of the tied class order[s, e) the class's rank and moves the others up.
  void promote(State &st, unsigned int s, unsigned int e, unsigned int pos) const {
    std::swap(st.order[s], st.order[pos]);
    st.rank[st.order[s]] = s;
    for (unsigned int i = s + 1; i < e; ++i) st.rank[st.order[i]] = s + 1;
    for (unsigned int i = s + 1; i < e; ++i) markNeighbours(st, st.order[i], NONE);
  }

  void search(State &st, unsigned int budget) {
    auto n = static_cast<unsigned int>(st.order.size());
    // Classes below the last one broken are singletons already: refinement only splits.
    unsigned int from = 0;
    for (;;) {
      refineAll(st);
      unsigned int s = from, e = from;
      for (; s < n; s = e) {
        e = s + 1;
        while (e < n && st.rank[st.order[e]] == s) ++e;
        if (e - s > 1) break;
      }
      if (s >= n) {
        leaf(st);
        return;
      }
      from = s;
      if (budget > 1 && hasUndetermined(st)) {
        d_branched = true;
        unsigned int child = std::max(1u, budget / (e - s));
        for (unsigned int j = s; j < e; ++j) {
          State c = st;
          promote(c, s, e, j);
          search(c, child);
        }
        return;
      }
      promote(st, s, e, s);
    }
  }

  // The molecule as seen in rank order: equal certificates mean the same labelled graph.
  void certificate(const State &st, std::vector<std::uint64_t> &out) {
    out.clear();
    std::vector<std::uint64_t> &row = d_row;
    for (unsigned int a : st.order) {
      out.push_back(d_inv[a].hi);
      out.push_back(d_inv[a].lo);
      row.resize(degree(a) + 1);
      fillSignature(st, a, row.data());
      out.insert(out.end(), row.begin(), row.end());
    }
  }

  void leaf(const State &st) {
    if (!d_branched) {
      d_bestRank = st.rank;
      return;
    }
    certificate(st, d_cert);
    if (d_bestRank.empty() || d_cert < d_bestCert) {
      d_bestRank = st.rank;
      d_bestCert.swap(d_cert);
    }
  }

  struct Frame {
    unsigned int atom, parentBond, next;
  };

  const ROMol *d_mol = nullptr;
  RankOptions d_opts;
  unsigned int d_numAtoms = 0;
  State d_top;
  std::vector<unsigned int> d_disc, d_low, d_ringBonds;
  std::vector<char> d_bridge;
  std::vector<Frame> d_frames;
  std::vector<std::uint64_t> d_row;
  std::vector<char> d_inPlay;
  std::vector<unsigned int> d_atoms, d_fullDegree;
  std::vector<unsigned int> d_start, d_nbr, d_nbrBond;
  std::vector<std::uint8_t> d_nbrType;
  std::vector<Invariant> d_inv;
  std::vector<TetCentre> d_tets;
  std::vector<DoubleBondStereo> d_dbs;
  std::vector<std::uint64_t> d_sig;
  std::vector<unsigned int> d_idx, d_tmp, d_members, d_untouched, d_changed;
  bool d_branched = false;
  std::vector<unsigned int> d_bestRank;
  std::vector<std::uint64_t> d_bestCert, d_cert;
};

}  // namespace

void rankAtoms(const ROMol &mol, const char *atomsInPlay, const char *bondsInPlay,
               const RankOptions &opts, std::vector<unsigned int> &ranks) {
  thread_local Ranker ranker;
  ranker.run(mol, atomsInPlay, bondsInPlay, opts, ranks);
}

}  // namespace Vorlan::Canon::detail
