//! Running a test's work over many molecules on a few threads, and collecting the
//! failures the workers find.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vorlan::TestSupport {

//! Runs job(i) for every i in [0, n), on up to `maxThreads` threads (never more than the
//! machine has).
template <class Job>
void parallelFor(std::size_t n, Job job, unsigned int maxThreads = 8) {
  const unsigned int threads = std::clamp(std::thread::hardware_concurrency(), 1u, maxThreads);
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (unsigned int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < n; i = next++) job(i);
    });
  }
  for (auto &th : pool) th.join();
}

//! Failures found by several threads: how many, and each one's text in the order of the
//! records they concern.
class Failures {
 public:
  void add(std::size_t record, const std::string &what) {
    std::lock_guard<std::mutex> lock(d_mutex);
    d_items.emplace_back(record, what);
  }
  std::size_t count() const { return d_items.size(); }
  //! One line per failure, in record order.
  std::string report() const {
    auto items = d_items;
    std::sort(items.begin(), items.end());
    std::string out;
    for (const auto &[record, what] : items) out += what + "\n";
    return out;
  }

 private:
  std::mutex d_mutex;
  std::vector<std::pair<std::size_t, std::string>> d_items;
};

}  // namespace Vorlan::TestSupport
