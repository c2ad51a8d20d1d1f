//! What the SMILES fuzzer does with one input, shared with the test that replays the
//! saved crash inputs: read the bytes as SMILES with sanitization and write what was
//! read. Sanitization failures are expected answers and are caught; anything else that
//! escapes is a fault.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "GraphMol/SanitException.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"

namespace Vorlan::FuzzTargets {

inline void readSmilesBytes(std::string_view bytes) {
  const std::string text(bytes);
  std::unique_ptr<RWMol> mol;
  try {
    mol = SmilesToMol(text);
  } catch (const MolSanitizeException &) {
    return;
  }
  if (!mol) return;
  MolToSmiles(*mol);
  SmilesWriteParams inputOrder;
  inputOrder.canonical = false;
  MolToSmiles(*mol, inputOrder);
}

}  // namespace Vorlan::FuzzTargets
