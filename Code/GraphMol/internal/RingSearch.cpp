#include "GraphMol/internal/RingSearch.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "GraphMol/ROMol.h"
#include "GraphMol/internal/SanitizeUtil.h"
#include "TzGeneral/Invariant.h"

namespace Vorlan::detail {
namespace {

// Grows a scratch array to at least n entries (contents unspecified) and returns it.
template <class T>
T *scratch(std::vector<T> &v, std::size_t n) {
  if (v.size() < n) v.resize(n);
  return v.data();
}

// A dense GF(2) basis of bond sets: each row is kept with its lowest set bit as pivot
// and no lower bits, so reducing a vector scans its bits upward once.
class Gf2Basis {
 public:
  void reset(unsigned int nbits) {
    d_words = (nbits + 63) / 64;
    d_rows.clear();
    d_pivotRow.assign(nbits, -1);
  }
  unsigned int words() const { return d_words; }
  // Reduces v in place; true when something independent is left.
  bool reduce(std::uint64_t *v) const {
    for (unsigned int w = 0; w < d_words; ++w) {
      while (v[w]) {
        unsigned int bit = w * 64 + static_cast<unsigned int>(__builtin_ctzll(v[w]));
        int r = d_pivotRow[bit];
        if (r < 0) return true;
        const std::uint64_t *row = &d_rows[static_cast<std::size_t>(r) * d_words];
        for (unsigned int j = w; j < d_words; ++j) v[j] ^= row[j];
      }
    }
    return false;
  }
  // v must be reduced and non-zero.
  void insertReduced(const std::uint64_t *v) {
    unsigned int w = 0;
    while (!v[w]) ++w;
    unsigned int bit = w * 64 + static_cast<unsigned int>(__builtin_ctzll(v[w]));
    d_pivotRow[bit] = static_cast<int>(d_rows.size() / d_words);
    d_rows.insert(d_rows.end(), v, v + d_words);
  }

 private:
  unsigned int d_words = 0;
  std::vector<std::uint64_t> d_rows;
  std::vector<int> d_pivotRow;
};

struct Candidate {
  unsigned int len;
  unsigned int sortedOff;  // offset of the sorted local bond list in the pool
  unsigned int ringOff;    // offset of the ring-order atoms (and bonds) in the pools
  // The sorted bonds packed a byte each, first bond highest, when there are at most eight
  // and every local bond index fits a byte (else 0): candidates of one length then compare
  // as their bond lists do.
  std::uint64_t key;
};

inline constexpr unsigned int kMaxPackedBonds = 8, kMaxPackedBondIndex = 255;
// The first round takes the candidates longer than this (every ring has three bonds or more).
inline constexpr unsigned int kFirstPrevMax = 2;

// Reused between calls on one thread: sanitization runs this for every molecule.
struct Workspace {
  // whole molecule: usable bonds as flat arrays, adjacency in CSR form (adjacency order)
  std::vector<char> usable, ringBond;
  std::vector<int> bondBegin, bondEnd, xStart, xAtom, xBond;
  std::vector<int> degree, queue, disc, low, ringDegree;
  std::vector<int> iterPos, dfsAtom, dfsParentBond;
  std::vector<int> sysAtoms, sysBonds;
  // one ring system, local numbering
  std::vector<int> localOf;  // global atom -> local, -1 outside the system
  std::vector<int> adjStart, adjAtom, adjBond;
  std::vector<int> dist, parentBond, parentAtom, branch, bfsQueue;
  std::vector<unsigned int> sortedPool;
  std::vector<int> ringAtomPool, ringBondPool;
  std::vector<Candidate> cands;
  // Root r's candidates are cands[rootCandStart[r] .. rootCandStart[r + 1]) in the first round
  // from the branch atoms. A bridged system keeps that round (saved*) for the search from
  // every atom, whose first round finds the same candidates at those roots.
  std::vector<unsigned int> rootCandStart, savedRootCandStart, savedSortedPool;
  std::vector<int> savedRingAtomPool, savedRingBondPool;
  std::vector<Candidate> savedCands;
  std::vector<unsigned int> order;
  std::vector<int> pathA, closing;
  std::vector<int> pathAtoms[3], pathBonds[3];
  std::vector<unsigned int> bondRingStart, bondRings, shared;
  std::vector<int> covered;
  // Sorted bond lists of the accepted rings, kept across deepening rounds.
  std::vector<unsigned int> acceptedPool, acceptedOff;
  std::vector<std::uint64_t> vec;
  Gf2Basis basisAll, basisShort;
};

Workspace &workspace() {
  thread_local Workspace ws;
  return ws;
}

class SystemSolver {
 public:
  SystemSolver(Workspace &ws, RingSearchMode mode, FoundRings &out, unsigned int numAtoms)
      : d_ws(ws), d_mode(mode), d_out(out), d_numAtoms(numAtoms) {}

