// Speed of Molfile reading and writing: the reference molecules written without coordinates
// and read back, and the records of the Open Babel drawings beside the tests (wedges, 2D
// double bonds) read.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "GraphMol/FileParsers/SDFile.h"
#include "TestSupport/BenchmarkSupport.h"
#include "TestSupport/ReferenceMolecules.h"

using namespace Vorlan;

namespace {

// Google Benchmark may call a benchmark function several times while it settles the iteration
// count, so the list sits in a function-local static, built on the first call and reused after
// that.
const std::vector<std::unique_ptr<RWMol>> &referenceMols() {
  static const std::vector<std::unique_ptr<RWMol>> mols = TestSupport::referenceMols();
  return mols;
}

// Held through unique_ptr like the molecules and records, so that the same timing helper takes all
// three lists.
struct Block {
  std::string text;
};

const std::vector<std::unique_ptr<Block>> &referenceBlocks() {
  static const std::vector<std::unique_ptr<Block>> blocks = [] {
    std::vector<std::unique_ptr<Block>> out;
    for (const auto &m : referenceMols()) out.push_back(std::make_unique<Block>(Block{MolToMolBlock(*m)}));
    return out;
  }();
  return blocks;
}

const std::vector<std::unique_ptr<SDRecord>> &drawnRecords() {
  static const std::vector<std::unique_ptr<SDRecord>> records = [] {
    std::vector<std::unique_ptr<SDRecord>> out;
    // Found from the path of this source file as compiled, not from the working directory.
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "test_data" / "obabel-2d.sdf");
    SDRecordReader reader(in);
    // Each pass needs a fresh record, because the body moves the last one into the list and leaves
    // `rec` null.
    for (auto rec = std::make_unique<SDRecord>(); reader.next(*rec); rec = std::make_unique<SDRecord>()) {
      out.push_back(std::move(rec));
    }
    return out;
  }();
  return records;
}

void BM_WriteMolBlock(benchmark::State &state) {
  TestSupport::timeOverMolecules(state, referenceMols(), [](const RWMol &m) {
    std::string block = MolToMolBlock(m);
    benchmark::DoNotOptimize(block.data());
  });
}
BENCHMARK(BM_WriteMolBlock)->Unit(benchmark::kMillisecond);

// The blocks are written while the argument is evaluated, before the helper runs, so the lambda
// covers only parsing and freeing the molecule.
void BM_ReadMolBlock(benchmark::State &state) {
  TestSupport::timeOverMolecules(state, referenceBlocks(), [](const Block &b) {
    auto m = MolBlockToMol(b.text);
    benchmark::DoNotOptimize(m.get());
  });
}
BENCHMARK(BM_ReadMolBlock)->Unit(benchmark::kMillisecond);

// Splitting the file into records is likewise done beforehand.
void BM_ReadDrawnSDRecord(benchmark::State &state) {
  TestSupport::timeOverMolecules(state, drawnRecords(), [](const SDRecord &r) {
    auto m = SDRecordToMol(r);
    benchmark::DoNotOptimize(m.get());
  });
}
BENCHMARK(BM_ReadDrawnSDRecord)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
