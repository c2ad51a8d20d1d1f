//! CRC-32 (the zlib/PNG polynomial) of a byte range: the checksum that lets binary forms
//! tell damaged bytes from a valid record. Eight bytes per step (slicing by eight).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Vorlan::detail {

inline constexpr std::array<std::array<std::uint32_t, 256>, 8> crc32Tables = [] {
  std::array<std::array<std::uint32_t, 256>, 8> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (std::size_t s = 1; s < 8; ++s)
    for (std::size_t i = 0; i < 256; ++i) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFu];
  return t;
}();

//! `crc` continues an earlier call over the bytes before `data`. Reads words as
//! little-endian, which the pickle formats already require of the machine.
inline std::uint32_t crc32(const void *data, std::size_t n, std::uint32_t crc = 0) {
  const auto &t = crc32Tables;
  const auto *p = static_cast<const unsigned char *>(data);
  crc = ~crc;
  for (; n >= 8; n -= 8, p += 8) {
    std::uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
    lo ^= crc;
    crc = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^ t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
  }
  for (; n; --n, ++p) crc = t[0][(crc ^ *p) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

}  // namespace Vorlan::detail