  // Solves the ring system held in ws.sysAtoms / ws.sysBonds (two or more independent
  // cycles: a lone cycle is walked by walkLoneCycle).
  void solve() {
    Workspace &ws = d_ws;
    d_nv = static_cast<unsigned int>(ws.sysAtoms.size());
    d_ne = static_cast<unsigned int>(ws.sysBonds.size());
    d_need = d_ne - d_nv + 1;
    if (d_need == 2) {
      solveTwoCycles();
      return;
    }
    if (!d_localReady) {
      // Filled only when a molecule has such a system; solve() leaves it all -1 again.
      ws.localOf.assign(d_numAtoms, -1);
      d_localReady = true;
    }
    buildLocalGraph();
    d_words = (d_ne + 63) / 64;
    d_packKeys = d_ne <= kMaxPackedBondIndex + 1;
    ws.vec.resize(d_words);
    const std::size_t outAtoms = d_out.atoms.size(), outRings = d_out.offsets.size();
    const unsigned int outSSSR = d_out.numSSSR;
    d_replay = false;
    search(true);
    if (d_bridged) {
      if (d_bridgedInFirstRound) {
        ws.savedCands.swap(ws.cands);
        ws.savedSortedPool.swap(ws.sortedPool);
        ws.savedRingAtomPool.swap(ws.ringAtomPool);
        ws.savedRingBondPool.swap(ws.ringBondPool);
        ws.savedRootCandStart.swap(ws.rootCandStart);
        d_replay = true;
      }
      // Bridged systems can hide equal-size alternatives from the branch atoms alone.
      d_out.atoms.resize(outAtoms);
      d_out.bonds.resize(outAtoms);
      d_out.offsets.resize(outRings);
      d_out.numSSSR = outSSSR;
      search(false);
    }
    CHECK_INVARIANT(d_found == d_need, "ring search found too few rings");
    for (unsigned int i = 0; i < d_nv; ++i) ws.localOf[ws.sysAtoms[i]] = -1;
  }

 private:
  void search(bool restrictRoots) {
    Workspace &ws = d_ws;
    d_restrictRoots = restrictRoots;
    // Only the symmetrized set searches a bridged system again, and the search from the
    // branch atoms is then abandoned as soon as two of its rings share two bonds.
    d_watchBridges = restrictRoots && d_mode == RingSearchMode::SYMMETRIZED;
    d_bridged = false;
    ws.covered.assign(d_ne, 0);
    ws.acceptedPool.clear();
    ws.acceptedOff.assign(1, 0);
    d_basisAllCount = d_basisShortCount = 0;
    d_basisAllReady = d_basisShortReady = false;
    d_found = 0;
    unsigned int prevMax = kFirstPrevMax, maxLen = kMaxSymmetricRingSize;
    while (true) {
      generate(prevMax, maxLen);
      if (process()) break;
      if (maxLen >= d_nv) break;
      prevMax = maxLen;
      maxLen = std::min(maxLen * 2, d_nv);
    }
    d_bridgedInFirstRound = d_bridged && prevMax == kFirstPrevMax;
  }

  // Appends the candidates the first round from the branch atoms found at `root`.
  void replayRoot(unsigned int root) {
    Workspace &ws = d_ws;
    for (unsigned int c = ws.savedRootCandStart[root]; c < ws.savedRootCandStart[root + 1]; ++c) {
      const Candidate &saved = ws.savedCands[c];
      ws.cands.push_back(Candidate{saved.len, static_cast<unsigned int>(ws.sortedPool.size()),
                                   static_cast<unsigned int>(ws.ringAtomPool.size()), saved.key});
      const auto sorted = ws.savedSortedPool.begin() + saved.sortedOff;
      ws.sortedPool.insert(ws.sortedPool.end(), sorted, sorted + saved.len);
      const auto atoms = ws.savedRingAtomPool.begin() + saved.ringOff;
      ws.ringAtomPool.insert(ws.ringAtomPool.end(), atoms, atoms + saved.len);
      const auto bonds = ws.savedRingBondPool.begin() + saved.ringOff;
      ws.ringBondPool.insert(ws.ringBondPool.end(), bonds, bonds + saved.len);
    }
  }

