// What the tautomer key costs: molecules per second over the reference molecules (read and
// sanitized beforehand), and the time of the slowest ones: BM_KeyPerMolecule times each
// molecule's cleanup and key alone and reports the median, the 99th percentile and the
// maximum in microseconds, and names the slowest. The whole vorlan tautomer-key process is timed outside.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>

#include "GraphMol/VavUduviredoda/TautomerKey.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "TestSupport/BenchmarkSupport.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;

namespace {

const std::vector<TestSupport::ReferenceMolecule> &reference() {
  static const auto mols = TestSupport::readReferenceMolecules();
  return mols;
}

const std::vector<const RWMol *> &molecules() {
  static const auto mols = [] {
    std::vector<const RWMol *> out;
    for (const auto &r : reference()) out.push_back(r.mol.get());
    return out;
  }();
  return mols;
}

void BM_KeyReferenceMolecules(benchmark::State &state) {
  TestSupport::timeOverMolecules(state, molecules(), [](const RWMol &m) { benchmark::DoNotOptimize(tautomerKey(m)); });
}
BENCHMARK(BM_KeyReferenceMolecules)->Unit(benchmark::kMillisecond);

void BM_KeyPerMolecule(benchmark::State &state) {
  const auto &mols = molecules();
  if (mols.empty()) {
    state.SkipWithError(TestSupport::missingTestData("reference/molecules.tsv").c_str());
    return;
  }
  std::ostringstream quiet;
  tzWarningLog->setTee(&quiet);
  std::vector<double> micros;
  std::size_t slowest = 0;
  for (auto _ : state) {
    micros.clear();
    for (const RWMol *m : mols) {
      const auto start = std::chrono::steady_clock::now();
      RWMol mol(*m);
      try {
        cleanupInPlace(mol);
        benchmark::DoNotOptimize(tautomerKey(mol));
      } catch (const std::exception &) {
      }
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
      if (micros.back() > micros[slowest]) slowest = micros.size() - 1;
    }
  }
  state.SetLabel("slowest: " + reference()[slowest].set + " row " + reference()[slowest].row);
  tzWarningLog->clearTee();
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["max_us"] = micros.back();
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(mols.size()));
}
BENCHMARK(BM_KeyPerMolecule)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
