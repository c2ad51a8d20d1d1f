// The tautomer enumerator and its result: main paths, limits, the callback, stereo.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/Tautomer.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TestSupport/ParseHelpers.h"
#include "TzGeneral/types.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using namespace Vorlan::VavUduviredoda::test_support;
using Vorlan::TestSupport::parse;

namespace {

const char *const kSource = "Code/GraphMol/VavUduviredoda/Tautomer";
using Status = TautomerEnumeratorStatus;

std::vector<unsigned int> setBits(const boost::dynamic_bitset<> &bits) {
  std::vector<unsigned int> out;
  for (auto i = bits.find_first(); i != boost::dynamic_bitset<>::npos; i = bits.find_next(i))
    out.push_back(static_cast<unsigned int>(i));
  return out;
}

// Calls the given function on every call and answers as it says.
class FunctionCallback : public TautomerEnumeratorCallback {
 public:
  using Fn = std::function<bool(const ROMol &, const TautomerEnumeratorResult &)>;
  explicit FunctionCallback(Fn fn, int *destroyed = nullptr) : d_fn(std::move(fn)), d_destroyed(destroyed) {}
  ~FunctionCallback() override {
    if (d_destroyed) ++*d_destroyed;
  }
  bool operator()(const ROMol &mol, const TautomerEnumeratorResult &res) override { return d_fn(mol, res); }

 private:
  Fn d_fn;
  int *d_destroyed;
};

}  // namespace

TEST(TautomerEnumerator, AcetoneGivesKetoAndEnol) {
  auto mol = parse("CC(C)=O");
  const TautomerEnumerator te;
  LogCapture warnings(tzWarningLog);
  const TautomerEnumeratorResult res = te.enumerate(*mol);
  EXPECT_EQ(res.status(), Status::Completed);
  EXPECT_EQ(res.smiles(), (std::vector<std::string>{"C=C(C)O", "CC(C)=O"}));
  EXPECT_EQ(setBits(res.modifiedAtoms()), (std::vector<unsigned int>{0, 2, 3}));
  EXPECT_EQ(res.modifiedAtoms().size(), 4u);
  EXPECT_EQ(res.modifiedBonds().size(), 3u);
  EXPECT_EQ(warnings.text(), "");
  for (const auto &[key, taut] : res.smilesTautomerMap()) {
    EXPECT_TRUE(taut.processed) << key;
    EXPECT_EQ(MolToSmiles(*taut.kekulizedMolecule), key);
  }
}

TEST(TautomerEnumerator, NoRuleMatchesGivesTheInputAlone) {
  auto mol = parse("c1ccccc1CCN(C)C");
  TautomerEnumerator te;
  int calls = 0;
  te.setCallback(new FunctionCallback([&](const ROMol &, const TautomerEnumeratorResult &) {
    ++calls;
    return false;
  }));
  LogCapture warnings(tzWarningLog);
  const TautomerEnumeratorResult res = te.enumerate(*mol);
  EXPECT_EQ(res.smiles(), (std::vector<std::string>{MolToSmiles(*mol)}));
  EXPECT_EQ(res.status(), Status::Completed);
  EXPECT_TRUE(res.modifiedAtoms().none());
  EXPECT_TRUE(res.modifiedBonds().none());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(warnings.text(), "");
}

// Each limit at 0 and 1 stops at the first match; every stop is named in a warning.
TEST(TautomerEnumerator, LimitsStopAtTheFirstMatch) {
  struct Case {
    unsigned int maxTautomers, maxTransforms;
    Status status;
    const char *text;
  };
  const Case cases[] = {
      {1000, 0, Status::MaxTransformsReached, "max transforms reached"},
      {1000, 1, Status::MaxTransformsReached, "max transforms reached"},
      {0, 1000, Status::MaxTautomersReached, "max tautomers reached"},
      {1, 1000, Status::MaxTautomersReached, "max tautomers reached"},
  };
  auto mol = parse("CC(C)=O");
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.maxTautomers) + " " + std::to_string(c.maxTransforms));
    TautomerEnumerator te;
    te.setMaxTautomers(c.maxTautomers);
    te.setMaxTransforms(c.maxTransforms);
    LogCapture warnings(tzWarningLog);
    const TautomerEnumeratorResult res = te.enumerate(*mol);
    EXPECT_EQ(res.status(), c.status);
    EXPECT_EQ(res.smiles(), (std::vector<std::string>{"CC(C)=O"}));
    EXPECT_EQ(warnings.text(), std::string("Tautomer enumeration stopped at 1 tautomers: ") + c.text + "\n");
    EXPECT_STREQ(tautomerEnumeratorStatusText(c.status), c.text);
  }
  EXPECT_STREQ(tautomerEnumeratorStatusText(Status::Completed), "completed");
  EXPECT_STREQ(tautomerEnumeratorStatusText(Status::Canceled), "canceled");
}