  // True when the ring just accepted (the last one) shares two or more bonds with an earlier
  // one. Most rings have fewer than two bonds in earlier rings and are passed at once.
  bool lastSharesTwoBonds() const {
    const Workspace &ws = d_ws;
    const unsigned int last = numAccepted() - 1;
    const unsigned int *lb = ws.acceptedPool.data() + ws.acceptedOff[last];
    const unsigned int *le = ws.acceptedPool.data() + ws.acceptedOff[last + 1];
    unsigned int coveredBefore = 0;
    for (const unsigned int *e = lb; e != le; ++e) coveredBefore += ws.covered[*e] > 1;
    if (coveredBefore < 2) return false;
    for (unsigned int r = 0; r < last; ++r) {
      const unsigned int *rb = ws.acceptedPool.data() + ws.acceptedOff[r];
      const unsigned int *re = ws.acceptedPool.data() + ws.acceptedOff[r + 1];
      unsigned int shared = 0;
      for (const unsigned int *x = lb; x != le && rb != re;) {
        if (*x < *rb) {
          ++x;
        } else if (*rb < *x) {
          ++rb;
        } else {
          if (++shared == 2) return true;
          ++x;
          ++rb;
        }
      }
    }
    return false;
  }

  // Follows ring bonds from `from` through `first` until an atom with more than two ring
  // bonds (or `from` itself) is reached; fills interior atoms and the bonds in order.
  int walkPath(int from, int firstBond, int firstAtom, std::vector<int> &atoms, std::vector<int> &bonds) {
    Workspace &ws = d_ws;
    atoms.clear();
    bonds.assign(1, firstBond);
    int cur = firstAtom, prevBond = firstBond;
    while (cur != from && ringDegree(cur) == 2) {
      atoms.push_back(cur);
      for (int k = ws.xStart[cur]; k < ws.xStart[cur + 1]; ++k) {
        if (ws.ringBond[ws.xBond[k]] && ws.xBond[k] != prevBond) {
          prevBond = ws.xBond[k];
          cur = ws.xAtom[k];
          break;
        }
      }
      bonds.push_back(prevBond);
    }
    return cur;
  }

  int ringDegree(int a) const { return d_ws.ringDegree[a]; }

  // The ring u, path p atoms, v, path q atoms backwards (paths run from u to v).
  void emitPathRing(int u, int v, int p, int q) {
    Workspace &ws = d_ws;
    d_out.atoms.push_back(u);
    d_out.atoms.insert(d_out.atoms.end(), ws.pathAtoms[p].begin(), ws.pathAtoms[p].end());
    d_out.atoms.push_back(v);
    d_out.atoms.insert(d_out.atoms.end(), ws.pathAtoms[q].rbegin(), ws.pathAtoms[q].rend());
    d_out.bonds.insert(d_out.bonds.end(), ws.pathBonds[p].begin(), ws.pathBonds[p].end());
    d_out.bonds.insert(d_out.bonds.end(), ws.pathBonds[q].rbegin(), ws.pathBonds[q].rend());
    d_out.close();
  }

  // Two independent cycles: either two branch atoms joined by three paths (fused or
  // bridged bicyclics: the SSSR is the two shortest path pairs, and the third pair is a
  // symmetric equivalent when the two shortest paths are equally long), or two cycles
  // through one spiro atom.
  void solveTwoCycles() {
    Workspace &ws = d_ws;
    int u = -1, v = -1, spiro = -1;
    for (int a : ws.sysAtoms) {
      int d = ringDegree(a);
      if (d == 4) spiro = a;
      if (d == 3) (u < 0 ? u : v) = a;
    }
    if (spiro >= 0) {
      solveSpiro(spiro);
      return;
    }
    int p = 0;
    for (int k = ws.xStart[u]; k < ws.xStart[u + 1]; ++k) {
      if (!ws.ringBond[ws.xBond[k]]) continue;
      walkPath(u, ws.xBond[k], ws.xAtom[k], ws.pathAtoms[p], ws.pathBonds[p]);
      ++p;
    }
    int order[3] = {0, 1, 2};
    // Stable insertion sort by length (std::stable_sort would take a heap buffer).
    for (int i = 1; i < 3; ++i)
      for (int j = i; j > 0 && ws.pathBonds[order[j]].size() < ws.pathBonds[order[j - 1]].size(); --j)
        std::swap(order[j], order[j - 1]);
    emitPathRing(u, v, order[0], order[1]);
    emitPathRing(u, v, order[0], order[2]);
    d_out.numSSSR += 2;
    if (d_mode == RingSearchMode::SYMMETRIZED && ws.pathBonds[order[0]].size() == ws.pathBonds[order[1]].size())
      emitPathRing(u, v, order[1], order[2]);
  }

