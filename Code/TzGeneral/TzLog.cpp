#include "TzGeneral/TzLog.h"

#include <iostream>

std::shared_ptr<TzLog::Logger> tzInfoLog = std::make_shared<TzLog::Logger>(&std::cerr, false);
std::shared_ptr<TzLog::Logger> tzWarningLog = std::make_shared<TzLog::Logger>(&std::cerr, true);
std::shared_ptr<TzLog::Logger> tzErrorLog = std::make_shared<TzLog::Logger>(&std::cerr, true);

namespace TzLog {

namespace {
// The calling thread's captures, innermost first, linked through dp_outer.
thread_local ScopedCapture *t_innermostCapture = nullptr;
}  // namespace

ScopedCapture::ScopedCapture(std::shared_ptr<Logger> log)
    : d_log(std::move(log)), dp_outer(t_innermostCapture) {
  t_innermostCapture = this;
}

ScopedCapture::~ScopedCapture() { t_innermostCapture = dp_outer; }

ScopedCapture *Logger::capture() const {
  for (ScopedCapture *c = t_innermostCapture; c; c = c->dp_outer) {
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
