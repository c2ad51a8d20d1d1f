//! Lines of a stream, of any length and holding any bytes (NUL included), read through a
//! large buffer: the base of the line-oriented readers (SMILES lines, tables, SD files).
#pragma once
#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace TzStream {

class LineReader {
 public:
  explicit LineReader(std::istream &in) : d_in(in), d_buf(1 << 16) {}
  //! The next line without its '\n' (a '\r' before it stays); false at the end of the
  //! stream or on a read error. A last line without '\n' counts.
  bool next(std::string &line);
  //! Bytes consumed so far, line ends included.
  std::size_t bytesRead() const { return d_consumed; }
  //! True when reading stopped on an error, not at the end of the stream.
  bool failed() const { return d_failed; }

 private:
  bool fill();
  std::istream &d_in;
  std::vector<char> d_buf;
  std::size_t d_pos = 0, d_end = 0, d_consumed = 0;
  bool d_failed = false, d_eof = false;
};

}  // namespace TzStream
