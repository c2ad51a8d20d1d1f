//! Google Benchmark helpers for the programs that time work over the reference molecules.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>

#include "TestSupport/TestData.h"

namespace Vorlan::TestSupport {

//! Runs fn(*mol) over every molecule of `mols` (a container of molecule pointers) once per
//! iteration, so that items_per_second is molecules per second; skipped when there are none.
template <class Mols, class Fn>
void timeOverMolecules(benchmark::State &state, const Mols &mols, Fn &&fn) {
  if (mols.empty()) {
    state.SkipWithError(missingTestData("reference/molecules.tsv").c_str());
    return;
  }
  for (auto _ : state) {
    for (const auto &m : mols) fn(*m);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(mols.size()));
}

}  // namespace Vorlan::TestSupport
