#include "Subcommand.h"

#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TzGeneral/TzLog.h"

namespace VorlanCli {

std::string StructureSubcommand::text(const Vorlan::ROMol &structure) const {
  return Vorlan::MolToSmiles(structure);
}

const std::string &recordInfoLog() {
  static const std::string none;
  const TzLog::ScopedCapture *capture = tzInfoLog->capture();
  return capture ? capture->text() : none;
}

}  // namespace VorlanCli
