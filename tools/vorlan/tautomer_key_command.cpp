// vorlan tautomer-key: a key that every tautomer of a record shares (the canonical SMILES
// of one representative structure), after cleanup.
#include "CleanupOptions.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/TautomerKey.h"
#include "Subcommand.h"

namespace VorlanCli {

namespace {

// Computes a tautomer key for each molecule and writes either the key or the structure behind it.
// The cleanup options control how the record is read, which rules are prepared and whether the
// info log is captured; run() only chooses between the two outputs.
class TautomerKeyCommand : public Subcommand {
 public:
  const char *name() const override { return "tautomer-key"; }
  const char *summary() const override {
    return "A key shared by every tautomer of the cleaned record (the canonical SMILES of one "
           "representative tautomer); tautomers of other compounds never share it";
  }
  void addOptions(CLI::App &cmd) override {
    cmd.add_flag("--structure", d_structure,
                 "Write the representative structure with its atoms in input order, not the key");
    d_options.addParamsOption(cmd);
    d_options.addCleanupRuleOptions(cmd);
    d_options.addNoCleanupOption(cmd);
    d_options.addExplainOption(cmd);
  }
  void prepare() override {
    // With cleanup switched off, only the plain preparation runs and prepareCleanup() is not
    // called.
    if (d_options.cleanup()) {
      d_options.prepareCleanup();
    } else {
      d_options.prepare();
    }
  }
  // The log is needed when cleanup runs or an explanation is asked for; with neither, it is not
  // captured.
  bool capturesInfoLog() const override { return d_options.cleanup() || explains(); }
  bool explains() const override { return d_options.explain(); }
  std::string run(const RecordInput &record) override {
    const std::unique_ptr<Vorlan::RWMol> mol = d_options.cleanedRecord(record);
    const Vorlan::VavUduviredoda::TautomerKey key = Vorlan::VavUduviredoda::tautomerKey(*mol);
    // The key is already text, so the default path writes no SMILES of its own.
    if (!d_structure) return key.key;
    Vorlan::SmilesWriteParams params;
    // Canonical writing would reorder the atoms, and --structure promises them in input order.
    params.canonical = false;
    return Vorlan::MolToSmiles(*key.structure, params);
  }

 private:
  CleanupOptions d_options;
  bool d_structure = false;
};

}  // namespace

std::unique_ptr<Subcommand> makeTautomerKeyCommand() { return std::make_unique<TautomerKeyCommand>(); }

}  // namespace VorlanCli
