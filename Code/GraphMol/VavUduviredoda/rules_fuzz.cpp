// libFuzzer target: arbitrary bytes as the rule text loaders and the JSON update.
#include "GraphMol/VavUduviredoda/internal/FuzzTargets.h"
#include "TestSupport/FuzzMain.h"

VORLAN_FUZZ_TARGET(Vorlan::FuzzTargets::readRuleText)
