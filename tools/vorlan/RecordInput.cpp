/*
 * Parses the stored record into a new molecule on each call, with the SMILES or the SD parser;
 * hydrogens are removed only when sanitizing.
 */
#include "RecordInput.h"

#include "GraphMol/SmilesParse/SmilesParse.h"

namespace VorlanCli {

std::unique_ptr<Vorlan::RWMol> RecordInput::molecule(bool sanitize) const {
  if (!d_isSd) {
    Vorlan::SmilesParserParams params;
    params.sanitize = sanitize;
    params.removeHs = sanitize;
    return Vorlan::SmilesToMolOrThrow(d_text, params);
  }
  Vorlan::MolFileParserParams params;
  params.sanitize = sanitize;
  params.removeHs = sanitize;
  return Vorlan::SDRecordToMol(d_sd, params);
}

}  // namespace VorlanCli
