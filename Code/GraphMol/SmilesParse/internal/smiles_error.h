//! Syntax errors of the line-notation readers: what went wrong and where, and the
//! one-line diagnostic (plus a caret line) written for it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace Vorlan::SmilesInternal {

//! A syntax error at a 0-based byte offset of the text that was parsed.
struct SyntaxError {
  std::size_t pos = 0;
  std::string what;  //!< e.g. "unclosed ring closure 1"
};

//! "<kind>: <what> at position <pos> for input: '<text>'" and, on the next line, a caret
//! under the offending byte. Long inputs are cut to about 80 characters around the spot
//! and unprintable bytes are shown as '?', so the text is always two clean lines.
std::string formatDiagnostic(std::string_view kind, std::string_view text, const SyntaxError &err);

//! How a byte is quoted in a message: 'x' for printable ASCII, else its hex code.
std::string describeByte(char c);

}  // namespace Vorlan::SmilesInternal
