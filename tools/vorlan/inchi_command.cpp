// vorlan inchi: the InChI of each record.
#include "InchiCommand.h"

#include "GraphMol/Inchi/inchi.h"
#include "TzGeneral/Exceptions.h"

namespace VorlanCli {

void InchiCommand::addOptions(CLI::App &cmd) {
  cmd.add_option("--options", d_options,
                 "InChI library options as it spells them, e.g. \"FixedH RecMet SNon\"");
}

std::string InchiCommand::run(const RecordInput &record) {
  std::unique_ptr<Vorlan::RWMol> mol = record.molecule();
  Vorlan::ExtraInchiReturnValues rv;
  std::string inchi =
      Vorlan::MolToInchi(*mol, rv, d_options.empty() ? nullptr : d_options.c_str());
  if (inchi.empty()) throw Vorlan::ValueErrorException("InChI failed: " + rv.messagePtr);
  return inchi;
}

std::unique_ptr<Subcommand> makeInchiCommand() { return std::make_unique<InchiCommand>(); }

}  // namespace VorlanCli
