// vorlan inchi: the InChI of each record (standard unless --options says otherwise).
#include "GraphMol/Inchi/inchi.h"
#include "Subcommand.h"
#include "TzGeneral/Exceptions.h"

namespace VorlanCli {

namespace {

class InchiCommand : public Subcommand {
 public:
  const char *name() const override { return "inchi"; }
  const char *summary() const override {
    return "InChI of each record: standard InChI unless --options says otherwise";
  }
  void addOptions(CLI::App &cmd) override {
    cmd.add_option("--options", d_options,
                   "InChI library options as it spells them, e.g. \"FixedH RecMet SNon\"");
  }
  std::string run(const std::string &smiles) override {
    std::unique_ptr<Vorlan::RWMol> mol = molFromRecord(smiles);
    Vorlan::ExtraInchiReturnValues rv;
    std::string inchi =
        Vorlan::MolToInchi(*mol, rv, d_options.empty() ? nullptr : d_options.c_str());
    if (inchi.empty()) throw Vorlan::ValueErrorException("InChI failed: " + rv.messagePtr);
    return inchi;
  }

 private:
  std::string d_options;
};

}  // namespace

std::unique_ptr<Subcommand> makeInchiCommand() { return std::make_unique<InchiCommand>(); }

}  // namespace VorlanCli
