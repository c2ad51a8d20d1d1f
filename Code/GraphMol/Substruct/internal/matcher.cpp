#include "GraphMol/Substruct/internal/matcher.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "GraphMol/QueryAtom.h"
#include "GraphMol/QueryBond.h"
#include "GraphMol/Substruct/internal/near_atoms.h"

// The checks of the search loop are small and run for every candidate: kept in the loop,
// as the compiler would not inline them into a function this large by itself.
#define VORLAN_HOT_INLINE __attribute__((always_inline))

namespace Vorlan::SubstructInternal {

namespace {

// A cheap necessary condition checked before the full query: the atom codes (element,
// aromatic flag, charged or not) the query atom can accept, one bit test per candidate. A
// gate holds its sets by value: plans outlive the query atoms they were made from.
struct Gate {
  Queries::CodeSet accepted;
  Queries::CodeSet certain;     //!< codes whose atoms the query accepts at once
  int atomicNum = -1;           //!< the element fixed, -1 when open
  bool limited = false;         //!< some codes fail
  bool elementsListed = false;  //!< limited to a list of elements, none fixed
  VORLAN_HOT_INLINE bool rejects(std::uint16_t code) const { return !accepted.test(code); }
};

// Lets every atom through to the full test.
Gate openGate() {
  Gate g;
  g.accepted.fill();
  return g;
}

Gate gateOf(const Atom *qa) {
  if (!qa->hasQuery()) return openGate();
  Gate g;
  const QueryAtom::Summary &sum = static_cast<const QueryAtom *>(qa)->summary();
  g.atomicNum = sum.atomicNum;
  g.certain = sum.certainCodes;
  g.elementsListed = sum.elementsLimited && sum.atomicNum < 0;
  g.limited = sum.codesLimited;
  g.accepted = sum.codes;
  return g;
}

// A gate that neutral carbon, which nearly every molecule has plenty of, does not pass.
bool turnsCarbonAway(const Gate &gate) {
  return gate.limited && !gate.accepted.test(6) && !gate.accepted.test(6 | 256);
}

// Fills the first n entries, growing the array when needed. Scratch arrays keep their
// largest size between calls, so a warm search neither allocates nor calls out to
// vector::assign; only the first n entries are ever read.
template <class T, class V>
void refill(std::vector<T> &v, size_t n, V value) {
  if (v.size() < n) v.resize(n);
  std::fill_n(v.begin(), n, static_cast<T>(value));
}

// What the search order and the pruning need to know of a query: its shape alone, worked
// out once per query shape and reused for every molecule (see planFor).
struct Plan {
  std::vector<unsigned int> order;      // query atoms in search order
  std::vector<int> parent;              // per order position: earlier query atom bonded to it, or -1
  std::vector<int> parentBond;          // the query bond to that parent
  std::vector<unsigned int> checkStart; // per order position: range into checks
  std::vector<std::pair<unsigned int, unsigned int>> checks;  // (earlier query atom, query bond)
  // Per order position: range into lookaheads, pairs (later query atom, query bond) of the
  // query neighbours placed later whose gates turn carbon away. The image of the position's
  // atom needs a free neighbour passing each one's gate through a bond the query bond may
  // accept: most places of a long query with rare ends are given up at once this way.
  std::vector<unsigned int> lookStart;
  std::vector<std::pair<unsigned int, unsigned int>> lookaheads;
  std::vector<Gate> gates;
  // The codes some query atom may accept: a match kept near a few atoms holds one of them,
  // so the search is over when none of them has such a code.
  Queries::CodeSet anyAccepted;
  // The query's atoms (null for plain pattern atoms) and bonds: the plan lives only as long
  // as the query is not edited, and so do they.
  std::vector<const QueryAtom *> qAtoms;
  std::vector<const Bond *> qBonds;
  std::vector<std::uint32_t> bondMask;  // per query bond: bondTypeMask
  bool allBondsByMask = false;          // no query bond needs its full query asked
  // Query atoms and bonds on a cycle of the query: their images must lie on rings too.
  std::vector<char> ringAtom, ringBond;
  std::vector<unsigned int> posOf;      // query atom -> order position
  // Bonds from the first atom in the search order to the farthest query atom; -1 when the
  // query falls apart (some atom cannot be reached from it).
  int rootEccentricity = -1;
  // Query atoms whose gates turn carbon away, or list elements: a molecule with no atom
  // passing one of them has no match.
  std::vector<unsigned int> elementGates;
  // The bond types each query bond that is a plain type test accepts (those accepting some
  // but not all), each listed once: a molecule without a bond of one of them has no match.
  std::vector<std::uint32_t> bondTypeGates;
  // The query's symmetry (computeSymmetry), worked out the first time a search needs it:
  // per order position, pairs (a, b) of query atoms whose images must satisfy m(a) < m(b).
  mutable enum class Symmetry : std::uint8_t { Unknown, None, Known } symmetry = Symmetry::Unknown;
  mutable std::vector<unsigned int> symStart;
  mutable std::vector<std::pair<unsigned int, unsigned int>> symChecks;
  // Searches of this thread running on the plan (plans are per thread): while one runs,
  // the plan is not rebuilt.
  mutable unsigned int holds = 0;
};

// Keeps a plan from being rebuilt while a search runs on it.
class PlanHold {
 public:
  explicit PlanHold(const Plan &plan) : d_plan(plan) { ++d_plan.holds; }
  ~PlanHold() { --d_plan.holds; }
  PlanHold(const PlanHold &) = delete;
  PlanHold &operator=(const PlanHold &) = delete;

