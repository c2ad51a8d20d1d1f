// libFuzzer target: arbitrary bytes through the SMARTS reader and writer.
#include "GraphMol/SmilesParse/internal/SmartsFuzzTarget.h"
#include "TestSupport/FuzzMain.h"

VORLAN_FUZZ_TARGET(Vorlan::FuzzTargets::readSmartsBytes)
