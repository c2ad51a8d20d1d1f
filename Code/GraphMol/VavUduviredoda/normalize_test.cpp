// The normalizer's two algorithms: what each changes, what it logs, and where they differ.
#include <gtest/gtest.h>

#include <sstream>

#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TestSupport/ParseHelpers.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using Vorlan::TestSupport::graph;
using Vorlan::TestSupport::parse;

namespace {

const std::string kNitroRule = "Rule applied: Nitro to N+(O-)=O\n";

using test_support::occurrences;

struct Normalized {
  std::string smiles;
  std::string log;
};

// The capture has to be opened before the run and read while it is still in scope.
Normalized copying(const Normalizer &n, const ROMol &mol) {
  TzLog::ScopedCapture log(tzInfoLog);
  auto out = n.normalize(mol);
  return {MolToSmiles(*out), log.text()};
}

// Rewrites the caller's molecule, so a test that compares both forms runs copying first; the other
// way round, copying would start from an already normalized structure.
Normalized inPlace(const Normalizer &n, RWMol &mol) {
  TzLog::ScopedCapture log(tzInfoLog);
  n.normalizeInPlace(mol);
  return {MolToSmiles(mol), log.text()};
}

}  // namespace

TEST(Normalizer, BothFormsRewriteAndLogTheBuiltInRules) {
  const Normalizer normalizer;
  struct Case {
    const char *input;     // read without sanitization
    const char *expected;  // canonical SMILES after either form
    std::vector<std::string> rules;
  };
  const Case cases[] = {
      {"C[N+](=O)[O-]", "C[N+]([O-])=O", {}},
      {"CN(=O)=O", "C[N+]([O-])=O", {"Nitro to N+(O-)=O"}},
      {"CS(C)=O", "C[S+](C)[O-]", {"Sulfoxide to -S+(O-)-"}},
      {"C[S+2]([O-])([O-])C", "CS(C)(=O)=O", {"Sulfone to S(=O)(=O)"}},
      {"CN=N#N", "CN=[N+]=[N-]", {"Azide to N=N+=N-"}},
      {"C=N#N", "C=[N+]=[N-]", {"Diazo/azo to =N+=N-"}},
      {"C[N-]C=[N+](C)C", "CN(C)C=NC", {"Recombine 1,3-separated charges"}},
      {"CCO", "CCO", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.input);
    auto mol = graph(c.input);
    const Normalized copied = copying(normalizer, *mol);
    const Normalized edited = inPlace(normalizer, *mol);
    EXPECT_EQ(copied.smiles, c.expected);
    EXPECT_EQ(edited.smiles, c.expected);
    // The header is logged even when no rule fires, so CCO gives just that line. No rule in the
    // table fires twice on its input, which is why one expected log serves both forms.
    std::string expectedLog = "Running Normalizer\n";
    for (const auto &r : c.rules) expectedLog += "Rule applied: " + r + "\n";
    EXPECT_EQ(copied.log, expectedLog);
    EXPECT_EQ(edited.log, expectedLog);
  }
}

// One step of the copying form repeats a rule until it no longer applies: both nitro
// groups are converted, and the rule is named once.
TEST(Normalizer, CopyingFormRepeatsOneRuleWithinOneStep) {
  const Normalizer normalizer;
  auto mol = graph("O=N(=O)c1ccc(cc1)N(=O)=O");
  const Normalized copied = copying(normalizer, *mol);
  EXPECT_EQ(copied.smiles, "[O-][N+](=O)c1ccc(cc1)[N+]([O-])=O");
  EXPECT_EQ(occurrences(copied.log, kNitroRule), 1u);
  const Normalized edited = inPlace(normalizer, *mol);
  EXPECT_EQ(edited.smiles, copied.smiles);
  // The in-place form logs each rewritten match by itself: two nitro groups, two lines, though the
  // final structure is the same.
  EXPECT_EQ(occurrences(edited.log, kNitroRule), 2u);
}

