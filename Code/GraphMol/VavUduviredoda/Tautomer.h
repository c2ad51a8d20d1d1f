//! Tautomers: enumeration of every tautomer the tautomer rules reach, within limits, and the
//! choice of one canonical tautomer by score.
//!
//! A tautomer is identified by its canonical SMILES. An enumeration expands, in passes, every
//! tautomer found by every rule until none is left unexpanded, a limit is reached or the
//! callback cancels; the result says which (TautomerResult.h). Every tautomer keeps the atom
//! and bond numbering of the input. Where any rule moved a hydrogen or changed a bond, the
//! stereo and isotopic-hydrogen annotations of every tautomer are taken from the input again
//! (and dropped where the settings say so).
//!
//! The tautomer limit bounds the size of a result and the transform limit counts rules that
//! matched a tautomer (not matches), so neither bounds the time of a run: a callback such as
//! TautomerDeadlineCallback does.
//!
//! Threads: an enumerator is not changed by enumerate or the canonical forms, so one
//! enumerator (and its copies, which share its rules and callback) may run on several
//! threads at once; a shared callback is then called from those threads.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/dynamic_bitset.hpp>
#include <boost/function.hpp>

#include "GraphMol/RWMol.h"
#include "GraphMol/VavUduviredoda/CleanupParameters.h"
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogEntry.h"
#include "GraphMol/VavUduviredoda/TautomerResult.h"
#include "GraphMol/VavUduviredoda/TautomerScoring.h"

namespace Vorlan::VavUduviredoda {

//! Asked before every rule application of a run; returning false cancels the run (status
//! Canceled). It sees the input molecule and the result so far, whose positional access
//! covers every tautomer found until then; in the enumeration behind the canonical forms a
//! tautomer's Kekulé form is released (null) once every rule was tried on it. Called on the
//! thread that runs the enumeration.
class TautomerEnumeratorCallback {
 public:
  TautomerEnumeratorCallback() = default;
  TautomerEnumeratorCallback(const TautomerEnumeratorCallback &) = default;
  TautomerEnumeratorCallback &operator=(const TautomerEnumeratorCallback &) = default;
  virtual ~TautomerEnumeratorCallback() = default;
  virtual bool operator()(const ROMol &mol, const TautomerEnumeratorResult &res) = 0;
};

//! A time budget: cancels a run once the deadline has passed. The deadline is fixed when
//! the callback is made, so make one for each run (a copy of the enumerator per run, with
//! its own callback, keeps runs on several threads apart).
class TautomerDeadlineCallback : public TautomerEnumeratorCallback {
 public:
  using Clock = std::chrono::steady_clock;
  explicit TautomerDeadlineCallback(Clock::time_point deadline) : d_deadline(deadline) {}
  //! The deadline is `budget` from now.
  explicit TautomerDeadlineCallback(std::chrono::milliseconds budget)
      : d_deadline(Clock::now() + budget) {}
  bool operator()(const ROMol &mol, const TautomerEnumeratorResult &res) override;
  //! True once a call found the deadline passed (and so cancelled a run).
  bool expired() const { return d_expired.load(std::memory_order_relaxed); }

 private:
  Clock::time_point d_deadline;
  std::atomic<bool> d_expired{false};
};

class TautomerEnumerator {
 public:
  //! Limits, flags and rules from `params`: its in-memory rules when there are any, else its
  //! rule file, else the built-in rules. No callback.
  //! @throws BadFileException, ValueErrorException from the rule loaders.
  explicit TautomerEnumerator(const CleanupParameters &params = CleanupParameters());
  //! Takes ownership of `catalog`; limits 1000 and 1000, all four flags set, no callback.
  explicit TautomerEnumerator(TautomerCatalog *catalog);
  //! Copies share the rules and the callback and copy the six settings.
  TautomerEnumerator(const TautomerEnumerator &) = default;
  TautomerEnumerator &operator=(const TautomerEnumerator &) = default;
  ~TautomerEnumerator() = default;

  //! The largest number of distinct tautomers of a run.
  unsigned int getMaxTautomers() const { return d_maxTautomers; }
  void setMaxTautomers(unsigned int value) { d_maxTautomers = value; }
  //! A run stops at the first match of a rule once this many rules matched a tautomer.
  unsigned int getMaxTransforms() const { return d_maxTransforms; }
  void setMaxTransforms(unsigned int value) { d_maxTransforms = value; }
  //! Drop tetrahedral stereo at every atom a rule changed.
  bool getRemoveSp3Stereo() const { return d_removeSp3Stereo; }
  void setRemoveSp3Stereo(bool value) { d_removeSp3Stereo = value; }
  //! Drop double-bond stereo at every bond a rule changed.
  bool getRemoveBondStereo() const { return d_removeBondStereo; }
  void setRemoveBondStereo(bool value) { d_removeBondStereo = value; }
  //! Drop isotopic-hydrogen annotations at every atom a rule changed.
  bool getRemoveIsotopicHs() const { return d_removeIsotopicHs; }
  void setRemoveIsotopicHs(bool value) { d_removeIsotopicHs = value; }
  //! Recompute the stereo descriptors of every tautomer after its stereo was reconciled.
  bool getReassignStereo() const { return d_reassignStereo; }
  void setReassignStereo(bool value) { d_reassignStereo = value; }

