/*
 * Cuts a stream into lines: next() consumes the bytes between d_pos and d_end and has fill() load
 * another block when they meet, so one line may span several blocks.
 */
#include "TzGeneral/LineReader.h"

#include <cstring>

namespace TzStream {

bool LineReader::fill() {
  if (d_eof) return false;
  d_in.read(d_buf.data(), static_cast<std::streamsize>(d_buf.size()));
  d_end = static_cast<std::size_t>(d_in.gcount());
  d_pos = 0;
  if (d_in.bad()) d_failed = true;
  if (!d_in) d_eof = true;
  return d_end > 0;
}

bool LineReader::next(std::string &line) {
  line.clear();
  bool gotAny = false;
  while (true) {
    // "a\nb" gives "a", then "b", then false; after a read error the partial line is not reported.
    if (d_pos == d_end && !fill()) return gotAny && !d_failed;
    gotAny = true;
    const char *start = d_buf.data() + d_pos;
    const void *nl = std::memchr(start, '\n', d_end - d_pos);
    if (nl) {
      std::size_t len = static_cast<std::size_t>(static_cast<const char *>(nl) - start);
      line.append(start, len);
      d_pos += len + 1;
      d_consumed += len + 1;
      return true;
    }
    line.append(start, d_end - d_pos);
    d_consumed += d_end - d_pos;
    d_pos = d_end;
  }
}

}  // namespace TzStream
