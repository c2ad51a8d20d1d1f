// Speed of stereo perception over the reference molecules that carry stereo (chiral tags or
// bond directions), on one thread. Each pass works on the same molecules with force on, so
// the CIP ranking and all perception run every time. items_per_second is molecules per second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;

namespace {

std::vector<std::unique_ptr<RWMol>> readMolecules(bool stereoOnly) {
  std::vector<std::unique_ptr<RWMol>> out;
  std::ifstream in(VORLAN_SHARED_DATA "/reference/molecules.tsv");
  std::ostringstream quiet;
  tzErrorLog->setTee(&quiet);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("set\t", 0) == 0) continue;
    auto a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
    if (c == std::string::npos) continue;
    std::string smi = line.substr(b + 1, c - b - 1);
    if (stereoOnly && smi.find_first_of("@/\\") == std::string::npos) continue;
    try {
      if (auto m = SmilesToMol(smi)) out.push_back(std::move(m));
    } catch (const MolSanitizeException &) {
    }
  }
  tzErrorLog->setTee(nullptr);
  return out;
}

void assignOver(benchmark::State &state, const std::vector<std::unique_ptr<RWMol>> &mols) {
  if (mols.empty()) {
    state.SkipWithError("no reference molecules at " VORLAN_SHARED_DATA);
    return;
  }
  for (auto _ : state) {
    for (const auto &m : mols) MolOps::assignStereochemistry(*m, true, true);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(mols.size()));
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
  for (auto _ : state) {
    for (const auto &m : mols) MolOps::setDoubleBondNeighborDirections(*m);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(mols.size()));
}

BENCHMARK(BM_AssignStereochemistryStereoMolecules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignStereochemistryAllMolecules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetDoubleBondNeighborDirections)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
