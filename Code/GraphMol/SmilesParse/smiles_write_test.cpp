// The SMILES writer: input order kept when asked, one canonical text per molecule whatever
// its atom order, different molecules never sharing a text, and the writer's options.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <numeric>
#include <random>
#include <sstream>
#include <thread>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TestSupport/ParseHelpers.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/types.h"

using namespace Vorlan;

namespace {

using TestSupport::parse;

std::string canonical(const std::string &smi) {
  auto m = SmilesToMol(smi);
  return m ? MolToSmiles(*m) : "<no molecule: " + smi + ">";
}

std::string nonCanonical(const ROMol &m) {
  SmilesWriteParams p;
  p.canonical = false;
  return MolToSmiles(m, p);
}

// The canonical text reached from `m` through a random atom order: renumber, write in input
// order, parse again. Odd seeds write a random order with doRandom instead of renumbering.
std::string canonicalViaRandomOrder(const ROMol &m, std::mt19937 &rng, unsigned int seed) {
  std::string text;
  if (seed % 2) {
    SmilesWriteParams p;
    p.doRandom = true;
    text = MolToSmiles(m, p);
  } else {
    std::vector<unsigned int> order(m.getNumAtoms());
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), rng);
    text = nonCanonical(*MolOps::renumberAtoms(m, order));
  }
  auto again = SmilesToMol(text);
  return again ? MolToSmiles(*again) : "<unparsable: " + text + ">";
}

// Runs job(i) for i in [0, n) on a few threads.
template <class Job>
void parallelFor(std::size_t n, Job job) {
  unsigned int threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (unsigned int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < n; i = next++) job(i);
    });
  }
  for (auto &th : pool) th.join();
}

// Failures collected from worker threads: a count and the first few for the message.
struct Failures {
  std::mutex mutex;
  std::size_t count = 0;
  std::string examples;
  void add(const std::string &what) {
    std::lock_guard<std::mutex> lock(mutex);
    if (++count <= 10) examples += what + "\n";
  }
};

}  // namespace

// Written in the writer's own style, these come back unchanged when the order is kept.
TEST(SmilesWrite, NonCanonicalKeepsTheInputOrder) {
  for (const char *smi :
       {"CCO", "OCC", "C1CCCCC1", "c1ccccc1", "Cc1ccccc1", "CC(=O)O", "C#N", "[NH4+]", "[O-]C(C)=O",
        "[2H]C([2H])([2H])O", "N[C@@H](C)C(=O)O", "N[C@H](C)C(=O)O", "F/C=C/F", "F/C=C\\F",
        "[Na+].[Cl-]", "c1ccc2ccccc2c1", "C1CC1C1CC1", "c1cc[nH]c1", "O=[N+]([O-])c1ccccc1",
        "C[N+](C)(C)C", "*C", "[Cu+2]", "C[C@@H]1CC[C@H](O)CC1", "CC[C@](C)(O)Cl", "[13CH4]",
        "CC(C)=O", "c1ccc(-c2ccccc2)cc1", "S=C=S", "O=S(=O)(O)O", "[CH3:7]O"}) {
    EXPECT_EQ(nonCanonical(*parse(smi)), smi);
  }
}

