// vorlan formula: Hill formula with the net charge of each record.
#include "GraphMol/MolFormula.h"
#include "Subcommand.h"

namespace VorlanCli {

namespace {

class FormulaCommand : public Subcommand {
 public:
  const char *name() const override { return "formula"; }
  const char *summary() const override {
    return "Hill formula with the net charge appended (C2H3O2-, C6H16N2+2)";
  }
  std::string run(const RecordInput &record) override {
    std::unique_ptr<Vorlan::RWMol> mol = record.molecule();
    return Vorlan::MolOps::calcHillFormula(*mol, true);
  }
};

}  // namespace

std::unique_ptr<Subcommand> makeFormulaCommand() { return std::make_unique<FormulaCommand>(); }

}  // namespace VorlanCli
