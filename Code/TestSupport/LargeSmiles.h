//! SMILES of large made-up molecules for the limit tests and the benchmarks.
#pragma once
#include <string>

namespace Vorlan::TestSupport {

//! `s` written n times.
inline std::string repeat(const std::string &s, unsigned int n) {
  std::string out;
  out.reserve(s.size() * n);
  for (unsigned int i = 0; i < n; ++i) out += s;
  return out;
}

//! A chain of n atoms that opens ring labels %(1)..%(n).
inline std::string chainOpeningRings(unsigned int n) {
  std::string s;
  for (unsigned int i = 1; i <= n; ++i) s += "C%(" + std::to_string(i) + ")";
  return s;
}

//! Ring labels opened along one chain and closed in reverse along a second: n rings.
inline std::string ladderOfRings(unsigned int n) {
  std::string s = chainOpeningRings(n) + "C";
  for (unsigned int i = n; i >= 1; --i) s += "C%(" + std::to_string(i) + ")";
  return s;
}

}  // namespace Vorlan::TestSupport
