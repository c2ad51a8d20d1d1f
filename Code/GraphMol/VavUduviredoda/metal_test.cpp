// The metal disconnector: which bonds it breaks, the charges it gives, what it logs.
#include <gtest/gtest.h>

#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/MetalDisconnector.h"
#include "TestSupport/ParseHelpers.h"
#include "TzGeneral/TzLog.h"
#include "TzGeneral/types.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using Vorlan::TestSupport::graph;
using Vorlan::TestSupport::parse;

namespace {

struct Disconnected {
  std::string smiles;
  std::string log;
};

Disconnected disconnect(const std::string &smiles, const MetalDisconnectorOptions &options = {}) {
  auto mol = parse(smiles);
  const MetalDisconnector md(options);
  TzLog::ScopedCapture log(tzInfoLog);
  md.disconnect(*mol);
  return {MolToSmiles(*mol), log.text()};
}

MetalDisconnectorOptions with(bool splitLiNaMgK, bool splitAromaticCarbon, bool adjustCharges = true) {
  MetalDisconnectorOptions o;
  o.splitLiNaMgK = splitLiNaMgK;
  o.splitAromaticCarbon = splitAromaticCarbon;
  o.adjustCharges = adjustCharges;
  return o;
}

}  // namespace

TEST(MetalDisconnector, BreaksBondsAndMovesCharges) {
  struct Case {
    const char *input;
    MetalDisconnectorOptions options;
    const char *expected;
    const char *log;  // after "Running MetalDisconnector\n"
  };
  const Case cases[] = {
      {"CC(=O)O[Na]", {}, "[Na+].CC([O-])=O", "Removed covalent bond between Na and O\n"},
      {"C[Mg]Br", {}, "C[Mg]Br", ""},
      {"C[Mg]Br", with(true, false), "[CH3-].[Mg+2].[Br-]",
       "Removed covalent bond between Mg and C\nRemoved covalent bond between Mg and Br\n"},
      {"c1ccccc1[Pd]Cl", {}, "[Cl-].[Pd+]c1ccccc1", "Removed covalent bond between Pd and Cl\n"},
      // The freed aromatic carbon would owe -1 with as many bonds as its reference valence
      // allows less one: it stays neutral and takes a hydrogen instead.
      {"c1ccccc1[Pd]Cl", with(false, true), "[Cl-].[Pd+].c1ccccc1",
       "Removed covalent bond between Pd and C\nRemoved covalent bond between Pd and Cl\n"},
      {"CCO", {}, "CCO", ""},
      // Without the adjustment the valences are not even recomputed.
      {"CC(=O)O[Na]", with(false, false, false), "[Na].CC([O])=O", "Removed covalent bond between Na and O\n"},
      // Two oxygens each owe one charge; zinc takes both.
      {"O([Zn]OC(C)=O)C(C)=O", {}, "[Zn+2].CC([O-])=O.CC([O-])=O",
       "Removed covalent bond between Zn and O\nRemoved covalent bond between Zn and O\n"},
      // A dative bond has order 0: nitrogen keeps its charge and owes the metal nothing.
      {"[NH3]->[Fe]", {}, "N.[Fe]", "Removed covalent bond between Fe and N\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.input);
    const Disconnected d = disconnect(c.input, c.options);
    EXPECT_EQ(d.smiles, c.expected);
    EXPECT_EQ(d.log, std::string("Running MetalDisconnector\n") + c.log);
  }
}

// The metals owed least so far receive a non-metal's charge first; ties go by atom index.
TEST(MetalDisconnector, SharedNonMetalPaysTheLeastPaidMetalFirst) {
  const MetalDisconnector md;
  auto tie = graph("[Cu][NH2][Cu]");  // read without sanitization: N has four bonds
  md.disconnect(*tie);
  EXPECT_EQ(tie->getAtomWithIdx(1)->getFormalCharge(), -1);
  EXPECT_EQ(tie->getAtomWithIdx(0)->getFormalCharge(), 1);
  EXPECT_EQ(tie->getAtomWithIdx(2)->getFormalCharge(), 0);

  auto owed = graph("Cl[Cu][NH2][Cu]");  // Cl pays copper 1 before nitrogen is settled
  md.disconnect(*owed);
  EXPECT_EQ(owed->getAtomWithIdx(1)->getFormalCharge(), 1);
  EXPECT_EQ(owed->getAtomWithIdx(3)->getFormalCharge(), 1);
}

// A molecule read without sanitization has no valences yet: they are computed first.
TEST(MetalDisconnector, UnsanitizedInputGetsItsValencesFirst) {
  auto mol = graph("CC(=O)O[Na]");
  disconnectOrganometallics(*mol);
  EXPECT_EQ(mol->getAtomWithIdx(3)->getFormalCharge(), -1);
  EXPECT_EQ(mol->getAtomWithIdx(4)->getFormalCharge(), 1);
  EXPECT_EQ(mol->getNumBonds(), 3u);

  auto source = parse("CC(=O)O[Na]");
  auto copy = disconnectOrganometallics(static_cast<const ROMol &>(*source));
  EXPECT_EQ(MolToSmiles(*copy), "[Na+].CC([O-])=O");
  EXPECT_EQ(MolToSmiles(*source), "CC(=O)O[Na]");
}

TEST(MetalDisconnector, AtMostAThousandBondsAPatternAndCall) {
  std::string smiles = "CO[Na]";
  for (int i = 0; i < 1000; ++i) smiles += ".CO[Na]";
  auto mol = parse(smiles);
  MetalDisconnector().disconnect(*mol);
  EXPECT_EQ(mol->getNumBonds(), 1001u + 1u);
}

// Haptic dummies: only those whose bond carries molfile end points go, each once even when
// bonded to two metals.
TEST(MetalDisconnector, RemovesHapticDummiesOnce) {
  auto mol = parse("[Fe]1*[Fe]1.[Fe]*");
  for (unsigned int b = 0; b < 3; ++b) {
    Bond *bond = mol->getBondWithIdx(b);
    if (bond->getBeginAtom()->getAtomicNum() == 0 || bond->getEndAtom()->getAtomicNum() == 0)
      bond->setProp(common_properties::_MolFileBondEndPts, std::string("(3 1 2 3)"));
  }
  MetalDisconnectorOptions options;
  options.removeHapticDummies = true;
  MetalDisconnector(options).disconnect(*mol);
  EXPECT_EQ(MolToSmiles(*mol), "*[Fe].[Fe][Fe]");
}

TEST(MetalDisconnector, PatternsCanBeReplaced) {
  MetalDisconnector md;
  const MetalDisconnector shared(md);
  EXPECT_EQ(shared.getMetalNof(), md.getMetalNof());
  md.setMetalNof(*parse("[Na]O"));
  EXPECT_NE(shared.getMetalNof(), md.getMetalNof());
  EXPECT_EQ(md.getMetalNof()->getNumAtoms(), 2u);
  auto mol = parse("C[Mg]OC");
  md.disconnect(*mol);  // the replaced pattern no longer knows magnesium
  EXPECT_EQ(mol->getNumBonds(), 3u);
}
