//! How many threads a request for threads means, counted the same way wherever work is
//! spread over threads (the standardizer's batch forms, the vorlan tool's --jobs).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace TzThreads {

//! `requested` when it is 1 or more; otherwise the hardware count plus `requested` (0: all
//! hardware threads, -1: all but one), and 1 when that would not be positive (also when
//! the platform cannot tell its count, which it gives as 0). Never more than `items`.
inline unsigned int threadsFor(int requested, std::size_t items,
                               unsigned int hardwareThreads = std::thread::hardware_concurrency()) {
  // In 64 bits, so that the smallest int does not overflow when negated or added.
  std::int64_t n = requested;
  if (requested < 1) n = std::max<std::int64_t>(1, static_cast<std::int64_t>(hardwareThreads) + requested);
  return static_cast<unsigned int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(n), items));
}

}  // namespace TzThreads
