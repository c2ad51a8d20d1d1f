// vorlan standardize: the cleanup of each record (hydrogen removal, metal disconnection,
// normalization, reionization, stereo), written as canonical SMILES.
#include "CleanupOptions.h"
#include "Subcommand.h"

namespace VorlanCli {

namespace {

class StandardizeCommand : public StructureSubcommand {
 public:
  const char *name() const override { return "standardize"; }
  const char *summary() const override {
    return "Cleanup (explicit H removed, metals disconnected, groups normalized, charges moved "
           "to the strongest acids, stereo recomputed), as canonical SMILES";
  }
  void addOptions(CLI::App &cmd) override {
    d_options.addParamsOption(cmd);
    d_options.addCleanupRuleOptions(cmd);
    d_options.addExplainOption(cmd);
  }
  void prepare() override { d_options.prepareCleanup(); }
  bool capturesInfoLog() const override { return true; }
  bool explains() const override { return d_options.explain(); }
  //! The record is read without sanitization, as standardizeSmiles reads it: cleanup
  //! sanitizes when it removes the hydrogens.
  std::unique_ptr<Vorlan::RWMol> structure(const RecordInput &record) override {
    return d_options.cleanedRecord(record);
  }

 private:
  CleanupOptions d_options;
};

}  // namespace

std::unique_ptr<Subcommand> makeStandardizeCommand() { return std::make_unique<StandardizeCommand>(); }

}  // namespace VorlanCli
