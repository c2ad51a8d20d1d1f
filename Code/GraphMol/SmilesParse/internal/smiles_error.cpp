/*
 * Builds the two-line text for a syntax error: a window of the input around the error, then a
 * caret placed by counting the characters printed before it.
 */
#include "GraphMol/SmilesParse/internal/smiles_error.h"

#include <algorithm>
#include <cstdio>

namespace Vorlan::SmilesInternal {

namespace {
constexpr std::size_t kWindow = 40;  // bytes shown on each side of the error in long inputs

bool printable(char c) { return c >= 0x20 && c < 0x7f; }
}  // namespace

std::string describeByte(char c) {
  if (printable(c)) return std::string("'") + c + "'";
  char buf[16];
  // Without the cast a negative char would be sign-extended and print as 0xFFFFFFE9 instead of
  // 0xE9.
  std::snprintf(buf, sizeof buf, "byte 0x%02X", static_cast<unsigned char>(c));
  return buf;
}

std::string formatDiagnostic(std::string_view kind, std::string_view text, const SyntaxError &err) {
  std::size_t pos = std::min(err.pos, text.size());
  std::size_t from = pos > kWindow ? pos - kWindow : 0;
  std::size_t to = std::min(text.size(), pos + kWindow);
  std::string shown;
  if (from > 0) shown += "...";
  // For position 100 in a long text the window starts at 60, so the caret sits 3 + 40 = 43 columns
  // into it.
  std::size_t caretCol = shown.size() + (pos - from);
  for (std::size_t i = from; i < to; ++i) shown += printable(text[i]) ? text[i] : '?';
  if (to < text.size()) shown += "...";

  std::string line(kind);
  line += ": ";
  line += err.what;
  line += " at position " + std::to_string(err.pos) + " for input: '";
  caretCol += line.size();
  line += shown;
  line += "'\n";
  line.append(caretCol, ' ');
  line += "^\n";
  return line;
}

}  // namespace Vorlan::SmilesInternal
