// What tautomer enumeration and the canonical tautomer cost per molecule: over a fixed
// sample of the reference molecules (every 10th, sanitized), and over small classic cases.
// BM_CanonicalPerMolecule times each reference molecule's cleanup and canonical tautomer
// without a time budget, as vorlan canonical-tautomer --time-budget-ms 0 does, and reports
// the median, the 99th percentile and the maximum in milliseconds, and names the ten
// slowest. The whole-file figures of the vorlan canonical-tautomer process are timed outside.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <sstream>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/Tautomer.h"
#include "TestSupport/BenchmarkSupport.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;

namespace {

// The sample is built on the first call and then shared. It is passed as an argument to the timing
// helper, so loading is done before the helper starts. Taking indices 0, 10, 20 and so on gives 3
// molecules out of 25; the rest are freed when the builder returns.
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
  // The log holds a pointer to sink, so the object must outlive the logging. The destructor
  // detaches the tee in its body, which runs before the member stream is destroyed.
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
  // The caller owns the returned molecule, so the timed body includes freeing it.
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

// This scores the sample molecules as they are, without enumerating, to show the share of scoring
// by itself.
void BM_ScoreAllSample(benchmark::State &state) {
  TestSupport::timeOverMolecules(state, sample(), [](const RWMol &m) {
    benchmark::DoNotOptimize(TautomerScoringFunctions::scoreAll(m));
  });
}
BENCHMARK(BM_ScoreAllSample)->Unit(benchmark::kMillisecond);

void BM_CanonicalPerMolecule(benchmark::State &state) {
  static const auto reference = TestSupport::readReferenceMolecules();
  // This return also protects the statistics below, which index into the sorted times and need at
  // least one.
  if (reference.empty()) {
    state.SkipWithError(TestSupport::missingTestData("reference/molecules.tsv").c_str());
    return;
  }
  QuietWarnings quiet;
  const TautomerEnumerator te;
  // One slot per reference entry keeps times and molecules in step. Entries without a molecule
  // stay at 0.0 and are part of the figures.
  std::vector<double> millis(reference.size(), 0.0);
  for (auto _ : state) {
    for (std::size_t i = 0; i < reference.size(); ++i) {
      if (!reference[i].mol) continue;
      const auto start = std::chrono::steady_clock::now();
      // Each run works on its own copy because the steps change the molecule. The copy is made
      // after the clock starts, so its cost is counted.
      RWMol mol(*reference[i].mol);
      try {
        cleanupInPlace(mol);
        MolOps::sanitizeMol(mol);
        te.canonicalizeInPlace(mol);
      } catch (const std::exception &) {
      }
      millis[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
  }
  std::vector<std::size_t> order(millis.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Indices are sorted instead of times, so each time can be traced back to its molecule for the
  // label.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return millis[a] > millis[b]; });
  std::ostringstream label;
  label << "slowest:";
  for (std::size_t k = 0; k < 10 && k < order.size(); ++k) {
    const auto &r = reference[order[k]];
    // The cast cuts off the fraction, so 12.9 is shown as 12ms.
    label << " " << r.set << "-" << r.row << " " << static_cast<long>(millis[order[k]]) << "ms";
  }
  state.SetLabel(label.str());
  std::vector<double> sorted = millis;
  std::sort(sorted.begin(), sorted.end());
  // The positions use whole-number division. With 200 entries the median is at index 100, the
  // upper of the two middle values, and the 99th percentile at 198. Both stay below the size for
  // any list that is not empty.
  state.counters["median_ms"] = sorted[sorted.size() / 2];
  state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
  state.counters["max_ms"] = sorted.back();
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(reference.size()));
}
// A single iteration is fixed because one pass already times every molecule; a second would
// overwrite the stored times.
BENCHMARK(BM_CanonicalPerMolecule)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
