// Reading Molfiles: the V2000 and V3000 tables, the properties that replace atom-block
// fields, hydrogens, stereo from wedges, drawings, 3D positions and parities, and the
// errors for what is no structure or no Molfile.
#include <gtest/gtest.h>

#include <string>

#include "GraphMol/FileParsers/FileParsers.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TzGeneral/types.h"

using namespace Vorlan;

namespace {

// A V2000 block from atom lines "x y z symbol [charge-code parity valence]" and bond lines
// "a b type [stereo]", with property lines appended before M  END.
std::string v2000(const std::vector<std::string> &atoms, const std::vector<std::string> &bonds,
                  const std::string &props = "", const std::string &title = "test") {
  std::string out = title + "\n  handmade          2D\n\n";
  char buf[128];
  std::snprintf(buf, sizeof buf, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n", atoms.size(), bonds.size());
  out += buf;
  for (const std::string &a : atoms) {
    double x, y, z;
    char sym[4];
    int charge = 0, parity = 0, valence = 0;
    std::sscanf(a.c_str(), "%lf %lf %lf %3s %d %d %d", &x, &y, &z, sym, &charge, &parity, &valence);
    std::snprintf(buf, sizeof buf, "%10.4f%10.4f%10.4f %-3s 0%3d%3d  0  0%3d  0  0  0  0  0  0\n", x, y, z, sym,
                  charge, parity, valence);
    out += buf;
  }
  for (const std::string &b : bonds) {
    int i, j, t, s = 0;
    std::sscanf(b.c_str(), "%d %d %d %d", &i, &j, &t, &s);
    std::snprintf(buf, sizeof buf, "%3d%3d%3d%3d\n", i, j, t, s);
    out += buf;
  }
  return out + props + "M  END\n";
}

std::string smilesOf(const std::string &block) {
  auto m = MolBlockToMol(block);
  EXPECT_TRUE(m);
  return m ? MolToSmiles(*m) : "";
}

std::string cipOf(const ROMol &m, unsigned int atom) {
  std::string code;
  m.getAtomWithIdx(atom)->getPropIfPresent(common_properties::_CIPCode, code);
  return code;
}

// Alanine drawn with N upper left, the carboxyl upper right and the methyl down, wedged:
// the H points away and N -> COOH -> CH3 turns clockwise, so the centre is R.
const std::vector<std::string> kAlanineAtoms = {"0 0 0 C", "-0.866 0.5 0 N", "0 -1 0 C", "0.866 0.5 0 C",
                                                "0.866 1.5 0 O", "1.732 0 0 O"};
std::vector<std::string> alanineBonds(int methylStereo) {
  return {"1 2 1", "1 3 1 " + std::to_string(methylStereo), "1 4 1", "4 5 2", "4 6 1"};
}

}  // namespace

TEST(MolFileRead, V2000GraphChargesIsotopesRadicalsAndTitle) {
  // Acetate with the charge in the atom block, a 13C by mass difference, a methyl radical by
  // M  RAD, and a deuterium written as D.
  auto m = MolBlockToMol(v2000({"0 0 0 C", "1 0 0 C", "2 0 0 O 5", "1 1 0 O", "3 0 0 C", "4 0 0 D"},
                               {"1 2 1", "2 3 1", "2 4 2", "5 6 1"}, "M  RAD  1   5   2\n", "acetate and friends"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->getProp<std::string>(common_properties::_Name), "acetate and friends");
  EXPECT_EQ(MolToSmiles(*m), "[2H][CH2].CC([O-])=O");

  // M  CHG replaces every charge of the atom block; M  ISO every mass difference.
  EXPECT_EQ(smilesOf(v2000({"0 0 0 N 3", "1 0 0 C", "2 0 0 O"}, {"1 2 1", "2 3 1"},
                           "M  CHG  2   1   1   3  -1\nM  ISO  1   2  13\n")),
            "[NH3+][13CH2][O-]");
  // Misaligned property columns still read.
  EXPECT_EQ(smilesOf(v2000({"0 0 0 N", "1 0 0 C"}, {"1 2 1"}, "M  CHG 1 1 1\n")), "C[NH3+]");
}

TEST(MolFileRead, HydrogensAndValenceFields) {
  // Explicit H atoms are atoms of the block and are removed as for SMILES.
  EXPECT_EQ(smilesOf(v2000({"0 0 0 C", "1 0 0 H", "-1 0 0 H", "0 1 0 H", "0 -1 0 O", "0 -2 0 H"},
                           {"1 2 1", "1 3 1", "1 4 1", "1 5 1", "5 6 1"})),
            "CO");
  // A valence field fixes the H count: 15 is zero valence ([Cl] atom), 1 on a bare carbon
  // is a carbon with one H and no more.
  EXPECT_EQ(smilesOf(v2000({"0 0 0 Cl 0 0 15"}, {})), "[Cl]");
  EXPECT_EQ(smilesOf(v2000({"0 0 0 C 0 0 2", "1 0 0 O"}, {"1 2 1"})), "[CH]O");
  EXPECT_THROW(MolBlockToMol(v2000({"0 0 0 C 0 0 1", "1 0 0 O", "0 1 0 O"}, {"1 2 1", "1 3 1"})),
               FileParseException);
}

TEST(MolFileRead, V3000ReadsLikeV2000) {
  const std::string v3000 =
      "alanine\n  handmade          2D\n\n  0  0  0     0  0            999 V3000\n"
      "M  V30 BEGIN CTAB\nM  V30 COUNTS 6 5 0 0 1\nM  V30 BEGIN ATOM\n"
      "M  V30 1 C 0 0 0 0\nM  V30 2 N -0.866 0.5 0 0 CHG=1\nM  V30 3 C 0 -1 0 0 MASS=13\n"
      "M  V30 4 C 0.866 0.5 0 0\nM  V30 5 O 0.866 1.5 -\nM  V30 0 0\nM  V30 6 O 1.732 0 0 0 CHG=-1\n"
      "M  V30 END ATOM\nM  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 2 1 1 3 CFG=1\nM  V30 3 1 1 4\n"
      "M  V30 4 2 4 5\nM  V30 5 1 4 6\nM  V30 END BOND\nM  V30 END CTAB\nM  END\n";
  auto m = MolBlockToMol(v3000);
  ASSERT_TRUE(m);
  EXPECT_EQ(MolToSmiles(*m), "[13CH3][C@@H]([NH3+])C([O-])=O");
  EXPECT_EQ(cipOf(*m, 0), "R");
  EXPECT_EQ(m->getProp<int>(common_properties::_MolFileChiralFlag), 1);
}

TEST(MolFileRead, TetrahedralStereoFromWedgesParitiesAndSpace) {
  auto wedged = MolBlockToMol(v2000(kAlanineAtoms, alanineBonds(1)));
  ASSERT_TRUE(wedged);
  EXPECT_EQ(cipOf(*wedged, 0), "R");
  auto hashed = MolBlockToMol(v2000(kAlanineAtoms, alanineBonds(6)));
  EXPECT_EQ(cipOf(*hashed, 0), "S");
  // Wavy bond: unknown, no tag.
  auto either = MolBlockToMol(v2000(kAlanineAtoms, alanineBonds(4)));
  EXPECT_EQ(either->getAtomWithIdx(0)->getChiralTag(), Atom::CHI_UNSPECIFIED);
  // No wedge at all: nothing, unless the atom block gives a parity.
  auto flat = MolBlockToMol(v2000(kAlanineAtoms, alanineBonds(0)));
  EXPECT_EQ(flat->getAtomWithIdx(0)->getChiralTag(), Atom::CHI_UNSPECIFIED);
  std::vector<std::string> withParity = kAlanineAtoms;
  withParity[0] = "0 0 0 C 0 2";
  EXPECT_EQ(cipOf(*MolBlockToMol(v2000(withParity, alanineBonds(0))), 0), "R");

  // Without coordinates the parity decides: neighbours N(2) C(3) C(4) and the H last; even
  // parity runs 2 -> 3 -> 4 counterclockwise seen with the H away, so N -> COOH -> CH3
  // runs clockwise: R.
  std::vector<std::string> zero = {"0 0 0 C 0 2", "0 0 0 N", "0 0 0 C", "0 0 0 C", "0 0 0 O", "0 0 0 O"};
  auto parity2 = MolBlockToMol(v2000(zero, alanineBonds(0)));
  EXPECT_EQ(parity2->getNumConformers(), 0u);
  EXPECT_EQ(cipOf(*parity2, 0), "R");
  zero[0] = "0 0 0 C 0 1";
  EXPECT_EQ(cipOf(*MolBlockToMol(v2000(zero, alanineBonds(0))), 0), "S");

  // 3D: the same centre with its H as an atom, the methyl up out of the plane.
  auto inSpace = MolBlockToMol(v2000({"0 0 0 C", "-0.9 0.5 -0.3 N", "0 -0.3 0.95 C", "0.9 0.5 -0.3 C",
                                      "0.9 1.5 -0.3 O", "1.8 0 -0.3 O", "0 -0.6 -0.8 H"},
                                     {"1 2 1", "1 3 1", "1 4 1", "4 5 2", "4 6 1", "1 7 1"}));
  ASSERT_TRUE(inSpace);
  EXPECT_TRUE(inSpace->getConformer().is3D());
  EXPECT_EQ(cipOf(*inSpace, 0), "R");
}

TEST(MolFileRead, DoubleBondGeometry) {
  const std::vector<std::string> trans = {"-1.3 0.75 0 C", "-0.5 0 0 C", "0.5 0 0 C", "1.3 -0.75 0 C"};
  const std::vector<std::string> cis = {"-1.3 0.75 0 C", "-0.5 0 0 C", "0.5 0 0 C", "1.3 0.75 0 C"};
  EXPECT_EQ(smilesOf(v2000(trans, {"1 2 1", "2 3 2", "3 4 1"})), "C/C=C/C");
  EXPECT_EQ(smilesOf(v2000(cis, {"1 2 1", "2 3 2", "3 4 1"})), "C/C=C\\C");
  // Crossed double bond, a wavy bond beside it, a substituent on the axis: unknown.
  for (const std::string &block :
       {v2000(trans, {"1 2 1", "2 3 2 3", "3 4 1"}), v2000(trans, {"1 2 1 4", "2 3 2", "3 4 1"}),
        v2000({"-1.5 0 0 C", "-0.5 0 0 C", "0.5 0 0 C", "1.3 -0.75 0 C"}, {"1 2 1", "2 3 2", "3 4 1"})}) {
    auto m = MolBlockToMol(block);
    ASSERT_TRUE(m);
    EXPECT_EQ(MolToSmiles(*m), "CC=CC");
    EXPECT_EQ(m->getBondWithIdx(1)->getStereo(), Bond::STEREOANY);
  }
  // Without coordinates the M  DBP line gives the geometry.
  const std::vector<std::string> zero = {"0 0 0 C", "0 0 0 C", "0 0 0 C", "0 0 0 C"};
  EXPECT_EQ(smilesOf(v2000(zero, {"1 2 1", "2 3 2", "3 4 1"}, "M  DBP  1   2   2\n")), "C/C=C/C");
  EXPECT_EQ(smilesOf(v2000(zero, {"1 2 1", "2 3 2", "3 4 1"}, "M  DBP  1   2   1\n")), "C/C=C\\C");
  EXPECT_EQ(smilesOf(v2000(zero, {"1 2 1", "2 3 2", "3 4 1"})), "CC=CC");
}

TEST(MolFileRead, DataItemsBecomeProperties) {
  std::string block = v2000({"0 0 0 C", "1 0 0 O"}, {"1 2 1"});
  block += ">  <ID>  (1)\nMOL-1\n\n> 12 <NOTE>\nfirst line\n  \nlast line\n\n";
  auto m = MolBlockToMol(block);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->getProp<std::string>("ID"), "MOL-1");
  EXPECT_EQ(m->getProp<std::string>("NOTE"), "first line\n  \nlast line");
}

TEST(MolFileRead, ErrorsNameTheLine) {
  struct Case {
    std::string block;
    const char *expected;
  };
  const std::string twoAtoms = "t\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n";
  const std::string atomC = "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n";
  const Case cases[] = {
      {"t\n\n", "line 2: the Molfile ends before its counts line"},
      {v2000({"0 0 0 L"}, {}), "line 5: atom lists are searches"},
      {v2000({"0 0 0 A"}, {}), "line 5: query atom 'A' is a search"},
      {v2000({"0 0 0 Xx"}, {}), "line 5: unknown element symbol 'Xx'"},
      {v2000({"0 0 0 C", "1 0 0 C"}, {"1 2 5"}), "line 7: query bond type 5"},
      {v2000({"0 0 0 C", "1 0 0 C"}, {"1 2 1 0"}, "M  ALS   1  2 F C   N   \n"), "line 8: atom lists"},
      {v2000({"0 0 0 C", "1 0 0 C"}, {"1 3 1"}), "line 7: bond to atom 3 of a molecule with 2 atoms"},
      {v2000({"0 0 0 C", "1 0 0 C"}, {"1 1 1"}), "line 7: bond from atom 1 to itself"},
      {v2000({"0 0 0 C", "1 0 0 C"}, {"1 2 1", "2 1 2"}), "line 8: second bond between atoms 2 and 1"},
      {v2000({"0 0 0 C 9"}, {}), "line 5: charge code 9 is not 0 to 7"},
      {twoAtoms + atomC, "line 5: the Molfile ends inside the atom block"},
      {twoAtoms + atomC + atomC + "  1  x  1  0\n", "line 7: second atom: '  x' is not a number"},
      {twoAtoms + atomC + "    0.0000    abc       0.0000 C   0\n", "line 6: y coordinate"},
      {twoAtoms + atomC + atomC + "  1  2  1  0\n", "line 7: no 'M  END' line"},
      {v2000({"0 0 0 C", "1 0 0 C", "0 1 0 C", "-1 0 0 C", "0 -1 0 C", "1 1 0 C"},
             {"1 2 1", "1 3 1", "1 4 1", "1 5 1", "1 6 1"}),
       "line 5: Explicit valence for atom # 0 C, 5, is greater than permitted"},
      {v2000({"0 0 0 C"}, {}) + "stray text\n", "line 7: expected a data item header"},
      {v2000({"0 0 0 C 4", "1 0 0 C", "0 1 0 C", "-1 0 0 C", "0 -1 0 C"}, {"1 2 1", "1 3 1", "1 4 1", "1 5 1"}),
       "line 5: 1 radical electron(s) on atom # 0 C, whose bonds (4) already fill its valence"},
      // Counts are checked against the blocks, and nothing is reserved for what no line holds.
      {"t\n\n\n  0  0  0  0  0  0  0  0  0  0999 V3000\nM  V30 BEGIN CTAB\nM  V30 COUNTS 1000000000 0 0 0 0\n"
       "M  V30 BEGIN ATOM\nM  V30 END ATOM\nM  V30 END CTAB\nM  END\n",
       "line 6: the counts line announces 1000000000 atoms and 0 bonds, the blocks hold 0 and 0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.block);
    try {
      MolBlockToMol(c.block);
      ADD_FAILURE() << "no error";
    } catch (const FileParseException &e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}
