// Speed of canonical ranking and SMILES writing over the reference molecules, and of the
// whole parse + sanitize + canonical SMILES road that `obabel -ismi -ocan` is compared with.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "GraphMol/Canon.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"

using namespace Vorlan;

namespace {

const std::vector<std::string> &referenceSmiles() {
  static const std::vector<std::string> smiles = [] {
    std::vector<std::string> out;
    std::ifstream in(VORLAN_SHARED_DATA "/reference/molecules.tsv");
    std::string line;
    int col = -1;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> f;
      std::stringstream ss(line);
      std::string x;
      while (std::getline(ss, x, '\t')) f.push_back(x);
      if (col < 0) {
        for (std::size_t i = 0; i < f.size(); ++i) {
          if (f[i] == "smiles") col = static_cast<int>(i);
        }
        continue;
      }
      if (static_cast<int>(f.size()) > col) out.push_back(f[col]);
    }
    return out;
  }();
  return smiles;
}

const std::vector<std::unique_ptr<RWMol>> &referenceMols() {
  static const std::vector<std::unique_ptr<RWMol>> mols = [] {
    std::vector<std::unique_ptr<RWMol>> out;
    for (const std::string &s : referenceSmiles()) {
      try {
        if (auto m = SmilesToMol(s)) out.push_back(std::move(m));
      } catch (const std::exception &) {
      }
    }
    return out;
  }();
  return mols;
}

void skipWithoutData(benchmark::State &state, std::size_t n) {
  if (n == 0) state.SkipWithError("no reference molecules");
}

void BM_RankMolAtoms(benchmark::State &state) {
  const auto &mols = referenceMols();
  skipWithoutData(state, mols.size());
  std::vector<unsigned int> ranks;
  std::size_t i = 0;
  for (auto _ : state) {
    if (mols.empty()) break;
    Canon::rankMolAtoms(*mols[i], ranks);
    benchmark::DoNotOptimize(ranks.data());
    if (++i == mols.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RankMolAtoms);

void writeAll(benchmark::State &state, const SmilesWriteParams &params) {
  const auto &mols = referenceMols();
  skipWithoutData(state, mols.size());
  std::size_t i = 0;
  for (auto _ : state) {
    if (mols.empty()) break;
    std::string s = MolToSmiles(*mols[i], params);
    benchmark::DoNotOptimize(s.data());
    if (++i == mols.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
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
  const auto &smiles = referenceSmiles();
  skipWithoutData(state, smiles.size());
  std::size_t i = 0;
  for (auto _ : state) {
    if (smiles.empty()) break;
    try {
      auto m = SmilesToMol(smiles[i]);
      benchmark::DoNotOptimize(m.get());
    } catch (const std::exception &) {
    }
    if (++i == smiles.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseSanitize);

// The whole road per molecule: parse, sanitize, assign stereo, write canonical SMILES.
void BM_ParseSanitizeCanonical(benchmark::State &state) {
  const auto &smiles = referenceSmiles();
  skipWithoutData(state, smiles.size());
  std::size_t i = 0;
  for (auto _ : state) {
    if (smiles.empty()) break;
    try {
      if (auto m = SmilesToMol(smiles[i])) {
        std::string s = MolToSmiles(*m);
        benchmark::DoNotOptimize(s.data());
      }
    } catch (const std::exception &) {
    }
    if (++i == smiles.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseSanitizeCanonical);

}  // namespace

BENCHMARK_MAIN();