 private:
  const Plan &d_plan;
};

// Scratch for making plans.
struct PlanScratch {
  std::vector<int> score;
  std::vector<char> placed;
  std::vector<int> links;          // bonds from each unplaced query atom to placed ones
  std::vector<int> disc, low, parentBondOf;
  std::vector<std::pair<unsigned int, unsigned int>> dfs;  // (atom, next adjacency slot)
};

// Scratch of one search level; nested searches (recursive queries) take the next level.
struct Workspace {
  // The molecule last searched at this level, as the search reads it: atom codes and bond
  // types in flat arrays, and the elements it holds, aromatic and not. Kept by its edit
  // stamp, so that the queries of a rule list, searched in turn on one molecule, read its
  // atoms once.
  ROMol::EditStamp molStamp;
  std::vector<std::uint16_t> atomCodes;
  std::vector<std::uint8_t> bondTypes;
  std::uint32_t heldBondTypes = 0;  // bits as in bondTypeMask
  // Gates that let everything through, for query-query searches of molecules with query atoms.
  std::vector<Gate> openGates;
  Queries::CodeSet heldCodes;
  // state. The per-molecule-atom tables are stamped with the search that wrote them, so a
  // search starts without clearing them: an entry of an earlier search reads as empty.
  std::uint32_t stamp = 0;
  std::vector<int> mapQ;               // query atom -> molecule atom
  std::vector<std::uint32_t> usedM;    // molecule atom taken: the stamp
  std::vector<unsigned int> cursor;
  std::vector<std::span<const AdjEntry>> candidates;  // per level with a parent: its image's bonds
  std::vector<int> matches;            // the matches found, nq molecule atoms each
  std::vector<std::uint32_t> memo;     // (query atom, molecule atom): stamp << 2 | 1 yes, 2 no
  std::vector<std::uint32_t> bmemo;    // (query bond, molecule bond), the same way
  // unique sets found so far, each sorted, stored back to back, and an open-addressing
  // table of their hashes (slot value: set number + 1, 0 = empty)
  std::vector<int> sets;
  std::vector<std::uint64_t> setHashes;
  std::vector<std::uint32_t> table;
  std::vector<int> scratchSet;
  // searches restricted to matches touching some atoms: the atoms near them, and the first
  // query atom's candidates among those, in ascending order
  NearAtomsCache near;
  std::vector<unsigned int> roots;

