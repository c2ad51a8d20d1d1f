// vorlan inchikey: the InChIKey of each record, through its InChI so that a failure
// comes with the InChI library's message.
#include "GraphMol/Inchi/inchi.h"
#include "InchiCommand.h"

namespace VorlanCli {

namespace {

class InchiKeyCommand : public InchiCommand {
 public:
  const char *name() const override { return "inchikey"; }
  const char *summary() const override {
    return "InChIKey of each record: standard unless --options says otherwise";
  }
  std::string run(const RecordInput &record) override {
    return Vorlan::MolToInchiKeyOrThrow(*record.molecule(), inchiOptions());
  }
};

}  // namespace

std::unique_ptr<Subcommand> makeInchiKeyCommand() { return std::make_unique<InchiKeyCommand>(); }

}  // namespace VorlanCli
