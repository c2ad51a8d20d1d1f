//! Where tests and benchmarks find the reference data: the directory given at configure
//! time (VORLAN_TEST_DATA: ../shared/data beside the checkout, else the sample under
//! tests/data), or none when the build was configured with -DVORLAN_TEST_DATA=OFF.
//! Needs VORLAN_TEST_DATA, which the test and benchmark targets define.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace Vorlan::TestSupport {

//! True when the build skips the tests that need reference data.
inline bool testDataOff() { return std::string_view(VORLAN_TEST_DATA).empty(); }

//! The path of a file of the test data ("reference/molecules.tsv").
inline std::string testDataPath(std::string_view relative) {
  return std::string(VORLAN_TEST_DATA) + "/" + std::string(relative);
}

//! What to say when a data file is not there.
inline std::string missingTestData(std::string_view relative) {
  return "no " + testDataPath(relative) +
         ": configure with -DVORLAN_TEST_DATA=DIR for a directory that has it, or "
         "-DVORLAN_TEST_DATA=OFF to skip the tests that need it";
}

}  // namespace Vorlan::TestSupport

//! In a test body, before reading a file of the test data: skips the test when the build
//! was configured with -DVORLAN_TEST_DATA=OFF, and fails it, naming the option, when the
//! file is not there.
#define VORLAN_REQUIRE_TEST_DATA(relative)                                                         \
  do {                                                                                             \
    if (::Vorlan::TestSupport::testDataOff()) {                                                    \
      GTEST_SKIP() << "the build skips tests that need reference data (-DVORLAN_TEST_DATA=OFF)"; \
    }                                                                                              \
    if (!std::filesystem::exists(::Vorlan::TestSupport::testDataPath(relative))) {                 \
      FAIL() << ::Vorlan::TestSupport::missingTestData(relative);                                  \
    }                                                                                              \
  } while (false)
