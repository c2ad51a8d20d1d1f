// Replays every input the Molfile fuzzer once failed on (fuzz_regressions/).
#include <gtest/gtest.h>

#include "GraphMol/FileParsers/internal/MolfileFuzzTarget.h"
#include "TestSupport/FuzzReplay.h"

namespace {

TEST(FuzzRegressions, MolfileInputsRunCleanly) {
  using namespace Vorlan::FuzzTargets;
  EXPECT_GT(replaySavedInputs(__FILE__, "molfile_fuzz", readMolfileBytes), 0u);
}

}  // namespace
