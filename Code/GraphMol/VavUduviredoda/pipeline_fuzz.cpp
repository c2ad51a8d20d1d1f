// libFuzzer target: arbitrary bytes as SMILES through the standardization pipeline.
#include "GraphMol/VavUduviredoda/internal/FuzzTargets.h"
#include "TestSupport/FuzzMain.h"

VORLAN_FUZZ_TARGET(Vorlan::FuzzTargets::runPipeline)
