//! Process-wide loggers: info (off by default), warning and error (standard error).
//! A message is collected and written as one whole line set, so lines from
//! several threads never interleave. Tests capture a logger with setTee().
#pragma once
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string_view>

namespace TzLog {

class Logger {
 public:
  Logger(std::ostream *dest, bool enabled) : dp_dest(dest), d_enabled(enabled) {}
  void enable() { d_enabled = true; }
  void disable() { d_enabled = false; }
  bool isEnabled() const { return d_enabled; }
  void setDestination(std::ostream *dest);
  //! While a tee stream is set, messages go there instead of the destination.
  void setTee(std::ostream *tee);
  void clearTee() { setTee(nullptr); }
  //! The stream messages go to now: the tee stream if set, else the destination.
  std::ostream *stream() const;
  //! Writes the text whole, under the logger's lock.
  void write(std::string_view text);

 private:
  mutable std::mutex d_mutex;
  std::ostream *dp_dest = nullptr;
  std::ostream *dp_tee = nullptr;
  bool d_enabled = true;
};

inline bool isActive(const std::shared_ptr<Logger> &log) {
  return log && log->isEnabled() && log->stream();
}

//! Collects one message and hands it to the logger when destroyed.
class LogLine {
 public:
  explicit LogLine(const std::shared_ptr<Logger> &log) : d_log(log) {}
  LogLine(const LogLine &) = delete;
  LogLine &operator=(const LogLine &) = delete;
  ~LogLine() {
    if (d_log) d_log->write(d_buf.str());
  }
  std::ostream &stream() { return d_buf; }

 private:
  std::shared_ptr<Logger> d_log;
  std::ostringstream d_buf;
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