// Symmetric molecules and relative stereo: every atom order gives one text, and that
// text reads back to itself.
TEST(SmilesWrite, CanonicalTextIgnoresAtomOrder) {
  for (const char *smi : {
           "c1ccccc1", "C12C3C4C1C5C2C3C45", "C1C2CC3CC1CC(C2)C3",
           "OC(=O)[C@H](O)[C@@H](O)C(=O)O", "OC(=O)[C@@H](O)[C@@H](O)C(=O)O",
           "C[C@H]1CC[C@@H](C)CC1", "C[C@H]1CC[C@H](C)CC1", "C[C@H]1C[C@@H](C)C1",
           "O[C@H]1[C@H](O)[C@@H](O)[C@H](O)[C@@H](O)[C@@H]1O",  // myo-inositol
           "O[C@H]1[C@@H](O)[C@H](O)[C@@H](O)[C@H](O)[C@@H]1O",  // scyllo-inositol
           "Cl[C@H]1[C@H](Cl)[C@@H](Cl)[C@H](Cl)[C@@H](Cl)[C@@H]1Cl",
           "C1CC[C@H]2CCCC[C@@H]2C1", "C1CC[C@H]2CCCC[C@H]2C1",
           "CC=C=CC", "C=C=C", "C1CCC/C=C/CC1", "C1CCC/C=C\\CC1", "C1CCCC/C=C/C=C/C=C/C=C/1",
           "C/C=C/C=C/C", "C/C=C\\C=C/C", "C/C(F)=C(/F)C", "OC(=O)/C=C/C(=O)O",
           // dienes that meet across a ring closure
           "CCC1/C=C(/C(C/C=C/C=C(\\C(=O)OC(C/C=C(/C=C(/C1O)\\C)\\C)C(C)O)/CO)O)\\C",
           "C/N=c1/oc(C)c(O)n1C", "CC/C(C)=C(\\C)/C(CC)=C(/C)C",
           "C[C@@H]1C[C@H](C)C[C@@H](C)C1", "C12C3C1C23", "[Na+].[Na+].[O-]C(=O)C([O-])=O",
           "c1ccc2c(c1)ccc1ccccc12", "N1=C(C)C(C)=NC(C)=C1C"}) {
    SCOPED_TRACE(smi);
    auto m = parse(smi);
    std::string ref = MolToSmiles(*m);
    EXPECT_EQ(canonical(ref), ref);
    std::mt19937 rng(7);
    for (unsigned int seed = 0; seed < 20; ++seed) EXPECT_EQ(canonicalViaRandomOrder(*m, rng, seed), ref);
  }
}

TEST(SmilesWrite, DifferentStereoGivesDifferentText) {
  const std::pair<const char *, const char *> pairs[] = {
      {"C[C@H]1CC[C@@H](C)CC1", "C[C@H]1CC[C@H](C)CC1"},
      {"OC(=O)[C@H](O)[C@@H](O)C(=O)O", "OC(=O)[C@@H](O)[C@@H](O)C(=O)O"},
      {"N[C@@H](C)C(=O)O", "N[C@H](C)C(=O)O"},
      {"F/C=C/F", "F/C=C\\F"},
      {"C1CCC/C=C/CC1", "C1CCC/C=C\\CC1"},
      {"C[C@@H](O)[C@@H](C)O", "C[C@@H](O)[C@H](C)O"},
      {"[13CH4]", "C"},
      {"[CH3:1]C", "CC"},
  };
  for (const auto &[a, b] : pairs) EXPECT_NE(canonical(a), canonical(b)) << a << " vs " << b;
}

TEST(SmilesWrite, Options) {
  auto ethanol = parse("OCC");
  SmilesWriteParams p;
  EXPECT_EQ(MolToSmiles(*ethanol, p), "CCO");
  p.allHsExplicit = true;
  EXPECT_EQ(MolToSmiles(*ethanol, p), "[CH3][CH2][OH]");
  p = {};
  p.allBondsExplicit = true;
  EXPECT_EQ(MolToSmiles(*ethanol, p), "C-C-O");
  p = {};
  p.rootedAtAtom = 0;
  EXPECT_EQ(MolToSmiles(*ethanol, p), "OCC");

  auto benzene = parse("c1ccccc1");
  EXPECT_EQ(MolToSmiles(*benzene, true, true), "C1=CC=CC=C1");
  EXPECT_EQ(MolToSmiles(*benzene), "c1ccccc1");  // the molecule itself stays aromatic

  auto labelled = parse("[13CH3][C@H](N)O");
  EXPECT_EQ(MolToSmiles(*labelled, false), "CC(N)O");

  // Maps are written either way; ignoring them only changes the ranking.
  auto mapped = parse("[OH:2]C[CH2:1]O");
  p = {};
  p.ignoreAtomMapNumbers = true;
  std::string text = MolToSmiles(*mapped, p);
  EXPECT_NE(text.find(":1]"), std::string::npos);
  EXPECT_NE(text.find(":2]"), std::string::npos);
  EXPECT_EQ(canonical(text), MolToSmiles(*mapped));
}

