// Properties of the tautomer key over real molecules: every Tautobase pair that is one
// compound gets one key (and why the others do not); over the reference molecules no key
// is shared by rows whose standard InChI formula (protons of its /p layer counted) or
// skeleton (connection layer) differ, the
// representative keeps the formula and net charge, and random atom orders and the Kekulé
// drawings they write give one key.
//
// The false-merge check covers the whole reference file (it reads the reference InChIs, so
// it takes a few seconds); the atom-order check takes every 10th row in CI, and
// VORLAN_SAMPLE_STRIDE=1 checks every row.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <mutex>
#include <numeric>
#include <random>
#include <sstream>

#include "GraphMol/MolFormula.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/TautomerKey.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "TestSupport/Parallel.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using Vorlan::TestSupport::Failures;

namespace {

// The key of a SMILES read with sanitization, or "" when it does not read.
std::string keyOf(const std::string &smiles) {
  std::unique_ptr<RWMol> mol = TestSupport::readableMolecule(smiles);
  return mol ? tautomerKey(*mol).key : std::string();
}

// The key of a SMILES as vorlan tautomer-key makes it: read, cleaned, keyed; "" when it
// fails.
std::string cleanedKeyOf(const std::string &smiles) {
  try {
    std::unique_ptr<RWMol> mol = SmilesToMol(smiles, 0, false);
    if (!mol) return {};
    cleanupInPlace(*mol);
    return tautomerKey(*mol).key;
  } catch (const std::exception &) {
    return {};
  }
}

std::string withoutStereo(const std::string &key) {
  auto mol = SmilesToMol(key);
  MolOps::removeStereochemistry(*mol);
  return MolToSmiles(*mol);
}

// The element counts of a standard InChI's formula layer ("2C2H3O2.Ca": repeated components
// counted), with the protons of its /p layer added to the hydrogens: the standard InChI
// moves protons off charged structures, so tautomers of a cation can differ in the formula
// layer alone. Then its connection layer.
std::string formulaAndSkeleton(const std::string &inchi) {
  std::stringstream ss(inchi);
  std::string part, formula, connections;
  int protons = 0;
  std::getline(ss, part, '/');
  std::getline(ss, formula, '/');
  while (std::getline(ss, part, '/')) {
    if (part.empty()) continue;
    if (part[0] == 'c' && connections.empty()) connections = part;
    if (part[0] == 'p') protons = std::stoi(part.substr(1));
  }
  std::map<std::string, long> counts;
  std::stringstream components(formula);
  for (std::string comp; std::getline(components, comp, '.');) {
    std::size_t i = 0;
    long times = 0;
    while (i < comp.size() && std::isdigit(static_cast<unsigned char>(comp[i]))) times = times * 10 + (comp[i++] - '0');
    if (times == 0) times = 1;
    while (i < comp.size()) {
      std::string element(1, comp[i++]);
      while (i < comp.size() && std::islower(static_cast<unsigned char>(comp[i]))) element += comp[i++];
      long n = 0;
      while (i < comp.size() && std::isdigit(static_cast<unsigned char>(comp[i]))) n = n * 10 + (comp[i++] - '0');
      counts[element] += times * (n ? n : 1);
    }
  }
  counts["H"] += protons;
  std::string out;
  for (const auto &[element, n] : counts)
    if (n) out += element + std::to_string(n);
  return out + "/" + connections;
}

class QuietLogs {
 public:
  QuietLogs() {
    tzErrorLog->setTee(&d_sink);
    tzWarningLog->setTee(&d_sink);
  }
  ~QuietLogs() {
    tzWarningLog->clearTee();
    tzErrorLog->clearTee();
  }

 private:
  std::ostringstream d_sink;
};

}  // namespace

// Both sides of each measured pair, cleaned first as the tool does (the cleanup turns
// zwitterion drawings such as [O-]c1cc[nH+]cc1 into neutral ones).
TEST(TautomerKeyProperties, TautobasePairs) {
  VORLAN_REQUIRE_TEST_DATA("raw/tautobase_pairs.tsv");
  const auto pairs = TestSupport::tautobasePairs();
  QuietLogs quiet;
  std::map<std::string, std::size_t> classes;
  Failures apart;
  std::mutex mutex;
  TestSupport::parallelFor(pairs.size(), [&](std::size_t i) {
    const std::string a = cleanedKeyOf(pairs[i].first), b = cleanedKeyOf(pairs[i].second);
    const char *cls = a.empty() || b.empty()              ? "a side fails (read or cleanup)"
                      : a == b                            ? "one key"
                      : withoutStereo(a) == withoutStereo(b) ? "stereo only"
                                                          : "apart";
    if (std::string(cls) == "apart") apart.add(i, pairs[i].first + "\t" + pairs[i].second + "\t" + a + "\t" + b);
    std::lock_guard<std::mutex> lock(mutex);
    ++classes[cls];
  });
  std::cout << pairs.size() << " Tautobase pairs\n";
  for (const auto &[cls, n] : classes) std::cout << "  " << cls << ": " << n << "\n";
  std::cout << "pairs kept apart:\n" << apart.report();
  EXPECT_GE(100.0 * static_cast<double>(classes["one key"]) / static_cast<double>(pairs.size()), 98.5);
}

