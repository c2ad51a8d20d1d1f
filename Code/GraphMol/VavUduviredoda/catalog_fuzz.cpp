// libFuzzer target: arbitrary bytes as the stream form of a catalog entry.
#include "GraphMol/VavUduviredoda/internal/FuzzTargets.h"
#include "TestSupport/FuzzMain.h"

VORLAN_FUZZ_TARGET(Vorlan::FuzzTargets::readCatalogEntry)
