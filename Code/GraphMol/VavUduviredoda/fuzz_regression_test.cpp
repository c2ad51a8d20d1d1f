// Replays every input the standardizer's fuzzers once failed on (fuzz_regressions/).
#include <gtest/gtest.h>

#include "GraphMol/VavUduviredoda/internal/FuzzTargets.h"
#include "TestSupport/FuzzReplay.h"

namespace {

using namespace Vorlan::FuzzTargets;

// EXPECT rather than ASSERT lets the later targets run after one fails. A result of zero is a
// failure too, so a target that replayed nothing cannot pass unnoticed.
TEST(FuzzRegressions, SavedInputsRunCleanly) {
  EXPECT_GT(replaySavedInputs(__FILE__, "rules_fuzz", readRuleText), 0u);
  EXPECT_GT(replaySavedInputs(__FILE__, "params_fuzz", buildFromParams), 0u);
  EXPECT_GT(replaySavedInputs(__FILE__, "catalog_fuzz", readCatalogEntry), 0u);
  EXPECT_GT(replaySavedInputs(__FILE__, "pipeline_fuzz", runPipeline), 0u);
}

}  // namespace
