// The fragment remover: whole-fragment matches, the two flags that decide what happens
// when nothing would be left, its log lines, its rule sources and their errors.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TestSupport/ParseHelpers.h"
#include "TzGeneral/Exceptions.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using namespace Vorlan::VavUduviredoda::test_support;
using Vorlan::TestSupport::graph;
using Vorlan::TestSupport::parse;

namespace {

const std::string kRunning = "Running FragmentRemover\n";
const std::string kAllMatched = "All fragments matched; original molecule returned.\n";

std::string canon(const std::string &smiles) { return smiles.empty() ? "" : MolToSmiles(*parse(smiles)); }

struct RemoveCase {
  const char *input;
  bool leaveLast, skipIfAllMatch;
  const char *expected;
  std::string log;  // after "Running FragmentRemover\n"
};

}  // namespace

TEST(FragmentRemover, BuiltInPatternsAndFlags) {
  const std::vector<RemoveCase> cases = {
      {"c1ccccc1C(=O)[O-].[Na+]", true, false, "c1ccccc1C(=O)[O-]", "Removed fragment: sodium\n"},
      // "sodium" would remove the last fragment, so it stays and is not logged.
      {"[Na+].[Cl-]", true, false, "[Na+]", "Removed fragment: chlorine\n"},
      {"[Cl-].[Cl-]", true, false, "[Cl-].[Cl-]", ""},
      // The ethanol pattern occurs in butanol but is smaller than the fragment.
      {"c1ccccc1C(=O)O.CCCCO", true, false, "c1ccccc1C(=O)O", "Removed fragment: butanol\n"},
      {"[Na+].[Cl-]", false, false, "", "Removed fragment: chlorine\nRemoved fragment: sodium\n"},
      {"[Na+].[Cl-]", true, true, "[Na+].[Cl-]",
       "Removed fragment: chlorine\nRemoved fragment: sodium\n" + kAllMatched},
      {"[Na+].[Cl-]", false, true, "[Na+].[Cl-]",
       "Removed fragment: chlorine\nRemoved fragment: sodium\n" + kAllMatched},
      {"", true, true, "", kAllMatched},
      {"", true, false, "", ""},
      {"CCCCCCCCCC", true, false, "CCCCCCCCCC", ""},
      // One line per pattern, however many fragments it removes.
      {"[Na+].[Na+].O=C([O-])CCC(=O)[O-]", true, false, "O=C([O-])CCC(=O)[O-]",
       "Removed fragment: sodium\n"},
      // Pyridine as a sanitized molecule has aromatic bonds only; the pattern takes them.
      {"c1ccncc1.c1ccc2ccccc2c1", true, false, "c1ccc2ccccc2c1", "Removed fragment: pyridine\n"},
      {"C1CCNCC1.c1ccc2ccccc2c1", true, false, "C1CCNCC1.c1ccc2ccccc2c1", ""},
      // The benzene row also takes cyclohexane (bonds left unwritten are single or aromatic).
      {"c1ccccc1.C1CCCCC1.c1ccc2ccccc2c1", true, false, "c1ccc2ccccc2c1", "Removed fragment: benzene\n"},
  };
  for (const RemoveCase &c : cases) {
    SCOPED_TRACE(std::string(c.input) + (c.leaveLast ? " leaveLast" : "") +
                 (c.skipIfAllMatch ? " skipIfAllMatch" : ""));
    auto mol = parse(c.input);
    const FragmentRemover remover("", c.leaveLast, c.skipIfAllMatch);
    TzLog::ScopedCapture log(tzInfoLog);
    remover.removeInPlace(*mol);
    EXPECT_EQ(MolToSmiles(*mol), canon(c.expected));
    EXPECT_EQ(log.text(), kRunning + c.log);
  }
}

TEST(FragmentRemover, KekulePyridineStillMatches) {
  auto mol = graph("C1=CC=NC=C1.c1ccc2ccccc2c1");
  FragmentRemover().removeInPlace(*mol);
  EXPECT_EQ(mol->getNumAtoms(), 10u);
}

TEST(FragmentRemover, KeepsTheOrderOfTheAtomsThatStay) {
  auto mol = parse("[Na+].OC(=O)C.[Cl-].CN");
  FragmentRemover().removeInPlace(*mol);
  // Sodium, chloride, then methyl amine go; acetic acid would be the last fragment.
  ASSERT_EQ(mol->getNumAtoms(), 4u);
  const std::vector<unsigned int> elements = {8, 6, 8, 6};
  for (unsigned int i = 0; i < 4; ++i) EXPECT_EQ(mol->getAtomWithIdx(i)->getAtomicNum(), elements[i]);
}

