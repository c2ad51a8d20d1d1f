// vorlan largest-fragment: each record cleaned, then reduced to its largest fragment.
#include <optional>

#include "GraphMol/VavUduviredoda/Fragment.h"
#include "StepCommand.h"

namespace VorlanCli {

namespace {

// Reduces each molecule to one fragment with a chooser built once from the cleanup parameters and
// three flags. prepareStep() merges the flags into a copy of the parameters and builds the
// chooser; applyStep() then uses it unchanged on molecule after molecule, so it must not run
// before prepareStep().
class LargestFragmentCommand : public StepCommand {
 public:
  const char *name() const override { return "largest-fragment"; }
  const char *summary() const override {
    return "Cleanup, then the largest fragment: most atoms (hydrogens included), then the "
           "largest weight, then the smallest canonical SMILES";
  }

 private:
  void addStepOptions(CLI::App &cmd) override {
    cmd.add_flag("--prefer-organic", d_preferOrganic,
                 "A fragment with carbon beats any fragment without");
    cmd.add_flag("--no-atom-count", d_noAtomCount, "Compare weights only, not atom counts");
    cmd.add_flag("--heavy-atoms-only", d_heavyOnly,
                 "Leave hydrogens out of the atom counts and weights");
  }
  void prepareStep(const Vorlan::VavUduviredoda::CleanupParameters &params) override {
    // The caller's parameters are const, so the flags are merged into a copy.
    Vorlan::VavUduviredoda::CleanupParameters p = params;
    p.preferOrganic = p.preferOrganic || d_preferOrganic;
    // A flag can only switch the atom count off: true with --no-atom-count gives false, and false
    // in the parameters stays false without the flag.
    p.chooserUseAtomCount = p.chooserUseAtomCount && !d_noAtomCount;
    p.chooserCountHeavyAtomsOnly = p.chooserCountHeavyAtomsOnly || d_heavyOnly;
    // The chooser is built last, once the three settings are final.
    d_chooser.emplace(p);
  }
  void applyStep(Vorlan::RWMol &mol) const override { d_chooser->chooseInPlace(mol); }

  bool d_preferOrganic = false;
  bool d_noAtomCount = false;
  bool d_heavyOnly = false;
  std::optional<Vorlan::VavUduviredoda::LargestFragmentChooser> d_chooser;
};

}  // namespace

std::unique_ptr<Subcommand> makeLargestFragmentCommand() {
  return std::make_unique<LargestFragmentCommand>();
}

}  // namespace VorlanCli
