//! Line and field access for the Molfile readers: fixed columns, numbers that must be
//! numbers, and errors that name the line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Vorlan::MolFileInternal {

//! The lines of a block, without their "\n" or "\r\n"; a final line without "\n" counts.
std::vector<std::string_view> splitLines(std::string_view text);

std::string_view trim(std::string_view s);

//! Columns [start, start + width) of the line, clipped to its length.
inline std::string_view columns(std::string_view line, std::size_t start, std::size_t width) {
  if (start >= line.size()) return {};
  return line.substr(start, width);
}

//! The text shown for a value in a message: quoted, at most 40 characters.
std::string quoted(std::string_view s);

//! @throws FileParseException with the message at line `line` (1-based).
[[noreturn]] void fail(unsigned int line, const std::string &message);

//! A whole trimmed text as an integer; false for an empty or non-numeric text.
bool parseInt(std::string_view s, int &out);
bool parseDouble(std::string_view s, double &out);

//! The integer in a field: 0 when the field is blank; a field that is no number fails,
//! naming `what`.
int intField(std::string_view field, unsigned int line, const char *what);
//! The number in a field that must hold one.
double doubleField(std::string_view field, unsigned int line, const char *what);

}  // namespace Vorlan::MolFileInternal
