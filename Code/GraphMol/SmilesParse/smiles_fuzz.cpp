// libFuzzer target: arbitrary bytes through the SMILES reader, sanitization and writer.
// Build with -DVORLAN_FUZZ=ON and clang; scripts/fuzz.sh seeds and runs it.
#include <cstddef>
#include <cstdint>

#include "GraphMol/SmilesParse/internal/SmilesFuzzTarget.h"
#include "TzGeneral/TzLog.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // Every rejected input would log a line; the fuzzer only cares about faults.
  tzErrorLog->disable();
  tzWarningLog->disable();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Vorlan::FuzzTargets::readSmilesBytes({reinterpret_cast<const char *>(data), size});
  return 0;
}
