// libFuzzer target: arbitrary bytes as an SD file, every record read as a Molfile.
#include "GraphMol/FileParsers/internal/MolfileFuzzTarget.h"
#include "TestSupport/FuzzMain.h"

VORLAN_FUZZ_TARGET(Vorlan::FuzzTargets::readMolfileBytes)