  // Each spiro cycle leaves the atom through one of its ring bonds and returns through
  // another; the smaller cycle is listed first.
  void solveSpiro(int spiro) {
    Workspace &ws = d_ws;
    int used = -1, closing = -1;
    for (int c = 0; c < 2; ++c) {
      for (int k = ws.xStart[spiro]; k < ws.xStart[spiro + 1]; ++k) {
        int b = ws.xBond[k];
        if (!ws.ringBond[b] || b == used || b == closing) continue;
        walkPath(spiro, b, ws.xAtom[k], ws.pathAtoms[c], ws.pathBonds[c]);
        used = b;
        closing = ws.pathBonds[c].back();
        break;
      }
    }
    int first = ws.pathAtoms[0].size() <= ws.pathAtoms[1].size() ? 0 : 1;
    for (int c : {first, 1 - first}) {
      d_out.atoms.push_back(spiro);
      d_out.atoms.insert(d_out.atoms.end(), ws.pathAtoms[c].begin(), ws.pathAtoms[c].end());
      d_out.bonds.insert(d_out.bonds.end(), ws.pathBonds[c].begin(), ws.pathBonds[c].end());
      d_out.close();
    }
    d_out.numSSSR += 2;
  }

  void buildLocalGraph() {
    Workspace &ws = d_ws;
    for (unsigned int i = 0; i < d_nv; ++i) ws.localOf[ws.sysAtoms[i]] = static_cast<int>(i);
    ws.adjStart.assign(d_nv + 1, 0);
    for (unsigned int i = 0; i < d_ne; ++i) {
      ++ws.adjStart[ws.localOf[ws.bondBegin[ws.sysBonds[i]]] + 1];
      ++ws.adjStart[ws.localOf[ws.bondEnd[ws.sysBonds[i]]] + 1];
    }
    for (unsigned int i = 0; i < d_nv; ++i) ws.adjStart[i + 1] += ws.adjStart[i];
    ws.adjAtom.resize(2 * d_ne);
    ws.adjBond.resize(2 * d_ne);
    std::vector<int> &fill = ws.pathA;
    fill.assign(ws.adjStart.begin(), ws.adjStart.end() - 1);
    for (unsigned int i = 0; i < d_ne; ++i) {
      int u = ws.localOf[ws.bondBegin[ws.sysBonds[i]]], v = ws.localOf[ws.bondEnd[ws.sysBonds[i]]];
      ws.adjAtom[fill[u]] = v;
      ws.adjBond[fill[u]++] = static_cast<int>(i);
      ws.adjAtom[fill[v]] = u;
      ws.adjBond[fill[v]++] = static_cast<int>(i);
    }
    ws.dist.assign(d_nv, -1);
    ws.parentBond.assign(d_nv, -1);
    ws.parentAtom.assign(d_nv, -1);
    ws.branch.assign(d_nv, -1);
  }

  // Horton-style candidates of length in (prevMax, maxLen] from every root. One pass per
  // root: when the BFS takes y off the queue, every atom up to y's depth has its final depth,
  // parent and branch, so y's cycles are read off in the same scan of its bonds that labels
  // its children.
  void generate(unsigned int prevMax, unsigned int maxLen) {
    Workspace &ws = d_ws;
    ws.cands.clear();
    ws.sortedPool.clear();
    ws.ringAtomPool.clear();
    ws.ringBondPool.clear();
    const int depthLimit = static_cast<int>(maxLen / 2);
    // Every atom as a root matters only where symmetric equivalents may still be added.
    const bool restrictRoots = d_restrictRoots || prevMax >= kMaxSymmetricRingSize;
    const bool firstRound = prevMax == kFirstPrevMax;
    // Only the symmetrized set searches again, and only the first round can be replayed.
    const bool record = firstRound && d_watchBridges, replay = firstRound && d_replay && !d_restrictRoots;
    if (record) ws.rootCandStart.resize(d_nv + 1);
    if (ws.bfsQueue.size() < d_nv) ws.bfsQueue.resize(d_nv);
    const int *adjStart = ws.adjStart.data(), *adjAtom = ws.adjAtom.data(), *adjBond = ws.adjBond.data();
    int *dist = ws.dist.data(), *parentBond = ws.parentBond.data(), *parentAtom = ws.parentAtom.data();
    int *branch = ws.branch.data(), *queue = ws.bfsQueue.data();
    // Closing bonds found at one atom: its parents (even cycles) and its same-depth neighbours
    // (odd cycles), each list at most d_ne long.
    int *parents = scratch(ws.closing, 2 * std::size_t{d_ne}), *sameDepth = parents + d_ne;
    for (unsigned int root = 0; root < d_nv; ++root) {
      if (record) ws.rootCandStart[root] = static_cast<unsigned int>(ws.cands.size());
      const bool branchAtom = adjStart[root + 1] - adjStart[root] >= 3;
      if (restrictRoots && !branchAtom) continue;
      if (replay && branchAtom) {
        replayRoot(root);
        continue;
      }
      const int r = static_cast<int>(root);
      unsigned int qEnd = 0;
      queue[qEnd++] = r;
      dist[r] = 0;
      for (unsigned int qi = 0; qi < qEnd; ++qi) {
        const int y = queue[qi], d = dist[y];
        const bool expand = d < depthLimit;
        // Even cycles close at y through two parents in different branches, odd ones through
        // a bond to an atom of the same depth in another branch.
        const unsigned int evenLen = 2 * static_cast<unsigned int>(d), oddLen = evenLen + 1;
        const bool even = d > 0 && evenLen > prevMax && evenLen <= maxLen;
        const bool odd = d > 0 && oddLen > prevMax && oddLen <= maxLen;
        if (!expand && !even && !odd) continue;
        const int kBegin = adjStart[y], kEnd = adjStart[y + 1], branchY = branch[y];
        int numParents = 0, numSame = 0;
        for (int k = kBegin; k < kEnd; ++k) {
          const int z = adjAtom[k], dz = dist[z];
          if (dz < 0) {
            if (!expand) continue;
            dist[z] = d + 1;
            parentBond[z] = adjBond[k];
            parentAtom[z] = y;
            branch[z] = d == 0 ? z : branchY;
            queue[qEnd++] = z;
          } else if (dz == d - 1) {
            if (even) parents[numParents++] = k;
          } else if (dz == d && odd && z > y && branch[z] != branchY) {
            sameDepth[numSame++] = k;
          }
        }
        for (int i = 0; i < numParents; ++i) {
          for (int j = i + 1; j < numParents; ++j) {
            const int a = adjAtom[parents[i]], b = adjAtom[parents[j]];
            if (branch[a] == branch[b]) continue;
            addCandidate(r, a, y, b, adjBond[parents[i]], adjBond[parents[j]], evenLen);
          }
        }
        for (int i = 0; i < numSame; ++i) {
          const int k = sameDepth[i];
          addCandidate(r, y, -1, adjAtom[k], adjBond[k], -1, oddLen);
        }
      }
      for (unsigned int qi = 0; qi < qEnd; ++qi) dist[queue[qi]] = -1;
    }
    if (record) ws.rootCandStart[d_nv] = static_cast<unsigned int>(ws.cands.size());
  }