TEST(TautomerEnumerator, CancellingCallbackIsCalledOnceAndMayReadTheResult) {
  auto mol = parse("CC(C)=O");
  TautomerEnumerator te;
  int calls = 0;
  std::string seenInput, seenFirst;
  te.setCallback(new FunctionCallback([&](const ROMol &m, const TautomerEnumeratorResult &res) {
    ++calls;
    seenInput = MolToSmiles(m);
    EXPECT_EQ(res.size(), 1u);
    seenFirst = MolToSmiles(*res.at(0));
    expectInvariant([&] { res.at(1); }, "Pre-condition Violation", "index out of bounds",
                    "pos < d_tautomers.size()", kSource, 137);
    return false;
  }));
  LogCapture warnings(tzWarningLog);
  const TautomerEnumeratorResult res = te.enumerate(*mol);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenInput, "CC(C)=O");
  EXPECT_EQ(seenFirst, "CC(C)=O");
  EXPECT_EQ(res.status(), Status::Canceled);
  EXPECT_EQ(res.size(), 1u);
  EXPECT_EQ(warnings.text(), "Tautomer enumeration stopped at 1 tautomers: canceled\n");
}

// Every call sees a position index over the whole map as it stands.
TEST(TautomerEnumerator, CallbackSeesEveryTautomerFoundSoFar) {
  auto mol = parse("O=C1CCCC(=O)C1C(C)=O");
  TautomerEnumerator te;
  std::size_t calls = 0, largest = 0;
  te.setCallback(new FunctionCallback([&](const ROMol &, const TautomerEnumeratorResult &res) {
    ++calls;
    const std::vector<std::string> keys = res.smiles();
    for (std::size_t i = 0; i < res.size(); ++i) {
      if (MolToSmiles(*res.at(i)) != keys[i]) ADD_FAILURE() << "position " << i << " of " << res.size();
    }
    largest = std::max(largest, res.size());
    return true;
  }));
  const TautomerEnumeratorResult res = te.enumerate(*mol);
  EXPECT_EQ(res.status(), Status::Completed);
  EXPECT_GT(calls, res.size());
  EXPECT_GE(largest + 1, res.size());
}

// A limit of 7 stops this run at seven tautomers; the sweep then merges two whose stereo it
// takes from the input again, the status repair resumes the run, and the tautomers the
// stopped pass went past are expanded after all: the run completes with the whole set,
// every tautomer processed and reconciled against the final modified sets.
TEST(TautomerEnumerator, ResumedRunGivesTheWholeSet) {
  auto mol = parse("C/N=C1/N=C(N)NC=C1");
  const TautomerEnumeratorResult full = TautomerEnumerator().enumerate(*mol);
  ASSERT_EQ(full.status(), Status::Completed);
  ASSERT_EQ(full.size(), 6u);
  for (unsigned int limit = 1; limit <= 10; ++limit) {
    SCOPED_TRACE(limit);
    TautomerEnumerator te;
    te.setMaxTautomers(limit);
    LogCapture warnings(tzWarningLog);
    const TautomerEnumeratorResult res = te.enumerate(*mol);
    EXPECT_EQ(res.status(), limit <= 6 ? Status::MaxTautomersReached : Status::Completed);
    if (res.status() != Status::Completed) continue;
    EXPECT_EQ(res.smiles(), full.smiles());
    for (const auto &[key, taut] : res.smilesTautomerMap()) {
      EXPECT_TRUE(taut.processed) << key;
      EXPECT_EQ(taut.modifiedAtomCount, res.modifiedAtoms().count()) << key;
      EXPECT_EQ(taut.modifiedBondCount, res.modifiedBonds().count()) << key;
    }
    EXPECT_EQ(warnings.text(), "");
  }
}