  //! A new stamp for a search over these sizes; every stamped table reads as empty.
  void beginSearch(std::size_t memoSize, std::size_t bondMemoSize, std::size_t numAtoms) {
    if (++stamp == kStampLimit) {
      // Rarely: the stamps would collide with those of old searches.
      std::fill(usedM.begin(), usedM.end(), 0);
      std::fill(memo.begin(), memo.end(), 0);
      std::fill(bmemo.begin(), bmemo.end(), 0);
      stamp = 1;
    }
    grow(memo, memoSize);
    grow(bmemo, bondMemoSize);
    grow(usedM, numAtoms);
  }
  //! Reads the molecule's tables above, unless they are the molecule's already.
  void readMolecule(const ROMol &mol) {
    if (molStamp == mol.editStamp()) return;
    atomCodes.clear();
    heldCodes.clear();
    for (const Atom *a : mol.atoms()) {
      atomCodes.push_back(atomCode(*a));
      heldCodes.set(atomCodes.back());
    }
    bondTypes.clear();
    heldBondTypes = 0;
    for (const Bond *b : mol.bonds()) {
      bondTypes.push_back(b->getBondType());
      heldBondTypes |= 1u << (bondTypes.back() & 31u);
    }
    molStamp = mol.editStamp();
  }
 private:
  static constexpr std::uint32_t kStampLimit = 1u << 30;  // memo entries keep two bits
  static void grow(std::vector<std::uint32_t> &v, std::size_t n) {
    if (v.size() < n) v.resize(n, 0);
  }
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
void markQueryRings(const ROMol &query, Plan &plan, PlanScratch &ps) {
  const unsigned int nq = query.getNumAtoms();
  plan.ringAtom.assign(nq, 0);
  plan.ringBond.assign(query.getNumBonds(), 0);
  if (query.getNumBonds() < nq) return;  // cycles need at least as many bonds as atoms
  refill(ps.disc, nq, -1);
  refill(ps.low, nq, 0);
  refill(ps.parentBondOf, nq, -1);
  std::vector<int> &parentBondOf = ps.parentBondOf;
  int time = 0;
  for (unsigned int root = 0; root < nq; ++root) {
    if (ps.disc[root] >= 0) continue;
    ps.dfs.clear();
    ps.dfs.emplace_back(root, 0);
    ps.disc[root] = ps.low[root] = time++;
    while (!ps.dfs.empty()) {
      auto &[u, slot] = ps.dfs.back();
      auto adj = query.atomAdjacency(u);
      if (slot < adj.size()) {
        const AdjEntry &e = adj[slot++];
        if (static_cast<int>(e.bond) == parentBondOf[u]) continue;
        if (ps.disc[e.atom] < 0) {
          parentBondOf[e.atom] = static_cast<int>(e.bond);
          ps.disc[e.atom] = ps.low[e.atom] = time++;
          ps.dfs.emplace_back(e.atom, 0);
        } else {
          ps.low[u] = std::min(ps.low[u], ps.disc[e.atom]);
        }
        continue;
      }
      unsigned int child = u;
      ps.dfs.pop_back();
      if (ps.dfs.empty()) break;
      unsigned int par = ps.dfs.back().first;
      ps.low[par] = std::min(ps.low[par], ps.low[child]);
      if (ps.low[child] <= ps.disc[par]) plan.ringBond[static_cast<unsigned int>(parentBondOf[child])] = 1;
    }
  }
  // A back edge closes a cycle too.
  for (const Bond *b : query.bonds()) {
    unsigned int a = b->getBeginAtomIdx(), c = b->getEndAtomIdx();
    if (parentBondOf[a] != static_cast<int>(b->getIdx()) && parentBondOf[c] != static_cast<int>(b->getIdx())) {
      plan.ringBond[b->getIdx()] = 1;
    }
  }
  for (const Bond *b : query.bonds()) {
    if (!plan.ringBond[b->getIdx()]) continue;
    plan.ringAtom[b->getBeginAtomIdx()] = 1;
    plan.ringAtom[b->getEndAtomIdx()] = 1;
  }
}

// The bond types a query bond accepts, as bits, when its query is one plain leaf on the type;
// 0 when the full query must be asked.
std::uint32_t bondTypeMask(const Bond *b) {
  if (!b->hasQuery()) return 0;
  const Queries::BondNode &n = static_cast<const QueryBond *>(b)->getQuery();
  if (n.logic != Queries::Logic::Leaf || n.negated) return 0;
  switch (n.prim) {
    case Queries::BondPrim::True: return ~0u;
    case Queries::BondPrim::Order: return n.lo >= 0 && n.lo < 32 ? 1u << n.lo : 0;
    case Queries::BondPrim::SingleOrAromatic: return 1u << Bond::SINGLE | 1u << Bond::AROMATIC;
    case Queries::BondPrim::Direction: return 1u << Bond::SINGLE;
    default: return 0;
  }
}

// Bonds from `from` to the farthest query atom (breadth first); -1 when some atom is not
// reached.
int eccentricity(const ROMol &query, unsigned int from, PlanScratch &ps) {
  const unsigned int nq = query.getNumAtoms();
  refill(ps.disc, nq, -1);
  ps.dfs.clear();
  ps.dfs.emplace_back(from, 0);
  ps.disc[from] = 0;
  int farthest = 0;
  for (std::size_t head = 0; head < ps.dfs.size(); ++head) {
    const unsigned int u = ps.dfs[head].first;
    farthest = std::max(farthest, ps.disc[u]);
    for (const AdjEntry &e : query.atomAdjacency(u)) {
      if (ps.disc[e.atom] >= 0) continue;
      ps.disc[e.atom] = ps.disc[u] + 1;
      ps.dfs.emplace_back(e.atom, 0);
    }
  }
  return ps.dfs.size() == nq ? farthest : -1;
}

void makePlan(const ROMol &query, bool rooted, Plan &plan, PlanScratch &ps) {
  const unsigned int nq = query.getNumAtoms();
  plan.order.clear();
  plan.parent.clear();
  plan.parentBond.clear();
  plan.checkStart.clear();
  plan.checks.clear();
  refill(ps.placed, nq, 0);
  ps.score.resize(nq);
  plan.gates.resize(nq);
  plan.qAtoms.resize(nq);
  for (unsigned int q = 0; q < nq; ++q) {
    const Atom *qa = query.getAtomWithIdx(q);
    const Gate &gate = plan.gates[q] = gateOf(qa);
    plan.qAtoms[q] = qa->hasQuery() ? static_cast<const QueryAtom *>(qa) : nullptr;
    ps.score[q] = selectivity(query, q, gate);
  }
  markQueryRings(query, plan, ps);
  for (unsigned int q = 0; q < nq; ++q) ps.score[q] += plan.ringAtom[q] ? 1 : 0;
  plan.qBonds.assign(query.bonds().begin(), query.bonds().end());
  plan.bondMask.resize(query.getNumBonds());
  plan.allBondsByMask = true;
  for (const Bond *b : query.bonds()) {
    plan.bondMask[b->getIdx()] = bondTypeMask(b);
    plan.allBondsByMask &= plan.bondMask[b->getIdx()] != 0;
  }
  refill(ps.links, nq, 0);
  while (plan.order.size() < nq) {
    // Next atom: a neighbour of the placed ones with the most bonds back into them (ties:
    // the more selective); a new component starts at its most selective atom.
    int best = -1;
    int bestLinks = -1;
    int bestScore = -1;
    for (unsigned int q = 0; q < nq; ++q) {
      if (ps.placed[q] || (rooted && plan.order.empty() && q != 0)) continue;
      int links = ps.links[q];
      int score = ps.score[q];
      if (links > bestLinks || (links == bestLinks && score > bestScore)) {
        best = static_cast<int>(q);
        bestLinks = links;
        bestScore = score;
      }
    }
    auto q = static_cast<unsigned int>(best);
    int par = -1;
    int parBond = -1;
    plan.checkStart.push_back(static_cast<unsigned int>(plan.checks.size()));
    for (const AdjEntry &e : query.atomAdjacency(q)) {
      if (!ps.placed[e.atom]) continue;
      if (par < 0) {
        par = static_cast<int>(e.atom);
        parBond = static_cast<int>(e.bond);
      } else {
        plan.checks.emplace_back(e.atom, e.bond);
      }
    }
    plan.order.push_back(q);
    plan.parent.push_back(par);
    plan.parentBond.push_back(parBond);
    ps.placed[q] = 1;
    for (const AdjEntry &e : query.atomAdjacency(q)) ++ps.links[e.atom];
  }
  plan.checkStart.push_back(static_cast<unsigned int>(plan.checks.size()));
  plan.posOf.resize(nq);
  for (unsigned int i = 0; i < nq; ++i) plan.posOf[plan.order[i]] = i;
  plan.rootEccentricity = eccentricity(query, plan.order[0], ps);
  plan.lookStart.clear();
  plan.lookaheads.clear();
  for (unsigned int i = 0; i < nq; ++i) {
    plan.lookStart.push_back(static_cast<unsigned int>(plan.lookaheads.size()));
    for (const AdjEntry &e : query.atomAdjacency(plan.order[i])) {
      if (plan.posOf[e.atom] > i && turnsCarbonAway(plan.gates[e.atom])) plan.lookaheads.emplace_back(e.atom, e.bond);
    }
  }
  plan.lookStart.push_back(static_cast<unsigned int>(plan.lookaheads.size()));
  plan.bondTypeGates.clear();
  for (std::uint32_t mask : plan.bondMask) {
    if (mask && mask != ~0u && std::find(plan.bondTypeGates.begin(), plan.bondTypeGates.end(), mask) == plan.bondTypeGates.end()) {
      plan.bondTypeGates.push_back(mask);
    }
  }
  plan.elementGates.clear();
  plan.anyAccepted.clear();
  for (unsigned int q = 0; q < nq; ++q) {
    const Gate &gate = plan.gates[q];
    for (unsigned int w = 0; w < Queries::CodeSet::kWords; ++w) plan.anyAccepted.words[w] |= gate.accepted.words[w];
    if (turnsCarbonAway(gate) || gate.elementsListed) plan.elementGates.push_back(q);
  }
}

// Plans of the queries a thread searched lately, by the query's edit stamp: a query edited
// since, or another query, gets a new plan without the query being looked at again. A plan
// still held by a search is retired, not rebuilt, when its slot is taken, and freed once no
// search holds it.
class PlanCache {
 public:
  //! The plan of `query`, held by this cache; hold it (PlanHold) while searching.
  const Plan &planFor(const ROMol &query, bool rooted) {
    if (!d_retired.empty()) std::erase_if(d_retired, [](const std::unique_ptr<Plan> &p) { return p->holds == 0; });
    const ROMol::EditStamp stamp = query.editStamp();
    const std::uint64_t key = stamp.id << 1 | static_cast<std::uint64_t>(rooted);
    const std::size_t home = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 54) % kSlots;
    for (std::size_t i = 0; i < kWays; ++i) {
      Entry &e = d_entries[(home + i) % kSlots];
      if (e.key == key && e.edits == stamp.edits) return *e.plan;
    }
    // An older plan of the same query is replaced first.
    Entry *victim = nullptr;
    for (std::size_t i = 0; i < kWays && !victim; ++i) {
      Entry &e = d_entries[(home + i) % kSlots];
      if (!e.plan || e.key == key) victim = &e;
    }
    if (!victim) victim = &d_entries[(home + d_clock++ % kWays) % kSlots];
    // A plan no search holds is rebuilt in place, keeping its buffers.
    if (victim->plan && victim->plan->holds) d_retired.push_back(std::move(victim->plan));
    if (!victim->plan) victim->plan = std::make_unique<Plan>();
    Plan &plan = *victim->plan;
    makePlan(query, rooted, plan, d_scratch);
    plan.symmetry = Plan::Symmetry::Unknown;
    victim->key = key;
    victim->edits = stamp.edits;
    return plan;
  }

