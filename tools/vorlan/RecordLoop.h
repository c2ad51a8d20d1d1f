//! The record frame of the vorlan tool.
//!
//! Input: one record a line, from a file or standard input. A record is a SMILES (the
//! line's first run of characters without space or tab), then optionally spaces or tabs
//! and an identifier: the rest of the line, carried through unchanged (trailing spaces,
//! tabs and a Windows '\r' removed). Lines may be of any length and hold any bytes.
//!
//! Output: exactly one line for every input line, in input order: the result, a tab, the
//! identifier, for a subcommand that explains (--explain) a tab and the explanation, and for
//! one that writes a status a tab and the status. A record that fails gives "ERROR: " and
//! its message instead of the result;
//! messages are one line (tabs and newlines become spaces, other control bytes and bytes
//! outside ASCII are written as \xNN) and at most kMaxMessageBytes long.
//! A SMILES longer than the record limit (kDefaultMaxSmilesBytes unless set) is refused
//! with an ERROR line without being read: a multi-megabyte SMILES would take seconds
//! and gigabytes, and in a file of records it is far more likely damage than a molecule.
//! A blank line (nothing but spaces and tabs) is no record: it gives an empty result and an
//! empty identifier. A comment line (first character that is not blank is '#') is no
//! record either: it gives an empty result, and the comment line itself stands in the
//! identifier column.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Subcommand.h"

namespace VorlanCli {

inline constexpr std::size_t kMaxMessageBytes = 1000;
inline constexpr std::size_t kDefaultMaxSmilesBytes = 1 << 20;

//! Reads lines of any length, NUL bytes included, through a large buffer.
class LineReader {
 public:
  explicit LineReader(std::FILE *file) : dp_file(file), d_buf(1 << 16) {}
  //! The next line without its '\n'; false at the end of input or on a read error.
  bool next(std::string &line);
  bool failed() const { return d_failed; }

 private:
  std::FILE *dp_file;
  std::vector<char> d_buf;
  std::size_t d_pos = 0;
  std::size_t d_end = 0;
  bool d_failed = false;
};

struct Record {
  enum class Kind { Molecule, Blank, Comment };
  Kind kind = Kind::Blank;
  std::string_view smiles;
  std::string_view identifier;
};

//! Splits one input line by the rules above.
Record splitRecord(std::string_view line);

//! Makes a message fit on one output field by the rules above.
std::string oneLineMessage(std::string_view message);

//! The output fields of one record: the subcommand's result, or "ERROR: " and the
//! message; for a subcommand that explains, the explanation column; and what run()
//! reported (the status column, warnings for standard error).
struct RecordOutput {
  std::string result;
  std::string explanation;
  RecordReport report;
};
RecordOutput resultFor(Subcommand &cmd, const Record &rec, std::size_t maxSmilesBytes);

//! Runs `cmd` on every line of `in` and writes the lines to `out`; SMILES longer than
//! maxSmilesBytes (0: no limit) are refused. With several threads, records are computed in
//! parallel chunks and still written in input order, and so are the records' warnings on
//! standard error, each with its line number and identifier. @returns 0 when all input was read and
//! written, 1 on a read or write error (reported on standard error with `inputName`).
int runRecords(Subcommand &cmd, std::FILE *in, const std::string &inputName, std::FILE *out,
               std::size_t maxSmilesBytes = kDefaultMaxSmilesBytes, unsigned int threads = 1);

}  // namespace VorlanCli
