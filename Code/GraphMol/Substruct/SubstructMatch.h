//! Substructure search: every way a query molecule (SMARTS, or a plain molecule used as a
//! pattern) maps onto a molecule. Matches are (query atom, molecule atom) pairs in query
//! atom order. The search never writes to the query or the molecule, so one query may
//! serve many threads at once; ring primitives read the molecule's ring information,
//! which must be initialized beforehand (see SubstructMatch below). The search plan of a
//! query (atom order, quick tests, symmetry) is made once per thread and reused for every
//! molecule until the query is edited (ROMol::editStamp); an edited query gets a new plan.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "GraphMol/ROMol.h"

namespace Vorlan {

using MatchVectType = std::vector<std::pair<int, int>>;

//! A search that ran out of its step budget (SubstructMatchParameters::maxSearchSteps)
//! before it was done; the message names the limit.
class SubstructSearchLimitException : public std::runtime_error {
 public:
  explicit SubstructSearchLimitException(const std::string &msg) : std::runtime_error(msg) {}
};

struct SubstructMatchParameters {
  //! Tetrahedral tags of query atoms must agree with the molecule's.
  bool useChirality = false;
  //! The molecule is itself a query: query atoms are compared query against query.
  bool useQueryQueryMatches = false;
  //! Recursive SMARTS ($(...)) allowed; when off, a query holding one is an error. A
  //! recursive query is evaluated at most once per molecule atom and call.
  bool recursionPossible = true;
  //! Keep one match per set of molecule atoms.
  bool uniquify = true;
  //! The list stops at this many matches (0 means no limit).
  unsigned int maxMatches = 1000;
  //! Worker threads for the search over start atoms; 1 searches on the calling thread,
  //! 0 or less uses the hardware concurrency; small molecules are searched on fewer
  //! threads. Results come in the same order either way as long as there are no more
  //! than maxMatches of them (each thread stops at maxMatches of its own, so past the
  //! cap the lists may differ). Each thread keeps its own recursive-query cache.
  int numThreads = 1;
  //! When not null: only the matches that hold at least one of these molecule atoms are
  //! listed and counted, in the order of the full search; unique matches give the atom sets
  //! of the full search that hold one of them. The search looks only near them; indices
  //! out of range are ignored. What an edit can have made or broken is found this way
  //! without searching the whole molecule.
  const std::vector<unsigned int> *touchingAtoms = nullptr;
  //! The step budget of one call: a step places (or moves on from) one query atom, and
  //! the nested searches of recursive queries spend from the same budget (each search
  //! thread has its own). Some patterns take exponential time on symmetric molecules (a
  //! ring of 31 atoms sought in a large polycyclic hydrocarbon that has none), so a call
  //! that spends the budget throws SubstructSearchLimitException rather than run on (the
  //! count is tested where a search turns back or completes a match, a few steps apart). The
  //! default, 50 million, is thousands of times what real molecules and rule patterns
  //! need (a whole drug-sized search takes thousands) and is spent in about a second;
  //! 0 means no limit.
  std::uint64_t maxSearchSteps = 50'000'000;
};

//! All matches of `query` in `mol`, in the order of the molecule atoms the search roots
//! on. Ring primitives read the molecule's ring information; when it is not initialized
//! and the query needs it, the call fills it first (MolOps::symmetrizeSSSR, so that ring
//! counts and sizes are the smallest rings), before any search thread starts. A molecule
//! shared between threads must therefore have its rings computed beforehand (sanitizing
//! does it). H counts and valences come from the property cache, or are computed on the
//! spot (not stored) for atoms whose cache is stale.
//! @throws ValueErrorException when the query holds recursive SMARTS and
//! recursionPossible is off; SubstructSearchLimitException when the search spends
//! maxSearchSteps.
std::vector<MatchVectType> SubstructMatch(const ROMol &mol, const ROMol &query,
                                          const SubstructMatchParameters &params = {});

//! The first match; false when there is none. The default step budget applies.
bool SubstructMatch(const ROMol &mol, const ROMol &query, MatchVectType &match,
                    bool recursionPossible = true, bool useChirality = false,
                    bool useQueryQueryMatches = false);

//! The number of matches (under the same parameters) without building the list; always
//! searched on the calling thread.
unsigned int SubstructMatchCount(const ROMol &mol, const ROMol &query,
                                 const SubstructMatchParameters &params = {});

}  // namespace Vorlan
