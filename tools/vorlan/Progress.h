//! The progress display of the vorlan tool: one line on standard error, redrawn a few
//! times a second from a thread of its own, with records done, records per second,
//! failures so far and, when the size of the input is known, the share read and the time
//! left. Standard output is never touched.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace VorlanCli {

class Progress {
 public:
  //! `totalBytes` 0 when the size of the input is not known; `label` starts the line.
  Progress(std::FILE *err, std::string label, std::size_t totalBytes);
  //! Draws the last state and ends the line.
  ~Progress();
  Progress(const Progress &) = delete;
  Progress &operator=(const Progress &) = delete;

  void recordDone(bool failed) {
    d_records.fetch_add(1, std::memory_order_relaxed);
    if (failed) d_failures.fetch_add(1, std::memory_order_relaxed);
  }
  void bytesRead(std::size_t bytes) { d_bytes.store(bytes, std::memory_order_relaxed); }

  //! The line for these figures (for tests of its wording).
  static std::string line(const std::string &label, std::size_t records, std::size_t failures,
                          std::size_t bytes, std::size_t totalBytes, double seconds);

 private:
  void draw();
  std::FILE *dp_err;
  std::string d_label;
  std::size_t d_total;
  std::chrono::steady_clock::time_point d_start = std::chrono::steady_clock::now();
  std::atomic<std::size_t> d_records{0}, d_failures{0}, d_bytes{0};
  std::size_t d_lastWidth = 0;
  std::mutex d_mutex;
  std::condition_variable d_wake;
  bool d_stop = false;
  std::thread d_thread;
};

}  // namespace VorlanCli
