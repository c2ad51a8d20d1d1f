// The uncharger, the fragment remover and the largest fragment chooser over the sanitized
// reference molecules, one thread: items_per_second is molecules per second. Each runs on
// fresh copies (made outside the timing) of all molecules (/0), or only of those it acts
// on (/1): charged molecules for the uncharger, several fragments for the other two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "GraphMol/MolOps.h"
#include "GraphMol/VavUduviredoda/Charge.h"
#include "GraphMol/VavUduviredoda/Fragment.h"
#include "TestSupport/ReferenceMolecules.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;

namespace {

const std::vector<std::unique_ptr<RWMol>> &molecules() {
  static const auto mols = TestSupport::referenceMols();
  return mols;
}

bool charged(const ROMol &mol) {
  return std::any_of(mol.atoms().begin(), mol.atoms().end(),
                     [](const Atom *a) { return a->getFormalCharge() != 0; });
}

bool severalFragments(const ROMol &mol) {
  std::vector<int> mapping;
  return MolOps::getMolFrags(mol, mapping) > 1;
}

template <class Fn>
void timeInPlace(benchmark::State &state, bool (*actsOn)(const ROMol &), Fn fn) {
  std::vector<const RWMol *> input;
  for (const auto &m : molecules()) {
    if (state.range(0) == 0 || actsOn(*m)) input.push_back(m.get());
  }
  if (input.empty()) {
    state.SkipWithError(TestSupport::missingTestData("reference/molecules.tsv").c_str());
    return;
  }
  std::vector<RWMol> work;
  for (auto _ : state) {
    state.PauseTiming();
    work.clear();
    for (const RWMol *m : input) work.emplace_back(*m);
    state.ResumeTiming();
    for (RWMol &m : work) fn(m);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}

void BM_UnchargeInPlace(benchmark::State &state) {
  const Uncharger uncharger;
  timeInPlace(state, charged, [&](RWMol &m) { uncharger.unchargeInPlace(m); });
}

void BM_RemoveInPlace(benchmark::State &state) {
  const FragmentRemover remover;
  timeInPlace(state, severalFragments, [&](RWMol &m) { remover.removeInPlace(m); });
}

void BM_ChooseInPlace(benchmark::State &state) {
  const LargestFragmentChooser chooser;
  timeInPlace(state, severalFragments, [&](RWMol &m) { chooser.chooseInPlace(m); });
}

}  // namespace

BENCHMARK(BM_UnchargeInPlace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveInPlace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooseInPlace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
