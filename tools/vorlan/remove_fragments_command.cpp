// vorlan remove-fragments: each record cleaned, then its salt and solvent fragments removed.
#include <memory>

#include "GraphMol/VavUduviredoda/Fragment.h"
#include "StepCommand.h"

namespace VorlanCli {

namespace {

// Strips fragments that match the salt and solvent patterns from each cleaned molecule.
// prepareStep() builds one remover from the cleanup parameters and the two flags, and applyStep()
// uses that same remover for each molecule, so it needs prepareStep() to have run.
class RemoveFragmentsCommand : public StepCommand {
 public:
  const char *name() const override { return "remove-fragments"; }
  const char *summary() const override {
    return "Cleanup, then removal of the fragments that are salts or solvents by the fragment "
           "patterns; the last fragments stay when one pattern would remove them all";
  }

 private:
  void addStepOptions(CLI::App &cmd) override {
    d_options.addFragmentFileOption(cmd);
    cmd.add_flag("--no-leave-last", d_noLeaveLast,
                 "Remove the last fragments too when one pattern matches them all");
    cmd.add_flag("--skip-if-all-match", d_skipIfAllMatch,
                 "Leave a record unchanged when every fragment matches a pattern");
  }
  //! The patterns are read now, so a file that cannot be read or parsed is a usage error
  //! before any output.
  void prepareStep(const Vorlan::VavUduviredoda::CleanupParameters &params) override {
    try {
      // The flag is negative and the argument positive: without --no-leave-last the remover is
      // told to leave the last fragments.
      d_remover = Vorlan::VavUduviredoda::fragmentRemoverFromParams(params, !d_noLeaveLast,
                                                                    d_skipIfAllMatch);
    } catch (const std::exception &e) {
      // Names the source of the patterns for the message: pattern data in the parameters comes
      // first, then a file, and the built-in patterns when neither is set.
      const std::string source = !params.fragmentData.empty() ? "the fragment patterns of --params"
                                 : params.fragmentFile.empty() ? "the built-in fragment patterns"
                                                               : "'" + params.fragmentFile + "'";
      // Rethrown as a CLI11 error, which main() turns into exit status 2; the original reason
      // follows the source after a colon.
      throw CLI::ValidationError("--fragment-file", source + ": " + e.what());
    }
  }
  // The method is const, but the remover is reached through a pointer and the molecule is changed
  // in place.
  void applyStep(Vorlan::RWMol &mol) const override { d_remover->removeInPlace(mol); }

  bool d_noLeaveLast = false;
  bool d_skipIfAllMatch = false;
  std::unique_ptr<Vorlan::VavUduviredoda::FragmentRemover> d_remover;
};

}  // namespace

std::unique_ptr<Subcommand> makeRemoveFragmentsCommand() {
  return std::make_unique<RemoveFragmentsCommand>();
}

}  // namespace VorlanCli
