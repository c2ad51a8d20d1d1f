// Matching speed: the 61 fragment patterns and both sides of the 33 acid-base pairs
// (127 queries) against already parsed reference molecules, counting unique matches; and
// the tautomer rules and scoring groups searched near a few atoms of each molecule, as the
// tautomer run searches around each change. The items/s figure is molecules per second on
// one thread.
#include <benchmark/benchmark.h>

#include <span>

#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/Substruct/SubstructMatch.h"
#include "GraphMol/Substruct/internal/reference_smiles.h"
#include "GraphMol/Substruct/internal/rule_patterns.h"
#include "TestSupport/TestData.h"

namespace {

using namespace Vorlan;

struct Data {
  std::vector<std::unique_ptr<RWMol>> mols;
  std::vector<std::unique_ptr<RWMol>> queries;
  std::vector<std::unique_ptr<RWMol>> tautomerQueries;  // rules and scoring groups
};

const Data &data() {
  static const Data d = [] {
    Data out;
    for (const auto &list : {std::span<const std::string_view>(RulePatterns::kFragmentPatterns),
                             std::span<const std::string_view>(RulePatterns::kAcidBasePatterns)}) {
      for (std::string_view s : list) out.queries.push_back(SmartsToMol(std::string(s)));
    }
    for (const auto &list : {std::span<const std::string_view>(RulePatterns::kTautomerPatterns),
                             std::span<const std::string_view>(RulePatterns::kScoringPatterns)}) {
      for (std::string_view s : list) out.tautomerQueries.push_back(SmartsToMol(std::string(s)));
    }
    for (const std::string &smi : RulePatterns::referenceSmiles(TestSupport::testDataPath("reference/molecules.tsv"))) {
      try {
        if (auto m = SmilesToMol(smi)) out.mols.push_back(std::move(m));
      } catch (const std::exception &) {
        // unreadable or unsanitizable records are not part of the benchmark
      }
    }
    return out;
  }();
  return d;
}

// One iteration is a pass over every molecule, so the figure is the data set's average.
template <class Fn>
void passes(benchmark::State &state, Fn countMatches) {
  const Data &d = data();
  if (d.mols.empty()) {
    state.SkipWithError(TestSupport::missingTestData("reference/molecules.tsv").c_str());
    return;
  }
  size_t total = 0;
  for (auto _ : state) {
    for (const auto &mol : d.mols) {
      for (const auto &q : d.queries) total += countMatches(*mol, *q);
    }
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * d.mols.size()));
  state.counters["molecules"] = static_cast<double>(d.mols.size());
  state.counters["queries"] = static_cast<double>(d.queries.size());
}

void BM_RulePatternsCount(benchmark::State &state) {
  passes(state, [](const ROMol &m, const ROMol &q) { return SubstructMatchCount(m, q); });
}
BENCHMARK(BM_RulePatternsCount)->Unit(benchmark::kMillisecond)->MinTime(5.0);

void BM_RulePatternsMatchLists(benchmark::State &state) {
  passes(state, [](const ROMol &m, const ROMol &q) { return SubstructMatch(m, q).size(); });
}
BENCHMARK(BM_RulePatternsMatchLists)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// Three sets of two bonded atoms per molecule, each searched with every rule and group in
// turn; most of these searches find nothing, so their fixed cost is what is measured.
void BM_TautomerQueriesNearAtoms(benchmark::State &state) {
  const Data &d = data();
  if (d.mols.empty()) {
    state.SkipWithError(TestSupport::missingTestData("reference/molecules.tsv").c_str());
    return;
  }
  size_t total = 0;
  std::vector<unsigned int> touching;
  for (auto _ : state) {
    for (const auto &mol : d.mols) {
      for (unsigned int part = 0; part < 3; ++part) {
        const Atom *a = mol->getAtomWithIdx(mol->getNumAtoms() * part / 3);
        touching.assign(1, a->getIdx());
        if (a->getDegree() > 0) touching.push_back(mol->atomAdjacency(a->getIdx())[0].atom);
        SubstructMatchParameters params;
        params.maxMatches = 0;
        params.touchingAtoms = &touching;
        for (const auto &q : d.tautomerQueries) total += SubstructMatchCount(*mol, *q, params);
      }
    }
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * d.mols.size()));
}
BENCHMARK(BM_TautomerQueriesNearAtoms)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
