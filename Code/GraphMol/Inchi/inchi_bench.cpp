// Speed of MolToInchi over the first 2000 reference molecules, standard and with the
// FixedH RecMet SNon options. items_per_second is molecules per second.
#include <benchmark/benchmark.h>

#include "GraphMol/Inchi/inchi.h"
#include "TestSupport/BenchmarkSupport.h"
#include "TestSupport/ReferenceMolecules.h"

using namespace Vorlan;

namespace {

const std::vector<std::unique_ptr<RWMol>> &referenceMols() {
  static const std::vector<std::unique_ptr<RWMol>> mols = TestSupport::referenceMols({.limit = 2000});
  return mols;
}

void inchiOver(benchmark::State &state, const char *options) {
  TestSupport::timeOverMolecules(state, referenceMols(), [&](const RWMol &m) {
    ExtraInchiReturnValues rv;
    benchmark::DoNotOptimize(MolToInchi(m, rv, options));
  });
}

void BM_MolToInchiStandard(benchmark::State &state) { inchiOver(state, nullptr); }
void BM_MolToInchiFixedH(benchmark::State &state) { inchiOver(state, "FixedH RecMet SNon"); }

BENCHMARK(BM_MolToInchiStandard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MolToInchiFixedH)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
