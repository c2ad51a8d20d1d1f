/*
 * Scans one record's captured info log line by line, for two uses: condensing it into a single
 * explanation text, and finding the first rule whose product failed sanitization, which becomes an
 * exception. Both rest on the exact wording of the log messages.
 */
#include "RuleLog.h"

#include <vector>

#include "TzGeneral/Exceptions.h"

namespace VorlanCli {

namespace {

constexpr std::string_view kRuleApplied = "Rule applied: ";
constexpr std::string_view kFailedSanitize = "FAILED sanitizeMol.";

template <class F>
void forEachLine(std::string_view text, F &&f) {
  // A final newline adds no empty line: "a\nb\n" gives "a" and "b". Without a newline, substr
  // takes the whole rest.
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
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

}  // namespace

std::string explanationOf(std::string_view infoLog) {
  std::string out;
  forEachLine(infoLog, [&](std::string_view line) {
    if (line.empty() || isProgressLine(line)) return;
    if (!out.empty()) out += "; ";
    bool pendingSpace = false;
    for (unsigned char c : line) {
      if (c < 0x20 || c == ' ') {
        pendingSpace = true;
        continue;
      }
      // The space is written only before a following character, so trailing blanks vanish, as do
      // blanks at the start of a line: "a\t\tb " becomes "a b".
      if (pendingSpace && !out.empty() && !out.ends_with("; ")) out += ' ';
      pendingSpace = false;
      out += static_cast<char>(c);
    }
  });
  return out;
}

std::optional<std::string> ruleLeftUnsanitized(std::string_view infoLog) {
  std::optional<std::string> failed;
  // Stays a view into infoLog; the name is copied only when a failure is found.
  std::string_view lastRule;
  forEachLine(infoLog, [&](std::string_view line) {
    if (line.starts_with(kRuleApplied)) {
      lastRule = line.substr(kRuleApplied.size());
    } else if (line == kFailedSanitize && !failed) {
      // A failure belongs to the rule applied most recently before it, and later failures do not
      // replace the first.
      failed = std::string(lastRule);
    }
  });
  return failed;
}

void refuseUnsanitizedResult(std::string_view infoLog) {
  if (auto rule = ruleLeftUnsanitized(infoLog))
    throw Vorlan::ValueErrorException("normalization rule '" + *rule +
                                      "' made a structure that fails sanitization");
}

}  // namespace VorlanCli
