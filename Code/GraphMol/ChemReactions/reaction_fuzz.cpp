// libFuzzer target: arbitrary bytes as reaction SMARTS, written, pickled and run on a
// fixed set of molecules.
#include "GraphMol/ChemReactions/internal/ReactionFuzzTargets.h"
#include "TestSupport/FuzzMain.h"

VORLAN_FUZZ_TARGET(Vorlan::FuzzTargets::runReactionSmarts)
