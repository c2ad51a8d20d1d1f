// vorlan canonical-tautomer: the canonical tautomer of each record (after cleanup), scored
// with the default scores, as canonical SMILES.
#include <memory>
#include <string>

#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TautomerOptions.h"

namespace VorlanCli {

namespace {

class CanonicalTautomerCommand : public TautomerSubcommand {
 public:
  const char *name() const override { return "canonical-tautomer"; }
  const char *summary() const override {
    return "The canonical tautomer of the cleaned record (best score, ties to the smallest SMILES), "
           "as canonical SMILES";
  }
  std::string run(const std::string &smiles) override {
    namespace vs = Vorlan::VavUduviredoda;
    std::unique_ptr<Vorlan::RWMol> mol = d_options.moleculeOf(smiles);
    RecordEnumeration enumeration(d_options);
    vs::TautomerEnumeratorStatus status = vs::TautomerEnumeratorStatus::Completed;
    const std::unique_ptr<Vorlan::ROMol> taut(
        enumeration.enumerator().canonicalize(*mol, vs::TautomerScoringFunctions::scoreAll, &status));
    enumeration.finish(status);
    return Vorlan::MolToSmiles(*taut);
  }
};

}  // namespace

std::unique_ptr<Subcommand> makeCanonicalTautomerCommand() {
  return std::make_unique<CanonicalTautomerCommand>();
}

}  // namespace VorlanCli
