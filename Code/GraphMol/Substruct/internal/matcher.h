//! The backtracking matcher behind SubstructMatch: VF2-style extension of a partial
//! mapping one query atom at a time, in an order fixed before the search (most selective
//! atom first, then always a neighbour of the atoms already placed, preferring the one
//! with the most bonds back into them). Scratch arrays live in per-thread workspaces that
//! are reused from call to call, so a search allocates nothing once warmed up.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "GraphMol/QueryOps.h"
#include "GraphMol/ROMol.h"
#include "GraphMol/Substruct/SubstructMatch.h"

namespace Vorlan::SubstructInternal {

//! Per-call answers for recursive queries: one byte per (sub-query, molecule atom) with
//! "not evaluated", "matches" or "does not match"; shared by nested sub-searches, and so
//! is the call's step budget (maxSteps search steps, 0 for no limit).
class CallCache : public Queries::RecursionCache {
 public:
  //! No limit counts down from the largest count, which no search reaches.
  CallCache(const ROMol &mol, bool useChirality, std::uint64_t maxSteps)
      : d_mol(mol), d_useChirality(useChirality), d_maxSteps(maxSteps),
        d_stepsLeft(maxSteps ? maxSteps : ~std::uint64_t{0}) {}
  bool matchRecursive(const Queries::AtomNode &node, const Atom &atom) override;

 private:
  friend class StepCounter;
  [[noreturn]] void giveUp() const;
  const ROMol &d_mol;
  bool d_useChirality;
  std::uint64_t d_maxSteps;
  std::uint64_t d_stepsLeft;
  std::vector<const Queries::AtomNode *> d_slots;
  std::vector<std::uint8_t> d_state;
};

//! The call's step budget as one search loop spends it: counted down in a local copy that
//! the loop keeps in a register, and handed back to the call around anything that may run
//! a nested search (which spends from the same budget) and when the search ends. Steps are
//! counted one by one but tested only where the search turns back or completes a match,
//! which it does within a few steps: the budget may be overrun by that many.
class StepCounter {
 public:
  explicit StepCounter(CallCache &cache) : d_cache(cache), d_left(toLocal(cache.d_stepsLeft)) {}
  ~StepCounter() { d_cache.d_stepsLeft = d_left > 0 ? static_cast<std::uint64_t>(d_left) : 0; }
  StepCounter(const StepCounter &) = delete;
  StepCounter &operator=(const StepCounter &) = delete;
  //! Counts one step.
  void step() { --d_left; }
  //! @throws SubstructSearchLimitException once the budget is spent.
  void check() const {
    if (d_left <= 0) d_cache.giveUp();
  }
  //! Runs f, which may search, on the shared budget.
  template <class F>
  auto lend(F &&f) {
    check();
    d_cache.d_stepsLeft = static_cast<std::uint64_t>(d_left);
    auto result = f();
    d_left = toLocal(d_cache.d_stepsLeft);
    return result;
  }

 private:
  static std::int64_t toLocal(std::uint64_t left) {
    return static_cast<std::int64_t>(std::min<std::uint64_t>(left, std::uint64_t{1} << 62));
  }
  CallCache &d_cache;
  std::int64_t d_left;
};

//! What one search collects.
struct SearchSpec {
  const ROMol *mol;
  const ROMol *query;
  bool useChirality = false;
  bool useQueryQueryMatches = false;
  bool uniquify = true;
  unsigned int maxMatches = 1000;  //!< 0: no limit
  //! Restricts the molecule atoms tried for the first query atom to [rootBegin, rootEnd).
  unsigned int rootBegin = 0;
  unsigned int rootEnd = ~0u;
  //! Only whether a match exists: stop at the first one, keep nothing.
  bool existsOnly = false;
  //! A rooted search: query atom 0 must map onto this molecule atom (-1: free).
  int rootAtom = -1;
  //! When not null: only the matches that hold one of these molecule atoms count.
  const std::vector<unsigned int> *touching = nullptr;
};

//! Runs one search. Matches go to `out` when it is not null; returns the number found
//! (unique ones when asked, capped at maxMatches).
unsigned int runSearch(const SearchSpec &search, CallCache &cache, std::vector<MatchVectType> *out);

}  // namespace Vorlan::SubstructInternal
