// Speed of canonical ranking and SMILES writing over the reference molecules, and of the
// whole parse + sanitize + canonical SMILES road that `obabel -ismi -ocan` is compared with.
#include <benchmark/benchmark.h>

#include "GraphMol/Canon.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TestSupport/LargeSmiles.h"
#include "TestSupport/ReferenceMolecules.h"

using namespace Vorlan;

namespace {

const std::vector<std::string> &referenceSmiles() {
  static const std::vector<std::string> smiles = TestSupport::referenceSmiles();
  return smiles;
}

const std::vector<std::unique_ptr<RWMol>> &referenceMols() {
  static const std::vector<std::unique_ptr<RWMol>> mols = TestSupport::referenceMols();
  return mols;
}

// One item per iteration, going round `items`: items_per_second is items per second.
template <class Items, class Fn>
void roundRobin(benchmark::State &state, const Items &items, Fn &&fn) {
  if (items.empty()) state.SkipWithError(TestSupport::missingTestData("reference/molecules.tsv").c_str());
  std::size_t i = 0;
  for (auto _ : state) {
    if (items.empty()) break;
    fn(items[i]);
    if (++i == items.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RankMolAtoms(benchmark::State &state) {
  std::vector<unsigned int> ranks;
  roundRobin(state, referenceMols(), [&](const std::unique_ptr<RWMol> &m) {
    Canon::rankMolAtoms(*m, ranks);
    benchmark::DoNotOptimize(ranks.data());
  });
}
BENCHMARK(BM_RankMolAtoms);

void writeAll(benchmark::State &state, const SmilesWriteParams &params) {
  roundRobin(state, referenceMols(), [&](const std::unique_ptr<RWMol> &m) {
    std::string s = MolToSmiles(*m, params);
    benchmark::DoNotOptimize(s.data());
  });
}

void BM_CanonicalSmiles(benchmark::State &state) { writeAll(state, {}); }
BENCHMARK(BM_CanonicalSmiles);

void BM_InputOrderSmiles(benchmark::State &state) {
  SmilesWriteParams p;
  p.canonical = false;
  writeAll(state, p);
}
BENCHMARK(BM_InputOrderSmiles);

// The same molecule over and over, as in tautomer enumeration (warm caches).
void BM_CanonicalSmilesOneMolecule(benchmark::State &state) {
  auto m = SmilesToMol("CC(C)Cc1ccc(cc1)[C@@H](C)C(=O)N[C@@H](Cc1c[nH]c2ccccc12)C(=O)O/C=C/c1ccccc1");
  if (!m) {
    state.SkipWithError("reference SMILES does not parse");
    return;
  }
  for (auto _ : state) {
    std::string s = MolToSmiles(*m);
    benchmark::DoNotOptimize(s.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CanonicalSmilesOneMolecule);

// Parsing and sanitizing alone: what the road below costs without the writer.
void BM_ParseSanitize(benchmark::State &state) {
  roundRobin(state, referenceSmiles(), [](const std::string &smiles) {
    try {
      auto m = SmilesToMol(smiles);
      benchmark::DoNotOptimize(m.get());
    } catch (const std::exception &) {
    }
  });
}
BENCHMARK(BM_ParseSanitize);

// The whole road per molecule: parse, sanitize, assign stereo, write canonical SMILES.
void BM_ParseSanitizeCanonical(benchmark::State &state) {
  roundRobin(state, referenceSmiles(), [](const std::string &smiles) {
    try {
      if (auto m = SmilesToMol(smiles)) {
        std::string s = MolToSmiles(*m);
        benchmark::DoNotOptimize(s.data());
      }
    } catch (const std::exception &) {
    }
  });
}
BENCHMARK(BM_ParseSanitizeCanonical);

using TestSupport::ladderOfRings;
using TestSupport::repeat;

// Large symmetric graphs, where ranking must stay near n log n: the canonical SMILES of one
// molecule per iteration (ranking and writing), and the ranking alone.
void largeGraph(benchmark::State &state, const std::string &smiles, bool rankOnly) {
  auto m = SmilesToMol(smiles);
  if (!m) {
    state.SkipWithError("does not parse");
    return;
  }
  std::vector<unsigned int> ranks;
  for (auto _ : state) {
    if (rankOnly) {
      Canon::rankMolAtoms(*m, ranks);
      benchmark::DoNotOptimize(ranks.data());
    } else {
      std::string s = MolToSmiles(*m);
      benchmark::DoNotOptimize(s.data());
    }
  }
  state.counters["atoms"] = m->getNumAtoms();
}
BENCHMARK_CAPTURE(largeGraph, chain40000, repeat("C", 40000), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeGraph, chain400000, repeat("C", 400000), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeGraph, ladder1000rings, ladderOfRings(1000), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeGraph, branches1000deep, repeat("C(", 1000) + "C" + repeat(")", 1000), false)
    ->Unit(benchmark::kMillisecond);
// Many alike fragments: ties are broken fragment by fragment.
BENCHMARK_CAPTURE(largeGraph, ethanol2000, "CCO" + repeat(".CCO", 1999), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeGraph, ethanol10000, "CCO" + repeat(".CCO", 9999), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeGraph, sodiumAcetate1001, "CC(=O)[O-].[Na+]" + repeat(".CC(=O)[O-].[Na+]", 1000), false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeGraph, sodiumAcetate10000, "CC(=O)[O-].[Na+]" + repeat(".CC(=O)[O-].[Na+]", 9999), false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeGraph, star1000arms, "[Fe]" + repeat("(CCO)", 999) + "CCO", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeGraph, star10000arms, "[Fe]" + repeat("(CCO)", 9999) + "CCO", false)
    ->Unit(benchmark::kMillisecond);
// The walk queues all arms of the centre at once: this must stay linear in the arms.
BENCHMARK_CAPTURE(largeGraph, star40000arms, "[Fe]" + repeat("(CCO)", 39999) + "CCO", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeGraph, ethanol10000RankOnly, "CCO" + repeat(".CCO", 9999), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeGraph, chain40000RankOnly, repeat("C", 40000), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeGraph, chain400000RankOnly, repeat("C", 400000), true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
