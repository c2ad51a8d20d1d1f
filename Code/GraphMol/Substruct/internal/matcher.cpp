#include "GraphMol/Substruct/internal/matcher.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "GraphMol/QueryAtom.h"
#include "GraphMol/QueryBond.h"

namespace Vorlan::SubstructInternal {

namespace {

// A cheap necessary condition checked before the full query: the atomic number (and
// aromatic flag) that the query atom's and-ed leaves fix; -1 where they fix none.
// An element list ([Li,Na,K,...]) is tested as a set, not leaf by leaf.
struct Gate {
  int atomicNum = -1;
  int aromatic = -1;
  bool exact = false;  //!< the query is this one element leaf: passing the gate is a match
  const std::bitset<256> *elements = nullptr;  //!< the elements it can accept, when limited
  bool rejects(const Atom *a) const {
    return (atomicNum >= 0 && static_cast<int>(a->getAtomicNum()) != atomicNum) ||
           (aromatic >= 0 && a->getIsAromatic() != (aromatic == 1)) ||
           (elements && !elements->test(a->getAtomicNum()));
  }
};

Gate gateOf(const Atom *qa) {
  Gate g;
  if (!qa->hasQuery()) return g;
  const QueryAtom::Summary &sum = static_cast<const QueryAtom *>(qa)->summary();
  g.atomicNum = sum.atomicNum;
  g.aromatic = sum.aromatic;
  g.exact = sum.exact;
  if (sum.elementsLimited && sum.atomicNum < 0) g.elements = &sum.elements;
  return g;
}

// Fills the first n entries, growing the array when needed. Scratch arrays keep their
// largest size between calls, so a warm search neither allocates nor calls out to
// vector::assign; only the first n entries are ever read.
template <class T, class V>
void refill(std::vector<T> &v, size_t n, V value) {
  if (v.size() < n) v.resize(n);
  std::fill_n(v.begin(), n, static_cast<T>(value));
}

// Scratch of one search level; nested searches (recursive queries) take the next level.
struct Workspace {
  // plan
  std::vector<unsigned int> order;      // query atoms in search order
  std::vector<int> parent;              // per order position: earlier query atom bonded to it, or -1
  std::vector<int> parentBond;          // the query bond to that parent
  std::vector<unsigned int> checkStart; // per order position: range into checks
  std::vector<std::pair<unsigned int, unsigned int>> checks;  // (earlier query atom, query bond)
  std::vector<const QueryAtom *> qAtoms;  // null for plain pattern atoms
  std::vector<const Bond *> qBonds;
  std::vector<int> score;
  std::vector<Gate> gates;
  std::vector<char> placed;
  std::vector<int> links;          // bonds from each unplaced query atom to placed ones
  std::vector<const Atom *> mAtoms;  // the molecule's atoms, for inline access
  // Query atoms and bonds on a cycle of the query: their images must lie on rings too.
  std::vector<char> ringAtom, ringBond;
  std::vector<int> disc, low, parentBondOf;
  std::vector<std::pair<unsigned int, unsigned int>> dfs;  // (atom, next adjacency slot)
  // state
  std::vector<int> mapQ;         // query atom -> molecule atom
  std::vector<char> usedM;       // molecule atom taken
  std::vector<unsigned int> cursor;
  std::vector<std::uint8_t> memo;   // (query atom, molecule atom): 0 unknown, 1 yes, 2 no
  std::vector<std::uint8_t> bmemo;  // (query bond, molecule bond), the same way
  // unique sets found so far, each sorted, stored back to back, and an open-addressing
  // table of their hashes (slot value: set number + 1, 0 = empty)
  std::vector<int> sets;
  std::vector<std::uint64_t> setHashes;
  std::vector<std::uint32_t> table;
  std::vector<int> scratchSet;
  // Symmetry of the query, switched on at the first repeated atom set: per order
  // position, pairs (a, b) of query atoms whose images must satisfy m(a) < m(b).
  std::vector<unsigned int> symStart;
  std::vector<std::pair<unsigned int, unsigned int>> symChecks;
  std::vector<unsigned int> posOf;
};

struct WorkspacePool {
  std::vector<std::unique_ptr<Workspace>> levels;
  unsigned int depth = 0;
};

thread_local WorkspacePool t_pool;

class Lease {
 public:
  Lease() {
    if (t_pool.levels.size() <= t_pool.depth) t_pool.levels.push_back(std::make_unique<Workspace>());
    d_ws = t_pool.levels[t_pool.depth++].get();
  }
  ~Lease() { --t_pool.depth; }
  Lease(const Lease &) = delete;
  Lease &operator=(const Lease &) = delete;
  Workspace &ws() { return *d_ws; }

