/*
 * Keeps one status line current from a background thread, while the threads that do the work only
 * update atomic counters. The drawing thread sleeps on a condition variable between redraws, so
 * the destructor can end it without waiting out the interval, and then draws the final figures
 * itself.
 */
#include "Progress.h"

#include <algorithm>
#include <cmath>

namespace VorlanCli {

namespace {

constexpr auto kRedraw = std::chrono::milliseconds(250);

// Hours appear from 3600 seconds up: 3725 gives 1:02:05, while 59.6 rounds to 60 and gives 1:00.
std::string duration(double seconds) {
  long s = std::lround(seconds);
  char buf[32];
  if (s >= 3600) {
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  }
  return buf;
}

}  // namespace

Progress::Progress(std::FILE *err, std::string label, std::size_t totalBytes)
    : dp_err(err), d_label(std::move(label)), d_total(totalBytes) {
  // Started in the body, when the members it uses are already initialized.
  d_thread = std::thread([this] {
    std::unique_lock<std::mutex> lock(d_mutex);
    while (!d_wake.wait_for(lock, kRedraw, [this] { return d_stop; })) draw();
  });
}

Progress::~Progress() {
  {
    std::lock_guard<std::mutex> lock(d_mutex);
    // Set under the mutex, so the thread cannot miss it between testing the predicate and going to
    // sleep.
    d_stop = true;
  }
  d_wake.notify_all();
  d_thread.join();
  // After the join no other thread draws, so d_lastWidth needs no lock here.
  draw();
  std::fputc('\n', dp_err);
  std::fflush(dp_err);
}

std::string Progress::line(const std::string &label, std::size_t records, std::size_t failures, std::size_t bytes,
                           std::size_t totalBytes, double seconds) {
  char buf[256];
  const double rate = seconds > 0 ? static_cast<double>(records) / seconds : 0.0;
  int n = std::snprintf(buf, sizeof buf, "%s: %zu records, %.0f/s, %zu failed", label.c_str(), records, rate, failures);
  std::string out(buf, static_cast<std::size_t>(n > 0 ? n : 0));
  if (totalBytes > 0) {
    const double share = std::min(1.0, static_cast<double>(bytes) / static_cast<double>(totalBytes));
    std::snprintf(buf, sizeof buf, ", %.0f%% read", 100.0 * share);
    out += buf;
    // 25 of 100 bytes in 10 seconds gives 10 * 0.75 / 0.25 = 30, shown as 0:30 left. Testing bytes
    // first avoids dividing by a zero share.
    if (bytes > 0 && share < 1.0) out += ", " + duration(seconds * (1.0 - share) / share) + " left";
  }
  return out + ", " + duration(seconds) + " elapsed";
}

void Progress::draw() {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - d_start).count();
  std::string text = line(d_label, d_records.load(std::memory_order_relaxed), d_failures.load(std::memory_order_relaxed),
                          d_bytes.load(std::memory_order_relaxed), d_total, seconds);
  // Spaces wipe what a longer line before left.
  const std::size_t width = text.size();
  if (width < d_lastWidth) text.append(d_lastWidth - width, ' ');
  // The width without padding, so the next redraw covers only this text.
  d_lastWidth = width;
  std::fputc('\r', dp_err);
  std::fputs(text.c_str(), dp_err);
  std::fflush(dp_err);
}

}  // namespace VorlanCli