  // The cycle root ... x [mid] z ... child of root, built from the tree paths to x and z;
  // bond i of the ring joins atom i and atom i+1.
  void addCandidate(int root, int x, int mid, int z, int bondAfterX, int bondAfterMid,
                    unsigned int len) {
    Workspace &ws = d_ws;
    const unsigned int ringOff = static_cast<unsigned int>(ws.ringAtomPool.size());
    const unsigned int sortedOff = static_cast<unsigned int>(ws.sortedPool.size());
    ws.ringAtomPool.resize(ringOff + len);
    ws.ringBondPool.resize(ringOff + len);
    ws.sortedPool.resize(sortedOff + len);
    int *atoms = ws.ringAtomPool.data() + ringOff, *bonds = ws.ringBondPool.data() + ringOff;
    const int *parentAtom = ws.parentAtom.data(), *parentBond = ws.parentBond.data();
    // Root to x: the tree path filled backwards from x's slot.
    unsigned int depthX = 0;
    for (int v = x; v != root; v = parentAtom[v]) ++depthX;
    atoms[0] = root;
    unsigned int i = depthX;
    bonds[i] = bondAfterX;
    for (int v = x; v != root; v = parentAtom[v]) {
      atoms[i] = v;
      bonds[--i] = parentBond[v];
    }
    i = depthX + 1;
    if (mid >= 0) {
      atoms[i] = mid;
      bonds[i++] = bondAfterMid;
    }
    // z back to the root.
    for (int v = z; v != root; v = parentAtom[v]) {
      atoms[i] = v;
      bonds[i++] = parentBond[v];
    }
    CHECK_INVARIANT(i == len, "candidate length mismatch");
    unsigned int *sorted = ws.sortedPool.data() + sortedOff;
    // Insertion sort: rings here have a handful of bonds.
    for (unsigned int k = 0; k < len; ++k) {
      const unsigned int e = static_cast<unsigned int>(bonds[k]);
      unsigned int j = k;
      for (; j > 0 && sorted[j - 1] > e; --j) sorted[j] = sorted[j - 1];
      sorted[j] = e;
    }
    std::uint64_t key = 0;
    if (d_packKeys && len <= kMaxPackedBonds) {
      for (unsigned int k = 0; k < len; ++k) key |= std::uint64_t{sorted[k]} << (8 * (kMaxPackedBonds - 1 - k));
    }
    ws.cands.push_back(Candidate{len, sortedOff, ringOff, key});
  }

  bool packed(const Candidate &c) const { return d_packKeys && c.len <= kMaxPackedBonds; }

