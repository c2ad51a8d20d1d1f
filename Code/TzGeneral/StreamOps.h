//! Little helpers to write and read fixed-width values of a binary stream.
//! Reads throw std::runtime_error("failed to read from stream") on a short read.
#pragma once
#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace TzStream {

template <class T>
void writeValue(std::ostream &os, T v) {
  static_assert(std::is_trivially_copyable_v<T>);
  os.write(reinterpret_cast<const char *>(&v), sizeof(T));
}

template <class T>
T readValue(std::istream &is) {
  static_assert(std::is_trivially_copyable_v<T>);
  T v{};
  if (!is.read(reinterpret_cast<char *>(&v), sizeof(T))) {
    throw std::runtime_error("failed to read from stream");
  }
  return v;
}

inline void writeString(std::ostream &os, const std::string &s) {
  writeValue<std::uint32_t>(os, static_cast<std::uint32_t>(s.size()));
  os.write(s.data(), static_cast<std::streamsize>(s.size()));
}

//! Reads a length-prefixed string; a length above maxLen is refused before allocating.
inline std::string readString(std::istream &is, std::uint32_t maxLen = 1u << 28) {
  auto n = readValue<std::uint32_t>(is);
  if (n > maxLen) throw std::runtime_error("failed to read from stream");
  std::string s(n, '\0');
  if (n && !is.read(s.data(), n)) throw std::runtime_error("failed to read from stream");
  return s;
}

}  // namespace TzStream
