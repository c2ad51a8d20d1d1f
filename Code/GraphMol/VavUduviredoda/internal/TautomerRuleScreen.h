//! Which tautomer rules can match a tautomer, known without searching it all: a rule that
//! found nothing in a tautomer's parent can match the tautomer only where the two differ.
//! Private to the tautomer enumeration.
//!
//! A tautomer's Kekulé form is compared with its parent's once, when it is made: the atoms
//! whose state a query atom can read (charge, H counts, valences, flags, hybridization,
//! radicals), the ends of the bonds whose type or flag changed, and the neighbours of atoms
//! whose aromatic flag changed (aliphatic hetero-neighbour counts read those). A match that
//! holds none of those atoms, nor any atom within reach of a recursive query of the rule,
//! matches both or neither; so when the parent had none, the tautomer has one only if a
//! search restricted to matches touching those atoms finds one.
#pragma once
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include <boost/dynamic_bitset.hpp>

#include "GraphMol/ROMol.h"
#include "GraphMol/Substruct/SubstructMatch.h"
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerTransform.h"
#include "GraphMol/VavUduviredoda/internal/TautomerDifference.h"

namespace Vorlan::VavUduviredoda::detail {

class TautomerRuleScreen {
 public:
  explicit TautomerRuleScreen(const std::vector<TautomerTransform> &rules);

  //! A Kekulé form without a parent to learn from (the first tautomer's). Rules that need an
  //! element it lacks match none of its tautomers.
  void addRoot(const ROMol &kekulized);
  //! A tautomer's Kekulé form, made from `parent`'s (added before and not released); both
  //! share the parent's rings.
  void addChild(const ROMol &kekulized, const ROMol &parent);
  //! `kekulized` is no longer asked about and may be freed or reused as another molecule:
  //! what was learnt of it still serves the tautomers made from it.
  void release(const ROMol &kekulized);
  //! False when rule `rule` cannot match `kekulized`; then it is also noted as matching
  //! nothing there. True otherwise, with `found` holding the matches when the screen
  //! searched only around what changed since a parent without any (then they are all there
  //! are: those of a search of the whole tautomer with `params`, in its order), or empty
  //! when the caller must search the whole tautomer.
  bool mayMatch(const ROMol &kekulized, std::size_t rule, const SubstructMatchParameters &params,
                std::vector<MatchVectType> &found);
  //! A search of rule `rule` found nothing in `kekulized`.
  void noteNoMatch(const ROMol &kekulized, std::size_t rule);

 private:
  struct Record {
    const Record *parent = nullptr;     //!< null for a root
    std::vector<unsigned int> changed;  //!< atoms whose readable state differs from the parent's
    boost::dynamic_bitset<> noMatch;    //!< rules a search (or this screen) found nothing for
  };
  //! A new record, found by the address of `kekulized` until that is released.
  Record &add(const ROMol &kekulized, const Record *parent);
  //! The record found by the address of `kekulized`, or null; the last one is remembered, as
  //! every rule asks about the same tautomer in turn.
  Record *recordOf(const ROMol &kekulized);
  //! `changed` and the atoms within `hops` bonds of them.
  const std::vector<unsigned int> &reachOf(const ROMol &mol, const Record &rec, unsigned int hops);

  const std::vector<TautomerTransform> &d_rules;
  //! Per rule: how far from a matched atom its recursive queries read (0 without any);
  //! kUnboundedReach where a query falls apart, which no restricted search can cover.
  std::vector<unsigned int> d_reach;
  //! Per rule: whether the tautomers have every element it needs (known at addRoot).
  std::vector<char> d_possible;
  std::deque<Record> d_store;  //!< every record of the run; a deque keeps them in place
  std::unordered_map<const ROMol *, Record *> d_records;
  const ROMol *d_lookedUp = nullptr;  //!< what recordOf looked up last (reset on any change)
  Record *d_lookedUpRecord = nullptr;
  // scratch of reachOf: the atoms reached, and the record and hops they are for
  std::vector<unsigned int> d_reached;
  DifferenceScratch d_scratch;
  const Record *d_reachedFor = nullptr;
  unsigned int d_reachedHops = 0;
};

}  // namespace Vorlan::VavUduviredoda::detail