TEST(TautomerKeyProperties, ReferenceMoleculesNeverMergeOtherCompounds) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const TestData::ReferenceTable table = TestSupport::referenceMoleculeTable();
  const int smiCol = table.column("smiles"), inchiCol = table.column("inchi_std");
  ASSERT_TRUE(smiCol >= 0 && inchiCol >= 0);
  QuietLogs quiet;
  std::vector<std::string> keys(table.rows.size());
  Failures formulaChanged, errors;
  TestSupport::parallelFor(table.rows.size(), [&](std::size_t i) {
    std::unique_ptr<RWMol> mol = TestSupport::readableMolecule(table.rows[i][smiCol]);
    if (!mol) return;
    try {
      const TautomerKey key = tautomerKey(*mol);
      keys[i] = key.key;
      if (MolOps::calcHillFormula(*key.structure, true) != MolOps::calcHillFormula(*mol, true))
        formulaChanged.add(i, table.rows[i][smiCol] + "\t" + key.key);
    } catch (const std::exception &e) {
      errors.add(i, table.rows[i][smiCol] + "\t" + e.what());
    }
  });
  std::map<std::string, std::pair<std::string, std::size_t>> firstRow;  // key -> InChI layers, row
  Failures merged;
  std::size_t keyed = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].empty() || table.rows[i][inchiCol].empty()) continue;
    ++keyed;
    const std::string layers = formulaAndSkeleton(table.rows[i][inchiCol]);
    const auto [it, fresh] = firstRow.emplace(keys[i], std::make_pair(layers, i));
    if (!fresh && it->second.first != layers)
      merged.add(i, table.rows[i][smiCol] + "\t" + table.rows[it->second.second][smiCol] + "\t" + keys[i]);
  }
  std::cout << keyed << " reference molecules keyed, " << firstRow.size() << " keys, " << merged.count()
            << " false merges\n";
  EXPECT_EQ(errors.count(), 0u) << errors.report();
  EXPECT_EQ(formulaChanged.count(), 0u) << formulaChanged.report();
  EXPECT_EQ(merged.count(), 0u) << merged.report();
}

TEST(TautomerKeyProperties, AtomOrdersAndKekuleDrawingsGiveOneKey) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const std::vector<std::string> smiles = TestSupport::referenceSmiles();
  QuietLogs quiet;
  const std::size_t stride = TestSupport::sampleStride(10);
  std::size_t checked = 0;
  std::mutex mutex;
  Failures differ;
  TestSupport::parallelFor((smiles.size() + stride - 1) / stride, [&](std::size_t s) {
    const std::size_t i = s * stride;
    std::unique_ptr<RWMol> mol = TestSupport::readableMolecule(smiles[i]);
    if (!mol) return;
    const std::string key = tautomerKey(*mol).key;
    std::mt19937 rng(static_cast<unsigned int>(i));
    for (unsigned int k = 0; k < 5; ++k) {
      std::vector<unsigned int> order(mol->getNumAtoms());
      std::iota(order.begin(), order.end(), 0u);
      std::shuffle(order.begin(), order.end(), rng);
      std::unique_ptr<ROMol> shuffled = MolOps::renumberAtoms(*mol, order);
      RWMol reordered(*shuffled);
      MolOps::sanitizeMol(reordered);
      std::string other = tautomerKey(reordered).key;
      if (other == key) {
        // The Kekulé drawing this order writes, read again.
        SmilesWriteParams kekule;
        kekule.canonical = false;
        kekule.doKekule = true;
        other = keyOf(MolToSmiles(reordered, kekule));
      }
      if (other != key) {
        differ.add(i, smiles[i] + "\t" + key + "\t" + other);
        break;
      }
    }
    std::lock_guard<std::mutex> lock(mutex);
    ++checked;
  });
  std::cout << checked << " molecules in 5 atom orders each (every " << stride << "th row): " << differ.count()
            << " with more than one key\n";
  EXPECT_EQ(differ.count(), 0u) << differ.report();
}
