// Speed of stereo perception over the reference molecules that carry stereo (chiral tags or
// bond directions), on one thread. Each pass works on the same molecules with force on, so
// the CIP ranking and all perception run every time. items_per_second is molecules per second.
#include <benchmark/benchmark.h>

#include "GraphMol/MolOps.h"
#include "TestSupport/BenchmarkSupport.h"
#include "TestSupport/ReferenceMolecules.h"

using namespace Vorlan;

namespace {

std::vector<std::unique_ptr<RWMol>> readMolecules(bool stereoOnly) {
  return TestSupport::referenceMols({.keep = stereoOnly ? TestSupport::hasStereoMarks : nullptr});
}

void assignOver(benchmark::State &state, const std::vector<std::unique_ptr<RWMol>> &mols) {
  TestSupport::timeOverMolecules(state, mols, [](RWMol &m) { MolOps::assignStereochemistry(m, true, true); });
}

void BM_AssignStereochemistryStereoMolecules(benchmark::State &state) {
  static const auto mols = readMolecules(true);
  assignOver(state, mols);
}

// Every molecule, most of which have no stereo and take the quick path.
void BM_AssignStereochemistryAllMolecules(benchmark::State &state) {
  static const auto mols = readMolecules(false);
  assignOver(state, mols);
}

void BM_SetDoubleBondNeighborDirections(benchmark::State &state) {
  static const auto mols = readMolecules(true);
  TestSupport::timeOverMolecules(state, mols, [](RWMol &m) { MolOps::setDoubleBondNeighborDirections(m); });
}

BENCHMARK(BM_AssignStereochemistryStereoMolecules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignStereochemistryAllMolecules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetDoubleBondNeighborDirections)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
