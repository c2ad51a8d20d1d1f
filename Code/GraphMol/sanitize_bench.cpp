// Speed of sanitization and its expensive steps over the reference molecules on one thread.
// Each iteration works on fresh copies of the parsed (unsanitized) molecules, so the copy
// cost is measured alone in BM_CopyOnly. items_per_second is molecules per second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;

namespace {

// The reference molecules that parse and sanitize, kept unsanitized.
const std::vector<std::unique_ptr<RWMol>> &referenceMols() {
  static const std::vector<std::unique_ptr<RWMol>> mols = [] {
    std::vector<std::unique_ptr<RWMol>> out;
    std::ifstream in(VORLAN_SHARED_DATA "/reference/molecules.tsv");
    std::ostringstream quiet;
    tzErrorLog->setTee(&quiet);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#' || line.rfind("set\t", 0) == 0) continue;
      auto a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
      if (c == std::string::npos) continue;
      auto m = SmilesToMol(line.substr(b + 1, c - b - 1), 0, false);
      if (!m) continue;
      RWMol probe(*m);
      try {
        MolOps::sanitizeMol(probe);
      } catch (const MolSanitizeException &) {
        continue;
      }
      out.push_back(std::move(m));
    }
    tzErrorLog->setTee(nullptr);
    return out;
  }();
  return mols;
}

template <class Fn>
void overAll(benchmark::State &state, Fn &&fn) {
  const auto &mols = referenceMols();
  if (mols.empty()) {
    state.SkipWithError("no reference molecules at " VORLAN_SHARED_DATA);
    return;
  }
  for (auto _ : state) {
    for (const auto &m : mols) {
      RWMol copy(*m);
      fn(copy);
      benchmark::DoNotOptimize(copy);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(mols.size()));
}

// Steps that may run again on the same molecule, timed without the copy.
template <class Fn>
void inPlace(benchmark::State &state, Fn &&fn) {
  const auto &mols = referenceMols();
  if (mols.empty()) {
    state.SkipWithError("no reference molecules at " VORLAN_SHARED_DATA);
    return;
  }
  for (auto _ : state)
    for (const auto &m : mols) fn(*m);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(mols.size()));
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
