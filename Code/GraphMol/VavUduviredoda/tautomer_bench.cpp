// What tautomer enumeration and the canonical tautomer cost per molecule: over a fixed
// sample of the reference molecules (every 10th, sanitized), and over small classic cases.
// The whole-file figures of the vorlan canonical-tautomer process are timed outside.
#include <benchmark/benchmark.h>

#include <sstream>

#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/VavUduviredoda/Tautomer.h"
#include "TestSupport/BenchmarkSupport.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;

namespace {

const std::vector<std::unique_ptr<RWMol>> &sample() {
  static const auto mols = [] {
    std::vector<std::unique_ptr<RWMol>> all = TestSupport::referenceMols(), out;
    for (std::size_t i = 0; i < all.size(); i += 10) out.push_back(std::move(all[i]));
    return out;
  }();
  return mols;
}

// Limit warnings would flood the output.
struct QuietWarnings {
  std::ostringstream sink;
  QuietWarnings() { tzWarningLog->setTee(&sink); }
  ~QuietWarnings() { tzWarningLog->clearTee(); }
};

void BM_EnumerateReferenceSample(benchmark::State &state) {
  QuietWarnings quiet;
  const TautomerEnumerator te;
  TestSupport::timeOverMolecules(state, sample(), [&](const RWMol &m) { benchmark::DoNotOptimize(te.enumerate(m)); });
}
BENCHMARK(BM_EnumerateReferenceSample)->Unit(benchmark::kMillisecond);

void BM_CanonicalizeReferenceSample(benchmark::State &state) {
  QuietWarnings quiet;
  const TautomerEnumerator te;
  TestSupport::timeOverMolecules(state, sample(), [&](const RWMol &m) {
    std::unique_ptr<ROMol> c(te.canonicalize(m));
    benchmark::DoNotOptimize(c);
  });
}
BENCHMARK(BM_CanonicalizeReferenceSample)->Unit(benchmark::kMillisecond);

void BM_CanonicalizeSmall(benchmark::State &state) {
  static const char *const smiles[] = {"CC(C)=O", "Oc1ccccn1", "Nc1nc2[nH]cnc2c(=O)[nH]1", "CC(=O)CC(C)=O",
                                       "O=C1CC(=O)NC(=O)N1"};
  std::vector<std::unique_ptr<RWMol>> mols;
  for (const char *s : smiles) mols.push_back(SmilesToMol(s));
  const TautomerEnumerator te;
  TestSupport::timeOverMolecules(state, mols, [&](const RWMol &m) {
    std::unique_ptr<ROMol> c(te.canonicalize(m));
    benchmark::DoNotOptimize(c);
  });
}
BENCHMARK(BM_CanonicalizeSmall);

void BM_ScoreAllSample(benchmark::State &state) {
  TestSupport::timeOverMolecules(state, sample(), [](const RWMol &m) {
    benchmark::DoNotOptimize(TautomerScoringFunctions::scoreAll(m));
  });
}
BENCHMARK(BM_ScoreAllSample)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
