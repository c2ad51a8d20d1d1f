/*
 * Checks a query, makes sure the ring information it reads is there, and runs the search on one
 * thread or several. Both list and count calls go through prepare first, then specFor turns the
 * parameters into a search description, and runSearch does the matching with a CallCache that
 * carries the step budget. Threaded calls give each worker its own description and cache, then
 * merge the results in block order. Loading this code also registers a hook that answers recursive
 * queries for atoms matched outside a search.
 */
#include "GraphMol/Substruct/SubstructMatch.h"

#include <algorithm>
#include <set>
#include <thread>

#include "GraphMol/MolOps.h"
#include "GraphMol/QueryAtom.h"
#include "GraphMol/QueryBond.h"
#include "GraphMol/Substruct/internal/matcher.h"
#include "TzGeneral/Exceptions.h"

namespace Vorlan {

namespace {

using SubstructInternal::CallCache;
using SubstructInternal::SearchSpec;

// Answers recursive leaves of Atom::Match calls made outside a search.
bool rootedSearch(const ROMol &query, const Atom &atom) {
  const ROMol &mol = atom.getOwningMol();
  CallCache cache(mol, false, SubstructMatchParameters().maxSearchSteps);
  SearchSpec search;
  search.mol = &mol;
  search.query = &query;
  // One hit settles the question, so the search needs neither a match list nor deduplication. The
  // cache is new on each call and carries the default step budget.
  search.existsOnly = true;
  search.uniquify = false;
  search.rootAtom = static_cast<int>(atom.getIdx());
  return SubstructInternal::runSearch(search, cache, nullptr) > 0;
}

// The initializer is run for its side effect during static initialization; the value itself is
// never read.
[[maybe_unused]] const bool g_hookInstalled = [] {
  Queries::setRecursiveSearch(&rootedSearch);
  return true;
}();

// The hasQuery tests guard the casts: only atoms and bonds that report a query are treated as
// QueryAtom or QueryBond.
bool queryNeedsRings(const ROMol &query) {
  for (const Atom *a : query.atoms()) {
    if (a->hasQuery() && static_cast<const QueryAtom *>(a)->summary().needsRings) return true;
  }
  for (const Bond *b : query.bonds()) {
    if (b->hasQuery() && Queries::needsRingInfo(static_cast<const QueryBond *>(b)->getQuery())) return true;
  }
  return false;
}

bool queryHasRecursion(const ROMol &query) {
  for (const Atom *a : query.atoms()) {
    if (a->hasQuery() && static_cast<const QueryAtom *>(a)->summary().recursive) return true;
  }
  return false;
}

// The recursion check comes first, so a rejected query leaves the molecule untouched.
void prepare(const ROMol &mol, const ROMol &query, const SubstructMatchParameters &params) {
  if (!params.recursionPossible && queryHasRecursion(query)) {
    throw ValueErrorException("SubstructMatch: the query holds recursive SMARTS but recursionPossible is off");
  }
  // Ring information is a cache of the graph: fill it once, before any search (and any
  // worker thread) reads it.
  if (!mol.getRingInfo()->isInitialized() && queryNeedsRings(query)) {
    MolOps::symmetrizeSSSR(const_cast<ROMol &>(mol));
  }
}

SearchSpec specFor(const ROMol &mol, const ROMol &query, const SubstructMatchParameters &params) {
  SearchSpec search;
  search.mol = &mol;
  search.query = &query;
  search.useChirality = params.useChirality;
  search.useQueryQueryMatches = params.useQueryQueryMatches;
  search.uniquify = params.uniquify;
  search.maxMatches = params.maxMatches;
  // Only the pointer is copied, so the caller's atom list must stay alive until the search ends.
  search.touching = params.touchingAtoms;
  return search;
}

// Allows one thread per eight atoms at most: 4 requested threads on 20 atoms give 2, and below 16
// atoms the result is 1.
unsigned int threadCount(const SubstructMatchParameters &params, unsigned int numAtoms) {
  unsigned int n = params.numThreads > 0 ? static_cast<unsigned int>(params.numThreads)
                                         : std::max(1u, std::thread::hardware_concurrency());
  return std::max(1u, std::min(n, numAtoms / 8));
}

// Splits the first query atom's candidates into contiguous blocks, one per thread, and
// joins the blocks' matches in block order, deduplicating across blocks.
std::vector<MatchVectType> threadedSearch(const SearchSpec &base, unsigned int nThreads, std::uint64_t maxSteps) {
  const unsigned int nm = base.mol->getNumAtoms();
  std::vector<std::vector<MatchVectType>> parts(nThreads);
  std::vector<std::exception_ptr> errors(nThreads);
  std::vector<std::thread> workers;
  for (unsigned int t = 0; t < nThreads; ++t) {
    workers.emplace_back([&, t] {
      try {
        SearchSpec search = base;
        // Neighbouring blocks share a boundary, so no start atom is skipped or repeated: 20 atoms
        // on 3 threads split at 0, 6, 13 and 20.
        search.rootBegin = nm * t / nThreads;
        search.rootEnd = nm * (t + 1) / nThreads;
        CallCache cache(*base.mol, base.useChirality, maxSteps);
        SubstructInternal::runSearch(search, cache, &parts[t]);
      } catch (...) {
        // An exception leaving a thread function would terminate the process, so it is stored in
        // this worker's own slot, which needs no lock.
        errors[t] = std::current_exception();
      }
    });
  }
  // Workers write to locals of this function, so all must finish before an error is rethrown; the
  // lowest failing block's error wins.
  for (auto &w : workers) w.join();
  for (auto &e : errors) {
    if (e) std::rethrow_exception(e);
  }
  std::vector<MatchVectType> res;
  std::set<std::vector<int>> seen;
  for (auto &part : parts) {
    for (auto &m : part) {
      if (base.maxMatches && res.size() >= base.maxMatches) return res;
      // Sorted molecule atoms form the key, so matches onto atoms 5, 9 and 9, 5 count as one, and
      // the earlier block's match is kept.
      if (base.uniquify) {
        std::vector<int> key;
        key.reserve(m.size());
        for (const auto &p : m) key.push_back(p.second);
        std::sort(key.begin(), key.end());
        if (!seen.insert(std::move(key)).second) continue;
      }
      res.push_back(std::move(m));
    }
  }
  return res;
}

}  // namespace

std::vector<MatchVectType> SubstructMatch(const ROMol &mol, const ROMol &query,
                                          const SubstructMatchParameters &params) {
  prepare(mol, query, params);
  SearchSpec search = specFor(mol, query, params);
  unsigned int nThreads = threadCount(params, mol.getNumAtoms());
  if (nThreads > 1) return threadedSearch(search, nThreads, params.maxSearchSteps);
  std::vector<MatchVectType> res;
  CallCache cache(mol, params.useChirality, params.maxSearchSteps);
  SubstructInternal::runSearch(search, cache, &res);
  return res;
}

bool SubstructMatch(const ROMol &mol, const ROMol &query, MatchVectType &match, bool recursionPossible,
                    bool useChirality, bool useQueryQueryMatches) {
  SubstructMatchParameters params;
  params.recursionPossible = recursionPossible;
  params.useChirality = useChirality;
  params.useQueryQueryMatches = useQueryQueryMatches;
  params.maxMatches = 1;
  // With a single match wanted there is nothing to deduplicate. On failure the caller's match
  // keeps its old contents.
  params.uniquify = false;
  std::vector<MatchVectType> res = SubstructMatch(mol, query, params);
  if (res.empty()) return false;
  match = std::move(res.front());
  return true;
}

unsigned int SubstructMatchCount(const ROMol &mol, const ROMol &query, const SubstructMatchParameters &params) {
  prepare(mol, query, params);
  SearchSpec search = specFor(mol, query, params);
  CallCache cache(mol, params.useChirality, params.maxSearchSteps);
  return SubstructInternal::runSearch(search, cache, nullptr);
}

}  // namespace Vorlan
