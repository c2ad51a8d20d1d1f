//! What the four rule parameter records share: their text form (the rule count) and the
//! invariants they raise, each naming the record's own source path and a fixed line.
#pragma once
#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>

#include "TzGeneral/Invariant.h"

namespace Vorlan::VavUduviredoda::detail {

inline void writeRuleCount(std::ostream &ss, std::size_t n) { ss << n << "\n"; }

template <class Params>
std::string serializeParams(const Params &p) {
  std::ostringstream ss;
  p.toStream(ss);
  return ss.str();
}

[[noreturn]] inline void raiseNotImplemented(const char *sourcePath, int line) {
  Invar::raise("Incomplete Code", "This routine is still under development", "not implemented",
               sourcePath, line);
}

//! Unless fid < n: the "Range Error" invariant with message "fid" and "fid < n" as text.
inline void checkRuleIndex(unsigned int fid, std::size_t n, const char *sourcePath, int line) {
  if (fid < n) return;
  Invar::raise("Range Error", "fid", std::to_string(fid) + " < " + std::to_string(n), sourcePath,
               line);
}

}  // namespace Vorlan::VavUduviredoda::detail
