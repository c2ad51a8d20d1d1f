//! Test helpers of the module's test programs (not part of the library): a scratch
//! directory for rule files, a logger capture and a check of an invariant's fields.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "TzGeneral/Invariant.h"
#include "TzGeneral/TzLog.h"

namespace Vorlan::VavUduviredoda::test_support {

//! A fresh directory under the system's temporary directory, removed with its contents.
class ScratchDir {
 public:
  ScratchDir() {
    static int serial = 0;
    d_path = std::filesystem::temp_directory_path() /
             ("vorlan-rules-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(d_path);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(d_path, ec);
  }
  //! Writes `text` byte for byte to the file `name` and returns its path.
  std::string write(const std::string &name, const std::string &text) const {
    const auto p = d_path / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::string path(const std::string &name) const { return (d_path / name).string(); }
  std::string dir() const { return d_path.string(); }

 private:
  std::filesystem::path d_path;
};

//! Captures one logger for the life of the object.
class LogCapture {
 public:
  explicit LogCapture(const std::shared_ptr<TzLog::Logger> &log) : d_log(log) {
    d_log->setTee(&d_ss);
  }
  ~LogCapture() { d_log->clearTee(); }
  std::string text() const { return d_ss.str(); }

 private:
  std::shared_ptr<TzLog::Logger> d_log;
  std::ostringstream d_ss;
};

//! Runs `f`, expects an invariant and checks its fields.
template <class F>
void expectInvariant(F f, const std::string &prefix, const std::string &mess,
                     const std::string &expr, const std::string &file, int line) {
  try {
    f();
    ADD_FAILURE() << "no invariant raised";
  } catch (const Invar::Invariant &inv) {
    EXPECT_EQ(inv.getPrefix(), prefix);
    EXPECT_EQ(inv.getMessage(), mess);
    EXPECT_EQ(inv.getExpression(), expr);
    EXPECT_EQ(inv.getFile(), file);
    EXPECT_EQ(inv.getLine(), line);
  }
}

//! How often `what` stands in `text`.
inline std::size_t occurrences(const std::string &text, const std::string &what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

//! Runs `f` and returns the message of the exception of type E it throws.
template <class E, class F>
std::string thrownMessage(F f) {
  try {
    f();
  } catch (const E &e) {
    return e.what();
  }
  ADD_FAILURE() << "nothing thrown";
  return {};
}

}  // namespace Vorlan::VavUduviredoda::test_support
