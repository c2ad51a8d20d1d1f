// vorlan canonical-tautomer: the canonical tautomer of each record (after cleanup), scored
// with the default scores, as canonical SMILES.
#include <memory>
#include <string>

#include "TautomerOptions.h"

namespace VorlanCli {

namespace {

// Turns each record into its canonical tautomer, edited in place and returned for the base class
// to write. The shared options supply the molecule, a RecordEnumeration built for that one record
// supplies the enumerator, and the status of the run goes back to it through finish() before the
// molecule is returned.
class CanonicalTautomerCommand : public TautomerSubcommandOn<StructureSubcommand> {
 public:
  const char *name() const override { return "canonical-tautomer"; }
  const char *summary() const override {
    return "The canonical tautomer of the cleaned record (best score, ties to the smallest SMILES), "
           "as canonical SMILES";
  }
  std::unique_ptr<Vorlan::RWMol> structure(const RecordInput &record) override {
    namespace vs = Vorlan::VavUduviredoda;
    std::unique_ptr<Vorlan::RWMol> mol = d_options.moleculeOf(record);
    RecordEnumeration enumeration(d_options);
    // Starts at a defined value, because finish() reads it whatever the call below writes.
    vs::TautomerEnumeratorStatus status = vs::TautomerEnumeratorStatus::Completed;
    enumeration.enumerator().canonicalizeInPlace(*mol, vs::TautomerScoringFunctions::scoreAll, &status);
    enumeration.finish(status);
    return mol;
  }
};

}  // namespace

std::unique_ptr<Subcommand> makeCanonicalTautomerCommand() {
  return std::make_unique<CanonicalTautomerCommand>();
}

}  // namespace VorlanCli