TEST(SmilesWrite, SetsOutputOrder) {
  auto m = parse("OCC.[Na+]");
  std::string text = MolToSmiles(*m);
  std::vector<unsigned int> order;
  ASSERT_TRUE(m->getPropIfPresent(common_properties::_smilesAtomOutputOrder, order));
  ASSERT_EQ(order.size(), m->getNumAtoms());
  EXPECT_EQ(text, "[Na+].CCO");
  EXPECT_EQ(order, (std::vector<unsigned int>{3, 2, 1, 0}));
}

TEST(SmilesWrite, DativeBondsPointFromTheDonor) {
  RWMol m;
  m.addAtom(7);
  m.addAtom(29);
  m.addBond(0, 1, Bond::DATIVE);
  m.updatePropertyCache(false);
  EXPECT_EQ(nonCanonical(m), "N->[Cu]");
  SmilesWriteParams p;
  p.rootedAtAtom = 1;
  EXPECT_EQ(MolToSmiles(m, p), "[Cu]<-N");
  p.includeDativeBonds = false;
  EXPECT_EQ(MolToSmiles(m, p), "[Cu]N");
}

TEST(SmilesWrite, RingLabelsBeyondNine) {
  // A dummy atom bonded to every atom of a chain opens ten rings at once.
  RWMol m;
  m.addAtom(0u);
  for (unsigned int i = 1; i <= 11; ++i) {
    m.addAtom(6u);
    if (i > 1) m.addBond(i - 1, i, Bond::SINGLE);
    m.addBond(0, i, Bond::SINGLE);
  }
  m.getAtomWithIdx(0)->setNoImplicit(true);
  m.updatePropertyCache(false);
  std::string text = nonCanonical(m);
  EXPECT_NE(text.find("%10"), std::string::npos) << text;
  auto again = SmilesToMol(text, 0, false);
  ASSERT_TRUE(again) << text;
  EXPECT_EQ(again->getNumBonds(), m.getNumBonds());
  EXPECT_EQ(MolToSmiles(*again), MolToSmiles(m));
}

TEST(SmilesWrite, Fragments) {
  auto salt = parse("OCC(=O)[O-].[Na+]");
  SmilesWriteParams p;
  EXPECT_EQ(MolFragmentToSmiles(*salt, p, {0, 1, 2, 3, 4}), canonical("[O-]C(=O)CO"));
  EXPECT_EQ(MolFragmentToSmiles(*salt, p, {5}), "[Na+]");
  // Equal fragments of different molecules give equal text.
  auto other = parse("[K+].[O-]C(=O)CO");
  EXPECT_EQ(MolFragmentToSmiles(*other, p, {1, 2, 3, 4, 5}), MolFragmentToSmiles(*salt, p, {0, 1, 2, 3, 4}));
  // Atoms keep their own H counts when a bond to them is left out.
  auto ethanol = parse("CCO");
  EXPECT_EQ(MolFragmentToSmiles(*ethanol, p, {0, 1}), "[CH2]C");
  std::vector<std::string> symbols{"[A]", "[B]", "[C]"};
  EXPECT_EQ(MolFragmentToSmiles(*ethanol, p, {0, 1, 2}, nullptr, &symbols), "[A][B][C]");
  EXPECT_THROW(MolFragmentToSmiles(*ethanol, p, {0, 7}), ValueErrorException);
  std::vector<int> badBond{4};
  EXPECT_THROW(MolFragmentToSmiles(*ethanol, p, {0, 1}, &badBond), ValueErrorException);
  // A bond left out of bondsToUse is not written even between atoms in play: the ring opens.
  auto ring = parse("C1CCCCC1");
  std::vector<int> chainBonds;
  const unsigned int closure = ring->getBondBetweenAtoms(0, 5)->getIdx();
  for (const Bond *b : ring->bonds()) {
    if (b->getIdx() != closure) chainBonds.push_back(static_cast<int>(b->getIdx()));
  }
  EXPECT_EQ(MolFragmentToSmiles(*ring, p, {0, 1, 2, 3, 4, 5}, &chainBonds), "[CH2]CCCC[CH2]");
  p.canonical = false;
  EXPECT_EQ(MolFragmentToSmiles(*ring, p, {0, 1, 2, 3, 4, 5}, &chainBonds), "[CH2]CCCC[CH2]");
}