TEST(FragmentRemover, SeesEveryFragmentOfALargeSalt) {
  std::string smiles;
  for (int i = 0; i < 1001; ++i) smiles += (i ? "." : "") + std::string("CC(=O)[O-].[Na+]");
  auto mol = parse(smiles);
  const FragmentRemover remover;
  TzLog::ScopedCapture log(tzInfoLog);
  remover.removeInPlace(*mol);
  EXPECT_EQ(mol->getNumAtoms(), 4u * 1001);
  EXPECT_EQ(log.text(), kRunning + "Removed fragment: sodium\n");
}

TEST(FragmentRemover, RuleSources) {
  // In memory, from a stream and from a file; the pattern list is used as given.
  const std::vector<std::pair<std::string, std::string>> water = {{"water", "[#8]"}};
  const FragmentRemover fromData(water, true);
  std::istringstream text("// one rule\nwater\t[#8]\n");
  const FragmentRemover fromStream(text, true);
  ScratchDir dir;
  const FragmentRemover fromFile(dir.write("water.txt", "water\t[#8]\n"), true);
  for (const FragmentRemover *r : {&fromData, &fromStream, &fromFile}) {
    auto mol = parse("O.[Na+].O.CCO");
    r->removeInPlace(*mol);
    EXPECT_EQ(MolToSmiles(*mol), canon("[Na+].CCO"));
  }
  const FragmentRemover none(std::vector<std::pair<std::string, std::string>>{}, true);
  auto mol = parse("[Na+].[Cl-]");
  none.removeInPlace(*mol);
  EXPECT_EQ(MolToSmiles(*mol), canon("[Na+].[Cl-]"));

  // The in-memory list of a parameter record wins over its file name.
  CleanupParameters params;
  params.fragmentData = water;
  params.fragmentFile = dir.path("does-not-exist.txt");
  mol = parse("O.O.CCO.[Cl-]");
  removeFragmentsInPlace(*mol, params);
  EXPECT_EQ(MolToSmiles(*mol), canon("CCO.[Cl-]"));
  mol = parse("O.O");
  removeFragmentsInPlace(*mol, params);
  EXPECT_EQ(MolToSmiles(*mol), canon("O.O"));

  const auto input = parse("CC(=O)O.[Na+]");
  const std::unique_ptr<RWMol> copy = removeFragments(input.get());
  EXPECT_EQ(MolToSmiles(*copy), canon("CC(=O)O"));
  EXPECT_EQ(MolToSmiles(*input), canon("CC(=O)O.[Na+]"));
  EXPECT_EQ(MolToSmiles(*FragmentRemover().remove(*input)), canon("CC(=O)O"));
}

TEST(FragmentRemover, Errors) {
  TzLog::ScopedCapture quiet(tzErrorLog);
  ScratchDir dir;
  const std::string missing = dir.path("missing.txt");
  EXPECT_EQ(thrownMessage<BadFileException>([&] { FragmentRemover(missing, true); }),
            "Bad input file " + missing);
  EXPECT_EQ(thrownMessage<ValueErrorException>([&] {
              FragmentRemover(dir.write("bad.txt", "sodium\t[Na\n"), true);
            }),
            "Failed parsing fragment SMARTS: [Na");
  std::istringstream noSmarts("sulfate\n");
  EXPECT_EQ(thrownMessage<ValueErrorException>([&] { FragmentRemover(noSmarts, true); }),
            "no SMARTS found in input: sulfate");
  const std::vector<std::pair<std::string, std::string>> bad = {{"x", "[#6"}};
  EXPECT_EQ(thrownMessage<ValueErrorException>([&] { FragmentRemover(bad, true); }),
            "Failed parsing fragment SMARTS: [#6");
  CleanupParameters params;
  params.fragmentFile = missing;
  auto mol = parse("CCO.[Na+]");
  EXPECT_THROW(removeFragmentsInPlace(*mol, params), BadFileException);
  EXPECT_EQ(mol->getNumAtoms(), 4u);

  expectInvariant([] { removeFragments(nullptr); }, "Pre-condition Violation", "bad molecule", "mol",
                  "Code/GraphMol/VavUduviredoda/VavUduviredoda", 379);
}

TEST(FragmentRemover, OnlyTheDefaultConstructorAnnounces) {
  TzLog::ScopedCapture log(tzInfoLog);
  { const FragmentRemover r; }
  EXPECT_EQ(log.text(), "Initializing FragmentRemover\n");
  { const FragmentRemover r("", true); }
  EXPECT_EQ(log.text(), "Initializing FragmentRemover\n");
}
