//! Reading what the standardizers wrote to tzInfoLog for one structure (a
//! TzLog::ScopedCapture around the call gives that text): the lines of the rules that
//! fired, for an explanation beside a result, and the check that no normalization rule
//! left a structure that fails sanitization (the in-place normalizer keeps such a product;
//! a caller that writes results should refuse it).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vorlan::VavUduviredoda {

//! The lines of the rules that fired ("Rule applied: ...", "Removed covalent bond
//! between ...", "Applying charge correction ...", "Moved proton from ... to ...",
//! "Gave up normalization after ..." and the like), in order. Progress lines ("Running
//! ...", "Initializing ...", the chooser's "Fragment: ...") are left out, and runs of white
//! space (the tabs of some messages) become one space. Empty when no rule fired.
std::vector<std::string> appliedRuleLines(std::string_view infoLog);

//! appliedRuleLines joined by "; ", so the text fits one column.
std::string explanationOf(std::string_view infoLog);

//! The name of the normalization rule whose product failed sanitization (the "Rule
//! applied" line before a "FAILED sanitizeMol." line of the in-place normalizer), or
//! nothing. Only for logs of the cleanup pipeline: the copying normalizer also logs
//! "FAILED sanitizeMol." for the products it drops.
std::optional<std::string> ruleLeftUnsanitized(std::string_view infoLog);

//! @throws ValueErrorException "normalization rule '<name>' made a structure that fails
//! sanitization" when ruleLeftUnsanitized finds one.
void refuseUnsanitizedResult(std::string_view infoLog);

}  // namespace Vorlan::VavUduviredoda
