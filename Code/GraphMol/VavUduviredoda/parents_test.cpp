// The parents: what each chain does, with and without its leading cleanup.
#include <gtest/gtest.h>

#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TestSupport/ParseHelpers.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using Vorlan::TestSupport::graph;

namespace {

using ParentInPlace = void (*)(RWMol &, const CleanupParameters &, bool);

// The molecule comes from graph(), so the chain meets it before any sanitizing, and the result is
// judged by its written SMILES. A null from the parser would be dereferenced, so the inputs have
// to parse.
std::string parentOf(ParentInPlace parent, const std::string &smiles, bool skip = false,
                     const CleanupParameters &params = defaultCleanupParameters) {
  auto mol = graph(smiles);
  parent(*mol, params, skip);
  return MolToSmiles(*mol);
}

// Every cleanup is expected to log this line once, so the number of hits is the number of cleanups
// the chain ran.
std::size_t cleanups(const std::string &log) { return test_support::occurrences(log, "Running Normalizer"); }

}  // namespace

TEST(Parents, EachTakesAwayOneKindOfVariation) {
  struct Case {
    ParentInPlace parent;
    const char *input;
    const char *expected;
  };
  // Benzoate shows the difference between two chains: the fragment parent drops sodium but keeps
  // the charge, while the charge parent also adds the proton. Tetramethylammonium keeps its charge
  // because its nitrogen has no hydrogen to give up.
  const Case cases[] = {
      {fragmentParentInPlace, "CCCCO.CCO.[Na+].[Cl-]", "CCCCO"},
      {fragmentParentInPlace, "[O-]C(=O)c1ccccc1.[Na+]", "[O-]C(=O)c1ccccc1"},
      {chargeParentInPlace, "[O-]C(=O)c1ccccc1.[Na+]", "O=C(O)c1ccccc1"},
      {chargeParentInPlace, "C[NH+](C)C.[Cl-]", "CN(C)C"},
      {chargeParentInPlace, "C[N+](C)(C)C.[Cl-]", "C[N+](C)(C)C"},
      {isotopeParentInPlace, "[13CH3]C(=O)O", "CC(=O)O"},
      {isotopeParentInPlace, "C[2H]", "C"},
      {isotopeParentInPlace, "[2H]C([2H])([2H])O", "CO"},
      {isotopeParentInPlace, "C[C@H]([2H])O", "CCO"},
      {stereoParentInPlace, "C[C@H](F)Cl", "CC(F)Cl"},
      {stereoParentInPlace, "F/C=C/F", "FC=CF"},
      {tautomerParentInPlace, "Oc1ccccn1", "O=c1cccc[nH]1"},
      {tautomerParentInPlace, "CC(O)=C", "CC(C)=O"},
      {superParentInPlace, "[O-]C(=O)C[C@H](N)c1cccc[nH+]1.[Na+].[2H]O[2H]", "NC(CC(=O)O)c1ccccn1"},
  };
  for (const Case &c : cases) EXPECT_EQ(parentOf(c.parent, c.input), c.expected) << c.input;
  // Once its isotope label is gone, the explicit deuterium is an ordinary hydrogen and has to fold
  // into the carbon, or the two parents would differ.
  EXPECT_EQ(parentOf(isotopeParentInPlace, "C"), parentOf(isotopeParentInPlace, "C[2H]"));
}

TEST(Parents, SkipStandardizeLeavesOutOnlyTheLeadingCleanup) {
  // The number is how many cleanups a chain runs after the leading one. The super parent has 3, so
  // its log must show 4 without skip and 3 with it.
  const std::pair<ParentInPlace, std::size_t> chains[] = {
      {fragmentParentInPlace, 0}, {chargeParentInPlace, 1}, {isotopeParentInPlace, 0},
      {stereoParentInPlace, 0},   {tautomerParentInPlace, 1}, {superParentInPlace, 3}};
  for (const auto &[parent, trailing] : chains) {
    for (bool skip : {false, true}) {
      // A caller that skips the cleanup hands in a sanitized molecule.
      auto mol = skip ? TestSupport::parse("OC(=O)C.[Na]") : graph("[H]OC(=O)C.[Na]");
      // The capture opens after the molecule is built, so the count covers the chain alone.
      TzLog::ScopedCapture log(tzInfoLog);
      parent(*mol, defaultCleanupParameters, skip);
      EXPECT_EQ(cleanups(log.text()), trailing + (skip ? 0 : 1)) << skip;
    }
  }
  // Without the cleanup a metal bond stays.
  auto salt = TestSupport::parse("CC(=O)O[Na]");
  // The stereo chain has no trailing cleanup, so with skip set nothing in it would break the Na-O
  // bond.
  stereoParentInPlace(*salt, defaultCleanupParameters, true);
  EXPECT_EQ(MolToSmiles(*salt), "CC(=O)O[Na]");
}

TEST(Parents, TheChoosersCountingSettingsAreNotRead) {
  CleanupParameters params;
  params.chooserUseAtomCount = false;
  params.chooserCountHeavyAtomsOnly = true;
  // With hydrogens both fragments have five atoms; by heavy atoms it is one against two. A chain
  // that read the settings could therefore choose differently.
  const char *smiles = "[2H]C([2H])([2H])[2H].CCl";  // the count with hydrogens differs
  EXPECT_EQ(parentOf(fragmentParentInPlace, smiles, false, params), parentOf(fragmentParentInPlace, smiles));
}

TEST(Parents, CopyingFormsLeaveTheInputAlone) {
  auto mol = graph("[O-]C(=O)c1ccccc1.[Na+]");
  const std::string before = MolToSmiles(*mol);
  EXPECT_EQ(MolToSmiles(*chargeParent(*mol)), "O=C(O)c1ccccc1");
  EXPECT_EQ(MolToSmiles(*fragmentParent(*mol)), "[O-]C(=O)c1ccccc1");
  // The input has neither isotopes nor stereo, so both chains come down to the same leading
  // cleanup.
  EXPECT_EQ(MolToSmiles(*isotopeParent(*mol)), MolToSmiles(*stereoParent(*mol)));
  EXPECT_EQ(MolToSmiles(*mol), before);
}
