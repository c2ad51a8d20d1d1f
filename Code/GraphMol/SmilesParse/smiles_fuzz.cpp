// libFuzzer target: arbitrary bytes through the SMILES reader, sanitization and writer.
// Build with -DVORLAN_FUZZ=ON and clang; scripts/fuzz.sh seeds and runs it.
#include "GraphMol/SmilesParse/internal/SmilesFuzzTarget.h"
#include "TestSupport/FuzzMain.h"

VORLAN_FUZZ_TARGET(Vorlan::FuzzTargets::readSmilesBytes)
