//! Process-wide loggers: info (off by default), warning and error (standard error).
//! A message is collected and written as one whole line set, so lines from
//! several threads never interleave. Tests capture a logger with setTee(); a caller that
//! wants the lines one call of its own thread writes uses ScopedCapture.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace TzLog {

class ScopedCapture;

class Logger {
 public:
  Logger(std::ostream *dest, bool enabled) : dp_dest(dest), d_enabled(enabled) {}
  void enable() { d_enabled = true; }
  void disable() { d_enabled = false; }
  bool isEnabled() const { return d_enabled.load(std::memory_order_relaxed); }
  void setDestination(std::ostream *dest);
  //! While a tee stream is set, messages go there instead of the destination.
  void setTee(std::ostream *tee);
  void clearTee() { setTee(nullptr); }
  //! The stream messages go to now: the tee stream if set, else the destination.
  std::ostream *stream() const;
  //! Writes the text whole, under the logger's lock; to the calling thread's capture
  //! instead while it has one for this logger.
  void write(std::string_view text);
  //! The innermost capture of this logger on the calling thread, or null.
  ScopedCapture *capture() const;

 private:
  mutable std::mutex d_mutex;
  std::ostream *dp_dest = nullptr;
  std::ostream *dp_tee = nullptr;
  std::atomic<bool> d_enabled = true;
};

//! Collects, while it lives, the messages the calling thread writes to one logger, whether
//! or not the logger is enabled; they reach neither its tee nor its destination. Other
//! threads log as before, so one capture per record stays right when records run on
//! several threads. Captures nest: the innermost capture of a logger receives the text.
class ScopedCapture {
 public:
  explicit ScopedCapture(std::shared_ptr<Logger> log);
  ScopedCapture(const ScopedCapture &) = delete;
  ScopedCapture &operator=(const ScopedCapture &) = delete;
  ~ScopedCapture();
  //! Everything captured so far, as written.
  const std::string &text() const { return d_text; }

 private:
  friend class Logger;
  std::shared_ptr<Logger> d_log;
  std::string d_text;
  ScopedCapture *dp_outer;
};

inline bool isActive(const std::shared_ptr<Logger> &log) {
  return log && ((log->isEnabled() && log->stream()) || log->capture());
}

//! Collects one message and hands it to the logger when destroyed. Its stream is taken
//! from a pool of the calling thread and handed back cleared, with the default format, so
//! a message costs no stream construction (lines inside lines each get their own).
class LogLine {
 public:
  explicit LogLine(const std::shared_ptr<Logger> &log);
  LogLine(const LogLine &) = delete;
  LogLine &operator=(const LogLine &) = delete;
  ~LogLine();
  std::ostream &stream() { return *dp_buf; }

 private:
  std::shared_ptr<Logger> d_log;
  std::unique_ptr<std::ostringstream> dp_buf;
};

//! Start a message: `TzLog::toStream(tzInfoLog) << "Running Normalizer\n";`
//! The returned stream lives until the end of the full expression.
inline std::ostream &toStream(LogLine &&line) { return line.stream(); }

}  // namespace TzLog

extern std::shared_ptr<TzLog::Logger> tzInfoLog;
extern std::shared_ptr<TzLog::Logger> tzWarningLog;
extern std::shared_ptr<TzLog::Logger> tzErrorLog;

//! TZ_LOG(tzWarningLog) << "text\n"; formats nothing when the logger is off.
#define TZ_LOG(logger)                   \
  if (!::TzLog::isActive(logger)) {      \
  } else                                 \
    ::TzLog::LogLine(logger).stream()