 private:
  static constexpr std::size_t kSlots = 1024, kWays = 4;
  struct Entry {
    std::uint64_t key = 0;  // the query's id and whether the search is rooted; 0: empty
    std::uint64_t edits = 0;
    std::unique_ptr<Plan> plan;
  };
  std::vector<Entry> d_entries = std::vector<Entry>(kSlots);
  std::vector<std::unique_ptr<Plan>> d_retired;  // taken from their slots while held
  std::size_t d_clock = 0;
  PlanScratch d_scratch;
};

thread_local PlanCache t_plans;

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
bool computeSymmetry(const ROMol &query, const Plan &plan) {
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
    unsigned int q = plan.order[lv];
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
  plan.symStart.assign(nq + 1, 0);
  plan.symChecks.clear();
  std::vector<std::vector<std::pair<unsigned int, unsigned int>>> byLevel(nq);
  for (unsigned int i = 0; i < nq && autos.size() > 1; ++i) {
    unsigned int b = plan.order[i];
    std::vector<char> inOrbit(nq, 0);
    for (const auto &g : autos) inOrbit[g[b]] = 1;
    for (unsigned int x = 0; x < nq; ++x) {
      if (x == b || !inOrbit[x]) continue;
      byLevel[std::max(plan.posOf[b], plan.posOf[x])].emplace_back(b, x);
    }
    std::erase_if(autos, [b](const std::vector<unsigned int> &g) { return g[b] != b; });
  }
  for (unsigned int l = 0; l < nq; ++l) {
    plan.symStart[l] = static_cast<unsigned int>(plan.symChecks.size());
    plan.symChecks.insert(plan.symChecks.end(), byLevel[l].begin(), byLevel[l].end());
  }
  plan.symStart[nq] = static_cast<unsigned int>(plan.symChecks.size());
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
  auto tryAtom = [&](unsigned int m) VORLAN_HOT_INLINE {
    const Atom *ma = mol.getAtomWithIdx(m);
    // A query atom of the molecule, in a query-query search, is compared by its query alone.
    const bool byQuery = search.useQueryQueryMatches && ma->hasQuery();
    const std::uint16_t code = atomCode(*ma);
    if (!byQuery && gate.rejects(code)) return false;
    bool ok = (!byQuery && gate.certain.test(code)) ? true
              : qq ? (byQuery ? qq->QueryMatch(static_cast<const QueryAtom *>(ma)) : qq->Match(ma, &cache))
                   : qa->Match(ma);
    if (!ok) return false;
    ++found;
    if (out) out->push_back(MatchVectType{{0, static_cast<int>(m)}});
    return search.existsOnly || (search.maxMatches && found >= search.maxMatches);
  };
  if (search.touching) {
    // A match of one atom touches the set when its atom is in it: only those, in order.
    thread_local std::vector<unsigned int> atoms;
    atoms.assign(search.touching->begin(), search.touching->end());
    std::sort(atoms.begin(), atoms.end());
    atoms.erase(std::unique(atoms.begin(), atoms.end()), atoms.end());
    for (unsigned int m : atoms) {
      if (m >= begin && m < end && tryAtom(m)) break;
    }
    return found;
  }
  for (unsigned int m = begin; m < end; ++m) {
    if (tryAtom(m)) break;
  }
  return found;
}

// A necessary condition, checked before searching: every query atom whose gate turns
// carbon away (which nearly every molecule has) or lists elements finds some molecule atom
// passing it, and every query bond that tests the type alone some molecule bond of a type
// it accepts (in a query-query search, bonds are compared by their queries: not tested).
// Most searches of a rule list fail here, on an element, a charge or a bond the molecule
// lacks.
bool everyGatePassed(const Plan &plan, const Workspace &ws, bool queryQuery) {
  for (unsigned int q : plan.elementGates) {
    if (!plan.gates[q].accepted.intersects(ws.heldCodes)) return false;
  }
  if (!queryQuery) {
    for (std::uint32_t mask : plan.bondTypeGates) {
      if (!(mask & ws.heldBondTypes)) return false;
    }
  }
  return true;
}

}  // namespace

void CallCache::giveUp() const {
  throw SubstructSearchLimitException("Substructure search gave up after " + std::to_string(d_maxSteps) +
                                      " steps (the limit SubstructMatchParameters::maxSearchSteps)");
}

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

namespace {

// The search of a query of two or more atoms. Instantiated apart for searches kept near a
// few atoms, so that the plain search loop carries none of their checks.
template <bool kTouching>
unsigned int searchAtoms(const SearchSpec &search, CallCache &cache, std::vector<MatchVectType> *out) {
  const ROMol &mol = *search.mol;
  const ROMol &query = *search.query;
  const unsigned int nq = query.getNumAtoms();
  const unsigned int nm = mol.getNumAtoms();
  Lease lease;
  Workspace &ws = lease.ws();
  const Plan &plan = t_plans.planFor(query, search.rootAtom >= 0);
  // A search kept near a few atoms looks at too little of the molecule for a look at all of
  // it to pay: unless an earlier search left this molecule's tables here, it reads atoms and
  // bonds in place, and does not test the elements first.
  if (!kTouching) ws.readMolecule(mol);
  const bool tablesHeld = !kTouching || ws.molStamp == mol.editStamp();
  // A query atom of the molecule is compared by its query, which may accept what its plain
  // fields (all a gate sees) do not: no gate applies then.
  const bool gatesApply = !search.useQueryQueryMatches ||
                          std::none_of(mol.atoms().begin(), mol.atoms().end(), [](const Atom *a) { return a->hasQuery(); });
  if (!gatesApply) ws.openGates.resize(std::max<std::size_t>(ws.openGates.size(), nq), openGate());
  if (gatesApply && tablesHeld && !everyGatePassed(plan, ws, search.useQueryQueryMatches)) return 0;
  const std::uint16_t *atomCodes = ws.atomCodes.data();
  const std::uint8_t *bondTypes = ws.bondTypes.data();
  auto codeOf = [&](unsigned int m) VORLAN_HOT_INLINE {
    if constexpr (kTouching) {
      if (!tablesHeld) return atomCode(*mol.getAtomWithIdx(m));
    }
    return atomCodes[m];
  };
  auto bondTypeOf = [&](unsigned int b) VORLAN_HOT_INLINE {
    if constexpr (kTouching) {
      if (!tablesHeld) return static_cast<std::uint8_t>(mol.getBondWithIdx(b)->getBondType());
    }
    return bondTypes[b];
  };
  PlanHold hold(plan);
  const unsigned int nmb = mol.getNumBonds();
  const bool bondMemo = !plan.allBondsByMask || search.useQueryQueryMatches;
  const unsigned int rootEnd = std::min(search.rootEnd, nm);
  unsigned int firstRoot = search.rootAtom >= 0 ? static_cast<unsigned int>(search.rootAtom) : search.rootBegin;
  // Matches touching a set: the first query atom is tried only near the set (when the query
  // hangs together), and complete matches off the set are passed over.
  constexpr bool touching = kTouching;
  const bool rootsNear = touching && search.rootAtom < 0 && plan.rootEccentricity >= 0;
  if (search.rootAtom < 0 && !rootsNear) {
    // Most queries fail for want of an atom their first atom accepts: look before setting up,
    // and start the search at the first such atom.
    const Gate &rootGate = gatesApply ? plan.gates[plan.order[0]] : ws.openGates[0];
    if (rootGate.limited) {
      while (firstRoot < rootEnd && rootGate.rejects(codeOf(firstRoot))) ++firstRoot;
      if (firstRoot >= rootEnd) return 0;
    }
  }
  const std::uint32_t *touched = nullptr;
  std::uint32_t touchedMark = 0;
  if constexpr (kTouching) {
    NearAtoms &near = ws.near.walkFor(mol, *search.touching);
    if (gatesApply && std::none_of(near.codes().begin(), near.codes().begin() + static_cast<long>(near.numTouched()),
                                   [&plan](std::uint16_t code) { return plan.anyAccepted.test(code); })) {
      return 0;
    }
    if (rootsNear) {
      // A match holds its first atom's image and, within the query's eccentricity from it,
      // every other: the first query atom is tried on the atoms that near the set its gate
      // lets through, in ascending order.
      const Gate &rootGate = gatesApply ? plan.gates[plan.order[0]] : ws.openGates[0];
      const std::size_t n = near.within(mol, static_cast<unsigned int>(plan.rootEccentricity));
      ws.roots.clear();
      for (std::size_t i = 0; i < n; ++i) {
        if (!rootGate.rejects(near.codes()[i])) ws.roots.push_back(near.atoms()[i]);
      }
      if (ws.roots.empty()) return 0;
      std::sort(ws.roots.begin(), ws.roots.end());
    }
    touched = near.touchedMarks();
    touchedMark = near.mark();
  }
  ws.beginSearch(static_cast<std::size_t>(nq) * nm, bondMemo ? static_cast<std::size_t>(query.getNumBonds()) * nmb : 0, nm);
  const std::uint32_t stamp = ws.stamp;
  ws.mapQ.assign(nq, -1);
  refill(ws.cursor, nq, 0);
  if (ws.candidates.size() < nq) ws.candidates.resize(nq);
  ws.matches.clear();

  ws.sets.clear();
  ws.setHashes.clear();
  ws.table.clear();

  const bool qq = search.useQueryQueryMatches;
  // The hot arrays, read through plain pointers: they do not move during the search.
  const unsigned int *order = plan.order.data();
  const int *parentOf = plan.parent.data(), *parentBondOf = plan.parentBond.data();
  const Gate *gates = gatesApply ? plan.gates.data() : ws.openGates.data();
  const char *ringAtom = plan.ringAtom.data(), *ringBond = plan.ringBond.data();
  const std::uint32_t *bondMask = plan.bondMask.data();
  unsigned int *cursor = ws.cursor.data();
  std::span<const AdjEntry> *candidates = ws.candidates.data();
  int *mapQ = ws.mapQ.data();
  std::uint32_t *usedM = ws.usedM.data();
  std::uint32_t *memo = ws.memo.data();
  const std::uint32_t known0 = stamp << 2;  // a memo entry of this search, before its answer
  // Ring membership of the molecule, when known, prunes images of query cycles.
  const RingInfo *rings = mol.getRingInfo()->isInitialized() ? mol.getRingInfo() : nullptr;
  StepCounter steps(cache);
  // Callers have checked the gate: an atom whose code the query accepts whatever else the
  // atom is (a query atom on no query ring, in a plain search) is accepted at once.
  auto atomOk = [&](unsigned int q, unsigned int m, std::uint16_t code) VORLAN_HOT_INLINE {
    if (gates[q].certain.test(code) && !qq && !(rings && ringAtom[q])) return true;
    std::uint32_t &known = memo[static_cast<size_t>(q) * nm + m];
    if ((known & ~3u) != known0) {
      bool ok;
      if (rings && ringAtom[q] && rings->numAtomRings(m) == 0) {
        ok = false;
      } else if (const Atom *ma = mol.getAtomWithIdx(m); gates[q].certain.test(code) && !(qq && ma->hasQuery())) {
        ok = true;
      } else if (const QueryAtom *qa = plan.qAtoms[q]) {
        ok = (qq && ma->hasQuery()) ? qa->QueryMatch(static_cast<const QueryAtom *>(ma))
                                    : steps.lend([&] { return qa->Match(ma, &cache); });
      } else {
        ok = query.getAtomWithIdx(q)->Match(ma);
      }
      known = known0 | (ok ? 1 : 2);
    }
    return (known & 3u) == 1;
  };
  // A query bond that is a plain type test (and no query-query search) is answered from the
  // bond type and ring membership alone.
  auto bondByMask = [&](unsigned int qb) VORLAN_HOT_INLINE { return bondMask[qb] && !qq; };
  auto bondTypeOk = [&](unsigned int qb, unsigned int mbi) VORLAN_HOT_INLINE {
    return (bondMask[qb] >> (bondTypeOf(mbi) & 31u) & 1u) && !(rings && ringBond[qb] && rings->numBondRings(mbi) == 0);
  };
  auto bondOk = [&](unsigned int qb, unsigned int mbi) VORLAN_HOT_INLINE {
    if (bondByMask(qb)) return bondTypeOk(qb, mbi);
    std::uint32_t &known = ws.bmemo[static_cast<size_t>(qb) * nmb + mbi];
    if ((known & ~3u) != known0) {
      const Bond *mb = mol.getBondWithIdx(mbi);
      bool ok = !(rings && ringBond[qb] && rings->numBondRings(mbi) == 0) && bondMatches(plan.qBonds[qb], mb, qq);
      known = known0 | (ok ? 1 : 2);
    }
    return (known & 3u) == 1;
  };
  auto closuresOk = [&](unsigned int level, unsigned int m) VORLAN_HOT_INLINE {
    for (unsigned int k = plan.checkStart[level]; k < plan.checkStart[level + 1]; ++k) {
      const auto &[other, qb] = plan.checks[k];
      const auto target = static_cast<unsigned int>(mapQ[other]);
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

  // The look ahead of the level (Plan::lookaheads) for its candidate m.
  auto neighboursOk = [&](unsigned int level, unsigned int m) VORLAN_HOT_INLINE {
    for (unsigned int k = plan.lookStart[level]; k < plan.lookStart[level + 1]; ++k) {
      const auto &[later, qb] = plan.lookaheads[k];
      const Gate &wanted = gates[later];
      // A query-query search compares bonds by their queries: any bond may do.
      const std::uint32_t mask = qq ? 0 : bondMask[qb];
      bool found = false;
      for (const AdjEntry &e : mol.atomAdjacency(m)) {
        if (usedM[e.atom] == stamp || wanted.rejects(codeOf(e.atom))) continue;
        if (mask && !(mask >> (bondTypeOf(e.bond) & 31u) & 1u)) continue;
        found = true;
        break;
      }
      if (!found) return false;
    }
    return true;
  };

  // Off until the first repeated atom set shows the query's symmetry costs something.
  // A few repeats are cheaper to skip than to analyse.
  constexpr unsigned int kRepeatsBeforeSymmetry = 12;
  unsigned int repeats = 0;
  bool symmetry = false;
  bool symmetryTried = false;
  // A count keeps no matches, so which match of an atom set survives does not matter: a
  // symmetry already known prunes from the start.
  if (!out && search.uniquify && !search.useChirality && plan.symmetry == Plan::Symmetry::Known) {
    symmetry = symmetryTried = true;
  }
  auto symOk = [&](unsigned int level, unsigned int m) VORLAN_HOT_INLINE {
    if (!symmetry) return true;
    for (unsigned int k = plan.symStart[level]; k < plan.symStart[level + 1]; ++k) {
      const auto &[a, b] = plan.symChecks[k];
      int ma = order[level] == a ? static_cast<int>(m) : mapQ[a];
      int mb = order[level] == b ? static_cast<int>(m) : mapQ[b];
      if (ma > mb) return false;
    }
    return true;
  };

  unsigned int found = 0;
  int level = 0;
  cursor[0] = rootsNear ? 0 : firstRoot;
  const unsigned int *roots = ws.roots.data();
  const auto numRoots = static_cast<unsigned int>(ws.roots.size());
  while (level >= 0) {
    steps.step();
    auto lv = static_cast<unsigned int>(level);
    unsigned int q = order[lv];
    // Release the atom this level held before trying its next candidate.
    if (mapQ[q] >= 0) {
      usedM[static_cast<unsigned int>(mapQ[q])] = 0;
      mapQ[q] = -1;
    }
    int chosen = -1;
    const Gate &gate = gates[q];
    // The level's cursor is kept in a local while it scans: stores to the memo tables could
    // otherwise alias it.
    unsigned int at = cursor[lv];
    if (lv == 0 && rootsNear) {
      while (at < numRoots) {
        unsigned int m = roots[at++];
        if (m < firstRoot || m >= rootEnd) continue;
        const std::uint16_t code = codeOf(m);
        if (!gate.rejects(code) && atomOk(q, m, code) && symOk(lv, m) && closuresOk(lv, m) && neighboursOk(lv, m)) {
          chosen = static_cast<int>(m);
          break;
        }
      }
    } else if (parentOf[lv] < 0) {
      unsigned int end = nm;
      if (lv == 0) end = search.rootAtom >= 0 ? static_cast<unsigned int>(search.rootAtom) + 1 : rootEnd;
      while (at < end) {
        unsigned int m = at++;
        if (usedM[m] == stamp) continue;
        const std::uint16_t code = codeOf(m);
        if (!gate.rejects(code) && atomOk(q, m, code) && symOk(lv, m) && closuresOk(lv, m) && neighboursOk(lv, m)) {
          chosen = static_cast<int>(m);
          break;
        }
      }
    } else {
      const std::span<const AdjEntry> adj = candidates[lv];
      auto qb = static_cast<unsigned int>(parentBondOf[lv]);
      const auto size = static_cast<unsigned int>(adj.size());
      if (bondByMask(qb)) {
        // The bond type is the cheaper test: asked before the atom.
        while (at < size) {
          const AdjEntry &e = adj[at++];
          if (usedM[e.atom] == stamp) continue;
          const std::uint16_t code = codeOf(e.atom);
          if (!gate.rejects(code) && bondTypeOk(qb, e.bond) && atomOk(q, e.atom, code) && symOk(lv, e.atom) &&
              closuresOk(lv, e.atom) && neighboursOk(lv, e.atom)) {
            chosen = static_cast<int>(e.atom);
            break;
          }
        }
      } else {
        while (at < size) {
          const AdjEntry &e = adj[at++];
          if (usedM[e.atom] == stamp) continue;
          const std::uint16_t code = codeOf(e.atom);
          if (!gate.rejects(code) && atomOk(q, e.atom, code) && bondOk(qb, e.bond) && symOk(lv, e.atom) &&
              closuresOk(lv, e.atom) && neighboursOk(lv, e.atom)) {
            chosen = static_cast<int>(e.atom);
            break;
          }
        }
      }
    }
    cursor[lv] = at;
    if (chosen < 0) {
      steps.check();
      --level;
      continue;
    }
    mapQ[q] = chosen;
    usedM[static_cast<unsigned int>(chosen)] = stamp;
    if (lv + 1 < nq) {
      ++level;
      cursor[lv + 1] = 0;
      // The parent of the next level is placed: its image's bonds hold the candidates until
      // this level moves on.
      if (parentOf[lv + 1] >= 0) candidates[lv + 1] = mol.atomAdjacency(static_cast<unsigned int>(mapQ[parentOf[lv + 1]]));
      continue;
    }
    // A complete mapping.
    steps.check();
    if (touched && std::none_of(mapQ, mapQ + nq, [touched, touchedMark](int m) { return touched[m] == touchedMark; })) continue;
    if (search.useChirality && !chiralityAgrees(mol, query, ws.mapQ)) continue;
    if (search.uniquify) {
      ws.scratchSet.assign(ws.mapQ.begin(), ws.mapQ.end());
      std::sort(ws.scratchSet.begin(), ws.scratchSet.end());
      if (!newSet(ws, nq)) {
        // Only symmetric queries repeat sets this way; from here on, skip the repeats.
        if (!symmetryTried && !search.useChirality && ++repeats == (out ? kRepeatsBeforeSymmetry : 1)) {
          symmetryTried = true;
          // Worked out once per query shape, switched on at the same point in every search.
          if (plan.symmetry == Plan::Symmetry::Unknown) {
            plan.symmetry = computeSymmetry(query, plan) ? Plan::Symmetry::Known : Plan::Symmetry::None;
          }
          symmetry = plan.symmetry == Plan::Symmetry::Known;
        }
        continue;
      }
    }
    ++found;
    if (out) ws.matches.insert(ws.matches.end(), mapQ, mapQ + nq);
    if (search.existsOnly || (search.maxMatches && found >= search.maxMatches)) break;
  }
  if (out) {
    // Kept flat while searching, so that the list is allocated once.
    out->reserve(out->size() + found);
    for (auto it = ws.matches.begin(); it != ws.matches.end(); it += nq) {
      MatchVectType &match = out->emplace_back(nq);
      for (unsigned int i = 0; i < nq; ++i) match[i] = {static_cast<int>(i), it[i]};
    }
  }
  return found;
}

}  // namespace

unsigned int runSearch(const SearchSpec &search, CallCache &cache, std::vector<MatchVectType> *out) {
  const unsigned int nq = search.query->getNumAtoms();
  if (nq == 0 || nq > search.mol->getNumAtoms()) return 0;
  if (nq == 1 && !search.useChirality) return singleAtomSearch(search, cache, out);
  if (search.touching) return searchAtoms<true>(search, cache, out);
  return searchAtoms<false>(search, cache, out);
}

}  // namespace Vorlan::SubstructInternal
