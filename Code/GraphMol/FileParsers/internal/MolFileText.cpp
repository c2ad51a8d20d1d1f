/*
 * Cuts a Molfile into lines and turns its fields into numbers. The line and trim functions return
 * views into the caller's text, which must outlive them. The parse functions report a bad number
 * by returning false; the field functions build on them and throw through fail, naming the field
 * and the line.
 */
#include "GraphMol/FileParsers/internal/MolFileText.h"

#include <charconv>
#include <cstdlib>

#include "GraphMol/FileParsers/FileParsers.h"

namespace Vorlan::MolFileInternal {

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // "a\nb\n" gives two lines, as the final newline opens no third one, and an empty text gives
  // none.
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string quoted(std::string_view s) {
  constexpr std::size_t kMax = 40;
  std::string out = "'";
  out.append(s.substr(0, kMax));
  if (s.size() > kMax) out += "...";
  return out + "'";
}

void fail(unsigned int line, const std::string &message) { throw FileParseException(message, line); }

namespace {

template <class T>
bool parseNumber(std::string_view s, T &out) {
  s = trim(s);
  // from_chars accepts a leading '-' but not a '+', so the plus is dropped by hand.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The end check rejects text after the number, such as "12x".
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

bool parseInt(std::string_view s, int &out) { return parseNumber(s, out); }

bool parseDouble(std::string_view s, double &out) { return parseNumber(s, out); }

int intField(std::string_view field, unsigned int line, const char *what) {
  // Blank columns count as 0 only here; doubleField fails on them, so a missing coordinate is an
  // error.
  if (trim(field).empty()) return 0;
  int v = 0;
  if (!parseInt(field, v)) fail(line, std::string(what) + ": " + quoted(field) + " is not a number");
  return v;
}

double doubleField(std::string_view field, unsigned int line, const char *what) {
  double v = 0;
  if (!parseDouble(field, v)) fail(line, std::string(what) + ": " + quoted(field) + " is not a number");
  return v;
}

}  // namespace Vorlan::MolFileInternal
