// The canonical tautomer: scores, the choice among tautomers, the copying and in-place forms.
#include <gtest/gtest.h>

#include <boost/function.hpp>

#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TestSupport/ParseHelpers.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/types.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using namespace Vorlan::VavUduviredoda::test_support;
using Vorlan::TestSupport::graph;
using Vorlan::TestSupport::parse;

namespace {

std::string canonicalOf(const std::string &smiles) {
  const std::unique_ptr<ROMol> c(TautomerEnumerator().canonicalize(*parse(smiles)));
  return MolToSmiles(*c);
}

}  // namespace

TEST(TautomerScoring, AcetoneKetoBeatsEnol) {
  using namespace TautomerScoringFunctions;
  EXPECT_EQ(scoreAll(*parse("CC(C)=O")), 5);  // C=O 2, C=hetero 1, two methyls
  EXPECT_EQ(scoreAll(*parse("C=C(C)O")), 1);  // one methyl
  EXPECT_EQ(canonicalOf("C=C(C)O"), "CC(C)=O");
  EXPECT_EQ(canonicalOf("CC(C)=O"), "CC(C)=O");
}

TEST(TautomerScoring, Terms) {
  using namespace TautomerScoringFunctions;
  struct Case {
    const char *smiles;
    int rings, substructs, heteroHs;
  };
  const Case cases[] = {
      {"c1ccccc1", 250, 0, 0},
      {"c1ccncc1", 100, 0, 0},
      {"c1ccc2ccccc2c1", 500, 0, 0},
      {"C1CCCCC1", 0, 0, 0},
      {"O=C1C=CC(=O)C=C1", 0, 25 + 2 * 2 + 2 * 1, 0},  // benzoquinone, two C=O, two C=hetero
      {"CC", 0, 2, 0},                                  // two methyls
      {"SCCO", 0, 0, -1},                               // oxygen's H does not count
      {"[PH3]", 0, 0, -3},
      {"CC=NO", 0, 4 + 1 + 1, 0},  // oxim, C=hetero, methyl
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.smiles);
    auto mol = parse(c.smiles);
    EXPECT_EQ(scoreRings(*mol), c.rings);
    EXPECT_EQ(scoreSubstructs(*mol), c.substructs);
    EXPECT_EQ(scoreHeteroHs(*mol), c.heteroHs);
    EXPECT_EQ(scoreAll(*mol), c.rings + c.substructs + c.heteroHs);
  }
  // Without ring information the rings are found on a copy; the molecule is left as it was.
  auto bare = graph("c1ccccc1");
  ASSERT_FALSE(bare->getRingInfo()->isInitialized());
  EXPECT_EQ(scoreRings(*bare), 250);
  EXPECT_FALSE(bare->getRingInfo()->isInitialized());
}

// Every match counts, however many: 1,201 methyl groups score 1,201.
TEST(TautomerScoring, EveryMatchCounts) {
  std::string smiles = "C";
  for (int i = 0; i < 1200; ++i) smiles += "C(C)";
  EXPECT_EQ(TautomerScoringFunctions::scoreSubstructs(*parse(smiles)), 1201);
}

TEST(TautomerScoring, QueryCacheSharesOneParse) {
  using TautomerScoringFunctions::getCachedQuery;
  const auto a = getCachedQuery("[CX4H3]");
  ASSERT_TRUE(a);
  EXPECT_EQ(a, getCachedQuery("[CX4H3]"));
  LogCapture errors(tzErrorLog);
  EXPECT_FALSE(getCachedQuery("[C"));
  EXPECT_FALSE(getCachedQuery("[C"));
}

