//! Tables as RFC 4180 says: rows of fields split by a delimiter (',' for CSV, a tab for
//! TSV); a field in double quotes may hold the delimiter, line breaks and doubled quotes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "TzGeneral/LineReader.h"

namespace VorlanCli {

class TableRowReader {
 public:
  //! A row longer than maxRowBytes (0: no limit) is cut there and reported.
  TableRowReader(TzStream::LineReader &lines, char delimiter, std::size_t maxRowBytes)
      : d_lines(lines), d_delim(delimiter), d_maxBytes(maxRowBytes) {}
  //! The next row's fields; false at the end of the input. A row that does not follow the
  //! rules still comes back, with `error` saying what is wrong (its fields as far as read).
  //! An empty line is a row of one empty field.
  bool next(std::vector<std::string> &fields, std::string &error);

 private:
  TzStream::LineReader &d_lines;
  char d_delim;
  std::size_t d_maxBytes;
  std::string d_line;
};

//! The field as a table row writes it: in double quotes (inner quotes doubled) when it
//! holds the delimiter, a quote, a line break, or starts or ends with a space.
std::string quotedField(std::string_view field, char delimiter);

}  // namespace VorlanCli
