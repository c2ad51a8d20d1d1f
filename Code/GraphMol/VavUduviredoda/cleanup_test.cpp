// The cleanup pipeline and SMILES standardization: step order, failures, copies.
#include <gtest/gtest.h>

#include "GraphMol/SanitException.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TestSupport/ParseHelpers.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using Vorlan::TestSupport::graph;

TEST(StandardizeSmiles, CleansAndWritesCanonicalSmiles) {
  // The strings are compared literally, so a change in the canonical writer's atom order breaks
  // them as well. Two rows show charges moving: free sodium ends as a cation beside acetate, and
  // the phenolate takes the proton of the stronger carboxylic acid.
  const std::pair<const char *, const char *> cases[] = {
      {"[H]OC(=O)C", "CC(=O)O"},
      {"CC(=O)O[Na]", "[Na+].CC([O-])=O"},
      {"CC(=O)O.[Na]", "[Na+].CC([O-])=O"},
      {"CN(=O)=O", "C[N+]([O-])=O"},
      {"CS(C)=O", "C[S+](C)[O-]"},
      {"[O-]c1ccc(C(=O)O)cc1", "[O-]C(=O)c1ccc(O)cc1"},
      {"C[C@H](F)Cl", "C[C@H](F)Cl"},
      {"C[C@H](C)Cl", "CC(C)Cl"},  // no centre: the tag goes
      {"[2H]C([2H])([2H])O", "[2H]C([2H])([2H])O"},
  };
  for (const auto &[in, out] : cases) EXPECT_EQ(standardizeSmiles(in), out) << in;
}

TEST(StandardizeSmiles, TextThatDoesNotParse) {
  EXPECT_EQ(test_support::thrownMessage<ValueErrorException>([] { standardizeSmiles("C1CC"); }),
            "SMILES Parse Error: syntax error for input: C1CC");
}

// Sanitization fails in the first step, before any other step ran.
TEST(Cleanup, StructureThatDoesNotSanitizeFailsFirst) {
  // The central carbon has five carbon neighbours, one more than its valence allows. The log stays
  // empty because the metal and normalizer steps announce themselves there as soon as they start.
  auto mol = graph("C(C)(C)(C)(C)C");
  TzLog::ScopedCapture log(tzInfoLog);
  EXPECT_THROW(cleanupInPlace(*mol), MolSanitizeException);
  EXPECT_EQ(log.text(), "");
}

TEST(Cleanup, RunsTheStepsInOrder) {
  auto mol = graph("CC(=O)O[Na].CN(=O)=O");
  TzLog::ScopedCapture log(tzInfoLog);
  cleanupInPlace(*mol);
  // Only the metal step logs its change. The nitro group's rewrite shows in the SMILES alone, so
  // both checks are needed.
  EXPECT_EQ(log.text(),
            "Initializing MetalDisconnector\nRunning MetalDisconnector\n"
            "Removed covalent bond between Na and O\n"
            "Initializing Normalizer\nRunning Normalizer\n");
  EXPECT_EQ(MolToSmiles(*mol), "[Na+].CC([O-])=O.C[N+]([O-])=O");
}

TEST(Cleanup, EmptyMoleculePassesThrough) {
  RWMol empty;
  cleanupInPlace(empty);
  EXPECT_EQ(empty.getNumAtoms(), 0u);
}

TEST(Cleanup, CopyingFormLeavesItsInputAlone) {
  auto mol = graph("[H]OC(=O)C.[Na]");
  // The text is taken before the call, since comparing afterwards could not reveal a changed
  // input.
  const std::string before = MolToSmiles(*mol);
  auto cleaned = cleanup(mol.get(), defaultCleanupParameters);
  EXPECT_NE(cleaned.get(), mol.get());
  EXPECT_EQ(MolToSmiles(*mol), before);
  RWMol copy(*mol);
  cleanupInPlace(copy);
  EXPECT_EQ(MolToSmiles(*cleaned), MolToSmiles(copy));
  test_support::expectInvariant([] { cleanup(nullptr, defaultCleanupParameters); },
                                "Pre-condition Violation", "bad molecule", "mol",
                                "Code/GraphMol/VavUduviredoda/VavUduviredoda", 120);
}

// A normalization rule the in-place form cannot use fails at the normalization step: the
// hydrogens and the metal bond are already gone.
TEST(Cleanup, UnusableRuleFailsAfterTheFirstTwoSteps) {
  CleanupParameters params;
  // The product side has two fragments where the reactant side has one.
  params.normalizationData = {{"split", "[C:1][O:2]>>[C:1].[O:2]"}};
  auto mol = graph("[H]OC(=O)CO[Na]");
  EXPECT_THROW(cleanupInPlace(*mol, params), ValueErrorException);
  // The input has 7 atoms and 6 bonds. Removing the hydrogen takes one of each, and cutting the
  // bond between O and Na takes another bond, which leaves 6 and 4. The exception does not undo
  // those steps, so a caller is left with a partly cleaned molecule.
  EXPECT_EQ(mol->getNumAtoms(), 6u);
  EXPECT_EQ(mol->getNumBonds(), 4u);
}
