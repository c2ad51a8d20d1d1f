// libFuzzer target: arbitrary bytes as a molecule or reaction pickle.
#include "GraphMol/ChemReactions/internal/ReactionFuzzTargets.h"
#include "TestSupport/FuzzMain.h"

VORLAN_FUZZ_TARGET(Vorlan::FuzzTargets::readPickleBytes)
