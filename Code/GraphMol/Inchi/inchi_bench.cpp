// Speed of MolToInchi over the first 2000 reference molecules, standard and with the
// FixedH RecMet SNon options. items_per_second is molecules per second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "GraphMol/Inchi/inchi.h"
#include "GraphMol/SanitException.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;

namespace {

const std::vector<std::unique_ptr<RWMol>> &referenceMols() {
  static const std::vector<std::unique_ptr<RWMol>> mols = [] {
    std::vector<std::unique_ptr<RWMol>> out;
    std::ifstream in(VORLAN_SHARED_DATA "/reference/molecules.tsv");
    std::ostringstream quiet;
    tzErrorLog->setTee(&quiet);
    std::string line;
    while (out.size() < 2000 && std::getline(in, line)) {
      if (line.empty() || line[0] == '#' || line.rfind("set\t", 0) == 0) continue;
      auto a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
      if (c == std::string::npos) continue;
      try {
        if (auto m = SmilesToMol(line.substr(b + 1, c - b - 1))) out.push_back(std::move(m));
      } catch (const MolSanitizeException &) {
      }
    }
    tzErrorLog->setTee(nullptr);
    return out;
  }();
  return mols;
}

void inchiOver(benchmark::State &state, const char *options) {
  const auto &mols = referenceMols();
  if (mols.empty()) {
    state.SkipWithError("no reference molecules at " VORLAN_SHARED_DATA);
    return;
  }
  for (auto _ : state) {
    for (const auto &m : mols) {
      ExtraInchiReturnValues rv;
      benchmark::DoNotOptimize(MolToInchi(*m, rv, options));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(mols.size()));
}

void BM_MolToInchiStandard(benchmark::State &state) { inchiOver(state, nullptr); }
void BM_MolToInchiFixedH(benchmark::State &state) { inchiOver(state, "FixedH RecMet SNon"); }

BENCHMARK(BM_MolToInchiStandard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MolToInchiFixedH)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