  bool sameRing(const Candidate &a, const Candidate &b) const {
    if (a.len != b.len) return false;
    if (packed(a)) return a.key == b.key;
    return std::equal(d_ws.sortedPool.begin() + a.sortedOff, d_ws.sortedPool.begin() + a.sortedOff + a.len,
                      d_ws.sortedPool.begin() + b.sortedOff);
  }

  void toBits(const unsigned int *bonds, unsigned int len, std::uint64_t *v) const {
    std::fill(v, v + d_words, 0);
    for (unsigned int i = 0; i < len; ++i) v[bonds[i] / 64] |= std::uint64_t{1} << (bonds[i] % 64);
  }
  void toBits(const Candidate &c, std::uint64_t *v) const {
    toBits(d_ws.sortedPool.data() + c.sortedOff, c.len, v);
  }
  unsigned int numAccepted() const { return static_cast<unsigned int>(d_ws.acceptedOff.size() - 1); }

  // Brings a basis up to date with the accepted rings [count, upTo).
  void feed(Gf2Basis &basis, bool &ready, unsigned int &count, unsigned int upTo) {
    Workspace &ws = d_ws;
    if (!ready) {
      basis.reset(d_ne);
      ready = true;
    }
    ws.vec.resize(d_words);
    for (; count < upTo; ++count) {
      toBits(ws.acceptedPool.data() + ws.acceptedOff[count],
             ws.acceptedOff[count + 1] - ws.acceptedOff[count], ws.vec.data());
      if (basis.reduce(ws.vec.data())) basis.insertReduced(ws.vec.data());
    }
  }

  // Processes this round's candidates; true when the system is complete.
  bool process() {
    Workspace &ws = d_ws;
    ws.order.resize(ws.cands.size());
    for (unsigned int i = 0; i < ws.order.size(); ++i) ws.order[i] = i;
    std::sort(ws.order.begin(), ws.order.end(), [&](unsigned int a, unsigned int b) {
      const Candidate &ca = ws.cands[a], &cb = ws.cands[b];
      if (ca.len != cb.len) return ca.len < cb.len;
      if (packed(ca)) return ca.key < cb.key;
      return std::lexicographical_compare(ws.sortedPool.begin() + ca.sortedOff,
                                          ws.sortedPool.begin() + ca.sortedOff + ca.len,
                                          ws.sortedPool.begin() + cb.sortedOff,
                                          ws.sortedPool.begin() + cb.sortedOff + cb.len);
    });
    const bool symmetric = d_mode == RingSearchMode::SYMMETRIZED;
    unsigned int groupLen = 0, groupStart = 0;
    for (std::size_t oi = 0; oi < ws.order.size(); ++oi) {
      const Candidate &c = ws.cands[ws.order[oi]];
      if (oi && sameRing(ws.cands[ws.order[oi - 1]], c)) continue;
      if (c.len != groupLen) {
        if (d_found == d_need) return true;
        groupLen = c.len;
        groupStart = numAccepted();
      }
      bool independent = false;
      if (d_found < d_need) {
        for (unsigned int i = 0; i < c.len && !independent; ++i)
          independent = ws.covered[ws.sortedPool[c.sortedOff + i]] == 0;
        if (!independent) {
          feed(ws.basisAll, d_basisAllReady, d_basisAllCount, numAccepted());
          toBits(c, ws.vec.data());
          if (ws.basisAll.reduce(ws.vec.data())) {
            ws.basisAll.insertReduced(ws.vec.data());
            independent = true;
            ++d_basisAllCount;
          }
        }
      }
      if (independent) {
        for (unsigned int i = 0; i < c.len; ++i) {
          unsigned int e = ws.sortedPool[c.sortedOff + i];
          ++ws.covered[e];
          ws.acceptedPool.push_back(e);
        }
        ws.acceptedOff.push_back(static_cast<unsigned int>(ws.acceptedPool.size()));
        output(c);
        ++d_found;
        ++d_out.numSSSR;
        if (d_watchBridges && lastSharesTwoBonds()) {
          d_bridged = true;
          return true;
        }
        continue;
      }
      if (!symmetric || c.len > kMaxSymmetricRingSize) continue;
      // Dependent: it is a symmetric equivalent when shorter rings alone cannot make it.
      feed(ws.basisShort, d_basisShortReady, d_basisShortCount, groupStart);
      toBits(c, ws.vec.data());
      if (ws.basisShort.reduce(ws.vec.data())) output(c);
    }
    return d_found == d_need;
  }

  void output(const Candidate &c) {
    Workspace &ws = d_ws;
    for (unsigned int i = 0; i < c.len; ++i) {
      d_out.atoms.push_back(ws.sysAtoms[ws.ringAtomPool[c.ringOff + i]]);
      d_out.bonds.push_back(ws.sysBonds[ws.ringBondPool[c.ringOff + i]]);
    }
    d_out.close();
  }