TEST(Normalizer, CopyingFormPutsTheLastFragmentFirstInPlaceKeepsTheOrder) {
  const Normalizer normalizer;
  auto mol = graph("CN(=O)=O.OCC");
  auto copied = normalizer.normalize(*mol);
  ASSERT_EQ(copied->getNumAtoms(), 7u);
  std::string order;
  for (const Atom *a : copied->atoms()) order += a->getSymbol();
  // Read as OCC, then N, O, O from the rule, then the methyl C, which the rule does not mention
  // and which is carried over last.
  EXPECT_EQ(order, "OCCNOOC");  // OCC first; the rule's template atoms lead the nitro part
  normalizer.normalizeInPlace(*mol);
  // Editing in place keeps the indices: atom 0 is still the methyl carbon and atom 1 still the
  // nitrogen, now with its +1 charge.
  EXPECT_EQ(mol->getAtomWithIdx(0)->getSymbol(), "C");
  EXPECT_EQ(mol->getAtomWithIdx(1)->getFormalCharge(), 1);
}

TEST(Normalizer, EmptyMoleculeIsLeftAlone) {
  const Normalizer normalizer;
  RWMol empty;
  const Normalized copied = copying(normalizer, empty);
  EXPECT_EQ(copied.smiles, "");
  const Normalized edited = inPlace(normalizer, empty);
  EXPECT_EQ(copied.log, "Running Normalizer\n");
  EXPECT_EQ(edited.log, "Running Normalizer\n");
}

TEST(Normalizer, ZeroRestartsChangesNothingAndGivesUp) {
  CleanupParameters params;
  params.maxRestarts = 0;
  auto normalizer = normalizerFromParams(params);
  auto mol = graph("CN(=O)=O.CS(C)=O");
  const Normalized copied = copying(*normalizer, *mol);
  EXPECT_EQ(copied.smiles, MolToSmiles(*mol));
  EXPECT_EQ(occurrences(copied.log, "Gave up normalization after 0 restarts.\n"), 2u);  // per fragment
  const Normalized edited = inPlace(*normalizer, *mol);
  EXPECT_EQ(edited.smiles, copied.smiles);
  // The copying form spends a separate limit on each fragment; the in-place form has one for the
  // whole molecule, hence a single message for the same two fragments.
  EXPECT_EQ(edited.log, "Running Normalizer\nGave up normalization after 0 restarts.\n");

  // The signed parameter ends up in an unsigned limit, where -1 wraps to 2^32 - 1, so a negative
  // value means practically no limit.
  params.maxRestarts = -1;
  EXPECT_EQ(normalizerFromParams(params)->getMaxRestarts(), 4294967295u);
}

// Two rules that undo each other: the copying form stops once each structure has been
// produced; the in-place form alternates until the limit.
TEST(Normalizer, RulesThatUndoEachOther) {
  // CC=O matches the first rule and becomes CCO, which matches the second and becomes CC=O again,
  // so some rule still applies after every step.
  const std::vector<std::pair<std::string, std::string>> flip = {
      {"to aldehyde", "[CH1:1]=[O:2]>>[C:1]-[O:2]"}, {"to alcohol", "[C:1]-[OH1:2]>>[C:1]=[O:2]"}};
  const Normalizer normalizer(flip, 7);
  auto mol = graph("CC=O");
  const Normalized copied = copying(normalizer, *mol);
  // One step to CCO and one back to CC=O; a third would only repeat CCO, so the run ends without
  // reaching its limit of 7.
  EXPECT_EQ(occurrences(copied.log, "Rule applied: "), 2u);
  EXPECT_EQ(occurrences(copied.log, "Gave up"), 0u);
  const Normalized edited = inPlace(normalizer, *mol);
  // Each application uses up one restart, so a limit of 7 allows exactly seven before the run
  // gives up.
  EXPECT_EQ(occurrences(edited.log, "Rule applied: "), 7u);
  EXPECT_EQ(occurrences(edited.log, "Gave up normalization after 7 restarts.\n"), 1u);
}