TEST(TautomerEnumerator, SetCallbackOwnsItsPointerOnce) {
  int destroyed = 0;
  {
    TautomerEnumerator te;
    auto *cb = new FunctionCallback([](const ROMol &, const TautomerEnumeratorResult &) { return true; },
                                    &destroyed);
    te.setCallback(cb);
    te.setCallback(cb);
    EXPECT_EQ(te.getCallback(), cb);
    EXPECT_EQ(destroyed, 0);
    const TautomerEnumerator copy(te);
    EXPECT_EQ(copy.getCallback(), cb);
    EXPECT_EQ(te.enumerate(*parse("CC(C)=O")).size(), 2u);
    te.setCallback(nullptr);
    EXPECT_EQ(te.getCallback(), nullptr);
    EXPECT_EQ(destroyed, 0);  // the copy still shares it
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(TautomerEnumerator, DeadlineCallbackCancels) {
  auto mol = parse("O=C1CCCC(=O)C1C(C)=O");
  TautomerEnumerator te;
  auto *past = new TautomerDeadlineCallback(TautomerDeadlineCallback::Clock::now());
  te.setCallback(past);
  LogCapture warnings(tzWarningLog);
  EXPECT_EQ(te.enumerate(*mol).status(), Status::Canceled);
  EXPECT_TRUE(past->expired());
  auto *ample = new TautomerDeadlineCallback(std::chrono::milliseconds(60000));
  te.setCallback(ample);
  EXPECT_EQ(te.enumerate(*mol).status(), Status::Completed);
  EXPECT_FALSE(ample->expired());
}

TEST(TautomerEnumerator, OlderFormCopiesTheSets) {
  auto mol = parse("CC(C)=O");
  const TautomerEnumerator te;
  boost::dynamic_bitset<> atoms, bonds;
  const std::vector<ROMOL_SPTR> tauts = te.enumerate(*mol, &atoms, &bonds);
  ASSERT_EQ(tauts.size(), 2u);
  EXPECT_EQ(MolToSmiles(*tauts[0]), "C=C(C)O");
  EXPECT_EQ(setBits(atoms), (std::vector<unsigned int>{0, 2, 3}));
  EXPECT_EQ(bonds.size(), 3u);
  EXPECT_EQ(te.enumerate(*mol, nullptr, nullptr).size(), 2u);
}

TEST(TautomerEnumerator, PreconditionsOnTheRules) {
  const TautomerCatalogParams none;
  const TautomerEnumerator empty(new TautomerCatalog(&none));
  EXPECT_EQ(empty.enumerate(*parse("CC(C)=O")).size(), 1u);
  EXPECT_EQ(empty.getMaxTautomers(), 1000u);
  EXPECT_EQ(empty.getMaxTransforms(), 1000u);
  EXPECT_TRUE(empty.getRemoveSp3Stereo() && empty.getRemoveBondStereo() &&
              empty.getRemoveIsotopicHs() && empty.getReassignStereo());
  const TautomerEnumerator noCatalog(static_cast<TautomerCatalog *>(nullptr));
  expectInvariant([&] { noCatalog.enumerate(*parse("C")); }, "Pre-condition Violation", "no catalog!",
                  "dp_catalog", kSource, 268);
}

TEST(TautomerEnumerator, SettingsFromCleanupParameters) {
  CleanupParameters params;
  params.maxTautomers = 7;
  params.maxTransforms = 9;
  params.tautomerRemoveSp3Stereo = false;
  params.tautomerRemoveBondStereo = false;
  params.tautomerRemoveIsotopicHs = false;
  params.tautomerReassignStereo = false;
  params.tautomerTransformData = {{"keto f", "[CX4!H0]-[C]=[O]", "", ""}};
  const TautomerEnumerator te(params);
  EXPECT_EQ(te.getMaxTautomers(), 7u);
  EXPECT_EQ(te.getMaxTransforms(), 9u);
  EXPECT_FALSE(te.getRemoveSp3Stereo() || te.getRemoveBondStereo() || te.getRemoveIsotopicHs() ||
               te.getReassignStereo());
  // The one forward rule: the enol is made but not turned back.
  const TautomerEnumeratorResult res = te.enumerate(*parse("CC(C)=O"));
  EXPECT_EQ(res.smiles(), (std::vector<std::string>{"C=C(C)O", "CC(C)=O"}));
  for (const auto &[key, taut] : res.smilesTautomerMap())
    EXPECT_TRUE(taut.molecule->hasProp(common_properties::_StereochemDone)) << key;
}

// Tetrahedral stereo away from the moving hydrogen stays; at the donor it goes wherever the
// settings or the SP2 geometry say.
TEST(TautomerEnumerator, StereoKeptAwayFromTheMovingHydrogen) {
  struct Case {
    const char *smiles;
    bool removeSp3;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"C[C@@H](Cl)CCC(=O)C", true, {"C=C(O)CC[C@@H](C)Cl", "CC(=O)CC[C@@H](C)Cl", "CC(O)=CC[C@@H](C)Cl"}},
      {"C[C@@H](Cl)C(C)=O", true, {"C=C(O)C(C)Cl", "CC(=O)C(C)Cl", "CC(O)=C(C)Cl"}},
      {"C[C@@H](Cl)C(C)=O", false, {"C=C(O)[C@@H](C)Cl", "CC(=O)[C@@H](C)Cl", "CC(O)=C(C)Cl"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.smiles) + (c.removeSp3 ? " remove" : " keep"));
    TautomerEnumerator te;
    te.setRemoveSp3Stereo(c.removeSp3);
    const TautomerEnumeratorResult res = te.enumerate(*parse(c.smiles));
    EXPECT_EQ(res.status(), Status::Completed);
    EXPECT_EQ(res.smiles(), c.expected);
  }
}

// Double-bond stereo at a bond that a rule changes is dropped unless asked to keep it.
TEST(TautomerEnumerator, BondStereoAtChangedBonds) {
  auto mol = parse("C/C=C/C(C)=O");
  const TautomerEnumerator dropping;
  const auto dropped = dropping.enumerate(*mol).smiles();
  for (const auto &s : dropped) EXPECT_EQ(s.find_first_of("/\\"), std::string::npos) << s;
  // Stereo away from every changed bond stays.
  const auto kept = dropping.enumerate(*parse("C/C=C/CCC(C)=O")).smiles();
  ASSERT_FALSE(kept.empty());
  for (const auto &s : kept) EXPECT_NE(s.find_first_of("/\\"), std::string::npos) << s;
}

// The aromatic system is kekulized again around the moved hydrogen, so both Kekulé
// structures of a methylpyridine give the methylene tautomer, and no tautomer carries an
// atom above its valence.
TEST(TautomerEnumerator, AromaticSystemsKekulizedAroundTheMovedHydrogen) {
  auto mol = parse("Cc1ccc(C)cn1");
  const std::vector<std::string> expected = {"C=C1C=CC(C)=CN1", "Cc1ccc(C)nc1"};
  std::vector<unsigned int> order(mol->getNumAtoms());
  std::iota(order.begin(), order.end(), 0u);
  do {
    const std::unique_ptr<ROMol> shuffled = MolOps::renumberAtoms(*mol, order);
    EXPECT_EQ(TautomerEnumerator().enumerate(*shuffled).smiles(), expected);
  } while (std::next_permutation(order.begin() + 4, order.end()));
  EXPECT_EQ(TautomerEnumerator().enumerate(*parse("Oc1ccccn1")).smiles(),
            (std::vector<std::string>{"O=C1CC=CC=N1", "O=c1cccc[nH]1", "Oc1ccccn1"}));
  // Kept bond orders once made this imidazopyrimidine's products hypervalent, and one of
  // them had no Kekulé form: the whole enumeration failed.
  EXPECT_EQ(TautomerEnumerator().enumerate(*parse("C1=C(N=C2[N]1C(=C(CC)C(=N2)OC)C)C(C3=CC=CC=C3)=O")).smiles(),
            (std::vector<std::string>{"CCc1c(nc2nc(cn2c1C)C(=O)c1ccccc1)OC"}));
}

// Which rules match an aromatic system depends on where its double bonds are placed, so
// every numbering of these molecules once gave its own tautomers (and canonical tautomer):
// the thione of a mercaptoisoquinoline, the ring-opened enol of a lactone, ketotifen's
// tropone-like form, a hydroxyphenanthroline's pyridone.
TEST(TautomerEnumerator, EveryAtomOrderGivesTheSameTautomers) {
  const char *const molecules[] = {
      "Sc1cc2ccccc2cn1",
      "CC/C=C1/OC(=O)c2ccccc21",
      "CN1CCC(=C2c3ccccc3CC(=O)c3sccc32)CC1",
      "Oc1cccc2ccc3cccnc3c12",
      // One path of atoms from the enol's OH to the ring N, and the same atoms from the OH to
      // the ring CH: the 1,7 shift reaches both the indole and the 3H-indole.
      "CC(O)=C1C=c2ccccc2=N1",
  };
  const TautomerEnumerator te;
  for (const char *smiles : molecules) {
    SCOPED_TRACE(smiles);
    auto mol = parse(smiles);
    const std::vector<std::string> expected = te.enumerate(*mol).smiles();
    const std::string canonical = MolToSmiles(*te.canonicalize(*mol));
    for (std::uint32_t seed = 0; seed < 12; ++seed) {
      const std::unique_ptr<ROMol> shuffled =
          MolOps::renumberAtoms(*mol, MolOps::randomAtomOrder(mol->getNumAtoms(), seed));
      EXPECT_EQ(te.enumerate(*shuffled).smiles(), expected) << "seed " << seed;
      EXPECT_EQ(MolToSmiles(*te.canonicalize(*shuffled)), canonical) << "seed " << seed;
    }
  }
}

TEST(TautomerEnumeratorResult, EmptyResult) {
  const TautomerEnumeratorResult res;
  EXPECT_EQ(res.size(), 0u);
  EXPECT_TRUE(res.empty());
  EXPECT_EQ(res.status(), Status::Completed);
  EXPECT_TRUE(res.begin() == res.end());
  expectInvariant([&] { res.at(0); }, "Pre-condition Violation", "index out of bounds",
                  "pos < d_tautomers.size()", kSource, 137);
}

TEST(TautomerEnumeratorResult, PositionsAndCopies) {
  auto mol = parse("CC(=O)CC(C)=O");
  auto source = std::make_unique<TautomerEnumeratorResult>(TautomerEnumerator().enumerate(*mol));
  ASSERT_GE(source->size(), 3u);
  const std::vector<std::string> keys = source->smiles();
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  const std::vector<ROMOL_SPTR> tauts = source->tautomers();
  std::size_t i = 0;
  for (auto it = source->begin(); it != source->end(); ++it, ++i) {
    EXPECT_EQ(*it, tauts[i]);
    EXPECT_EQ(source->at(i), tauts[i]);
    EXPECT_EQ((*source)[i], tauts[i]);
    EXPECT_EQ(std::next(source->smilesTautomerMap().begin(), static_cast<long>(i))->second.molecule, tauts[i]);
  }
  EXPECT_EQ((*source)().size(), tauts.size());
  expectInvariant([&] { source->at(tauts.size()); }, "Pre-condition Violation", "index out of bounds",
                  "pos < d_tautomers.size()", kSource, 137);

  const TautomerEnumeratorResult copy(*source);
  TautomerEnumeratorResult assigned;
  assigned = *source;
  TautomerEnumeratorResult temp(*source);
  TautomerEnumeratorResult moved(std::move(temp));
  source.reset();
  const std::vector<const TautomerEnumeratorResult *> results = {&copy, &assigned, &moved};
  for (const TautomerEnumeratorResult *r : results) {
    ASSERT_EQ(r->size(), tauts.size());
    EXPECT_EQ(r->smiles(), keys);
    for (std::size_t j = 0; j < tauts.size(); ++j) {
      EXPECT_EQ(r->at(j), tauts[j]);
      EXPECT_EQ(MolToSmiles(*r->at(j)), keys[j]);
    }
  }
  const TautomerEnumeratorResult &self = assigned;
  assigned = self;
  EXPECT_EQ(assigned.at(0), tauts[0]);
}

// Rules come from the process-wide memo: a rule file is read once, so that a batch of
// parents does not parse it for every molecule.
TEST(TautomerEnumerator, RuleFileIsReadOnce) {
  ScratchDir dir;
  CleanupParameters params;
  params.tautomerTransforms = dir.write("rules.txt", "keto/enol\t[CX4!H0]-[C]=[O;X1]\n");
  const auto first = TautomerEnumerator(params).enumerate(*parse("CC(C)=O"));
  std::filesystem::remove(params.tautomerTransforms);
  const auto second = TautomerEnumerator(params).enumerate(*parse("CC(C)=O"));
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(second.size(), first.size());
}
