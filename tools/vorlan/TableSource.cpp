// CSV and TSV tables: a header row names the columns; each later row is a record whose
// SMILES is in --smiles-column and whose identifier is in --id-column (else its row
// number, from 1 for the first row after the header).
#include <algorithm>
#include <cctype>

#include "Sources.h"
#include "TableText.h"
#include "TzGeneral/LineReader.h"

namespace VorlanCli {

namespace {

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because std::equal reads as many characters of b as a has. The
  // characters are taken as unsigned char since std::tolower is undefined for negative values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::string listOf(const std::vector<std::string> &names) {
  std::string out;
  for (const std::string &n : names) out += (out.empty() ? "'" : ", '") + n + "'";
  return out;
}

class TableSource : public RecordSource {
 public:
  TableSource(std::istream &in, char delimiter, const SourceOptions &options)
      : d_lines(in), d_rows(d_lines, delimiter, options.maxRecordBytes) {
    std::string error;
    // A false return means there is not even a first line. An empty first line does count as a
    // header, with one column of empty name.
    if (!d_rows.next(d_columns, error)) throw ColumnError("the table has no header row");
    if (!error.empty()) throw ColumnError("header row: " + error);
    // Case is ignored only for the default name; a name given by option must match exactly.
    d_smiles = column(options.smilesColumn.empty() ? "smiles" : options.smilesColumn, options.smilesColumn.empty(),
                      "--smiles-column");
    if (!options.idColumn.empty()) d_id = column(options.idColumn, false, "--id-column");
  }
  const std::vector<std::string> &columns() const override { return d_columns; }
  bool next(InputRecord &record) override {
    if (!d_rows.next(record.fields, record.error)) return false;
    // Blank and broken rows are counted too, and a row whose quoted field spans several lines
    // counts once, so this can differ from the line number.
    ++d_row;
    // Tested against the row's own field count, before the resize below: a row too short to reach
    // the identifier column gets its row number instead.
    if (d_id >= 0 && static_cast<std::size_t>(d_id) < record.fields.size()) {
      record.identifier.assign(record.fields[d_id]);
    } else {
      record.identifier = std::to_string(d_row);
    }
    // Must be decided before the resize, which would pad an empty line to the full column count
    // and hide that it was blank.
    const bool blank = record.fields.size() == 1 && record.fields[0].empty();
    // An error from the row reader takes precedence. With three header columns, a row of four
    // fields is refused here, while a row of two passes and gets an empty third field below.
    if (record.error.empty() && record.fields.size() > d_columns.size()) {
      record.error = "the row has " + std::to_string(record.fields.size()) + " fields, the header " +
                     std::to_string(d_columns.size());
    }
    // From here on d_smiles is a valid index into the fields, whatever the row's length was.
    record.fields.resize(d_columns.size());
    if (record.error.empty() && !blank && record.fields[d_smiles].empty()) {
      record.error = "no SMILES in column '" + d_columns[d_smiles] + "'";
    }
    if (!record.error.empty()) {
      record.kind = InputRecord::Kind::Broken;
      record.error = "row " + std::to_string(d_row) + ": " + record.error;
    } else if (blank) {
      record.kind = InputRecord::Kind::Blank;
    } else {
      record.kind = InputRecord::Kind::Molecule;
      record.input.assignSmiles(record.fields[d_smiles]);
    }
    return true;
  }
  std::size_t bytesRead() const override { return d_lines.bytesRead(); }
  bool failed() const override { return d_lines.failed(); }

 private:
  // Returns the index of the first matching column, so with duplicate names the leftmost is read.
  // The option's name is used only in the error message.
  int column(const std::string &name, bool anyCase, const char *option) const {
    for (std::size_t i = 0; i < d_columns.size(); ++i) {
      if (d_columns[i] == name || (anyCase && sameNameIgnoringCase(d_columns[i], name))) return static_cast<int>(i);
    }
    throw ColumnError("no column '" + name + "' in the header (" + listOf(d_columns) + "); " + option +
                      " names the column to read");
  }

  // Declared before d_rows, which keeps a reference to it and so must be constructed after it.
  TzStream::LineReader d_lines;
  TableRowReader d_rows;
  std::vector<std::string> d_columns;
  int d_smiles = -1, d_id = -1;
  std::size_t d_row = 0;
};

}  // namespace

std::unique_ptr<RecordSource> tableSource(std::istream &in, char delimiter, const SourceOptions &options) {
  return std::make_unique<TableSource>(in, delimiter, options);
}

}  // namespace VorlanCli
