#include "TableText.h"

namespace VorlanCli {

bool TableRowReader::next(std::vector<std::string> &fields, std::string &error) {
  error.clear();
  if (!d_lines.next(d_line)) return false;
  // Fields are filled in place: a reader that hands in the same vector row after row
  // allocates nothing once the row sizes are known.
  std::size_t count = 0;
  auto nextField = [&]() -> std::string & {
    if (count == fields.size()) fields.emplace_back();
    std::string &f = fields[count++];
    f.clear();
    return f;
  };
  std::string *field = &nextField();
  std::size_t bytes = 0;
  bool quoted = false, afterClosingQuote = false;
  while (true) {
    // A row ends with its line ("\n" or "\r\n") unless a quoted field goes on.
    std::string_view line(d_line);
    const bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.remove_suffix(1);
    bytes += d_line.size() + 1;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted) {
        if (c != '"') {
          *field += c;
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
          *field += '"';
          ++i;
        } else {
          quoted = false;
          afterClosingQuote = true;
        }
      } else if (c == d_delim) {
        field = &nextField();
        afterClosingQuote = false;
      } else if (afterClosingQuote) {
        if (error.empty()) error = "field " + std::to_string(count) + " has text after its closing quote";
        *field += c;
      } else if (c == '"' && field->empty()) {
        quoted = true;
      } else {
        // A plain run goes up to the next delimiter at once.
        std::size_t stop = line.find(d_delim, i);
        if (stop == std::string_view::npos) stop = line.size();
        field->append(line.data() + i, stop - i);
        i = stop - 1;
      }
    }
    if (!quoted) break;
    if (cr) *field += '\r';
    if (d_maxBytes && bytes > d_maxBytes) {
      error = "the row is longer than " + std::to_string(d_maxBytes) + " bytes (--max-record-bytes)";
      break;
    }
    if (!d_lines.next(d_line)) {
      error = "field " + std::to_string(count) + " opens a quote that is not closed before the end of the input";
      break;
    }
    *field += '\n';
  }
  fields.resize(count);
  return true;
}

std::string quotedField(std::string_view field, char delimiter) {
  bool needs = !field.empty() && (field.front() == ' ' || field.back() == ' ');
  for (char c : field) needs |= c == delimiter || c == '"' || c == '\n' || c == '\r';
  if (!needs) return std::string(field);
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace VorlanCli
