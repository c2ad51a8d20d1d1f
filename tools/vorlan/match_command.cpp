// vorlan match: substructure search of one SMARTS pattern in each record.
#include <string>

#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/Substruct/SubstructMatch.h"
#include "Subcommand.h"

namespace VorlanCli {

namespace {

// Counts or lists the matches of one SMARTS pattern in each molecule. prepare() parses the pattern
// and fills the search parameters once, and run() reuses both for each record, so prepare() has to
// come first.
class MatchCommand : public Subcommand {
 public:
  const char *name() const override { return "match"; }
  const char *summary() const override {
    return "Number of unique matches of a SMARTS pattern (--atoms: the matched atom indices)";
  }
  void addOptions(CLI::App &cmd) override {
    cmd.add_option("SMARTS", d_smarts, "The pattern")->required();
    cmd.add_flag("--atoms", d_atoms,
                 "Write the matches instead of their number: molecule atom indices in query atom "
                 "order, joined by ',', matches separated by ';' (empty when none)");
    cmd.add_flag("--all", d_all, "Every match, not one per set of molecule atoms");
    cmd.add_option("--max-matches", d_maxMatches, "Stop after this many matches (0: no limit)")
        ->capture_default_str();
  }
  void prepare() override {
    d_query = Vorlan::SmartsToMol(d_smarts);
    // Thrown as a CLI11 error so that main() exits with a usage error before any record is read.
    if (!d_query) throw CLI::ValidationError("SMARTS", "cannot parse '" + d_smarts + "' (see the message above)");
    // Matches 0,1 and 1,0 cover the same atoms, so they count as one unless --all is given.
    d_params.uniquify = !d_all;
    d_params.maxMatches = d_maxMatches;
  }
  std::string run(const RecordInput &record) override {
    std::unique_ptr<Vorlan::RWMol> mol = record.molecule();
    // The limit also bounds the count: with the default of 1000, a result of 1000 can mean that
    // there are more.
    std::vector<Vorlan::MatchVectType> matches = Vorlan::SubstructMatch(*mol, *d_query, d_params);
    if (!d_atoms) return std::to_string(matches.size());
    std::string out;
    for (const auto &m : matches) {
      if (!out.empty()) out += ';';
      for (std::size_t i = 0; i < m.size(); ++i) {
        if (i) out += ',';
        // Each pair's second member is the molecule atom. Pairs (0,3) (1,4) and then (0,5) (1,4)
        // give "3,4;5,4".
        out += std::to_string(m[i].second);
      }
    }
    return out;
  }

 private:
  std::string d_smarts;
  bool d_atoms = false;
  bool d_all = false;
  unsigned int d_maxMatches = 1000;
  std::unique_ptr<Vorlan::RWMol> d_query;
  Vorlan::SubstructMatchParameters d_params;
};

}  // namespace

std::unique_ptr<Subcommand> makeMatchCommand() { return std::make_unique<MatchCommand>(); }

}  // namespace VorlanCli
