#include "TzGeneral/TzLog.h"

#include <iostream>

std::shared_ptr<TzLog::Logger> tzInfoLog = std::make_shared<TzLog::Logger>(&std::cerr, false);
std::shared_ptr<TzLog::Logger> tzWarningLog = std::make_shared<TzLog::Logger>(&std::cerr, true);
std::shared_ptr<TzLog::Logger> tzErrorLog = std::make_shared<TzLog::Logger>(&std::cerr, true);

namespace TzLog {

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
  if (text.empty() || !d_enabled) return;
  std::lock_guard<std::mutex> lock(d_mutex);
  std::ostream *out = dp_tee ? dp_tee : dp_dest;
  if (!out) return;
  out->write(text.data(), static_cast<std::streamsize>(text.size()));
  out->flush();
}

}  // namespace TzLog
