// vorlan validate: the validation messages of each record.

#include "GraphMol/PeriodicTable.h"
#include "GraphMol/QueryAtom.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/VavUduviredoda/Validate.h"
#include "Subcommand.h"

namespace VorlanCli {

namespace {

namespace vs = Vorlan::VavUduviredoda;

// The atoms of a comma-separated list: element symbols (any atom of that element,
// aromatic or not) or bracket SMARTS atoms ("[Cl,Br]", "[N+]").
std::vector<std::shared_ptr<Vorlan::Atom>> atomList(const std::string &text, const char *option) {
  // Items are separated by commas outside brackets.
  std::vector<std::string> items(1);
  // Counts open brackets, so that a comma inside them stays in its item: C,[Cl,Br],N gives C,
  // [Cl,Br] and N. The list starts with one empty item, so a trailing comma leaves an empty last
  // item, which is refused below.
  int depth = 0;
  for (char c : text) {
    depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    if (c == ',' && depth == 0) {
      items.emplace_back();
    } else {
      items.back() += c;
    }
  }
  std::vector<std::shared_ptr<Vorlan::Atom>> atoms;
  for (const std::string &item : items) {
    if (item.empty() || item.front() != '[') {
      const int z = item.empty() ? -1 : Vorlan::PeriodicTable::getTable()->getAtomicNumber(item);
      // An empty item was given -1 without a lookup, so it ends here together with unknown
      // symbols.
      if (z <= 0) throw CLI::ValidationError(option, "'" + item + "' is not an element symbol");
      atoms.push_back(std::make_shared<Vorlan::Atom>(static_cast<unsigned int>(z)));
      continue;
    }
    std::unique_ptr<Vorlan::RWMol> q = Vorlan::SmartsToMol(item);
    // Text that does not parse and a pattern of several atoms, such as [C][O], give the same usage
    // error.
    if (!q || q->getNumAtoms() != 1) throw CLI::ValidationError(option, "'" + item + "' is not one SMARTS atom");
    // The list gets a copy with its own ownership, because q and its atoms are destroyed at the
    // end of this iteration.
    atoms.emplace_back(q->getAtomWithIdx(0)->copy().release());
  }
  return atoms;
}

// The lists arrive as text, prepare() turns them into checks once, and run() applies those checks
// to one record after another. A bad list therefore throws in prepare(), before that object's
// run() needs it.
class ValidateCommand : public Subcommand {
 public:
  const char *name() const override { return "validate"; }
  const char *summary() const override {
    return "Validation messages (no atoms, fragments present, net charge, isotopes; optionally "
           "valence and atom lists), in order, joined by ' | '; empty when there are none";
  }
  void addOptions(CLI::App &cmd) override {
    cmd.add_flag("--valence", d_valence,
                 "Read without sanitization and check valences first: a bad valence is a message, not an error");
    cmd.add_option("--allowed", d_allowedText, "Atoms allowed, e.g. C,N,O,[#1]: others are reported");
    cmd.add_option("--disallowed", d_disallowedText, "Atoms reported when present, e.g. Cl,Br,I");
  }
  void prepare() override {
    // An empty list adds no check at all. The allowed list goes in first, so its messages precede
    // those of the disallowed list.
    if (!d_allowedText.empty()) d_checks.push_back(std::make_unique<vs::AllowedAtomsValidation>(atomList(d_allowedText, "--allowed")));
    if (!d_disallowedText.empty())
      d_checks.push_back(std::make_unique<vs::DisallowedAtomsValidation>(atomList(d_disallowedText, "--disallowed")));
  }
  //! Without --valence the record is read and sanitized as validateSmiles reads it.
  std::string run(const RecordInput &record) override {
    std::unique_ptr<Vorlan::RWMol> mol = record.molecule(!d_valence);
    std::vector<vs::ValidationErrorInfo> messages;
    auto add = [&](const vs::ValidationMethod &check) {
      for (auto &m : check.validate(*mol, true)) messages.push_back(std::move(m));
    };
    if (d_valence) {
      add(vs::VorlanValidation());
      // This must come after the valence check and before the others, which work on the same
      // molecule. The false argument lets an atom with a bad valence pass, so the record still
      // gets its remaining messages.
      mol->updatePropertyCache(false);
    }
    add(vs::QuarnValidation());
    for (const auto &check : d_checks) add(*check);
    std::string out;
    // The separator goes before a message only when out already has text, so a single message
    // stands alone.
    for (const auto &m : messages) out += (out.empty() ? "" : " | ") + std::string(m.what());
    return out;
  }

 private:
  bool d_valence = false;
  std::string d_allowedText, d_disallowedText;
  std::vector<std::unique_ptr<vs::ValidationMethod>> d_checks;
};

}  // namespace

std::unique_ptr<Subcommand> makeValidateCommand() { return std::make_unique<ValidateCommand>(); }

}  // namespace VorlanCli
