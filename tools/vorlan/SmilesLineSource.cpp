// SMILES lines: a SMILES (the line's first run of characters without space or tab), then
// optionally spaces or tabs and an identifier, the rest of the line (trailing spaces, tabs
// and a Windows '\r' removed). A blank line is no record; nor is a comment line (its first
// character that is not blank is '#'), which stands in the identifier column.
#include <string_view>

#include "Sources.h"
#include "TzGeneral/LineReader.h"

namespace VorlanCli {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimTrailing(std::string_view s) {
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

void splitLine(std::string_view line, InputRecord &rec) {
  std::size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  std::string_view rest = trimTrailing(line.substr(i));
  std::string_view smiles;
  rec.kind = InputRecord::Kind::Blank;
  rec.identifier.clear();
  if (!rest.empty() && rest.front() == '#') {
    rec.kind = InputRecord::Kind::Comment;
    rec.identifier.assign(rest);
  } else if (!rest.empty()) {
    rec.kind = InputRecord::Kind::Molecule;
    std::size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end])) ++end;
    smiles = rest.substr(0, end);
    while (end < rest.size() && isBlank(rest[end])) ++end;
    rec.identifier.assign(rest.substr(end));
  }
  rec.input.assignSmiles(smiles);
  rec.fields.resize(2);
  rec.fields[0].assign(smiles);
  rec.fields[1].assign(rec.identifier);
}

class SmilesLineSource : public RecordSource {
 public:
  explicit SmilesLineSource(std::istream &in) : d_lines(in) {}
  const std::vector<std::string> &columns() const override { return d_columns; }
  bool next(InputRecord &record) override {
    if (!d_lines.next(d_line)) return false;
    splitLine(d_line, record);
    return true;
  }
  std::size_t bytesRead() const override { return d_lines.bytesRead(); }
  bool failed() const override { return d_lines.failed(); }

 private:
  TzStream::LineReader d_lines;
  std::string d_line;
  const std::vector<std::string> d_columns{"smiles", "id"};
};

}  // namespace

std::unique_ptr<RecordSource> smilesLineSource(std::istream &in) { return std::make_unique<SmilesLineSource>(in); }

}  // namespace VorlanCli
