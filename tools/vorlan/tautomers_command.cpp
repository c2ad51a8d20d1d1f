// vorlan tautomers: every tautomer of each record (after cleanup), as canonical SMILES.
#include <string>

#include "Subcommand.h"
#include "TautomerOptions.h"

namespace VorlanCli {

namespace {

class TautomersCommand : public Subcommand {
 public:
  const char *name() const override { return "tautomers"; }
  const char *summary() const override {
    return "Every tautomer of the cleaned record, as canonical SMILES separated by spaces, in "
           "ascending byte order";
  }
  void addOptions(CLI::App &cmd) override { d_options.addOptions(cmd); }
  void prepare() override { d_options.prepare(); }
  bool writesStatus() const override { return d_options.writesStatus(); }
  bool capturesInfoLog() const override { return d_options.cleansRecords(); }
  std::string run(const std::string &smiles) override {
    std::unique_ptr<Vorlan::RWMol> mol = d_options.moleculeOf(smiles);
    RecordEnumeration enumeration(d_options);
    const Vorlan::VavUduviredoda::TautomerEnumeratorResult res = enumeration.enumerator().enumerate(*mol);
    enumeration.finish(res.status());
    std::string out;
    for (const auto &[key, taut] : res.smilesTautomerMap()) {
      if (!out.empty()) out += ' ';
      out += key;
    }
    return out;
  }

 private:
  TautomerOptions d_options;
};

}  // namespace

std::unique_ptr<Subcommand> makeTautomersCommand() { return std::make_unique<TautomersCommand>(); }

}  // namespace VorlanCli
