// vorlan uncharge: each record cleaned, then neutralized as far as proton changes allow.
#include <optional>

#include "GraphMol/VavUduviredoda/Charge.h"
#include "StepCommand.h"

namespace VorlanCli {

namespace {

// The work is split in two: prepareStep() builds the uncharger from the parsed flags, and
// applyStep() only reads it, which is why it can be const. d_uncharger is empty until
// prepareStep() has run, so that call must come before the first applyStep().
class UnchargeCommand : public StepCommand {
 public:
  const char *name() const override { return "uncharge"; }
  const char *summary() const override {
    return "Cleanup, then the uncharger: anions gain and cations with hydrogens lose a proton, "
           "as many anions staying ionized as balance cations that cannot be neutralized";
  }

 private:
  void addStepOptions(CLI::App &cmd) override {
    cmd.add_flag("--neutralize-all-anions", d_neutralizeAll,
                 "Neutralize every anion, also those that balance a fixed cation");
    cmd.add_flag("--match-order", d_matchOrder,
                 "Treat anions in match order instead of canonical atom order");
  }
  void prepareStep(const Vorlan::VavUduviredoda::CleanupParameters &params) override {
    // Canonical order needs both doCanonical in the cleanup parameters and no --match-order, so
    // the flag can turn it off but cannot turn it on.
    d_uncharger.emplace(params.doCanonical && !d_matchOrder, d_neutralizeAll);
  }
  void applyStep(Vorlan::RWMol &mol) const override { d_uncharger->unchargeInPlace(mol); }

  bool d_neutralizeAll = false;
  bool d_matchOrder = false;
  std::optional<Vorlan::VavUduviredoda::Uncharger> d_uncharger;
};

}  // namespace

std::unique_ptr<Subcommand> makeUnchargeCommand() { return std::make_unique<UnchargeCommand>(); }

}  // namespace VorlanCli
