// Writing Molfiles: what is written reads back as the same molecule, with or without
// coordinates, in V2000 and V3000; wedges and "either" marks say what the molecule says.
#include <gtest/gtest.h>

#include <string>

#include "GraphMol/FileParsers/FileParsers.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TestSupport/ParseHelpers.h"
#include "TzGeneral/types.h"

using namespace Vorlan;

namespace {

std::string roundTrip(const ROMol &m, const MolWriterParams &params = {}) {
  const std::string block = MolToMolBlock(m, params);
  try {
    auto back = MolBlockToMol(block);
    return MolToSmiles(*back);
  } catch (const std::exception &e) {
    return std::string("read failed: ") + e.what() + "\n" + block;
  }
}

// The bond line of the bond between atoms a and b (1-based), as written.
std::string bondLine(const std::string &block, unsigned int a, unsigned int b) {
  char fwd[16], rev[16];
  std::snprintf(fwd, sizeof fwd, "%3u%3u", a, b);
  std::snprintf(rev, sizeof rev, "%3u%3u", b, a);
  std::size_t pos = 0;
  while (pos < block.size()) {
    std::size_t nl = block.find('\n', pos);
    std::string line = block.substr(pos, nl - pos);
    if (line.size() == 12 && (line.compare(0, 6, fwd) == 0 || line.compare(0, 6, rev) == 0)) return line;
    pos = nl + 1;
  }
  return "";
}

}  // namespace

TEST(MolFileWrite, MoleculesWithoutCoordinatesReadBack) {
  const char *cases[] = {
      "CC(=O)[O-].[Na+]", "[NH4+]", "[13CH3]C([2H])([2H])O", "[CH3]", "[CH2]", "[O]", "[H][H]", "[H+]",
      "[Fe+2].[Cl-].[Cl-]", "[Cl]", "C[Fe](C)(C)C", "c1ccccc1O", "Cc1ccc[nH]1", "O=[N+]([O-])c1ccccc1",
      "C[C@H](N)C(=O)O", "N[C@@H](C)C(=O)O", "F[C@](Cl)(Br)I", "C[S@@](=O)c1ccccc1", "C/C=C/C", "C/C=C\\C",
      "F/C=C/C=C\\C=C/F", "C1C[C@H]2CC[C@@H]1C2", "C[C@H]1CC[C@@H](C)CC1", "CC=CC", "[*]CC", "[CH3:7]O",
      "OC[C@H]1OC(O)[C@H](O)[C@@H](O)[C@@H]1O", "C[Si](C)(C)C", "[Na]", "S1SSSSSSS1", "CCN1C=CC=CC1"};
  for (const char *smiles : cases) {
    SCOPED_TRACE(smiles);
    auto m = TestSupport::parse(smiles);
    ASSERT_TRUE(m);
    const std::string expected = MolToSmiles(*m);
    EXPECT_EQ(roundTrip(*m), expected);
    MolWriterParams v3000;
    v3000.forceV3000 = true;
    EXPECT_EQ(roundTrip(*m, v3000), expected);
  }
}