TEST(PickCanonical, ChoiceAndItsEdges) {
  const TautomerEnumerator te;
  const TautomerEnumeratorResult acetone = te.enumerate(*parse("CC(C)=O"));
  ASSERT_EQ(acetone.size(), 2u);
  auto pick = [&](const TautomerEnumeratorResult &res, const CanonicalTautomerScoreFunction &f) {
    const std::unique_ptr<ROMol> m(te.pickCanonical(res, f));
    return MolToSmiles(*m);
  };
  // Equal scores go to the smallest key, whatever order the scores are asked in.
  EXPECT_EQ(pick(acetone, [](const ROMol &) { return 7; }), "C=C(C)O");
  EXPECT_EQ(pick(acetone, [](const ROMol &) { return INT_MIN; }), "C=C(C)O");
  EXPECT_EQ(pick(acetone, [](const ROMol &m) { return MolToSmiles(m) == "CC(C)=O" ? INT_MIN + 1 : INT_MIN; }), "CC(C)=O");
  EXPECT_EQ(pick(acetone, TautomerScoringFunctions::scoreAll), "CC(C)=O");
  EXPECT_THROW(pick(acetone, CanonicalTautomerScoreFunction()), boost::bad_function_call);

  // A lone tautomer needs no score at all.
  const TautomerEnumeratorResult alone = te.enumerate(*parse("c1ccccc1"));
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(pick(alone, CanonicalTautomerScoreFunction()), "c1ccccc1");

  const TautomerEnumeratorResult empty;
  try {
    te.pickCanonical(empty, TautomerScoringFunctions::scoreAll);
    ADD_FAILURE() << "no invariant";
  } catch (const Invar::Invariant &inv) {
    EXPECT_EQ(inv.getPrefix(), "Pre-condition Violation");
  }
}

// Both forms give one canonical SMILES; the in-place form keeps atoms, isotopes and
// properties, and leaves no descriptor of the old form behind.
TEST(CanonicalTautomer, InPlaceAgreesWithTheCopy) {
  const char *inputs[] = {"C=C(C)O", "Oc1ccccn1", "C[C@@H](Cl)C(C)=O", "[13CH3]C(O)=CC", "N=C(O)C/C=C/C",
                          "CC(=O)CC(=O)C[C@H](N)C(=O)O"};
  for (const char *smiles : inputs) {
    SCOPED_TRACE(smiles);
    auto mol = parse(smiles);
    MolOps::assignStereochemistry(*mol, true, true, false);
    mol->getAtomWithIdx(0)->setProp("note", std::string("kept"));
    const TautomerEnumerator te;
    const std::unique_ptr<ROMol> copy(te.canonicalize(*mol));
    RWMol inPlace(*mol);
    te.canonicalizeInPlace(inPlace);
    EXPECT_EQ(MolToSmiles(inPlace), MolToSmiles(*copy));
    ASSERT_EQ(inPlace.getNumAtoms(), mol->getNumAtoms());
    for (const Atom *a : inPlace.atoms()) {
      const Atom *c = copy->getAtomWithIdx(a->getIdx());
      EXPECT_EQ(a->getAtomicNum(), mol->getAtomWithIdx(a->getIdx())->getAtomicNum());
      EXPECT_EQ(a->getIsotope(), mol->getAtomWithIdx(a->getIdx())->getIsotope());
      EXPECT_EQ(a->getHybridization(), c->getHybridization()) << a->getIdx();
      EXPECT_EQ(a->hasProp(common_properties::_CIPCode), c->hasProp(common_properties::_CIPCode)) << a->getIdx();
    }
    EXPECT_EQ(inPlace.getAtomWithIdx(0)->getProp<std::string>("note"), "kept");
    // The free forms give the same.
    const std::unique_ptr<RWMol> viaParams(canonicalTautomer(mol.get()));
    EXPECT_EQ(MolToSmiles(*viaParams), MolToSmiles(*copy));
    RWMol viaParamsInPlace(*mol);
    canonicalTautomerInPlace(viaParamsInPlace);
    EXPECT_EQ(MolToSmiles(viaParamsInPlace), MolToSmiles(*copy));
  }
  // The stereo centre at the moving hydrogen is gone in both, with its label.
  auto chiral = parse("C[C@@H](Cl)C(C)=O");
  MolOps::assignStereochemistry(*chiral, true, true, false);
  ASSERT_TRUE(chiral->getAtomWithIdx(1)->hasProp(common_properties::_CIPCode));
  canonicalTautomerInPlace(*chiral);
  EXPECT_EQ(MolToSmiles(*chiral), "CC(=O)C(C)Cl");
  EXPECT_FALSE(chiral->getAtomWithIdx(1)->hasProp(common_properties::_CIPCode));

  expectInvariant([] { canonicalTautomer(nullptr); }, "Pre-condition Violation", "bad molecule", "mol",
                  "Code/GraphMol/VavUduviredoda/VavUduviredoda", 399);
}

