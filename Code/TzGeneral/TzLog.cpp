/*
 * Carries log messages from a LogLine to a capture or a stream. A LogLine formats into a string
 * stream taken from its thread's pool, and its destructor passes the text to Logger::write(). That
 * looks for a capture on the calling thread first, then checks the enabled flag, and only then
 * writes to the tee or destination under the lock.
 */
#include "TzGeneral/TzLog.h"

#include <iostream>
#include <vector>

std::shared_ptr<TzLog::Logger> tzInfoLog = std::make_shared<TzLog::Logger>(&std::cerr, false);
std::shared_ptr<TzLog::Logger> tzWarningLog = std::make_shared<TzLog::Logger>(&std::cerr, true);
std::shared_ptr<TzLog::Logger> tzErrorLog = std::make_shared<TzLog::Logger>(&std::cerr, true);

namespace TzLog {

namespace {
// The calling thread's captures, innermost first, linked through dp_outer.
thread_local ScopedCapture *t_innermostCapture = nullptr;

// Message streams the calling thread has finished with, ready for its next LogLine.
thread_local std::vector<std::unique_ptr<std::ostringstream>> t_freeStreams;
}  // namespace

LogLine::LogLine(const std::shared_ptr<Logger> &log) : d_log(log) {
  if (t_freeStreams.empty()) {
    dp_buf = std::make_unique<std::ostringstream>();
  } else {
    dp_buf = std::move(t_freeStreams.back());
    t_freeStreams.pop_back();
  }
}

LogLine::~LogLine() {
  // The view points into the stream's buffer, so the text must be written before the stream is
  // emptied.
  if (d_log) d_log->write(dp_buf->view());
  // Back to the pool as a fresh stream would be: empty (keeping its buffer), good, default
  // format.
  std::string text = std::move(*dp_buf).str();
  text.clear();
  dp_buf->str(std::move(text));
  dp_buf->clear();
  dp_buf->flags(std::ios_base::skipws | std::ios_base::dec);
  dp_buf->precision(6);
  dp_buf->width(0);
  dp_buf->fill(' ');
  t_freeStreams.push_back(std::move(dp_buf));
}

ScopedCapture::ScopedCapture(std::shared_ptr<Logger> log)
    : d_log(std::move(log)), dp_outer(t_innermostCapture) {
  t_innermostCapture = this;
}

// Captures must end on the thread that made them and in reverse order, as scoped objects do, or
// the list head would be set to the wrong capture.
ScopedCapture::~ScopedCapture() { t_innermostCapture = dp_outer; }

ScopedCapture *Logger::capture() const {
  for (ScopedCapture *c = t_innermostCapture; c; c = c->dp_outer) {
    // Captures of other loggers are passed over, so a capture further out can still receive the
    // text.
    if (c->d_log.get() == this) return c;
  }
  return nullptr;
}

void Logger::setDestination(std::ostream *dest) {
  std::lock_guard<std::mutex> lock(d_mutex);
  dp_dest = dest;
}

void Logger::setTee(std::ostream *tee) {
  std::lock_guard<std::mutex> lock(d_mutex);
  dp_tee = tee;
}

std::ostream *Logger::stream() const {
  std::lock_guard<std::mutex> lock(d_mutex);
  return dp_tee ? dp_tee : dp_dest;
}

void Logger::write(std::string_view text) {
  if (text.empty()) return;
  // Checked before the enabled flag, so that a capture also receives the text of a disabled
  // logger. No lock is needed, as the capture belongs to this thread.
  if (ScopedCapture *c = capture()) {
    c->d_text.append(text);
    return;
  }
  if (!isEnabled()) return;
  std::lock_guard<std::mutex> lock(d_mutex);
  std::ostream *out = dp_tee ? dp_tee : dp_dest;
  if (!out) return;
  out->write(text.data(), static_cast<std::streamsize>(text.size()));
  out->flush();
}

}  // namespace TzLog
