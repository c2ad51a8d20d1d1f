#include "RecordInput.h"

#include "GraphMol/SmilesParse/SmilesParse.h"
#include "TzGeneral/Exceptions.h"

namespace VorlanCli {

namespace {

std::unique_ptr<Vorlan::RWMol> molFromSmiles(const std::string &smiles, bool sanitize) {
  // The diagnostic comes back through the parameters, not the shared error log, so that
  // records parsed on several threads never see each other's messages.
  std::string diagnostic;
  Vorlan::SmilesParserParams params;
  params.diagnostic = &diagnostic;
  params.sanitize = sanitize;
  params.removeHs = sanitize;
  std::unique_ptr<Vorlan::RWMol> mol = Vorlan::SmilesToMol(smiles, params);
  if (!mol) {
    // The diagnostic's first line says what and where; the caret line under it is of
    // no use in a one-line message.
    diagnostic = diagnostic.substr(0, diagnostic.find('\n'));
    if (diagnostic.empty()) diagnostic = "SMILES Parse Error: syntax error for input: '" + smiles + "'";
    throw Vorlan::ValueErrorException(diagnostic);
  }
  return mol;
}

}  // namespace

std::unique_ptr<Vorlan::RWMol> RecordInput::molecule(bool sanitize) const {
  if (!d_isSd) return molFromSmiles(d_text, sanitize);
  Vorlan::MolFileParserParams params;
  params.sanitize = sanitize;
  params.removeHs = sanitize;
  return Vorlan::SDRecordToMol(d_sd, params);
}

}  // namespace VorlanCli
