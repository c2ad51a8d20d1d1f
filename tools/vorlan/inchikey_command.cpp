// vorlan inchikey: the InChIKey of each record (standard unless --options says otherwise).
#include "GraphMol/Inchi/inchi.h"
#include "Subcommand.h"
#include "TzGeneral/Exceptions.h"

namespace VorlanCli {

namespace {

class InchiKeyCommand : public Subcommand {
 public:
  const char *name() const override { return "inchikey"; }
  const char *summary() const override {
    return "InChIKey of each record: standard unless --options says otherwise";
  }
  void addOptions(CLI::App &cmd) override {
    cmd.add_option("--options", d_options,
                   "InChI library options as it spells them, e.g. \"FixedH RecMet SNon\"");
  }
  std::string run(const std::string &smiles) override {
    std::unique_ptr<Vorlan::RWMol> mol = molFromRecord(smiles);
    Vorlan::ExtraInchiReturnValues rv;
    // Through the InChI text, so that a failure comes with the library's message.
    std::string inchi =
        Vorlan::MolToInchi(*mol, rv, d_options.empty() ? nullptr : d_options.c_str());
    if (inchi.empty()) throw Vorlan::ValueErrorException("InChI failed: " + rv.messagePtr);
    std::string key = Vorlan::InchiToInchiKey(inchi);
    if (key.empty()) throw Vorlan::ValueErrorException("no InChIKey for " + inchi);
    return key;
  }

 private:
  std::string d_options;
};

}  // namespace

std::unique_ptr<Subcommand> makeInchiKeyCommand() { return std::make_unique<InchiKeyCommand>(); }

}  // namespace VorlanCli
