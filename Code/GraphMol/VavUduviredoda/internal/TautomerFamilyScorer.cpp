/*
 * Scores tautomers by correcting the substructure counts of one already counted, rather than
 * matching every term again in full. score picks the reference and leaves the atoms differing from
 * it in d_changed, which countFrom relies on; the two must always belong together. Without a
 * reference of the same graph and rings, countAll does the full work.
 */
#include "GraphMol/VavUduviredoda/internal/TautomerFamilyScorer.h"

#include "GraphMol/Substruct/SubstructMatch.h"
#include "GraphMol/VavUduviredoda/TautomerScoring.h"

namespace Vorlan::VavUduviredoda::detail {

TautomerFamilyScorer::TautomerFamilyScorer() : d_terms(substructTerms()) {
  for (std::size_t i = 0; i < kNumSubstructTerms; ++i) {
    d_reach[i] = d_terms[i].query ? queryReach(*d_terms[i].query) : 0;
  }
}

unsigned int TautomerFamilyScorer::count(const ROMol &mol, std::size_t i, const std::vector<unsigned int> *near) const {
  SubstructMatchParameters params;
  params.maxMatches = 0;  // every unique match counts, as in scoreSubstructs
  params.touchingAtoms = near;
  return SubstructMatchCount(mol, *d_terms[i].query, params);
}

void TautomerFamilyScorer::countAll(const ROMol &taut, Counts &out) const {
  for (std::size_t i = 0; i < kNumSubstructTerms; ++i) out[i] = d_terms[i].query ? count(taut, i, nullptr) : 0;
}

void TautomerFamilyScorer::countFrom(const ROMol &taut, const Counted &ref, Counts &out) {
  for (std::size_t i = 0; i < kNumSubstructTerms; ++i) {
    // d_possible comes from the first tautomer scored and holds for the others, since tautomers
    // share their elements.
    if (!d_terms[i].query || !d_possible[i]) {
      out[i] = 0;
    } else if (d_reach[i] == kUnboundedReach) {
      out[i] = count(taut, i, nullptr);
    } else if (d_changed.empty()) {
      out[i] = ref.counts[i];
    } else {
      const std::vector<unsigned int> *near = &d_changed;
      if (d_reach[i] > 0) {
        atomsWithin(taut, d_changed, d_reach[i], d_near, d_scratch);
        near = &d_near;
      }
      const unsigned int lost = ref.counts[i] == 0 ? 0 : count(*ref.mol, i, near);
      // Matches near the changes are taken out as the reference had them and added as this
      // tautomer has them: 5 in the reference, 2 of them near, and 3 near now give 5 - 2 + 3 = 6.
      out[i] = ref.counts[i] - lost + count(taut, i, near);
    }
  }
}

int TautomerFamilyScorer::score(const ROMol &taut, const ROMol *near) {
  Counts counts;
  // A hint found here implies an earlier score call, so d_possible is already filled.
  const auto hinted = near ? d_counted.find(near) : d_counted.end();
  if (hinted != d_counted.end() && sameGraphAndRings(taut, *near)) {
    readablyChangedAtoms(taut, *near, d_changed, d_scratch);
    countFrom(taut, Counted{near, hinted->second}, counts);
  } else if (!d_first.mol) {
    countAll(taut, counts);
    for (std::size_t i = 0; i < kNumSubstructTerms; ++i) {
      d_possible[i] = d_terms[i].query && hasFixedElements(*d_terms[i].query, taut);
    }
    d_first = {&taut, counts};
  } else if (!sameGraphAndRings(taut, *d_first.mol)) {
    countAll(taut, counts);
  } else {
    // The closer of the first and the last tautomer counted is the reference.
    const Counted *ref = &d_first;
    readablyChangedAtoms(taut, *d_first.mol, d_changed, d_scratch);
    // With at most one changed atom, a second comparison could hardly save anything.
    if (d_last.mol && d_changed.size() > 1 && sameGraphAndRings(taut, *d_last.mol)) {
      readablyChangedAtoms(taut, *d_last.mol, d_other, d_scratch);
      if (d_other.size() < d_changed.size()) {
        // Swapped together with the reference, so that d_changed describes the difference from
        // d_last.
        d_changed.swap(d_other);
        ref = &d_last;
      }
    }
    countFrom(taut, *ref, counts);
  }
  d_last = {&taut, counts};
  d_counted.insert_or_assign(&taut, counts);

  // Ring and hetero-hydrogen scores are computed afresh for each tautomer; only the substructure
  // counts are reused.
  int score = TautomerScoringFunctions::scoreRings(taut);
  for (std::size_t i = 0; i < kNumSubstructTerms; ++i) {
    if (usableTerm(d_terms[i])) score += static_cast<int>(counts[i]) * d_terms[i].score;
  }
  return score + TautomerScoringFunctions::scoreHeteroHs(taut);
}

}  // namespace Vorlan::VavUduviredoda::detail
