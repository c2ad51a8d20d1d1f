// libFuzzer target: arbitrary bytes as a JSON parameter document, then every standardizer built from it.
#include "GraphMol/VavUduviredoda/internal/FuzzTargets.h"
#include "TestSupport/FuzzMain.h"

VORLAN_FUZZ_TARGET(Vorlan::FuzzTargets::buildFromParams)
