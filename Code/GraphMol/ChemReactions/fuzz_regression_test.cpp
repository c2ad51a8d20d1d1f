// Replays every input the reaction and pickle fuzzers once failed on (fuzz_regressions/).
#include <gtest/gtest.h>

#include "GraphMol/ChemReactions/internal/ReactionFuzzTargets.h"
#include "TestSupport/FuzzReplay.h"

namespace {

using namespace Vorlan::FuzzTargets;

TEST(FuzzRegressions, ReactionInputsRunCleanly) {
  EXPECT_GT(replaySavedInputs(__FILE__, "reaction_fuzz", runReactionSmarts), 0u);
}

TEST(FuzzRegressions, PickleInputsRunCleanly) {
  EXPECT_GT(replaySavedInputs(__FILE__, "pickle_fuzz", readPickleBytes), 0u);
}

}  // namespace
