// The largest fragment chooser: its criteria in order (organic, atom count, weight,
// SMILES), the flags, the log lines, and a choice that never depends on the atom order.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/Fragment.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TestSupport/ParseHelpers.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using Vorlan::TestSupport::graph;
using Vorlan::TestSupport::parse;

namespace {

const std::string kRunning = "Running LargestFragmentChooser\n";

std::string canon(const std::string &smiles) { return MolToSmiles(*parse(smiles)); }

LargestFragmentChooser chooser(bool preferOrganic, bool useAtomCount, bool heavyOnly) {
  CleanupParameters params;
  params.preferOrganic = preferOrganic;
  params.chooserUseAtomCount = useAtomCount;
  params.chooserCountHeavyAtomsOnly = heavyOnly;
  return LargestFragmentChooser(params);
}

struct ChooseCase {
  const char *input;
  bool preferOrganic, useAtomCount, heavyOnly;
  const char *expected;
};

}  // namespace

TEST(LargestFragmentChooser, CriteriaAndFlags) {
  const std::vector<ChooseCase> cases = {
      // Equal counts: the chloride weighs 1700.1, the sodium 1099.9.
      {"[Na+].[Cl-]", false, true, false, "[Cl-]"},
      {"[Cl-].[Na+]", false, true, false, "[Cl-]"},
      // Sulfuric acid has 7 atoms with its hydrogens, methanol 6...
      {"CO.OS(=O)(=O)O", false, true, false, "OS(=O)(=O)O"},
      // ...methanol is the organic one...
      {"CO.OS(=O)(=O)O", true, true, false, "CO"},
      {"OS(=O)(=O)O.CO", true, true, false, "CO"},
      // ...and without hydrogens it is 5 heavy atoms against 2.
      {"CO.OS(=O)(=O)O", false, true, true, "OS(=O)(=O)O"},
      {"[I-].CC", false, true, false, "CC"},
      // Weights alone: the iodide's 5300.1 against ethane's 1206.
      {"[I-].CC", false, false, false, "[I-]"},
      {"[13CH4].C", false, true, false, "[13CH4]"},
      {"C.[13CH4]", false, true, false, "[13CH4]"},
      // Equal counts and weights: the smaller SMILES wins.
      {"CCO.COC", false, true, false, "CCO"},
      {"COC.CCO", false, true, false, "CCO"},
      // Among organic fragments the others still decide; an inorganic one never wins.
      {"CC.CCC.OS(=O)(=O)O", true, true, false, "CCC"},
      {"OS(=O)(=O)O.O.CC", true, false, false, "CC"},
      {"CCCC", false, true, false, "CCCC"},
  };
  for (const ChooseCase &c : cases) {
    SCOPED_TRACE(c.input);
    auto mol = parse(c.input);
    chooser(c.preferOrganic, c.useAtomCount, c.heavyOnly).chooseInPlace(*mol);
    EXPECT_EQ(MolToSmiles(*mol), canon(c.expected));
  }
}

TEST(LargestFragmentChooser, LogLines) {
  auto mol = parse("[Na+].[Cl-]");
  {
    TzLog::ScopedCapture log(tzInfoLog);
    LargestFragmentChooser().chooseInPlace(*mol);
    EXPECT_EQ(log.text(), kRunning +
                              "Fragment: [Na+]\nNew largest fragment: [Na+] (1)\n"
                              "Fragment: [Cl-]\nNew largest fragment: [Cl-] (1)\n");
  }
  // Counts not used: 0 in the line. A complete tie goes to the later fragment.
  mol = parse("OCC.CCO");
  {
    TzLog::ScopedCapture log(tzInfoLog);
    chooser(false, false, false).chooseInPlace(*mol);
    EXPECT_EQ(log.text(), kRunning +
                              "Fragment: CCO\nNew largest fragment: CCO (0)\n"
                              "Fragment: CCO\nNew largest fragment: CCO (0)\n");
  }
  ASSERT_EQ(mol->getNumAtoms(), 3u);
  EXPECT_EQ(mol->getAtomWithIdx(0)->getAtomicNum(), 6u);  // the atoms of "CCO", in order
  EXPECT_EQ(mol->getAtomWithIdx(2)->getAtomicNum(), 8u);

  // One fragment, or none: nothing but the first line.
  for (const char *smiles : {"CCO", ""}) {
    mol = parse(smiles);
    const std::string before = MolToSmiles(*mol);
    TzLog::ScopedCapture log(tzInfoLog);
    LargestFragmentChooser().chooseInPlace(*mol);
    EXPECT_EQ(log.text(), kRunning);
    EXPECT_EQ(MolToSmiles(*mol), before);
  }
}

TEST(LargestFragmentChooser, OnlyTheCopyConstructorAnnounces) {
  TzLog::ScopedCapture log(tzInfoLog);
  LargestFragmentChooser a(true);
  LargestFragmentChooser b(CleanupParameters{});
  b = a;
  EXPECT_EQ(log.text(), "");
  const LargestFragmentChooser c(a);
  EXPECT_EQ(log.text(), "Initializing LargestFragmentChooser\n");
  auto mol = parse("CO.OS(=O)(=O)O");
  c.chooseInPlace(*mol);  // the copy prefers organic fragments too
  EXPECT_EQ(MolToSmiles(*mol), canon("CO"));
}

TEST(LargestFragmentChooser, ChooseSanitizesChooseInPlaceDoesNot) {
  auto mol = graph("C1=CC=CC=C1.[Na+]");
  mol->updatePropertyCache(false);
  const std::unique_ptr<ROMol> chosen = LargestFragmentChooser().choose(*mol);
  EXPECT_TRUE(chosen->getAtomWithIdx(0)->getIsAromatic());
  EXPECT_EQ(mol->getNumAtoms(), 7u);  // the input is left alone
  LargestFragmentChooser().chooseInPlace(*mol);
  EXPECT_EQ(mol->getNumAtoms(), 6u);
  EXPECT_FALSE(mol->getAtomWithIdx(0)->getIsAromatic());
}

// Two different zwitterions of equal atom count and equal weight: their weights summed in
// floating point come out a hair apart in some atom orders, which would let the atom order
// pick the winner. Summed exactly, the smaller SMILES wins in every order.
TEST(LargestFragmentChooser, EqualWeightsStayEqualInEveryAtomOrder) {
  const auto mol = parse("[NH3+]CC([O-])C([O-])C[NH3+].[NH3+]C(C[O-])C(C[O-])[NH3+]");
  const std::string a = canon("[NH3+]CC([O-])C([O-])C[NH3+]");
  const std::string b = canon("[NH3+]C(C[O-])C(C[O-])[NH3+]");
  const std::string expected = std::min(a, b);
  std::mt19937 rng(20240610);
  std::vector<unsigned int> order(mol->getNumAtoms());
  for (int seed = 0; seed < 200; ++seed) {
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), rng);
    RWMol shuffled(*MolOps::renumberAtoms(*mol, order));
    MolOps::sanitizeMol(shuffled);
    LargestFragmentChooser().chooseInPlace(shuffled);
    ASSERT_EQ(MolToSmiles(shuffled), expected) << "seed " << seed;
  }
}
