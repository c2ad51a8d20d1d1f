// Speed of reading, sanitizing and writing SMILES over the reference molecules on one
// thread. items_per_second is molecules per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "GraphMol/SanitException.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/internal/ReferenceTable.h"
#include "TestSupport/TestData.h"
#include "TzGeneral/TzLog.h"

namespace {

// The SMILES column of molecules.tsv, keeping the rows that read and sanitize.
const std::vector<std::string> &referenceSmiles() {
  // Built on the first call and then shared by the four benchmarks. runOverAll calls this before
  // its timed loop, so loading and filtering are not measured.
  static const std::vector<std::string> smiles = [] {
    const Vorlan::TestData::ReferenceTable table =
        Vorlan::TestData::readReferenceTable(Vorlan::TestSupport::testDataPath("reference/molecules.tsv"));
    const int column = table.column("smiles");
    std::vector<std::string> res;
    // An empty list is the signal for a missing column too; runOverAll turns it into a skipped
    // benchmark.
    if (column < 0) return res;
    tzErrorLog->disable();
    tzWarningLog->disable();
    for (const auto &row : table.rows) {
      try {
        // A syntax error gives null and a sanitization error throws; either way the row is
        // dropped. That is what lets runOverAll dereference its molecule without a check.
        if (Vorlan::SmilesToMol(row[column])) res.push_back(row[column]);
      } catch (const Vorlan::MolSanitizeException &) {
      }
    }
    return res;
  }();
  return smiles;
}

void runOverAll(benchmark::State &state, bool sanitize, bool write, bool canonical) {
  const std::vector<std::string> &smiles = referenceSmiles();
  if (smiles.empty()) {
    // Returning before the state loop is needed here, as SkipWithError does not leave the function
    // by itself.
    state.SkipWithError(Vorlan::TestSupport::missingTestData("reference/molecules.tsv").c_str());
    return;
  }
  Vorlan::SmilesWriteParams params;
  params.canonical = canonical;
  for (auto _ : state) {
    for (const std::string &smi : smiles) {
      std::unique_ptr<Vorlan::RWMol> mol = Vorlan::SmilesToMol(smi, 0, sanitize);
      if (write) benchmark::DoNotOptimize(Vorlan::MolToSmiles(*mol, params));
      benchmark::DoNotOptimize(mol);
    }
  }
  // One iteration reads the whole list, so the item count is iterations times molecules, which
  // keeps the rate per molecule.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(smiles.size()));
  state.counters["molecules"] = static_cast<double>(smiles.size());
}

// The flags are sanitize, write and canonical, in that order. Each benchmark switches on one more
// than the one before, so the difference between neighbours is the cost of that step.
void BM_Parse(benchmark::State &state) { runOverAll(state, false, false, false); }
void BM_ParseSanitize(benchmark::State &state) { runOverAll(state, true, false, false); }
void BM_ParseSanitizeWriteInputOrder(benchmark::State &state) {
  runOverAll(state, true, true, false);
}
void BM_ParseSanitizeWriteCanonical(benchmark::State &state) {
  runOverAll(state, true, true, true);
}

BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSanitize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSanitizeWriteInputOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSanitizeWriteCanonical)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