  Workspace &d_ws;
  RingSearchMode d_mode;
  FoundRings &d_out;
  const unsigned int d_numAtoms;
  bool d_localReady = false;
  unsigned int d_nv = 0, d_ne = 0, d_need = 0, d_found = 0, d_words = 0;
  unsigned int d_basisAllCount = 0, d_basisShortCount = 0;
  bool d_basisAllReady = false, d_basisShortReady = false, d_restrictRoots = true;
  bool d_watchBridges = false, d_bridged = false, d_packKeys = false;
  bool d_bridgedInFirstRound = false, d_replay = false;
};

// Copies the usable part of the graph into flat arrays (every later pass runs on them) and
// queues the atoms of degree 0 or 1 for stripping; returns the queue length.
unsigned int buildFlatGraph(const ROMol &mol, bool includeDativeBonds, Workspace &ws) {
  const unsigned int n = mol.getNumAtoms(), m = mol.getNumBonds();
  int *begin = scratch(ws.bondBegin, m), *end = scratch(ws.bondEnd, m);
  char *usable = scratch(ws.usable, m);
  unsigned int b = 0;
  for (const Bond *bond : mol.bonds()) {
    begin[b] = static_cast<int>(bond->getBeginAtomIdx());
    end[b] = static_cast<int>(bond->getEndAtomIdx());
    usable[b] = includeDativeBonds || !isDativeType(bond->getBondType());
    ++b;
  }
  int *start = scratch(ws.xStart, n + 1), *degree = scratch(ws.degree, n), *queue = scratch(ws.queue, n);
  int *xAtom = scratch(ws.xAtom, 2 * std::size_t{m}), *xBond = scratch(ws.xBond, 2 * std::size_t{m});
  unsigned int qEnd = 0;
  int k = 0;
  for (unsigned int a = 0; a < n; ++a) {
    start[a] = k;
    for (const AdjEntry &e : mol.atomAdjacency(a)) {
      if (!usable[e.bond]) continue;
      xAtom[k] = static_cast<int>(e.atom);
      xBond[k++] = static_cast<int>(e.bond);
    }
    degree[a] = k - start[a];
    if (degree[a] <= 1) queue[qEnd++] = static_cast<int>(a);
  }
  start[n] = k;
  return qEnd;
}

// Strips atoms of degree 0 or 1 repeatedly and marks ring bonds: the usable bonds left
// that are no bridge. Fills ws.disc (DFS order or 0 for the atoms left, kStripped for
// stripped ones), ws.ringBond and ws.ringDegree (ring bonds per atom). Returns false when
// there is no ring bond.
bool markRingBonds(unsigned int n, unsigned int m, unsigned int qEnd, Workspace &ws) {
  constexpr int kStripped = std::numeric_limits<int>::max();
  ws.disc.assign(n, -1);
  const int *start = ws.xStart.data(), *xAtom = ws.xAtom.data(), *xBond = ws.xBond.data();
  int *degree = ws.degree.data(), *queue = ws.queue.data(), *disc = ws.disc.data();
  for (unsigned int qi = 0; qi < qEnd; ++qi) {
    int a = queue[qi];
    disc[a] = kStripped;
    for (int k = start[a]; k < start[a + 1]; ++k) {
      int w = xAtom[k];
      if (disc[w] < 0 && --degree[w] == 1) queue[qEnd++] = w;
    }
  }
  if (qEnd == n) return false;
  ws.ringBond.assign(m, 0);
  ws.ringDegree.assign(n, 0);
  char *ringBond = ws.ringBond.data();
  int *ringDegree = ws.ringDegree.data();
  auto mark = [&](int e, int a, int b) {
    ringBond[e] = 1;
    ++ringDegree[a];
    ++ringDegree[b];
  };
  // With no atom of three or more bonds left, what is left is separate simple cycles (a
  // lone ring is the commonest case): every bond left lies on one and no search is needed.
  bool onlyCycles = true;
  for (unsigned int a = 0; a < n && onlyCycles; ++a) onlyCycles = disc[a] == kStripped || degree[a] == 2;
  if (onlyCycles) {
    for (unsigned int a = 0; a < n; ++a) {
      if (disc[a] == kStripped) continue;
      disc[a] = 0;
      ringDegree[a] = 2;
      for (int k = start[a]; k < start[a + 1]; ++k) ringBond[xBond[k]] |= disc[xAtom[k]] != kStripped;
    }
    return true;
  }
  int *low = scratch(ws.low, n);
  int *pos = scratch(ws.iterPos, n), *stackAtom = scratch(ws.dfsAtom, n), *stackBond = scratch(ws.dfsParentBond, n);
  // Iterative DFS for bridges (low-link) over the atoms that are left; the current atom's
  // state lives in locals and is saved on the stack arrays only when descending. A stripped
  // neighbour (kStripped) reads as neither new nor an ancestor. Each back edge is marked
  // from its lower end only, each tree edge when its child is done.
  int time = 0;
  for (unsigned int s = 0; s < n; ++s) {
    if (disc[s] >= 0) continue;
    int top = 0, v = static_cast<int>(s), pb = -1, k = start[s];
    int discV = time++, lowV = discV;
    disc[v] = discV;
    stackAtom[0] = v;
    stackBond[0] = pb;
    while (true) {
      const int kEnd = start[v + 1];
      for (; k < kEnd; ++k) {
        const int e = xBond[k];
        if (e == pb) continue;
        const int discW = disc[xAtom[k]];
        if (discW < 0) break;
        if (discW < discV) {
          lowV = std::min(lowV, discW);
          mark(e, v, xAtom[k]);
        }
      }
      if (k < kEnd) {
        pos[v] = k + 1;
        low[v] = lowV;
        pb = xBond[k];
        v = xAtom[k];
        stackAtom[++top] = v;
        stackBond[top] = pb;
        discV = lowV = time++;
        disc[v] = discV;
        k = start[v];
        continue;
      }
      if (top == 0) break;
      const int child = v, childLow = lowV;
      v = stackAtom[--top];
      discV = disc[v];
      lowV = std::min(low[v], childLow);
      if (childLow <= discV) mark(pb, child, v);
      pb = stackBond[top];
      k = pos[v];
    }
  }
  return true;
}

// Raw views of the flat graph and its ring bonds, taken once markRingBonds has filled them:
// through the thread-local workspace every access in the loops below would be reloaded.
struct RingGraph {
  const int *start, *xAtom, *xBond, *ringDegree;
  const char *ringBond;
};

// When the ring system of s is one cycle (every atom has two ring bonds), appends it
// walked from s along its first ring bond, marks its atoms collected and returns true;
// otherwise leaves `out` as it was.
bool walkLoneCycle(int s, const RingGraph &g, int *collected, FoundRings &out) {
  const std::size_t first = out.atoms.size();
  int cur = s, prevBond = -1;
  do {
    if (g.ringDegree[cur] != 2) {
      out.atoms.resize(first);
      out.bonds.resize(first);
      return false;
    }
    out.atoms.push_back(cur);
    int k = g.start[cur];
    while (!g.ringBond[g.xBond[k]] || g.xBond[k] == prevBond) ++k;
    prevBond = g.xBond[k];
    out.bonds.push_back(prevBond);
    cur = g.xAtom[k];
  } while (cur != s);
  for (std::size_t i = first; i < out.atoms.size(); ++i) collected[out.atoms[i]] = -1;
  out.close();
  ++out.numSSSR;
  return true;
}

}  // namespace

void findRings(const ROMol &mol, RingSearchMode mode, bool includeDativeBonds, FoundRings &out) {
  out.clear();
  Workspace &ws = workspace();
  const unsigned int n = mol.getNumAtoms(), m = mol.getNumBonds();
  if (!markRingBonds(n, m, buildFlatGraph(mol, includeDativeBonds, ws), ws)) return;
  const RingGraph g{ws.xStart.data(), ws.xAtom.data(), ws.xBond.data(), ws.ringDegree.data(), ws.ringBond.data()};
  SystemSolver solver(ws, mode, out, n);
  // disc doubles as the collected mark (ring atoms all have disc >= 0 after the DFS): -1
  // once an atom joins a system.
  int *collected = ws.disc.data();
  for (unsigned int s = 0; s < n; ++s) {
    if (!g.ringDegree[s] || collected[s] < 0) continue;
    if (g.ringDegree[s] == 2 && walkLoneCycle(static_cast<int>(s), g, collected, out)) continue;
    // Collect the ring system around s: atoms and bonds joined by ring bonds.
    ws.sysAtoms.assign(1, static_cast<int>(s));
    ws.sysBonds.clear();
    collected[s] = -1;
    for (std::size_t qi = 0; qi < ws.sysAtoms.size(); ++qi) {
      int a = ws.sysAtoms[qi];
      for (int k = g.start[a]; k < g.start[a + 1]; ++k) {
        if (!g.ringBond[g.xBond[k]]) continue;
        int w = g.xAtom[k];
        if (w > a) ws.sysBonds.push_back(g.xBond[k]);
        if (collected[w] >= 0) {
          collected[w] = -1;
          ws.sysAtoms.push_back(w);
        }
      }
    }
    solver.solve();
  }
}

}  // namespace Vorlan::detail
