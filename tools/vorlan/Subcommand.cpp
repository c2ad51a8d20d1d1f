#include "Subcommand.h"

#include "GraphMol/SmilesParse/SmilesParse.h"
#include "TzGeneral/TzLog.h"

namespace VorlanCli {

std::unique_ptr<Vorlan::RWMol> molFromRecord(const std::string &smiles, bool sanitize) {
  Vorlan::SmilesParserParams params;
  params.sanitize = sanitize;
  params.removeHs = sanitize;
  return Vorlan::SmilesToMolOrThrow(smiles, params);
}

const std::string &recordInfoLog() {
  static const std::string none;
  const TzLog::ScopedCapture *capture = tzInfoLog->capture();
  return capture ? capture->text() : none;
}

}  // namespace VorlanCli
