// vorlan tautomers: every tautomer of each record (after cleanup), as canonical SMILES.
#include <string>

#include "TautomerOptions.h"

namespace VorlanCli {

namespace {

// Enumerates the tautomers of each molecule and joins their SMILES with spaces. The enumeration
// object belongs to one record, and its finish() gets the result's status before any text is
// built.
class TautomersCommand : public TautomerSubcommand {
 public:
  const char *name() const override { return "tautomers"; }
  const char *summary() const override {
    return "Every tautomer of the cleaned record, as canonical SMILES separated by spaces, in "
           "ascending byte order";
  }
  std::string run(const RecordInput &record) override {
    std::unique_ptr<Vorlan::RWMol> mol = d_options.moleculeOf(record);
    RecordEnumeration enumeration(d_options);
    const Vorlan::VavUduviredoda::TautomerEnumeratorResult res = enumeration.enumerator().enumerate(*mol);
    enumeration.finish(res.status());
    std::string out;
    // Nothing is sorted here: the output order is the map's own. Only the keys are written, since
    // they already are the SMILES.
    for (const auto &[key, taut] : res.smilesTautomerMap()) {
      if (!out.empty()) out += ' ';
      out += key;
    }
    return out;
  }
};

}  // namespace

std::unique_ptr<Subcommand> makeTautomersCommand() { return std::make_unique<TautomersCommand>(); }

}  // namespace VorlanCli