TEST(MolFileWrite, VersionFollowsWhatTheMoleculeNeeds) {
  auto small = TestSupport::parse("CCO");
  EXPECT_NE(MolToMolBlock(*small).find(" V2000\n"), std::string::npos);
  // A dative bond has no V2000 code.
  auto dative = TestSupport::parse("N->[Pt](Cl)(Cl)<-N");
  const std::string block = MolToMolBlock(*dative);
  EXPECT_NE(block.find(" V3000\n"), std::string::npos);
  EXPECT_EQ(roundTrip(*dative), MolToSmiles(*dative));
  // More than 999 atoms.
  auto chain = TestSupport::parse(std::string(1200, 'C'));
  const std::string big = MolToMolBlock(*chain);
  EXPECT_NE(big.find(" V3000\n"), std::string::npos);
  EXPECT_EQ(MolBlockToMol(big)->getNumAtoms(), 1200u);
  // Coordinates too wide for ten V2000 columns: a minus sign takes one, so -18660 needs V3000.
  for (double x : {-18660.0, 123456.0}) {
    const std::string far = "far\n\n\n  2  1  0  0  0  0  0  0  0  0999 V3000\nM  V30 BEGIN CTAB\n"
                            "M  V30 COUNTS 2 1 0 0 0\nM  V30 BEGIN ATOM\nM  V30 1 C " + std::to_string(x) +
                            " 0 0 0\nM  V30 2 O 0 1 0 0\nM  V30 END ATOM\nM  V30 BEGIN BOND\nM  V30 1 1 1 2\n"
                            "M  V30 END BOND\nM  V30 END CTAB\nM  END\n";
    auto m = MolBlockToMol(far);
    ASSERT_TRUE(m);
    const std::string again = MolToMolBlock(*m);
    EXPECT_NE(again.find(" V3000\n"), std::string::npos) << x;
    EXPECT_NEAR(MolBlockToMol(again)->getConformer().getAtomPos(0).x, x, 1e-3);
  }
  // Bonds no Molfile holds.
  RWMol ionic;
  ionic.addAtom(11u);
  ionic.addAtom(17u);
  ionic.addBond(0, 1, Bond::IONIC);
  EXPECT_THROW(MolToMolBlock(ionic), ValueErrorException);
}

TEST(MolFileWrite, DrawingsKeepTheirCoordinatesAndGetWedges) {
  // N-methylalanine drawn flat, its C-methyl bond written from the methyl: the wedge goes on
  // that terminal bond and must be turned round to start at the centre.
  const std::string drawn =
      "ala\n  handmade          2D\n\n  7  6  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "   -0.8660    0.5000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    0.0000   -1.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    0.8660    0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    0.8660    1.5000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    1.7320    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "   -1.7320    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "  1  2  1  0\n  3  1  1  0\n  1  4  1  0\n  4  5  2  0\n  4  6  1  0\n  2  7  1  0\n"
      "M  END\n";
  auto m = MolBlockToMol(drawn);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->getAtomWithIdx(0)->getChiralTag(), Atom::CHI_UNSPECIFIED);
  for (Atom::ChiralType tag : {Atom::CHI_TETRAHEDRAL_CW, Atom::CHI_TETRAHEDRAL_CCW}) {
    m->getAtomWithIdx(0)->setChiralTag(tag);
    MolOps::assignStereochemistry(*m, true, true);
    const std::string block = MolToMolBlock(*m);
    EXPECT_NE(block.find("   -0.8660    0.5000    0.0000 N"), std::string::npos);
    const std::string wedge = bondLine(block, 1, 3);
    EXPECT_TRUE(wedge == "  1  3  1  1" || wedge == "  1  3  1  6") << block;
    EXPECT_EQ(MolToSmiles(*MolBlockToMol(block)), MolToSmiles(*m));
  }
}

TEST(MolFileWrite, CoordinatesThatWouldInventStereoAreMarkedEither) {
  const std::string trans2D =
      "t\n\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
      "   -1.3000    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "   -0.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    0.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    1.3000   -0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "  1  2  1  0\n  2  3  2  0\n  3  4  1  0\nM  END\n";
  auto m = MolBlockToMol(trans2D);
  ASSERT_EQ(MolToSmiles(*m), "C/C=C/C");
  EXPECT_EQ(bondLine(MolToMolBlock(*m), 2, 3), "  2  3  2  0");
  MolOps::removeStereochemistry(*m);
  const std::string noStereo = MolToMolBlock(*m);
  EXPECT_EQ(bondLine(noStereo, 2, 3), "  2  3  2  3");
  EXPECT_EQ(MolToSmiles(*MolBlockToMol(noStereo)), "CC=CC");

  // In 3D every centre has a geometry: an untagged one gets a wavy bond.
  const std::string space =
      "s\n\n\n  5  4  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "   -0.9000    0.5000   -0.3000 F   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    0.0000   -0.3000    0.9500 Cl  0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    0.9000    0.5000   -0.3000 Br  0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    0.0000   -0.6000   -0.8000 I   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "  1  2  1  0\n  1  3  1  0\n  1  4  1  0\n  1  5  1  0\nM  END\n";
  auto chiral = MolBlockToMol(space);
  ASSERT_NE(chiral->getAtomWithIdx(0)->getChiralTag(), Atom::CHI_UNSPECIFIED);
  EXPECT_EQ(MolToSmiles(*MolBlockToMol(MolToMolBlock(*chiral))), MolToSmiles(*chiral));
  MolOps::removeStereochemistry(*chiral);
  auto back = MolBlockToMol(MolToMolBlock(*chiral));
  EXPECT_EQ(back->getAtomWithIdx(0)->getChiralTag(), Atom::CHI_UNSPECIFIED);
}

