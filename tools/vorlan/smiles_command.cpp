// vorlan smiles: parse, sanitize and write each record's SMILES.
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "Subcommand.h"

namespace VorlanCli {

namespace {

// Reads each record's molecule and writes it back as SMILES with no step in between. structure()
// supplies the molecule, and text() replaces the way it is written so that the two flags take
// effect.
class SmilesCommand : public StructureSubcommand {
 public:
  const char *name() const override { return "smiles"; }
  const char *summary() const override {
    return "Parse, sanitize and write SMILES (canonical unless --no-canonical)";
  }
  void addOptions(CLI::App &cmd) override {
    cmd.add_flag("--no-canonical", d_keepOrder, "Keep the input atom order");
    cmd.add_flag("--kekule", d_kekule, "Write the Kekule form instead of aromatic symbols");
  }
  std::unique_ptr<Vorlan::RWMol> structure(const RecordInput &record) override { return record.molecule(); }
  std::string text(const Vorlan::ROMol &mol) const override {
    Vorlan::SmilesWriteParams params;
    // The flag is negative, so the default false gives canonical output and --no-canonical keeps
    // the input order.
    params.canonical = !d_keepOrder;
    // Independent of the atom order, so both flags can be combined.
    params.doKekule = d_kekule;
    return Vorlan::MolToSmiles(mol, params);
  }

 private:
  bool d_keepOrder = false;
  bool d_kekule = false;
};

}  // namespace

std::unique_ptr<Subcommand> makeSmilesCommand() { return std::make_unique<SmilesCommand>(); }

}  // namespace VorlanCli