TEST(Normalizer, InPlaceRefusesRulesItCannotApplyBeforeTouchingTheMolecule) {
  const std::vector<std::pair<std::string, std::string>> rules = {
      {"nitro", "[N;X3:1](=[O:2])=[O:3]>>[N+:1]([O-:2])=[O:3]"},
      {"split", "[C:1][O:2]>>[C:1].[O:2]"}};
  // Construction accepts both rules; fitness for editing in place is checked when normalizeInPlace
  // is called. The split rule fails it because the dot in its product side makes two product
  // templates.
  const Normalizer normalizer(rules, 200);
  EXPECT_NE(normalizer.firstTransformUnfitForInPlace(), nullptr);
  auto mol = graph("CN(=O)=O");
  const std::string before = MolToSmiles(*mol);
  const std::string message = test_support::thrownMessage<ValueErrorException>(
      [&] { normalizer.normalizeInPlace(*mol); });
  EXPECT_EQ(message,
            "normalizeInPlace can only be used with transforms which have a single reactant and "
            "single product. The number of atoms in the product cannot be larger than the number "
            "of atoms in the reactant.");
  // The nitro rule comes first and would match, so an unchanged molecule shows that the rule list
  // is checked before the first edit.
  EXPECT_EQ(MolToSmiles(*mol), before);
  EXPECT_EQ(copying(normalizer, *mol).smiles, "C[N+]([O-])=O");

  // Breaks the other condition: a single product, but with two atoms where the reactant has one.
  const Normalizer growing(std::vector<std::pair<std::string, std::string>>{{"grow", "[C:1]>>[C:1]O"}}, 200);
  EXPECT_THROW(growing.normalizeInPlace(*mol), ValueErrorException);
  EXPECT_EQ(Normalizer().firstTransformUnfitForInPlace(), nullptr);
}

// A rule with no product template makes empty product sets: the copying form finds no
// product in them and leaves the molecule as it is.
TEST(Normalizer, RuleWithoutProductsChangesNothing) {
  const Normalizer normalizer(std::vector<std::pair<std::string, std::string>>{{"vanish", "[C:1]O>>"}}, 200);
  auto mol = graph("CCO");
  EXPECT_EQ(copying(normalizer, *mol).smiles, "CCO");
}

// A product that does not sanitize (a pyrrole without its NH cannot be kekulized): the
// copying form drops it, the in-place form keeps it.
TEST(Normalizer, ProductsThatFailSanitization) {
  const Normalizer normalizer(
      std::vector<std::pair<std::string, std::string>>{{"lose NH", "[nH:1]>>[nH0:1]"}}, 1);
  auto mol = parse("Cc1cc[nH]c1");
  const std::string before = MolToSmiles(*mol);
  const Normalized copied = copying(normalizer, *mol);
  EXPECT_EQ(copied.smiles, before);
  // A dropped product is not logged as an applied rule; the failure line is its only trace.
  EXPECT_EQ(copied.log, "Running Normalizer\nFAILED sanitizeMol.\n");
  const Normalized edited = inPlace(normalizer, *mol);
  // The rewrite is logged before sanitization fails, and it uses up the single restart allowed, so
  // the run also gives up.
  EXPECT_EQ(edited.log, "Running Normalizer\nRule applied: lose NH\nFAILED sanitizeMol.\n"
                        "Gave up normalization after 1 restarts.\n");
  // Index 4 is the NH nitrogen: four carbons come before it in Cc1cc[nH]c1.
  EXPECT_EQ(mol->getAtomWithIdx(4)->getNumExplicitHs(), 0u);  // kept as the rule left it
  EXPECT_TRUE(mol->getAtomWithIdx(4)->getNoImplicit());
}

TEST(Normalizer, SourcesAndPreconditions) {
  CleanupParameters params;
  params.normalizations = "/no/such/normalizations.txt";
  params.normalizationData = {{"nitro", "[N;X3:1](=[O:2])=[O:3]>>[N+:1]([O-:2])=[O:3]"}};
  // The path does not exist, yet construction succeeds: rows given as data take the place of the
  // file. Once they are cleared, the file is needed and its absence is reported.
  EXPECT_EQ(normalizerFromParams(params)->getCatalog()->getCatalogParams()->getNumTransformations(), 1u);
  params.normalizationData.clear();
  EXPECT_THROW(normalizerFromParams(params), BadFileException);

  std::istringstream stream("a\t[C:1]=[O:2]>>[C:1][O:2]\nb\t[N:1]=[O:2]>>[N:1][O:2]\n");
  EXPECT_EQ(Normalizer(stream, 5).getCatalog()->getCatalogParams()->getNumTransformations(), 2u);

  test_support::expectInvariant([] { normalize(nullptr, defaultCleanupParameters); },
                                "Pre-condition Violation", "bad molecule", "mol",
                                "Code/GraphMol/VavUduviredoda/VavUduviredoda", 340);
  auto mol = graph("CN(=O)=O");
  EXPECT_EQ(MolToSmiles(*normalize(mol.get(), defaultCleanupParameters)), "C[N+]([O-])=O");
  normalizeInPlace(*mol, defaultCleanupParameters);
  EXPECT_EQ(MolToSmiles(*mol), "C[N+]([O-])=O");
}