  //! Takes ownership of `callback` (it is deleted through its virtual destructor when the
  //! last enumerator sharing it goes) and releases any earlier one; null removes it. The
  //! pointer must not be owned elsewhere. Giving the pointer already held changes nothing.
  void setCallback(TautomerEnumeratorCallback *callback);
  //! The callback, or null; still owned by the enumerator.
  TautomerEnumeratorCallback *getCallback() const { return d_callback.get(); }

  //! Every tautomer of `mol` (a sanitized molecule) that the rules reach, each once.
  //! A run that stops before every tautomer was expanded writes "Tautomer enumeration
  //! stopped at N tautomers: <status text>" to tzWarningLog.
  //! @throws Invar::Invariant without rules; exceptions of the toolkit other than a
  //! kekulization failure of a product (that product is skipped) leave the call.
  TautomerEnumeratorResult enumerate(const ROMol &mol) const;
  //! The older form: the tautomers in key order; the modified-atom and modified-bond sets
  //! are copied into whichever out-parameter is not null.
  std::vector<ROMOL_SPTR> enumerate(const ROMol &mol, boost::dynamic_bitset<> *modifiedAtoms,
                                    boost::dynamic_bitset<> *modifiedBonds = nullptr) const;

  //! A new molecule: the tautomer of `tautRes` with the highest score,
  //! ties going to the smallest key, with stereochemistry assigned. A lone tautomer is
  //! returned without scoring; when every score is the smallest integer, the first tautomer.
  //! @throws Invar::Invariant ("Pre-condition Violation") for an empty result;
  //! boost::bad_function_call for an empty score function and two tautomers or more.
  std::unique_ptr<ROMol> pickCanonical(const TautomerEnumeratorResult &tautRes,
                                       const CanonicalTautomerScoreFunction &scoreFunc =
                                           TautomerScoringFunctions::scoreAll) const;
  //! A new molecule: the canonical tautomer of `mol`. The enumeration
  //! behind it does not reassign stereo; the returned tautomer has it assigned. When
  //! `status` is given it receives the status of that enumeration.
  std::unique_ptr<ROMol> canonicalize(const ROMol &mol,
                                      const CanonicalTautomerScoreFunction &scoreFunc =
                                          TautomerScoringFunctions::scoreAll,
                                      TautomerEnumeratorStatus *status = nullptr) const;
  //! Gives `mol` the hydrogen counts, charges, bond orders and stereo of its canonical
  //! tautomer, keeping its atoms, bonds, numbering, isotopes and properties, then assigns its
  //! stereochemistry again (forced, with clean-up), so no descriptor of its old form remains.
  //! @throws Invar::Invariant ("Test Assert") when the tautomer does not fit `mol` (then
  //! `mol` may be partly changed).
  void canonicalizeInPlace(RWMol &mol,
                           const CanonicalTautomerScoreFunction &scoreFunc =
                               TautomerScoringFunctions::scoreAll,
                           TautomerEnumeratorStatus *status = nullptr) const;

 private:
  friend class detail::TautomerRun;
  //! Takes the stereo and isotopic-hydrogen annotations of `taut` from the input `mol` at
  //! every atom and bond set in `res`'s modified sets (or drops them, as the flags say), then
  //! reassigns stereo or marks it done. True when any chiral tag or bond stereo changed.
  bool setTautomerStereoAndIsoHs(const ROMol &mol, ROMol &taut,
                                 const TautomerEnumeratorResult &res) const;
  //! scoreAll of every tautomer of `tautRes`, in key order.
  static std::vector<int> familyScores(const TautomerEnumeratorResult &tautRes);
  //! enumerate, keeping every tautomer's Kekulé form or releasing each once expanded.
  TautomerEnumeratorResult runEnumeration(const ROMol &mol, bool keepKekuleForms) const;
  //! The enumeration of the canonical forms: a copy of this enumerator that does not
  //! reassign stereo, releasing the Kekulé forms (scoring reads only the tautomers).
  TautomerEnumeratorResult enumerateForCanonical(const ROMol &mol) const;

  std::shared_ptr<TautomerCatalog> dp_catalog;
  std::shared_ptr<TautomerEnumeratorCallback> d_callback;
  std::uint32_t d_maxTautomers = 1000;
  std::uint32_t d_maxTransforms = 1000;
  bool d_removeSp3Stereo = true;
  bool d_removeBondStereo = true;
  bool d_removeIsotopicHs = true;
  bool d_reassignStereo = true;
};

//! A new editable molecule: the canonical tautomer of `*mol` (scored
//! with scoreAll) by an enumerator built from `params`.
//! @throws Invar::Invariant ("Pre-condition Violation", "bad molecule") for a null `mol`.
std::unique_ptr<RWMol> canonicalTautomer(const RWMol *mol,
                                         const CleanupParameters &params = defaultCleanupParameters);
//! canonicalizeInPlace with scoreAll by an enumerator built from `params`.
void canonicalTautomerInPlace(RWMol &mol,
                              const CleanupParameters &params = defaultCleanupParameters);

//! The canonical SMILES of every tautomer of `smiles`, in ascending byte order: the text is
//! read without sanitization, cleaned (cleanupInPlace) and sanitized, then enumerated by an
//! enumerator built from `params`.
//! @throws ValueErrorException "SMILES Parse Error: syntax error for input: <smiles>" when
//! the text does not parse; the errors of the cleanup and of the enumeration otherwise.
std::vector<std::string> enumerateTautomerSmiles(const std::string &smiles,
                                                 const CleanupParameters &params = defaultCleanupParameters);

}  // namespace Vorlan::VavUduviredoda
