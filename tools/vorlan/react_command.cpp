// vorlan react: runs a one-reactant reaction SMARTS on each record.
#include <set>
#include <string>

#include "GraphMol/ChemReactions/ReactionParser.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "Subcommand.h"

namespace VorlanCli {

namespace {

// Applies a reaction with one reactant template to each molecule and writes the distinct product
// sets as text. prepare() parses and checks the reaction once; run() then feeds it one molecule at
// a time, sanitizes the products and drops sets whose text was already written.
class ReactCommand : public Subcommand {
 public:
  const char *name() const override { return "react"; }
  const char *summary() const override {
    return "Products of a one-reactant reaction SMARTS: one canonical SMILES per distinct product "
           "set (its products joined by '.'), sets separated by a space, in match order";
  }
  void addOptions(CLI::App &cmd) override {
    cmd.add_option("RXN", d_text, "The reaction SMARTS, reactants>>products")->required();
    cmd.add_option("--max-products", d_maxProducts, "Product sets made at most (0: no limit)")
        ->capture_default_str();
  }
  void prepare() override {
    d_rxn = Vorlan::RxnSmartsToChemicalReaction(d_text);
    if (!d_rxn) throw CLI::ValidationError("RXN", "cannot parse '" + d_text + "' (see the message above)");
    // run() passes exactly one reactant, so a reaction with any other number of templates is
    // turned away here.
    if (d_rxn->getNumReactantTemplates() != 1) {
      throw CLI::ValidationError("RXN", "the reaction must have exactly one reactant template");
    }
    try {
      // Done once here, before run() uses the reaction, so that a failure ends as a usage error
      // and not as an error in each record.
      d_rxn->initReactantMatchers();
    } catch (const std::exception &e) {
      throw CLI::ValidationError("RXN", e.what());
    }
  }
  //! Products are sanitized; a product set that does not sanitize is written as
  //! "INVALID(<reason>)" so the other sets of the record still show.
  std::string run(const RecordInput &record) override {
    std::unique_ptr<Vorlan::RWMol> mol = record.molecule();
    // Ownership moves to the shared pointer, so mol is null from here on. The limit applies to the
    // sets made, before repeats are dropped, so fewer may be written.
    auto sets = d_rxn->runReactants({Vorlan::ROMOL_SPTR(mol.release())}, d_maxProducts);
    std::string out;
    std::set<std::string> seen;
    for (const auto &set : sets) {
      std::string text;
      for (const auto &p : set) {
        // Sanitizing changes the molecule, so it works on a copy and leaves the product in the set
        // as it was.
        Vorlan::RWMol product(*p);
        if (!text.empty()) text += '.';
        try {
          Vorlan::MolOps::sanitizeMol(product);
          text += Vorlan::MolToSmiles(product);
        } catch (const std::exception &e) {
          // Only this product's piece is replaced: a set whose second product fails reads like
          // "CCO.INVALID(...)".
          text += std::string("INVALID(") + e.what() + ")";
        }
      }
      // Sets are compared by their whole text with products in order, so "CC.CO" and "CO.CC" count
      // as two.
      if (!seen.insert(text).second) continue;
      if (!out.empty()) out += ' ';
      out += text;
    }
    return out;
  }

 private:
  std::string d_text;
  unsigned int d_maxProducts = 1000;
  std::unique_ptr<Vorlan::ChemicalReaction> d_rxn;
};

}  // namespace

std::unique_ptr<Subcommand> makeReactCommand() { return std::make_unique<ReactCommand>(); }

}  // namespace VorlanCli
