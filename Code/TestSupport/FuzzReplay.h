//! Replays a fuzz target's saved inputs (fuzz_regressions/TARGET/ beside the test) in an
//! ordinary test: every input must run through the target without an exception.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "TestSupport/FuzzCheck.h"
#include "TzGeneral/TzLog.h"

namespace Vorlan::FuzzTargets {

//! `sourceFile` is the test's __FILE__. Returns how many inputs ran.
template <class Target>
unsigned int replaySavedInputs(const char *sourceFile, const std::string &target, Target run) {
  const auto dir = std::filesystem::path(sourceFile).parent_path() / "fuzz_regressions" / target;
  // The targets refuse most inputs, and each refusal would log.
  TzLog::ScopedCapture errors(tzErrorLog), warnings(tzWarningLog);
  unsigned int replayed = 0;
  for (const auto &[name, bytes] : savedInputs(dir)) {
    SCOPED_TRACE(target + "/" + name);
    try {
      run(std::string_view(bytes));
    } catch (const std::exception &e) {
      ADD_FAILURE() << e.what();
    }
    ++replayed;
  }
  return replayed;
}

}  // namespace Vorlan::FuzzTargets
