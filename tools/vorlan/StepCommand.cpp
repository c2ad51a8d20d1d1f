/*
 * Frames a one-step subcommand: options are declared, then prepared once, then each record is
 * cleaned and changed in place by the step.
 */
#include "StepCommand.h"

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
  // The step is built last because it reads the parameters prepared above.
  prepareStep(d_options.params());
}

std::unique_ptr<Vorlan::RWMol> StepCommand::structure(const RecordInput &record) {
  std::unique_ptr<Vorlan::RWMol> mol = d_options.cleanedRecord(record);
  applyStep(*mol);
  return mol;
}

}  // namespace VorlanCli
