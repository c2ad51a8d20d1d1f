//! What the SMARTS fuzzer does with one input, shared with the test that replays its saved
//! inputs: read the bytes as SMARTS; a query that reads must write SMARTS that reads back
//! to the same text.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TestSupport/FuzzCheck.h"

namespace Vorlan::FuzzTargets {

inline void readSmartsBytes(std::string_view bytes) {
  std::unique_ptr<RWMol> query = SmartsToMol(std::string(bytes));
  if (!query) return;
  const std::string once = MolToSmarts(*query);
  std::unique_ptr<RWMol> again = SmartsToMol(once);
  check(again != nullptr, "written SMARTS does not read back: " + once);
  check(MolToSmarts(*again) == once, "written SMARTS changes when read and written again: " + once);
}

}  // namespace Vorlan::FuzzTargets
