// Speed of pickling, unpickling and fragment splitting over the reference molecules.
#include <benchmark/benchmark.h>

#include "GraphMol/MolOps.h"
#include "GraphMol/MolPickler.h"
#include "TestSupport/ReferenceMolecules.h"

using namespace Vorlan;

namespace {

// The reference molecules that parse, read once.
const std::vector<std::unique_ptr<RWMol>> &referenceMols() {
  // A function-local static is filled on the first call, so parsing is paid for once and shared by
  // the three benchmarks. Each of them calls this before its timed loop, which keeps parsing out
  // of the measurements.
  static const std::vector<std::unique_ptr<RWMol>> mols = TestSupport::referenceMols();
  return mols;
}

void BM_PickleReferenceMolecules(benchmark::State &state) {
  const auto &mols = referenceMols();
  std::string buf;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const auto &m : mols) {
      MolPickler::pickleMol(*m, buf);
      bytes += buf.size();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * mols.size()));
  // `bytes` was already summed over the iterations, so it is passed as it stands; the item count
  // covers one iteration's molecules and has to be multiplied.
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_PickleReferenceMolecules)->Unit(benchmark::kMillisecond);

void BM_UnpickleReferenceMolecules(benchmark::State &state) {
  // The pickles are made before the timed loop, so the figure covers decoding together with the
  // construction and destruction of the target molecule, but no pickling.
  std::vector<std::string> pickles;
  for (const auto &m : referenceMols()) {
    pickles.emplace_back();
    MolPickler::pickleMol(*m, pickles.back());
  }
  for (auto _ : state) {
    for (const auto &p : pickles) {
      ROMol m;
      MolPickler::molFromPickle(p, m);
      benchmark::DoNotOptimize(m.getNumAtoms());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pickles.size()));
}
BENCHMARK(BM_UnpickleReferenceMolecules)->Unit(benchmark::kMillisecond);

void BM_FragmentReferenceMolecules(benchmark::State &state) {
  const auto &mols = referenceMols();
  for (auto _ : state) {
    for (const auto &m : mols) benchmark::DoNotOptimize(MolOps::getMolFrags(*m, false).size());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * mols.size()));
}
BENCHMARK(BM_FragmentReferenceMolecules)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