TEST(CanonicalTautomer, StatusOfTheEnumerationBehindIt) {
  TautomerEnumerator te;
  te.setMaxTautomers(1);
  TautomerEnumeratorStatus status = TautomerEnumeratorStatus::Completed;
  LogCapture warnings(tzWarningLog);
  const std::unique_ptr<ROMol> c(te.canonicalize(*parse("CC(C)=O"), TautomerScoringFunctions::scoreAll, &status));
  EXPECT_EQ(status, TautomerEnumeratorStatus::MaxTautomersReached);
  RWMol m(*parse("CC(C)=O"));
  status = TautomerEnumeratorStatus::Completed;
  te.canonicalizeInPlace(m, TautomerScoringFunctions::scoreAll, &status);
  EXPECT_EQ(status, TautomerEnumeratorStatus::MaxTautomersReached);
}

TEST(EnumerateTautomerSmiles, CleansThenEnumerates) {
  EXPECT_EQ(enumerateTautomerSmiles("CC(C)=O"), (std::vector<std::string>{"C=C(C)O", "CC(C)=O"}));
  // The cleanup breaks the metal bond first, so the salt's own form is among the tautomers.
  const std::vector<std::string> salt = enumerateTautomerSmiles("[Na]OC(=O)CC(C)=O");
  EXPECT_TRUE(std::is_sorted(salt.begin(), salt.end()));
  EXPECT_NE(std::find(salt.begin(), salt.end(), standardizeSmiles("[Na]OC(=O)CC(C)=O")), salt.end());
  LogCapture errors(tzErrorLog);
  EXPECT_EQ(thrownMessage<ValueErrorException>([] { enumerateTautomerSmiles("C1CC"); }),
            "SMILES Parse Error: syntax error for input: C1CC");
}

// One enumerator, run on several threads at once, gives what it gives on one.
TEST(TautomerEnumerator, OneEnumeratorOnSeveralThreads) {
  const std::vector<std::string> inputs = {"CC(C)=O", "Oc1ccccn1", "CC(=O)CC(C)=O", "O=C1CCCC(=O)C1C(C)=O",
                                           "C[C@@H](Cl)C(C)=O", "Nc1nc(O)c2nc[nH]c2n1", "CC(=O)NC(C)C(=O)O",
                                           "O=c1cc[nH]cc1"};
  std::vector<std::unique_ptr<RWMol>> mols;
  for (const auto &s : inputs) mols.push_back(parse(s));
  TautomerEnumerator te;
  te.setCallback(new TautomerDeadlineCallback(std::chrono::milliseconds(600000)));
  std::vector<std::string> expected;
  for (const auto &m : mols) {
    const std::unique_ptr<ROMol> c(te.canonicalize(*m));
    expected.push_back(MolToSmiles(*c));
  }
  std::vector<std::vector<std::string>> got(4);
  std::vector<std::thread> pool;
  for (auto &g : got) {
    pool.emplace_back([&] {
      for (int round = 0; round < 5; ++round) {
        for (const auto &m : mols) {
          const std::unique_ptr<ROMol> c(te.canonicalize(*m));
          if (round == 0) g.push_back(MolToSmiles(*c));
        }
      }
    });
  }
  for (auto &t : pool) t.join();
  for (const auto &g : got) EXPECT_EQ(g, expected);
}

// The canonical forms let each tautomer's Kekulé form go once every rule was tried on it and
// make later molecules in the ones let go; a full enumeration keeps them all. In these the
// released molecules come back as other tautomers' Kekulé forms while what the rule screen
// learnt of the first ones still serves their children.
TEST(CanonicalTautomer, ChoosesAsFromAFullEnumeration) {
  TautomerEnumerator keeping;
  keeping.setReassignStereo(false);
  for (const char *smiles : {"C([C@@H]1[C@H]([C@@H]([C@H](C(=O)O1)O)O)O)O", "CC(=O)OCC1=C(C(=O)O)N2C(=O)[C@@H](N)[C@H]2SC1"}) {
    SCOPED_TRACE(smiles);
    const std::unique_ptr<RWMol> mol = parse(smiles);
    const TautomerEnumeratorResult all = keeping.enumerate(*mol);
    ASSERT_EQ(all.status(), TautomerEnumeratorStatus::Completed);
    EXPECT_EQ(MolToSmiles(*keeping.canonicalize(*mol)), MolToSmiles(*keeping.pickCanonical(all)));
  }
}
