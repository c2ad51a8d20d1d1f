//! Reading what the standardizers wrote to tzInfoLog for one record: the explanation
//! column of --explain, and the check that no rule left a structure that fails
//! sanitization (the library keeps such a product; the tool never writes it as a result).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace VorlanCli {

//! The lines of the rules that fired ("Rule applied: ...", "Removed covalent bond
//! between ...", "Applying charge correction ...", "Moved proton from ... to ...",
//! "Gave up normalization after ..." and the like), in order, joined by "; ". Progress
//! lines ("Running ...", "Initializing ...", the chooser's "Fragment: ...") are left out, and runs of white space (the
//! tabs of some messages) become one space, so the text fits one column. Empty when no
//! rule fired.
std::string explanationOf(std::string_view infoLog);

//! The name of the normalization rule whose product failed sanitization (the "Rule
//! applied" line before a "FAILED sanitizeMol." line), or nothing.
std::optional<std::string> ruleLeftUnsanitized(std::string_view infoLog);

//! @throws ValueErrorException naming the rule when ruleLeftUnsanitized finds one.
void refuseUnsanitizedResult(std::string_view infoLog);

}  // namespace VorlanCli
