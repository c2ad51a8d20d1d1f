//! Little-endian byte writer and bounds-checked byte reader of the molecule pickle. The
//! reader knows how many bytes remain, so no count read from the input can make it allocate
//! more than the input could hold; every failure names the byte where it happened.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "GraphMol/MolPickler.h"

namespace Vorlan::detail {

static_assert(std::endian::native == std::endian::little,
              "the pickle writes native numbers and promises little-endian");

class ByteWriter {
 public:
  explicit ByteWriter(std::string &out) : d_out(out) {}
  template <class T>
  void put(T v) {
    static_assert(std::is_arithmetic_v<T>);
    char buf[sizeof(T)];
    std::memcpy(buf, &v, sizeof(T));
    d_out.append(buf, sizeof(T));
  }
  void putString(std::string_view s) {
    put<std::uint32_t>(static_cast<std::uint32_t>(s.size()));
    d_out.append(s);
  }
  std::size_t size() const { return d_out.size(); }
  //! Overwrites a value written earlier at `pos` (lengths known only at the end).
  template <class T>
  void patch(std::size_t pos, T v) {
    std::memcpy(d_out.data() + pos, &v, sizeof(T));
  }
  const std::string &bytes() const { return d_out; }

 private:
  std::string &d_out;
};

class ByteReader {
 public:
  //! `base` is the offset of data[0] in the whole pickle, for messages.
  ByteReader(std::string_view data, std::size_t base) : d_data(data), d_base(base) {}

  std::size_t remaining() const { return d_data.size() - d_pos; }
  //! Offset in the whole pickle of the next byte.
  std::size_t offset() const { return d_base + d_pos; }

  template <class T>
  T get(const char *what) {
    static_assert(std::is_arithmetic_v<T>);
    if (remaining() < sizeof(T)) truncated(what);
    T v;
    std::memcpy(&v, d_data.data() + d_pos, sizeof(T));
    d_pos += sizeof(T);
    return v;
  }
  std::string_view getString(const char *what) {
    std::size_t at = offset();
    auto n = get<std::uint32_t>(what);
    if (n > remaining()) failAt(at, std::string(what) + ": length " + std::to_string(n) +
                                        " runs past the end of the pickle");
    std::string_view s = d_data.substr(d_pos, n);
    d_pos += n;
    return s;
  }
  //! A count of items taking at least `minItemBytes` each; refused when the bytes left
  //! cannot hold that many, so callers may reserve `count` items.
  std::uint32_t getCount(const char *what, std::size_t minItemBytes) {
    std::size_t at = offset();
    auto n = get<std::uint32_t>(what);
    if (minItemBytes && n > remaining() / minItemBytes)
      failAt(at, std::string(what) + " " + std::to_string(n) + " is more than the " +
                     std::to_string(remaining()) + " bytes left can hold");
    return n;
  }

  //! Names the record being read in failure messages ("atom", 3); null clears it.
  void setContext(const char *record, std::size_t idx) {
    d_record = record;
    d_recordIdx = idx;
  }

  [[noreturn]] void failAt(std::size_t at, const std::string &what) const {
    std::string where = "Damaged molecule pickle at byte " + std::to_string(at);
    if (d_record) where += std::string(", ") + d_record + " " + std::to_string(d_recordIdx);
    throw MolPicklerException(where + ": " + what);
  }

 private:
  [[noreturn]] void truncated(const char *what) const {
    failAt(offset(), std::string("truncated while reading ") + what);
  }

  std::string_view d_data;
  std::size_t d_base;
  std::size_t d_pos = 0;
  const char *d_record = nullptr;
  std::size_t d_recordIdx = 0;
};

}  // namespace Vorlan::detail
