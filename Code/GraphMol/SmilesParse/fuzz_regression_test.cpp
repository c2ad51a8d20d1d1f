// Replays every input the SMILES and SMARTS fuzzers once failed on (fuzz_regressions/):
// each must now be read, refused or sanitized without a fault.
#include <gtest/gtest.h>

#include "GraphMol/SmilesParse/internal/SmartsFuzzTarget.h"
#include "GraphMol/SmilesParse/internal/SmilesFuzzTarget.h"
#include "TestSupport/FuzzReplay.h"

namespace {

using namespace Vorlan::FuzzTargets;

TEST(FuzzRegressions, SmilesInputsRunCleanly) {
  EXPECT_GT(replaySavedInputs(__FILE__, "smiles_fuzz", readSmilesBytes), 0u);
}

TEST(FuzzRegressions, SmartsInputsRunCleanly) {
  EXPECT_GT(replaySavedInputs(__FILE__, "smarts_fuzz", readSmartsBytes), 0u);
}

}  // namespace
