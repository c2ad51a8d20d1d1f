/*
 * Turns the log text of one structure into a readable account of what was done to it, and into a
 * check for a normalization that left it unsanitized. One line splitter feeds both paths: the
 * account drops progress lines and folds white space, while the check compares raw lines and
 * remembers the last rule named. The literals here must match the normalizer's messages exactly.
 */
#include "GraphMol/VavUduviredoda/RuleLog.h"

#include "TzGeneral/Exceptions.h"

namespace Vorlan::VavUduviredoda {

namespace {

constexpr std::string_view kRuleApplied = "Rule applied: ";
constexpr std::string_view kFailedSanitize = "FAILED sanitizeMol.";

template <class F>
void forEachLine(std::string_view text, F &&f) {
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    // Without a newline nl is npos and substr takes the whole rest. "a\nb\n" gives "a" and "b",
    // with no empty line at the end.
    f(text.substr(0, nl));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
}

// Progress, and the chooser's listing of the fragments it compares ("Fragment: ..."; its
// decisions are the "New largest fragment" lines).
bool isProgressLine(std::string_view line) {
  return line.starts_with("Running ") || line.starts_with("Initializing ") ||
         line.starts_with("Fragment: ");
}

// The line with each run of white space and control bytes made one space, none at the ends.
std::string foldSpaces(std::string_view line) {
  std::string out;
  bool pendingSpace = false;
  // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and count as control bytes.
  for (unsigned char c : line) {
    if (c < 0x20 || c == ' ') {
      // The space is only noted here and written before the next visible character, so "\tA \t B "
      // becomes "A B".
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += static_cast<char>(c);
  }
  return out;
}

}  // namespace

std::vector<std::string> appliedRuleLines(std::string_view infoLog) {
  std::vector<std::string> lines;
  forEachLine(infoLog, [&](std::string_view line) {
    if (isProgressLine(line)) return;
    std::string folded = foldSpaces(line);
    if (!folded.empty()) lines.push_back(std::move(folded));
  });
  return lines;
}

std::string explanationOf(std::string_view infoLog) {
  std::string out;
  for (const std::string &line : appliedRuleLines(infoLog)) {
    if (!out.empty()) out += "; ";
    out += line;
  }
  return out;
}

std::optional<std::string> ruleLeftUnsanitized(std::string_view infoLog) {
  std::optional<std::string> failed;
  // A view into infoLog; the name is copied only when a failure is found.
  std::string_view lastRule;
  forEachLine(infoLog, [&](std::string_view line) {
    if (line.starts_with(kRuleApplied)) {
      lastRule = line.substr(kRuleApplied.size());
    } else if (line == kFailedSanitize && !failed) {
      failed = std::string(lastRule);
    }
  });
  return failed;
}

void refuseUnsanitizedResult(std::string_view infoLog) {
  if (auto rule = ruleLeftUnsanitized(infoLog))
    throw ValueErrorException("normalization rule '" + *rule + "' made a structure that fails sanitization");
}

}  // namespace Vorlan::VavUduviredoda
