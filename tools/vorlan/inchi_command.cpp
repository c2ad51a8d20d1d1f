// vorlan inchi: the InChI of each record.
#include "InchiCommand.h"

#include "GraphMol/Inchi/inchi.h"

namespace VorlanCli {

// Stores the --options text once at parsing, then turns each record's molecule into an InChI with
// the options that inchiOptions() gives.
void InchiCommand::addOptions(CLI::App &cmd) {
  cmd.add_option("--options", d_options,
                 "InChI library options as it spells them, e.g. \"FixedH RecMet SNon\"");
}

std::string InchiCommand::run(const RecordInput &record) {
  // The temporary molecule lives until the whole call has returned.
  return Vorlan::MolToInchiOrThrow(*record.molecule(), inchiOptions());
}

std::unique_ptr<Subcommand> makeInchiCommand() { return std::make_unique<InchiCommand>(); }

}  // namespace VorlanCli
