//! The group table that scoreSubstructs counts, shared with the scoring of a whole
//! enumeration (TautomerFamilyScorer). Private to the tautomer code.
#pragma once
#include <array>
#include <memory>

#include "GraphMol/ROMol.h"

namespace Vorlan::VavUduviredoda::detail {

inline constexpr std::size_t kNumSubstructTerms = 12;

//! A group: its name, its score per unique match and its query (null when its SMARTS did
//! not parse).
struct ScoreTerm {
  const char *name = nullptr;
  int score = 0;
  std::shared_ptr<const ROMol> query;
};

//! The groups in table order, their queries from the process-wide query cache.
std::array<ScoreTerm, kNumSubstructTerms> substructTerms();

//! False, after the error message that the term is ignored, when its query is missing.
bool usableTerm(const ScoreTerm &term);

}  // namespace Vorlan::VavUduviredoda::detail
