// What cleanup costs per molecule over the reference molecules, as a whole and step by
// step: each step runs on copies of molecules that went through the steps before it.
#include <benchmark/benchmark.h>

#include <functional>

#include "GraphMol/MolOps.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "TestSupport/BenchmarkSupport.h"
#include "TestSupport/ReferenceMolecules.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;

namespace {

using Step = std::function<void(RWMol &)>;

const std::vector<std::unique_ptr<RWMol>> &unsanitized() {
  static const auto mols = TestSupport::referenceMols({.sanitize = false});
  return mols;
}

// The reference molecules after the first `stepsDone` steps of cleanup.
std::vector<std::unique_ptr<RWMol>> after(const std::vector<Step> &steps, std::size_t stepsDone) {
  std::vector<std::unique_ptr<RWMol>> out;
  for (const auto &m : unsanitized()) {
    auto copy = std::make_unique<RWMol>(*m);
    try {
      for (std::size_t i = 0; i < stepsDone; ++i) steps[i](*copy);
    } catch (const std::exception &) {
      continue;
    }
    out.push_back(std::move(copy));
  }
  return out;
}

const std::vector<Step> &cleanupSteps() {
  static const MetalDisconnector md;
  static const Normalizer normalizer;
  static const Reionizer reionizer;
  static const std::vector<Step> steps = {
      [](RWMol &m) { MolOps::removeHs(m, false, false, true); },
      [](RWMol &m) { md.disconnect(m); },
      [](RWMol &m) { normalizer.normalizeInPlace(m); },
      [](RWMol &m) { reionizer.reionizeInPlace(m); },
      [](RWMol &m) { MolOps::assignStereochemistry(m, true, true, false); },
  };
  return steps;
}

void BM_CleanupInPlace(benchmark::State &state) {
  TestSupport::timeOverMolecules(state, unsanitized(), [](const RWMol &m) {
    RWMol copy(m);
    try {
      cleanupInPlace(copy);
    } catch (const std::exception &) {
    }
  });
}
BENCHMARK(BM_CleanupInPlace)->Unit(benchmark::kMillisecond);

// One step, with its standardizer built once; the copy of each molecule is included.
void BM_CleanupStep(benchmark::State &state) {
  const auto step = static_cast<std::size_t>(state.range(0));
  const auto mols = after(cleanupSteps(), step);
  TestSupport::timeOverMolecules(state, mols, [&](const RWMol &m) {
    RWMol copy(m);
    try {
      cleanupSteps()[step](copy);
    } catch (const std::exception &) {
    }
  });
}
BENCHMARK(BM_CleanupStep)->DenseRange(0, 4)->ArgName("step")->Unit(benchmark::kMillisecond);

// The copy alone, to subtract from the steps above.
void BM_CopyMolecule(benchmark::State &state) {
  const auto mols = after(cleanupSteps(), 1);
  TestSupport::timeOverMolecules(state, mols, [](const RWMol &m) {
    RWMol copy(m);
    benchmark::DoNotOptimize(copy.getNumAtoms());
  });
}
BENCHMARK(BM_CopyMolecule)->Unit(benchmark::kMillisecond);

// What building the standardizers costs each cleanupInPlace call.
void BM_BuildStandardizers(benchmark::State &state) {
  for (auto _ : state) {
    MetalDisconnector md;
    auto n = normalizerFromParams(defaultCleanupParameters);
    auto r = reionizerFromParams(defaultCleanupParameters);
    benchmark::DoNotOptimize(n.get());
    benchmark::DoNotOptimize(r.get());
  }
}
BENCHMARK(BM_BuildStandardizers);

// One short SMILES through standardizeSmiles: the fixed cost of a call (parsing, building
// the standardizers, writing), against which callers' per-call overheads are measured.
void BM_StandardizeShortSmiles(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(standardizeSmiles("CCO"));
}
BENCHMARK(BM_StandardizeShortSmiles);

template <class Standardizer>
void BM_Build(benchmark::State &state) {
  for (auto _ : state) {
    Standardizer s;
    benchmark::DoNotOptimize(&s);
  }
}
BENCHMARK(BM_Build<MetalDisconnector>);
BENCHMARK(BM_Build<Normalizer>);
BENCHMARK(BM_Build<Reionizer>);

}  // namespace

BENCHMARK_MAIN();
