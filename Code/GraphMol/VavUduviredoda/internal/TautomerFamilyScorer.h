//! scoreAll over the tautomers of one enumeration, each score the same as scoreAll gives,
//! at a fraction of its cost. Private to the choice of a canonical tautomer.
//!
//! Tautomers share their graph and mostly their rings, and differ in a few atoms: the groups
//! of scoreSubstructs are counted in full in the first tautomer scored, and in a later one
//! that shares its graph and rings only near the atoms where it differs from a tautomer
//! already counted (a match away from them is a match of both or of neither). Of the first
//! and the one scored last, the closer is compared with.
#pragma once
#include <array>
#include <unordered_map>
#include <vector>

#include "GraphMol/ROMol.h"
#include "GraphMol/VavUduviredoda/internal/TautomerDifference.h"
#include "GraphMol/VavUduviredoda/internal/TautomerScoreTerms.h"

namespace Vorlan::VavUduviredoda::detail {

class TautomerFamilyScorer {
 public:
  TautomerFamilyScorer();
  TautomerFamilyScorer(const TautomerFamilyScorer &) = delete;
  TautomerFamilyScorer &operator=(const TautomerFamilyScorer &) = delete;

  //! scoreAll(taut). Later molecules are compared with earlier ones: every molecule scored
  //! must stay alive and unchanged while this scorer is used. `near`, when it was scored
  //! already, is the one compared with (a tautomer's parent differs from it least); otherwise
  //! the closer of the first and the last scored.
  int score(const ROMol &taut, const ROMol *near = nullptr);

 private:
  using Counts = std::array<unsigned int, kNumSubstructTerms>;
  //! A tautomer counted already, and its counts.
  struct Counted {
    const ROMol *mol = nullptr;
    Counts counts{};
  };
  //! The unique matches of term `i` in `mol`, all of them or (with `near`) those near it.
  unsigned int count(const ROMol &mol, std::size_t i, const std::vector<unsigned int> *near) const;
  //! Counts of `taut`, all in full.
  void countAll(const ROMol &taut, Counts &out) const;
  //! Counts of `taut` from those of `ref`, which differs from it at d_changed only.
  void countFrom(const ROMol &taut, const Counted &ref, Counts &out);

  std::array<ScoreTerm, kNumSubstructTerms> d_terms;
  std::array<unsigned int, kNumSubstructTerms> d_reach{};
  //! Per term: whether the family has every element its query atoms fix (else no match).
  std::array<bool, kNumSubstructTerms> d_possible{};
  Counted d_first, d_last;
  //! The counts of every molecule scored, for the `near` hints.
  std::unordered_map<const ROMol *, Counts> d_counted;
  std::vector<unsigned int> d_changed, d_other, d_near;
  DifferenceScratch d_scratch;
};

}  // namespace Vorlan::VavUduviredoda::detail