TEST(SmilesWrite, BadRootIsAnError) {
  auto m = parse("CCO");
  SmilesWriteParams p;
  p.rootedAtAtom = 3;
  EXPECT_THROW(MolToSmiles(*m, p), ValueErrorException);
  EXPECT_EQ(MolToSmiles(RWMol()), "");
}

// The strongest check there is: every real molecule, in many atom orders, gives one text
// that reads back to itself, and its Kekulé form reads back to the same molecule.
TEST(SmilesWriteData, AtomOrderNeverChangesTheCanonicalText) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  VORLAN_REQUIRE_TEST_DATA("raw/metal_containing_from_moleculenet.tsv");
  const std::pair<const char *, const char *> files[] = {
      {"reference/molecules.tsv", "smiles"},
      {"raw/metal_containing_from_moleculenet.tsv", "smiles"},
  };
  std::vector<std::string> smiles;
  for (const auto &[file, col] : files) {
    const std::string path = TestSupport::testDataPath(file);
    const TestData::ReferenceTable t = TestData::readReferenceTable(path);
    int c = t.column(col);
    ASSERT_GE(c, 0) << path;
    for (const auto &row : t.rows) {
      if (static_cast<int>(row.size()) > c) smiles.push_back(row[c]);
    }
  }
  Failures orderFailures, roundTripFailures;
  std::atomic<std::size_t> written{0};
  parallelFor(smiles.size(), [&](std::size_t i) {
    std::unique_ptr<RWMol> m;
    try {
      m = SmilesToMol(smiles[i]);
    } catch (const std::exception &) {
      return;  // sanitization errors of the input are the reader's subject
    }
    if (!m) return;
    ++written;
    try {
      std::string ref = MolToSmiles(*m);
      std::string back = canonical(ref);
      if (back != ref) roundTripFailures.add(smiles[i] + " -> " + ref + " -> " + back);
      SmilesWriteParams kekule;
      kekule.doKekule = true;
      std::string kekuleText = MolToSmiles(*m, kekule);
      std::string fromKekule = canonical(kekuleText);
      if (fromKekule != ref) roundTripFailures.add(smiles[i] + " -> " + kekuleText + " -> " + fromKekule);
      std::mt19937 rng(static_cast<unsigned int>(i));
      for (unsigned int seed = 0; seed < 10; ++seed) {
        std::string other = canonicalViaRandomOrder(*m, rng, seed);
        if (other != ref) {
          orderFailures.add(smiles[i] + ": " + ref + " vs " + other);
          break;
        }
      }
    } catch (const std::exception &e) {
      orderFailures.add(smiles[i] + ": " + e.what());
    }
  });
  EXPECT_GT(written.load(), smiles.size() * 95 / 100);
  EXPECT_EQ(orderFailures.count, 0u) << orderFailures.examples;
  EXPECT_EQ(roundTripFailures.count, 0u) << roundTripFailures.examples;
}

TEST(SmilesWriteData, DifferentMoleculesNeverShareText) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const TestData::ReferenceTable t = TestSupport::referenceMoleculeTable();
  int smiCol = t.column("smiles"), inchiCol = t.column("inchi_std");
  ASSERT_GE(smiCol, 0);
  ASSERT_GE(inchiCol, 0);
  std::vector<std::string> texts(t.rows.size());
  parallelFor(t.rows.size(), [&](std::size_t i) {
    const auto &row = t.rows[i];
    if (static_cast<int>(row.size()) <= inchiCol || row[inchiCol].empty()) return;
    try {
      if (auto m = SmilesToMol(row[smiCol])) texts[i] = MolToSmiles(*m);
    } catch (const std::exception &) {
    }
  });
  std::map<std::string, std::size_t> firstRow;
  std::size_t collisions = 0;
  std::string examples;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].empty()) continue;
    auto [it, fresh] = firstRow.emplace(texts[i], i);
    if (fresh || t.rows[it->second][inchiCol] == t.rows[i][inchiCol]) continue;
    if (++collisions <= 5) {
      examples += t.rows[i][smiCol] + " and " + t.rows[it->second][smiCol] + " both give " + texts[i] + "\n";
    }
  }
  EXPECT_GT(firstRow.size(), t.rows.size() * 2 / 3);
  EXPECT_EQ(collisions, 0u) << examples;
}
