// Speed of sanitization and its expensive steps over the reference molecules on one thread.
// Each iteration works on fresh copies of the parsed (unsanitized) molecules, so the copy
// cost is measured alone in BM_CopyOnly. items_per_second is molecules per second.
#include <benchmark/benchmark.h>

#include "GraphMol/MolOps.h"
#include "TestSupport/BenchmarkSupport.h"
#include "TestSupport/ReferenceMolecules.h"

using namespace Vorlan;

namespace {

// The reference molecules that parse and sanitize, kept unsanitized.
const std::vector<std::unique_ptr<RWMol>> &referenceMols() {
  static const std::vector<std::unique_ptr<RWMol>> mols = [] {
    std::vector<std::unique_ptr<RWMol>> out;
    for (auto &m : TestSupport::referenceMols({.sanitize = false})) {
      RWMol probe(*m);
      try {
        MolOps::sanitizeMol(probe);
      } catch (const MolSanitizeException &) {
        continue;
      }
      out.push_back(std::move(m));
    }
    return out;
  }();
  return mols;
}

template <class Fn>
void overAll(benchmark::State &state, Fn &&fn) {
  TestSupport::timeOverMolecules(state, referenceMols(), [&](const RWMol &m) {
    RWMol copy(m);
    fn(copy);
    benchmark::DoNotOptimize(copy);
  });
}

// Steps that may run again on the same molecule, timed without the copy.
template <class Fn>
void inPlace(benchmark::State &state, Fn &&fn) {
  TestSupport::timeOverMolecules(state, referenceMols(), fn);
}

void BM_SymmetrizeSSSRInPlace(benchmark::State &state) {
  inPlace(state, [](RWMol &m) { MolOps::symmetrizeSSSR(m); });
}
void BM_FindSSSRInPlace(benchmark::State &state) {
  inPlace(state, [](RWMol &m) { MolOps::findSSSR(m); });
}
void BM_CopyOnly(benchmark::State &state) {
  overAll(state, [](RWMol &) {});
}
void BM_SanitizeMol(benchmark::State &state) {
  overAll(state, [](RWMol &m) { MolOps::sanitizeMol(m); });
}
void BM_SymmetrizeSSSR(benchmark::State &state) {
  overAll(state, [](RWMol &m) { MolOps::symmetrizeSSSR(m); });
}
void BM_FastFindRings(benchmark::State &state) {
  overAll(state, [](RWMol &m) { MolOps::fastFindRings(m); });
}
void BM_CleanUpPropertiesRingsKekulize(benchmark::State &state) {
  unsigned int failed = 0;
  overAll(state, [&](RWMol &m) {
    MolOps::sanitizeMol(m, failed,
                        MolOps::SANITIZE_CLEANUP | MolOps::SANITIZE_PROPERTIES |
                            MolOps::SANITIZE_SYMMRINGS | MolOps::SANITIZE_KEKULIZE);
  });
}
void BM_RemoveHsAfterAddHs(benchmark::State &state) {
  overAll(state, [](RWMol &m) {
    MolOps::sanitizeMol(m);
    MolOps::addHs(m);
    MolOps::removeHs(m, false, false, false);
  });
}

BENCHMARK(BM_CopyOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SymmetrizeSSSRInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindSSSRInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SanitizeMol)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SymmetrizeSSSR)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastFindRings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanUpPropertiesRingsKekulize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveHsAfterAddHs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
