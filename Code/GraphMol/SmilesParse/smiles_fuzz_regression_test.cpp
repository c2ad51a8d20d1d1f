// Replays every input the SMILES fuzzer once failed on (fuzz_regressions/ beside this
// file): each must now be read, refused or sanitized without a fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GraphMol/SmilesParse/internal/SmilesFuzzTarget.h"
#include "TzGeneral/TzLog.h"

namespace {

namespace fs = std::filesystem;

TEST(SmilesFuzzRegressions, SavedInputsRunCleanly) {
  const fs::path dir = fs::path(__FILE__).parent_path() / "fuzz_regressions";
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no directory " << dir;
  std::ostringstream log;
  tzErrorLog->setTee(&log);
  unsigned int replayed = 0;
  for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_NO_THROW(Vorlan::FuzzTargets::readSmilesBytes(bytes.str()));
    ++replayed;
  }
  tzErrorLog->clearTee();
  EXPECT_GT(replayed, 0u);
}

}  // namespace