 private:
  Workspace *d_ws;
};

// How rare a query atom is likely to be: fixed non-carbon elements first, then degree.
int selectivity(const ROMol &query, unsigned int q, const Gate &gate) {
  const Atom *a = query.getAtomWithIdx(q);
  int score = 2 * static_cast<int>(query.atomAdjacency(q).size());
  int z = a->hasQuery() ? gate.atomicNum : static_cast<int>(a->getAtomicNum());
  if (z > 0) score += z == 6 ? 2 : 8;
  if (a->getFormalCharge() != 0) score += 3;
  return score;
}

// Bonds on a cycle of the query (not bridges), found with one iterative depth-first
// search per component; their atoms are ring atoms.
void markQueryRings(const ROMol &query, Workspace &ws) {
  const unsigned int nq = query.getNumAtoms();
  refill(ws.ringAtom, nq, 0);
  refill(ws.ringBond, query.getNumBonds(), 0);
  if (query.getNumBonds() < nq) return;  // cycles need at least as many bonds as atoms
  refill(ws.disc, nq, -1);
  refill(ws.low, nq, 0);
  refill(ws.parentBondOf, nq, -1);
  std::vector<int> &parentBondOf = ws.parentBondOf;
  int time = 0;
  for (unsigned int root = 0; root < nq; ++root) {
    if (ws.disc[root] >= 0) continue;
    ws.dfs.clear();
    ws.dfs.emplace_back(root, 0);
    ws.disc[root] = ws.low[root] = time++;
    while (!ws.dfs.empty()) {
      auto &[u, slot] = ws.dfs.back();
      auto adj = query.atomAdjacency(u);
      if (slot < adj.size()) {
        const AdjEntry &e = adj[slot++];
        if (static_cast<int>(e.bond) == parentBondOf[u]) continue;
        if (ws.disc[e.atom] < 0) {
          parentBondOf[e.atom] = static_cast<int>(e.bond);
          ws.disc[e.atom] = ws.low[e.atom] = time++;
          ws.dfs.emplace_back(e.atom, 0);
        } else {
          ws.low[u] = std::min(ws.low[u], ws.disc[e.atom]);
        }
        continue;
      }
      unsigned int child = u;
      ws.dfs.pop_back();
      if (ws.dfs.empty()) break;
      unsigned int par = ws.dfs.back().first;
      ws.low[par] = std::min(ws.low[par], ws.low[child]);
      if (ws.low[child] <= ws.disc[par]) ws.ringBond[static_cast<unsigned int>(parentBondOf[child])] = 1;
    }
  }
  // A back edge closes a cycle too.
  for (const Bond *b : query.bonds()) {
    unsigned int a = b->getBeginAtomIdx(), c = b->getEndAtomIdx();
    if (parentBondOf[a] != static_cast<int>(b->getIdx()) && parentBondOf[c] != static_cast<int>(b->getIdx())) {
      ws.ringBond[b->getIdx()] = 1;
    }
  }
  for (const Bond *b : query.bonds()) {
    if (!ws.ringBond[b->getIdx()]) continue;
    ws.ringAtom[b->getBeginAtomIdx()] = 1;
    ws.ringAtom[b->getEndAtomIdx()] = 1;
  }
}

void makePlan(const ROMol &query, Workspace &ws, bool rooted) {
  const unsigned int nq = query.getNumAtoms();
  ws.order.clear();
  ws.parent.clear();
  ws.parentBond.clear();
  ws.checkStart.clear();
  ws.checks.clear();
  refill(ws.placed, nq, 0);
  ws.qAtoms.resize(nq);
  ws.score.resize(nq);
  ws.gates.resize(nq);
  for (unsigned int q = 0; q < nq; ++q) {
    const Atom *a = query.getAtomWithIdx(q);
    ws.qAtoms[q] = a->hasQuery() ? static_cast<const QueryAtom *>(a) : nullptr;
    ws.gates[q] = gateOf(a);
    ws.score[q] = selectivity(query, q, ws.gates[q]);
  }
  ws.qBonds.resize(query.getNumBonds());
  for (const Bond *b : query.bonds()) ws.qBonds[b->getIdx()] = b;
  markQueryRings(query, ws);
  for (unsigned int q = 0; q < nq; ++q) ws.score[q] += ws.ringAtom[q] ? 1 : 0;
  refill(ws.links, nq, 0);
  while (ws.order.size() < nq) {
    // Next atom: a neighbour of the placed ones with the most bonds back into them (ties:
    // the more selective); a new component starts at its most selective atom.
    int best = -1;
    int bestLinks = -1;
    int bestScore = -1;
    for (unsigned int q = 0; q < nq; ++q) {
      if (ws.placed[q] || (rooted && ws.order.empty() && q != 0)) continue;
      int links = ws.links[q];
      int score = ws.score[q];
      if (links > bestLinks || (links == bestLinks && score > bestScore)) {
        best = static_cast<int>(q);
        bestLinks = links;
        bestScore = score;
      }
    }
    auto q = static_cast<unsigned int>(best);
    int par = -1;
    int parBond = -1;
    ws.checkStart.push_back(static_cast<unsigned int>(ws.checks.size()));
    for (const AdjEntry &e : query.atomAdjacency(q)) {
      if (!ws.placed[e.atom]) continue;
      if (par < 0) {
        par = static_cast<int>(e.atom);
        parBond = static_cast<int>(e.bond);
      } else {
        ws.checks.emplace_back(e.atom, e.bond);
      }
    }
    ws.order.push_back(q);
    ws.parent.push_back(par);
    ws.parentBond.push_back(parBond);
    ws.placed[q] = 1;
    for (const AdjEntry &e : query.atomAdjacency(q)) ++ws.links[e.atom];
  }
  ws.checkStart.push_back(static_cast<unsigned int>(ws.checks.size()));
  ws.posOf.resize(nq);
  for (unsigned int i = 0; i < nq; ++i) ws.posOf[ws.order[i]] = i;
}

bool bondMatches(const Bond *b, const Bond *mb, bool queryQuery) {
  if (queryQuery && b->hasQuery() && mb->hasQuery()) {
    return static_cast<const QueryBond *>(b)->QueryMatch(static_cast<const QueryBond *>(mb));
  }
  return b->Match(mb);
}

// Parity of the permutation that sorts `v` (small arrays).
bool oddPermutation(const int *v, unsigned int n) {
  unsigned int inv = 0;
  for (unsigned int i = 0; i < n; ++i)
    for (unsigned int j = i + 1; j < n; ++j) inv += v[i] > v[j];
  return inv & 1;
}

// Tetrahedral agreement of a complete match. Both tags refer to adjacency order with an
// implicit H (or lone pair) last; a molecule neighbour the query leaves unmapped plays
// the role of the query's implicit one.
bool chiralityAgrees(const ROMol &mol, const ROMol &query, const std::vector<int> &mapQ) {
  for (const Atom *qa : query.atoms()) {
    Atom::ChiralType qt = qa->getChiralTag();
    if (qt != Atom::CHI_TETRAHEDRAL_CW && qt != Atom::CHI_TETRAHEDRAL_CCW) continue;
    const Atom *ma = mol.getAtomWithIdx(static_cast<unsigned int>(mapQ[qa->getIdx()]));
    Atom::ChiralType mt = ma->getChiralTag();
    if (mt != Atom::CHI_TETRAHEDRAL_CW && mt != Atom::CHI_TETRAHEDRAL_CCW) return false;
    auto qadj = query.atomAdjacency(qa->getIdx());
    auto madj = mol.atomAdjacency(ma->getIdx());
    if (qadj.size() < 3 || qadj.size() > 4 || madj.size() > 4) continue;
    // Position of each query neighbour's image in the molecule atom's order; the missing
    // fourth (implicit) takes the position left over.
    int pos[4];
    unsigned int n = 0;
    bool used[4] = {false, false, false, false};
    for (const AdjEntry &qe : qadj) {
      int p = -1;
      for (unsigned int i = 0; i < madj.size(); ++i) {
        if (static_cast<int>(madj[i].atom) == mapQ[qe.atom]) p = static_cast<int>(i);
      }
      if (p < 0) return false;
      used[p] = true;
      pos[n++] = p;
    }
    if (n == 3) {
      int rest = -1;
      for (int i = 0; i < 4; ++i) {
        if (!used[i]) {
          rest = i;
          break;
        }
      }
      if (madj.size() == 3) rest = 3;  // molecule's implicit H or lone pair is last too
      pos[n++] = rest;
    }
    bool same = (qt == mt) != oddPermutation(pos, n);
    if (!same) return false;
  }
  return true;
}

std::uint64_t hashSet(const std::vector<int> &s) {
  std::uint64_t h = 1469598103934665603ull;
  for (int v : s) h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull;
  return h;
}

// True when the sorted set was not seen before (and records it).
bool newSet(Workspace &ws, unsigned int nq) {
  if (ws.table.size() < 2 * (ws.setHashes.size() + 1)) {
    size_t cap = 64;
    while (cap < 4 * (ws.setHashes.size() + 1)) cap *= 2;
    ws.table.assign(cap, 0);
    size_t mask = ws.table.size() - 1;
    for (size_t i = 0; i < ws.setHashes.size(); ++i) {
      size_t slot = ws.setHashes[i] & mask;
      while (ws.table[slot]) slot = (slot + 1) & mask;
      ws.table[slot] = static_cast<std::uint32_t>(i + 1);
    }
  }
  std::uint64_t h = hashSet(ws.scratchSet);
  size_t mask = ws.table.size() - 1;
  size_t slot = h & mask;
  for (; ws.table[slot]; slot = (slot + 1) & mask) {
    size_t i = ws.table[slot] - 1;
    if (ws.setHashes[i] == h &&
        std::equal(ws.scratchSet.begin(), ws.scratchSet.end(), ws.sets.begin() + static_cast<long>(i * nq))) {
      return false;
    }
  }
  ws.table[slot] = static_cast<std::uint32_t>(ws.setHashes.size() + 1);
  ws.setHashes.push_back(h);
  ws.sets.insert(ws.sets.end(), ws.scratchSet.begin(), ws.scratchSet.end());
  return true;
}

bool sameAtom(const Atom *a, const Atom *b) {
  if (a->hasQuery() != b->hasQuery()) return false;
  if (a->hasQuery()) {
    return Queries::sameTree(static_cast<const QueryAtom *>(a)->getQuery(),
                             static_cast<const QueryAtom *>(b)->getQuery());
  }
  return a->getAtomicNum() == b->getAtomicNum() && a->getFormalCharge() == b->getFormalCharge() &&
         a->getIsotope() == b->getIsotope() && a->getIsAromatic() == b->getIsAromatic();
}

bool sameBond(const Bond *a, const Bond *b) {
  if (a->hasQuery() != b->hasQuery()) return false;
  if (a->hasQuery()) {
    return Queries::sameTree(static_cast<const QueryBond *>(a)->getQuery(),
                             static_cast<const QueryBond *>(b)->getQuery());
  }
  return a->getBondType() == b->getBondType();
}

// Symmetry breaking for unique matches. The query's automorphisms (permutations keeping
// every atom and bond query) map a match onto matches of the same atom set, so along a
// stabilizer chain each base atom may be required to take the smallest molecule index of
// its orbit: every atom set keeps at least one match. Returns false (no constraints) for
// queries without symmetry or with more automorphisms than are worth listing.
bool computeSymmetry(const ROMol &query, Workspace &ws) {
  constexpr size_t kMaxAutomorphisms = 512;
  const unsigned int nq = query.getNumAtoms();
  // Atom classes (equal queries and degree) and bond classes, compared once.
  std::vector<int> atomClass(nq, -1), bondClass(query.getNumBonds(), -1);
  for (unsigned int i = 0; i < nq; ++i) {
    if (atomClass[i] >= 0) continue;
    atomClass[i] = static_cast<int>(i);
    for (unsigned int j = i + 1; j < nq; ++j) {
      if (atomClass[j] < 0 && query.atomAdjacency(i).size() == query.atomAdjacency(j).size() &&
          sameAtom(query.getAtomWithIdx(i), query.getAtomWithIdx(j))) {
        atomClass[j] = static_cast<int>(i);
      }
    }
  }
  for (unsigned int i = 0; i < bondClass.size(); ++i) {
    if (bondClass[i] >= 0) continue;
    bondClass[i] = static_cast<int>(i);
    for (unsigned int j = i + 1; j < bondClass.size(); ++j) {
      if (bondClass[j] < 0 && sameBond(query.getBondWithIdx(i), query.getBondWithIdx(j))) bondClass[j] = static_cast<int>(i);
    }
  }
  auto bondBetween = [&](unsigned int a, unsigned int b) {
    for (const AdjEntry &e : query.atomAdjacency(a)) {
      if (e.atom == b) return static_cast<int>(e.bond);
    }
    return -1;
  };
  std::vector<std::vector<unsigned int>> autos;
  std::vector<int> img(nq, -1);
  std::vector<char> taken(nq, 0);
  std::vector<unsigned int> next(nq, 0);
  int level = 0;
  while (level >= 0) {
    auto lv = static_cast<unsigned int>(level);
    unsigned int q = ws.order[lv];
    if (img[q] >= 0) {
      taken[static_cast<unsigned int>(img[q])] = 0;
      img[q] = -1;
    }
    int chosen = -1;
    while (next[lv] < nq && chosen < 0) {
      unsigned int y = next[lv]++;
      if (taken[y] || atomClass[y] != atomClass[q]) continue;
      bool ok = true;
      for (const AdjEntry &e : query.atomAdjacency(q)) {
        if (img[e.atom] < 0) continue;
        int b = bondBetween(y, static_cast<unsigned int>(img[e.atom]));
        if (b < 0 || bondClass[static_cast<unsigned int>(b)] != bondClass[e.bond]) ok = false;
      }
      if (ok) chosen = static_cast<int>(y);
    }
    if (chosen < 0) {
      next[lv] = 0;
      --level;
      continue;
    }
    img[q] = chosen;
    taken[static_cast<unsigned int>(chosen)] = 1;
    if (lv + 1 < nq) {
      ++level;
      continue;
    }
    autos.emplace_back(img.begin(), img.end());
    if (autos.size() > kMaxAutomorphisms) return false;
  }
  if (autos.size() <= 1) return false;
  ws.symStart.assign(nq + 1, 0);
  ws.symChecks.clear();
  std::vector<std::vector<std::pair<unsigned int, unsigned int>>> byLevel(nq);
  for (unsigned int i = 0; i < nq && autos.size() > 1; ++i) {
    unsigned int b = ws.order[i];
    std::vector<char> inOrbit(nq, 0);
    for (const auto &g : autos) inOrbit[g[b]] = 1;
    for (unsigned int x = 0; x < nq; ++x) {
      if (x == b || !inOrbit[x]) continue;
      byLevel[std::max(ws.posOf[b], ws.posOf[x])].emplace_back(b, x);
    }
    std::erase_if(autos, [b](const std::vector<unsigned int> &g) { return g[b] != b; });
  }
  for (unsigned int l = 0; l < nq; ++l) {
    ws.symStart[l] = static_cast<unsigned int>(ws.symChecks.size());
    ws.symChecks.insert(ws.symChecks.end(), byLevel[l].begin(), byLevel[l].end());
  }
  ws.symStart[nq] = static_cast<unsigned int>(ws.symChecks.size());
  return true;
}

// A one-atom query: every accepted atom is a match of its own atom set.
unsigned int singleAtomSearch(const SearchSpec &search, CallCache &cache, std::vector<MatchVectType> *out) {
  const ROMol &mol = *search.mol;
  const Atom *qa = search.query->getAtomWithIdx(0);
  const QueryAtom *qq = qa->hasQuery() ? static_cast<const QueryAtom *>(qa) : nullptr;
  unsigned int begin = search.rootAtom >= 0 ? static_cast<unsigned int>(search.rootAtom) : search.rootBegin;
  unsigned int end = search.rootAtom >= 0 ? begin + 1 : std::min(search.rootEnd, mol.getNumAtoms());
  unsigned int found = 0;
  const Gate gate = gateOf(qa);
  for (unsigned int m = begin; m < end; ++m) {
    const Atom *ma = mol.getAtomWithIdx(m);
    if (gate.rejects(ma)) continue;
    bool ok = (gate.exact && !(search.useQueryQueryMatches && ma->hasQuery())) ? true : qq ? ((search.useQueryQueryMatches && ma->hasQuery()) ? qq->QueryMatch(static_cast<const QueryAtom *>(ma))
                                                                  : qq->Match(ma, &cache))
                 : qa->Match(ma);
    if (!ok) continue;
    ++found;
    if (out) out->push_back(MatchVectType{{0, static_cast<int>(m)}});
    if (search.existsOnly || (search.maxMatches && found >= search.maxMatches)) break;
  }
  return found;
}

// A necessary condition, checked before planning: every query atom whose gate fixes an
// element (other than carbon, which nearly every molecule has) finds some molecule atom
// passing it. Most searches of a rule list fail here, on an element the molecule lacks.
bool everyGatePassed(const ROMol &query, const ROMol &mol) {
  for (const Atom *qa : query.atoms()) {
    const Gate gate = gateOf(qa);
    if ((gate.atomicNum < 0 || gate.atomicNum == 6) && !gate.elements) continue;
    bool passed = false;
    for (const Atom *ma : mol.atoms()) {
      if (!gate.rejects(ma)) {
        passed = true;
        break;
      }
    }
    if (!passed) return false;
  }
  return true;
}

}  // namespace

bool CallCache::matchRecursive(const Queries::AtomNode &node, const Atom &atom) {
  const unsigned int nm = d_mol.getNumAtoms();
  size_t slot = 0;
  while (slot < d_slots.size() && d_slots[slot] != &node) ++slot;
  if (slot == d_slots.size()) {
    d_slots.push_back(&node);
    d_state.resize(d_slots.size() * nm, 0);
  }
  std::uint8_t &st = d_state[slot * nm + atom.getIdx()];
  if (st == 0) {
    // Most atoms fail the sub-query's first atom already: test it before planning a search.
    const Atom *root = node.query->getAtomWithIdx(0);
    bool rootOk = root->hasQuery() ? static_cast<const QueryAtom *>(root)->Match(&atom, this) : root->Match(&atom);
    if (!rootOk) {
      d_state[slot * nm + atom.getIdx()] = 2;
      return false;
    }
    SearchSpec search;
    search.mol = &d_mol;
    search.query = node.query.get();
    search.useChirality = d_useChirality;
    search.existsOnly = true;
    search.uniquify = false;
    search.rootAtom = static_cast<int>(atom.getIdx());
    bool found = runSearch(search, *this, nullptr) > 0;
    // The nested search may have grown the table: index it afresh.
    d_state[slot * nm + atom.getIdx()] = found ? 1 : 2;
    return found;
  }
  return st == 1;
}

unsigned int runSearch(const SearchSpec &search, CallCache &cache, std::vector<MatchVectType> *out) {
  const ROMol &mol = *search.mol;
  const ROMol &query = *search.query;
  const unsigned int nq = query.getNumAtoms();
  const unsigned int nm = mol.getNumAtoms();
  if (nq == 0 || nq > nm) return 0;

  if (nq == 1 && !search.useChirality) return singleAtomSearch(search, cache, out);
  if (!everyGatePassed(query, mol)) return 0;

  Lease lease;
  Workspace &ws = lease.ws();
  makePlan(query, ws, search.rootAtom >= 0);
  ws.mapQ.assign(nq, -1);
  refill(ws.usedM, nm, 0);
  refill(ws.cursor, nq, 0);
  refill(ws.memo, static_cast<size_t>(nq) * nm, 0);
  ws.mAtoms.clear();
  for (const Atom *a : mol.atoms()) ws.mAtoms.push_back(a);
  const unsigned int nmb = mol.getNumBonds();
  refill(ws.bmemo, static_cast<size_t>(query.getNumBonds()) * nmb, 0);

  ws.sets.clear();
  ws.setHashes.clear();
  ws.table.clear();

  const bool qq = search.useQueryQueryMatches;
  // Ring membership of the molecule, when known, prunes images of query cycles.
  const RingInfo *rings = mol.getRingInfo()->isInitialized() ? mol.getRingInfo() : nullptr;
  auto atomOk = [&](unsigned int q, unsigned int m) {
    std::uint8_t &memo = ws.memo[static_cast<size_t>(q) * nm + m];
    if (memo == 0) {
      const Atom *ma = ws.mAtoms[m];
      bool ok;
      if (ws.gates[q].rejects(ma) || (rings && ws.ringAtom[q] && rings->numAtomRings(m) == 0)) {
        ok = false;
      } else if (ws.gates[q].exact && !(qq && ma->hasQuery())) {
        ok = true;
      } else if (const QueryAtom *qa = ws.qAtoms[q]) {
        ok = (qq && ma->hasQuery()) ? qa->QueryMatch(static_cast<const QueryAtom *>(ma)) : qa->Match(ma, &cache);
      } else {
        ok = query.getAtomWithIdx(q)->Match(ma);
      }
      memo = ok ? 1 : 2;
    }
    return memo == 1;
  };
  auto bondOk = [&](unsigned int qb, unsigned int mbi) {
    std::uint8_t &memo = ws.bmemo[static_cast<size_t>(qb) * nmb + mbi];
    if (memo == 0) {
      const Bond *mb = mol.getBondWithIdx(mbi);
      bool ok = !(rings && ws.ringBond[qb] && rings->numBondRings(mbi) == 0) && bondMatches(ws.qBonds[qb], mb, qq);
      memo = ok ? 1 : 2;
    }
    return memo == 1;
  };
  auto closuresOk = [&](unsigned int level, unsigned int m) {
    for (unsigned int k = ws.checkStart[level]; k < ws.checkStart[level + 1]; ++k) {
      const auto &[other, qb] = ws.checks[k];
      const auto target = static_cast<unsigned int>(ws.mapQ[other]);
      int mbi = -1;
      for (const AdjEntry &e : mol.atomAdjacency(m)) {
        if (e.atom == target) {
          mbi = static_cast<int>(e.bond);
          break;
        }
      }
      if (mbi < 0 || !bondOk(qb, static_cast<unsigned int>(mbi))) return false;
    }
    return true;
  };

  // Off until the first repeated atom set shows the query's symmetry costs something.
  // A few repeats are cheaper to skip than to analyse.
  constexpr unsigned int kRepeatsBeforeSymmetry = 12;
  unsigned int repeats = 0;
  bool symmetry = false;
  bool symmetryTried = false;
  auto symOk = [&](unsigned int level, unsigned int m) {
    if (!symmetry) return true;
    for (unsigned int k = ws.symStart[level]; k < ws.symStart[level + 1]; ++k) {
      const auto &[a, b] = ws.symChecks[k];
      int ma = ws.order[level] == a ? static_cast<int>(m) : ws.mapQ[a];
      int mb = ws.order[level] == b ? static_cast<int>(m) : ws.mapQ[b];
      if (ma > mb) return false;
    }
    return true;
  };

  const unsigned int rootEnd = std::min(search.rootEnd, nm);
  unsigned int found = 0;
  int level = 0;
  ws.cursor[0] = search.rootAtom >= 0 ? static_cast<unsigned int>(search.rootAtom) : search.rootBegin;
  while (level >= 0) {
    auto lv = static_cast<unsigned int>(level);
    unsigned int q = ws.order[lv];
    // Release the atom this level held before trying its next candidate.
    if (ws.mapQ[q] >= 0) {
      ws.usedM[static_cast<unsigned int>(ws.mapQ[q])] = 0;
      ws.mapQ[q] = -1;
    }
    int chosen = -1;
    const Gate &gate = ws.gates[q];
    if (ws.parent[lv] < 0) {
      unsigned int end = nm;
      if (lv == 0) end = search.rootAtom >= 0 ? static_cast<unsigned int>(search.rootAtom) + 1 : rootEnd;
      while (ws.cursor[lv] < end) {
        unsigned int m = ws.cursor[lv]++;
        if (!ws.usedM[m] && !gate.rejects(ws.mAtoms[m]) && atomOk(q, m) && symOk(lv, m) && closuresOk(lv, m)) {
          chosen = static_cast<int>(m);
          break;
        }
      }
    } else {
      unsigned int from = static_cast<unsigned int>(ws.mapQ[static_cast<unsigned int>(ws.parent[lv])]);
      auto adj = mol.atomAdjacency(from);
      auto qb = static_cast<unsigned int>(ws.parentBond[lv]);
      while (ws.cursor[lv] < adj.size()) {
        const AdjEntry &e = adj[ws.cursor[lv]++];
        if (!ws.usedM[e.atom] && !gate.rejects(ws.mAtoms[e.atom]) && atomOk(q, e.atom) &&
            bondOk(qb, e.bond) && symOk(lv, e.atom) && closuresOk(lv, e.atom)) {
          chosen = static_cast<int>(e.atom);
          break;
        }
      }
    }
    if (chosen < 0) {
      --level;
      continue;
    }
    ws.mapQ[q] = chosen;
    ws.usedM[static_cast<unsigned int>(chosen)] = 1;
    if (lv + 1 < nq) {
      ++level;
      ws.cursor[lv + 1] = 0;
      continue;
    }
    // A complete mapping.
    if (search.useChirality && !chiralityAgrees(mol, query, ws.mapQ)) continue;
    if (search.uniquify) {
      ws.scratchSet.assign(ws.mapQ.begin(), ws.mapQ.end());
      std::sort(ws.scratchSet.begin(), ws.scratchSet.end());
      if (!newSet(ws, nq)) {
        // Only symmetric queries repeat sets this way; from here on, skip the repeats.
        if (!symmetryTried && !search.useChirality && ++repeats == kRepeatsBeforeSymmetry) {
          symmetryTried = true;
          symmetry = computeSymmetry(query, ws);
        }
        continue;
      }
    }
    ++found;
    if (out) {
      MatchVectType match(nq);
      for (unsigned int i = 0; i < nq; ++i) match[i] = {static_cast<int>(i), ws.mapQ[i]};
      out->push_back(std::move(match));
    }
    if (search.existsOnly || (search.maxMatches && found >= search.maxMatches)) break;
  }
  return found;
}

}  // namespace Vorlan::SubstructInternal
