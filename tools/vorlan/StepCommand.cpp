#include "StepCommand.h"

#include "GraphMol/SmilesParse/SmilesWrite.h"

namespace VorlanCli {

void StepCommand::addOptions(CLI::App &cmd) {
  addStepOptions(cmd);
  d_options.addParamsOption(cmd);
  d_options.addCleanupRuleOptions(cmd);
  d_options.addNoCleanupOption(cmd);
  d_options.addExplainOption(cmd);
}

void StepCommand::prepare() {
  if (d_options.cleanup()) {
    d_options.prepareCleanup();
  } else {
    d_options.prepare();
  }
  prepareStep(d_options.params());
}

std::string StepCommand::run(const std::string &smiles) {
  std::unique_ptr<Vorlan::RWMol> mol = d_options.cleanedRecord(smiles);
  applyStep(*mol);
  return Vorlan::MolToSmiles(*mol);
}

}  // namespace VorlanCli
