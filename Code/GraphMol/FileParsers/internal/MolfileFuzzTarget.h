//! What the Molfile fuzzer does with one input, shared with the test that replays its saved
//! inputs: split the bytes into SD records and read each as a Molfile; a molecule that reads
//! must write a Molfile that reads back with the same canonical SMILES.
#pragma once
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "GraphMol/FileParsers/FileParsers.h"
#include "GraphMol/FileParsers/SDFile.h"
#include "GraphMol/SanitException.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TestSupport/FuzzCheck.h"

namespace Vorlan::FuzzTargets {

inline void readMolfileBytes(std::string_view bytes) {
  std::istringstream in{std::string(bytes)};
  SDRecordReader reader(in, 1u << 20);
  SDRecord record;
  for (int n = 0; n < 16 && reader.next(record); ++n) {
    std::unique_ptr<RWMol> mol;
    try {
      mol = SDRecordToMol(record);
    } catch (const ValueErrorException &) {
      continue;
    } catch (const MolSanitizeException &) {
      continue;
    }
    if (!mol) continue;
    const std::string smiles = MolToSmiles(*mol);
    const std::string block = MolToMolBlock(*mol);
    std::unique_ptr<RWMol> again;
    try {
      again = MolBlockToMol(block);
    } catch (const std::exception &e) {
      check(false, std::string("a written Molfile does not read back: ") + e.what() + "\n" + block);
    }
    check(again && MolToSmiles(*again) == smiles, "a written Molfile reads back as another molecule than " + smiles);
  }
}

}  // namespace Vorlan::FuzzTargets