// A 3D centre read with its H keeps its tag once the H is removed and the heavy atoms are
// written: when the heavy atoms alone give the other configuration (an H drawn inside their
// cone) or none (flat around the centre), the writer places that H again.
TEST(MolFileWrite, A3DCentreKeepsItsTagWithoutItsHydrogen) {
  auto withHydrogenAt = [](const char *h) {
    return std::string("h\n\n\n  5  4  0  0  0  0  0  0  0  0999 V2000\n"
                       "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                       "    1.0000    0.0000   -0.3000 F   0  0  0  0  0  0  0  0  0  0  0  0\n"
                       "   -0.5000    0.8660   -0.3000 Cl  0  0  0  0  0  0  0  0  0  0  0  0\n"
                       "   -0.5000   -0.8660   -0.3000 Br  0  0  0  0  0  0  0  0  0  0  0  0\n") +
           h + " H   0  0  0  0  0  0  0  0  0  0  0  0\n"
               "  1  2  1  0\n  1  3  1  0\n  1  4  1  0\n  1  5  1  0\nM  END\n";
  };
  const std::string outside = withHydrogenAt("    0.0000    0.0000    1.0000");
  const std::string inside = withHydrogenAt("    0.0000    0.0000   -1.0000");
  auto usual = MolBlockToMol(outside), inverted = MolBlockToMol(inside);
  ASSERT_EQ(usual->getNumAtoms(), 4u);
  ASSERT_NE(usual->getAtomWithIdx(0)->getChiralTag(), Atom::CHI_UNSPECIFIED);
  ASSERT_NE(MolToSmiles(*inverted), MolToSmiles(*usual));
  // Heavy atoms flat around the centre, in a plane that is not the drawing's.
  auto flat = MolBlockToMol(
      "f\n\n\n  5  4  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    0.7071    0.0000    0.7071 F   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "   -0.3536    0.8660   -0.3536 Cl  0  0  0  0  0  0  0  0  0  0  0  0\n"
      "   -0.3536   -0.8660   -0.3536 Br  0  0  0  0  0  0  0  0  0  0  0  0\n"
      "   -0.7071    0.0000    0.7071 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "  1  2  1  0\n  1  3  1  0\n  1  4  1  0\n  1  5  1  0\nM  END\n");
  ASSERT_NE(flat->getAtomWithIdx(0)->getChiralTag(), Atom::CHI_UNSPECIFIED);
  for (const auto *m : {usual.get(), inverted.get(), flat.get()}) {
    SCOPED_TRACE(MolToSmiles(*m));
    EXPECT_EQ(roundTrip(*m), MolToSmiles(*m));
    EXPECT_EQ(roundTrip(*m, MolWriterParams{.forceV3000 = true}), MolToSmiles(*m));
  }
  // Only the centre the heavy atoms misstate gets its H written.
  EXPECT_NE(MolToMolBlock(*usual).find("\n  4  3  0"), std::string::npos);
  EXPECT_NE(MolToMolBlock(*inverted).find("\n  5  4  0"), std::string::npos);
}

TEST(MolFileWrite, TitleAndHeaderAreOneLineEach) {
  auto m = TestSupport::parse("CO");
  m->setProp(common_properties::_Name, std::string("two\nlines"));
  const std::string block = MolToMolBlock(*m);
  EXPECT_EQ(block.substr(0, block.find('\n')), "two lines");
  EXPECT_EQ(MolBlockToMol(block)->getProp<std::string>(common_properties::_Name), "two lines");
}
