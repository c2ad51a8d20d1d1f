/*
 * Checks how SMILES text becomes a molecule, keeping two kinds of failure apart: a syntax error
 * gives a null molecule and a logged diagnostic, a sanitization error throws. Graph checks go
 * through parse(), which by default switches sanitization off and returns the molecule together
 * with the captured log. The log tee is shared by the whole process, and parse() sets and clears
 * it on each call, so a test that installs its own tee has to call SmilesToMol directly while it
 * needs it. Tests driven by reference files also count the rows they used, so that a file with too
 * few usable rows fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GraphMol/SanitException.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;

namespace {

// Leaves atoms and bonds as the reader built them: written hydrogens stay atoms, and no valence or
// kekulization error can stand in for a syntax result.
SmilesParserParams graphOnly() {
  SmilesParserParams p;
  p.sanitize = false;
  return p;
}

// Parses with the error log captured.
struct Parsed {
  // Null when the text was refused; log then holds the diagnostic.
  std::unique_ptr<RWMol> mol;
  std::string log;
};
Parsed parse(const std::string &smiles, const SmilesParserParams &params = graphOnly()) {
  std::ostringstream captured;
  tzErrorLog->setTee(&captured);
  Parsed out;
  out.mol = SmilesToMol(smiles, params);
  // Taken off before the function returns, since the stream it points to is local.
  tzErrorLog->clearTee();
  out.log = captured.str();
  return out;
}

// Column 0 holds the SMILES and column 1 its outcome: syntax, ok, valence, kekulize or another
// label for a sanitization error. A row whose second column reads "expect" is passed over.
const std::string kEdgeCases = TestSupport::testDataPath("reference/smiles-edge-cases.tsv");

// A syntax error leaves one diagnostic: the message with its position, then a caret line.
void expectSyntaxError(const std::string &smiles, const SmilesParserParams &params = graphOnly()) {
  SCOPED_TRACE("SMILES '" + smiles + "'");
  Parsed p = parse(smiles, params);
  EXPECT_EQ(p.mol, nullptr);
  // Searching backwards from index 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(p.log.rfind("SMILES Parse Error: ", 0), 0u) << p.log;
  EXPECT_NE(p.log.find(" at position "), std::string::npos) << p.log;
  EXPECT_EQ(std::count(p.log.begin(), p.log.end(), '\n'), 2) << p.log;
  // Starting at index 1 skips the message just checked, so any hit would be a second diagnostic.
  EXPECT_EQ(p.log.find("SMILES Parse Error", 1), std::string::npos) << p.log;
}

TEST(SmilesSyntax, EdgeCaseFileSyntaxRowsFail) {
  VORLAN_REQUIRE_TEST_DATA("reference/smiles-edge-cases.tsv");
  auto rows = TestData::readReferenceTable(kEdgeCases).rows;
  int n = 0;
  for (const auto &row : rows) {
    if (row.size() < 2 || row[1] != "syntax") continue;
    expectSyntaxError(row[0]);
    ++n;
  }
  // Guards against a file whose labels no longer match, which would let the loop pass without
  // testing anything.
  EXPECT_GE(n, 20);
}

TEST(SmilesSyntax, ErrorsPointAtTheFault) {
  // Positions are offsets from 0. An unclosed ring, branch or bracket is reported where it was
  // opened: C1CC at 1, [C at 0. Two ends that disagree are reported at the closing digit: C=1CC#1
  // at 6. Of several open rings the one opened first in the text counts, not the lowest label, so
  // C%64CC%63C gives 1, the place of %64.
  const std::pair<const char *, std::size_t> cases[] = {
      {"C1CC", 1},        {"CC)", 2},      {"C(C", 1},           {"[Xx]", 1},
      {"[13]", 3},        {"C==C", 2},     {"=CC", 0},           {"CC=", 2},
      {"C..C", 2},        {"C11", 2},      {"C1C1", 3},          {"C%1C", 1},
      {"[C", 0},          {"C/C=C/C/", 7}, {"C->", 1},           {"C(=)C", 2},
      {"C()C", 2},        {"C(.C)", 2},    {"CC.", 2},           {"C<C", 1},
      {"C=1CC#1", 6},     {"C/1.F/1", 6},  {"C->1.[Fe]->1", 11}, {"C%(12C", 1},
      {"C%(100000)C", 1}, {"[C@TH3]", 2},  {"[Fe@XY1]", 3},      {"[C+200]", 2},
      {"[CH300]", 2},     {"[C:]", 2},     {"[C]]", 3},          {"Na", 0},
      {"C$$C", 2},        {"CC x", 3},     {"CC |$;$", 3},       {"C\x01", 1},
      {" CC", 0},         {"[65536C]", 1}, {"[C@@@H]", 4},       {"C\\\\\\C", 3},
      {"C//C", 2},        {"c1cc1(", 5},   {"(C)", 0},
      // Labels on both sides of 64, closed ones not counted as open.
      {"C%64CC%63C", 1},  {"CC%99CC%99C%70", 11},
  };
  for (const auto &[smiles, pos] : cases) {
    expectSyntaxError(smiles);
    Parsed p = parse(smiles);
    // The trailing space keeps position 1 from matching position 11.
    std::string where = " at position " + std::to_string(pos) + " ";
    EXPECT_NE(p.log.find(where), std::string::npos) << smiles << " -> " << p.log;
  }
}

TEST(SmilesSyntax, CaretSitsUnderTheFaultAndLongInputIsCut) {
  Parsed p = parse("C1CC");
  EXPECT_EQ(p.log,
            "SMILES Parse Error: unclosed ring closure 1 at position 1 for input: 'C1CC'\n" +
                std::string(std::string("SMILES Parse Error: unclosed ring closure 1 at position 1 "
                                        "for input: 'C")
                                .size(),
                            ' ') +
                "^\n");

  std::string longInput = std::string(5000, 'C') + "X" + std::string(5000, 'C');
  p = parse(longInput);
  std::string first = p.log.substr(0, p.log.find('\n'));
  std::string caret = p.log.substr(first.size() + 1);
  // The position still counts from the start of the whole input, although the quoted text is cut
  // down to a short stretch around the fault.
  EXPECT_NE(first.find("at position 5000 "), std::string::npos);
  EXPECT_LT(first.size(), 200u);
  // Both lines begin in the same column, so the caret's offset in the second must pick out the
  // offending X in the first.
  EXPECT_EQ(first[caret.find('^')], 'X');
}

// The throwing form carries the diagnostic's first line (what and where), never a null.
TEST(SmilesSyntax, ThrowingFormCarriesTheDiagnosticLine) {
  // Keeps the expected message out of the normal error log.
  std::ostringstream quiet;
  tzErrorLog->setTee(&quiet);
  std::string diagnostic;
  SmilesParserParams params = graphOnly();
  // The string belongs to the caller and must outlive the call. It is filled even when the call
  // ends in an exception.
  params.diagnostic = &diagnostic;
  try {
    SmilesToMolOrThrow("C1CC", params);
    ADD_FAILURE() << "no exception";
  } catch (const ValueErrorException &e) {
    EXPECT_STREQ(e.what(), "SMILES Parse Error: unclosed ring closure 1 at position 1 for input: 'C1CC'");
  }
  EXPECT_EQ(diagnostic.rfind("SMILES Parse Error: unclosed ring closure 1", 0), 0u);
  // The first carbon has five carbon neighbours. This call uses the default parameters, so
  // sanitization runs, and its exception must come through with its own type.
  EXPECT_THROW(SmilesToMolOrThrow("C(C)(C)(C)(C)C"), AtomValenceException);
  tzErrorLog->clearTee();
  EXPECT_EQ(SmilesToMolOrThrow("[H]OC")->getNumAtoms(), 2u);
}

TEST(SmilesSyntax, RandomBytesAndMutationsNeverCrash) {
  std::mt19937 rng(12345);
  const std::string alphabet = "CcNnOo[]()=#$:/\\-<>.%@+H0123456789*ClBrse ";
  std::uniform_int_distribution<int> byte(0, 255), len(0, 40);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::ostringstream sink;
  tzErrorLog->setTee(&sink);
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    int n = len(rng);
    for (int j = 0; j < n; ++j) {
      // One round in four draws raw bytes from 0 to 255; the rest use SMILES characters, which get
      // further into the reader.
      s += (i % 4 == 0) ? static_cast<char>(byte(rng)) : alphabet[pick(rng)];
    }
    auto mol = SmilesToMol(s, graphOnly());
    if (mol) {
      // Every atom takes at least one character of text, so more atoms than characters would mean
      // the reader had made some up.
      EXPECT_LE(mol->getNumAtoms(), s.size());
    }
  }
  // Single-byte edits of valid SMILES reach the deeper states of the reader.
  const std::string seeds[] = {"N[C@@H](C)C(=O)O", "c1ccc2c(c1)[nH]c1ccccc12", "F/C=C\\F",
                               "C%(123)CC%(123)",  "[13CH3:7]C->[Fe+2]<-N",    "C1.C1 |$R$| name"};
  std::uniform_int_distribution<int> edit(0, 2);
  for (int i = 0; i < 20000; ++i) {
    std::string s = seeds[i % std::size(seeds)];
    // One to three edits, depending on the round.
    for (int k = 0; k < 1 + i % 3; ++k) {
      // The position may equal the length. An insertion there appends, while erasing and replacing
      // need an existing character and do nothing.
      std::size_t at = std::uniform_int_distribution<std::size_t>(0, s.size())(rng);
      int what = edit(rng);
      if (what == 0 && at < s.size()) {
        s.erase(at, 1);
      } else if (what == 1) {
        s.insert(at, 1, alphabet[pick(rng)]);
      } else if (at < s.size()) {
        s[at] = alphabet[pick(rng)];
      }
    }
    auto mol = SmilesToMol(s, graphOnly());
    if (mol) {
      EXPECT_LE(mol->getNumAtoms(), s.size());
    }
  }
  // About ten million bytes, none of them valid SMILES: the input must be refused and not merely
  // survived.
  std::string huge(10 << 20, '\xff');
  EXPECT_EQ(SmilesToMol(huge, graphOnly()), nullptr);
  tzErrorLog->clearTee();
}

// Rows that parse: "ok" ones sanitize, the others raise the sanitization error they name.
TEST(SmilesSanitize, EdgeCaseFileRowsSanitizeOrRaiseTheirError) {
  VORLAN_REQUIRE_TEST_DATA("reference/smiles-edge-cases.tsv");
  auto rows = TestData::readReferenceTable(kEdgeCases).rows;
  int n = 0;
  for (const auto &row : rows) {
    if (row.size() < 2 || row[1] == "syntax" || row[1] == "expect") continue;
    SCOPED_TRACE("SMILES '" + row[0] + "' expect " + row[1]);
    // Reading without sanitization has to work first, so that an exception further down can only
    // come from sanitizing.
    ASSERT_NE(parse(row[0]).mol, nullptr);
    ++n;
    if (row[1] == "ok") {
      std::unique_ptr<RWMol> mol;
      EXPECT_NO_THROW(mol = SmilesToMol(row[0]));
      EXPECT_NE(mol, nullptr);
    } else if (row[1] == "valence") {
      EXPECT_THROW(SmilesToMol(row[0]), AtomValenceException);
    } else if (row[1] == "kekulize") {
      EXPECT_THROW(SmilesToMol(row[0]), KekulizeException);
    } else {
      // Any other label asks only for the common sanitization exception, not for a particular
      // kind.
      EXPECT_THROW(SmilesToMol(row[0]), MolSanitizeException);
    }
  }
  EXPECT_GE(n, 40);
}

TEST(SmilesSanitize, SanitizedResultHasHydrogensRemovedAndStereoCleaned) {
  auto mol = SmilesToMol("[H]OC([H])([H])[C@H](F)F");
  ASSERT_NE(mol, nullptr);
  // Eight atoms are written and three of them are hydrogens, which leaves O, C, C, F, F. The
  // centre is therefore atom 2 here.
  EXPECT_EQ(mol->getNumAtoms(), 5u);
  // Two of the centre's neighbours are both F, so it is not a stereocentre and the written tag has
  // to go.
  EXPECT_EQ(mol->getAtomWithIdx(2)->getChiralTag(), Atom::CHI_UNSPECIFIED);
  EXPECT_TRUE(mol->getAtomWithIdx(0)->getIsAromatic() == false);
  EXPECT_TRUE(mol->hasProp("_StereochemDone"));

  SmilesParserParams keepHs;
  keepHs.removeHs = false;
  EXPECT_EQ(SmilesToMol("[H]OC([H])([H])[C@H](F)F", keepHs)->getNumAtoms(), 8u);

  auto benzene = SmilesToMol("C1=CC=CC=C1");
  ASSERT_NE(benzene, nullptr);
  // Written with alternating double bonds, the ring must still come out aromatic after
  // sanitization.
  for (const Bond *b : benzene->bonds()) EXPECT_TRUE(b->getIsAromatic());
  // A syntax error is still a null result, not an exception.
  EXPECT_EQ(parse("C1CC", SmilesParserParams{}).mol, nullptr);
}

TEST(SmilesAtoms, OrganicAndBracketAtoms) {
  struct Case {
    const char *smiles;
    // Here hs is the hydrogen count written in the bracket; a bare C has 0, since its hydrogens
    // are implicit and not yet worked out.
    int z, charge, iso, hs, map;
    // noImplicit is true for bracket atoms, whose hydrogen count is exactly what is written, and
    // false for atoms outside brackets.
    bool aromatic, noImplicit;
  };
  // The isotope 65535 is the largest accepted: the syntax cases above refuse 65536. [O-2] and
  // [O--] must give the same charge, and [Sc] must not be read as S followed by c.
  const Case cases[] = {
      {"C", 6, 0, 0, 0, 0, false, false},
      {"Cl", 17, 0, 0, 0, 0, false, false},
      {"Br", 35, 0, 0, 0, 0, false, false},
      {"B", 5, 0, 0, 0, 0, false, false},
      {"I", 53, 0, 0, 0, 0, false, false},
      {"*", 0, 0, 0, 0, 0, false, false},
      {"c1ccccc1", 6, 0, 0, 0, 0, true, false},
      {"b1ccccc1", 5, 0, 0, 0, 0, true, false},
      {"[*:3]", 0, 0, 0, 0, 3, false, true},
      {"[13CH3+]", 6, 1, 13, 3, 0, false, true},
      {"[O-2]", 8, -2, 0, 0, 0, false, true},
      {"[O--]", 8, -2, 0, 0, 0, false, true},
      {"[Fe+++]", 26, 3, 0, 0, 0, false, true},
      {"[Cu+2]", 29, 2, 0, 0, 0, false, true},
      {"[N-0]", 7, 0, 0, 0, 0, false, true},
      {"[N+0]", 7, 0, 0, 0, 0, false, true},
      {"[2H]", 1, 0, 2, 0, 0, false, true},
      {"[H+]", 1, 1, 0, 0, 0, false, true},
      {"[H]", 1, 0, 0, 0, 0, false, true},
      {"[se]1cccc1", 34, 0, 0, 0, 0, true, true},
      {"[te]1cccc1", 52, 0, 0, 0, 0, true, true},
      {"[as]1cccc1", 33, 0, 0, 0, 0, true, true},
      {"[nH]1cccc1", 7, 0, 0, 1, 0, true, true},
      {"[NH4+:12]", 7, 1, 0, 4, 12, false, true},
      {"[Sc]", 21, 0, 0, 0, 0, false, true},
      {"[Cs+]", 55, 1, 0, 0, 0, false, true},
      {"[65535U]", 92, 0, 65535, 0, 0, false, true},
      {"[C]", 6, 0, 0, 0, 0, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.smiles);
    Parsed p = parse(c.smiles);
    ASSERT_NE(p.mol, nullptr) << p.log;
    const Atom *a = p.mol->getAtomWithIdx(0);
    EXPECT_EQ(a->getAtomicNum(), static_cast<unsigned int>(c.z));
    EXPECT_EQ(a->getFormalCharge(), c.charge);
    EXPECT_EQ(a->getIsotope(), static_cast<unsigned int>(c.iso));
    EXPECT_EQ(a->getNumExplicitHs(), static_cast<unsigned int>(c.hs));
    EXPECT_EQ(a->getAtomMapNum(), c.map);
    EXPECT_EQ(a->getIsAromatic(), c.aromatic);
    EXPECT_EQ(a->getNoImplicit(), c.noImplicit);
    // Nothing has computed valences yet, as parse() runs without sanitization.
    EXPECT_TRUE(a->needsUpdatePropertyCache());
  }
}

TEST(SmilesAtoms, NonTetrahedralChiralClassesKeepTheirNumber) {
  const std::tuple<const char *, Atom::ChiralType, int> cases[] = {
      {"[Fe@OH12](F)(F)(F)(F)(F)F", Atom::CHI_OCTAHEDRAL, 12},
      {"[Pt@SP3](F)(F)(F)F", Atom::CHI_SQUAREPLANAR, 3},
      {"[P@TB20](F)(F)(F)(F)F", Atom::CHI_TRIGONALBIPYRAMIDAL, 20},
      {"C=[C@AL2]=C", Atom::CHI_ALLENE, 2},
  };
  for (const auto &[smiles, tag, perm] : cases) {
    Parsed p = parse(smiles);
    ASSERT_NE(p.mol, nullptr) << smiles << p.log;
    // The allene text starts with C=, so its centre is atom 1; the other three texts start with
    // the centre.
    const Atom *a = p.mol->getAtomWithIdx(tag == Atom::CHI_ALLENE ? 1 : 0);
    EXPECT_EQ(a->getChiralTag(), tag) << smiles;
    // The tag holds only the class of geometry, so the number after it is kept in a property:
    // @OH12 gives CHI_OCTAHEDRAL and 12.
    EXPECT_EQ(a->getProp<int>("_chiralPermutation"), perm) << smiles;
  }
}

TEST(SmilesBonds, TypesDirectionsAndEnds) {
  struct Case {
    const char *smiles;
    // Indices follow the order in which bonds are made, and a ring bond is made at its closing
    // digit. C=1CC1 has chain bonds 0 and 1, so the double bond is 2. In C1CC1C1CC1 the second
    // ring reuses the label, and its closure is bond 6, after two rings' chain bonds, the first
    // closure and the link between them.
    unsigned int bond;
    Bond::BondType type;
    Bond::BondDir dir;
    // For a dative bond the arrow is stored here and not in dir: begin is the donor. [Fe]<-N
    // therefore begins at atom 1 and ends at atom 0.
    unsigned int begin, end;
    bool aromatic;
  };
  const Case cases[] = {
      {"CC", 0, Bond::SINGLE, Bond::NONE, 0, 1, false},
      {"C-C", 0, Bond::SINGLE, Bond::NONE, 0, 1, false},
      {"C=C", 0, Bond::DOUBLE, Bond::NONE, 0, 1, false},
      {"C#C", 0, Bond::TRIPLE, Bond::NONE, 0, 1, false},
      {"[C]$[C]", 0, Bond::QUADRUPLE, Bond::NONE, 0, 1, false},
      {"c:c", 0, Bond::AROMATIC, Bond::NONE, 0, 1, true},
      {"C:C", 0, Bond::AROMATIC, Bond::NONE, 0, 1, true},
      {"cc", 0, Bond::AROMATIC, Bond::NONE, 0, 1, true},
      {"c-c", 0, Bond::SINGLE, Bond::NONE, 0, 1, false},
      {"cC", 0, Bond::SINGLE, Bond::NONE, 0, 1, false},
      {"F/C", 0, Bond::SINGLE, Bond::ENDUPRIGHT, 0, 1, false},
      {"c/c", 0, Bond::AROMATIC, Bond::ENDUPRIGHT, 0, 1, true},
      {"c\\C", 0, Bond::SINGLE, Bond::ENDDOWNRIGHT, 0, 1, false},
      {"F\\C", 0, Bond::SINGLE, Bond::ENDDOWNRIGHT, 0, 1, false},
      {"C->[Fe]", 0, Bond::DATIVE, Bond::NONE, 0, 1, false},
      {"[Fe]<-N", 0, Bond::DATIVE, Bond::NONE, 1, 0, false},
      // '~' is what the writer writes for ionic, hydrogen and other bonds without a symbol.
      {"[Na+]~[Cl-]", 0, Bond::ZERO, Bond::NONE, 0, 1, false},
      {"[Fe]~1.O~1", 0, Bond::ZERO, Bond::NONE, 0, 1, false},
      {"C(F)=O", 1, Bond::DOUBLE, Bond::NONE, 0, 2, false},
      // Ring closures: the bond runs from the opening atom to the closing one; a symbol
      // written at the closing digit is read from there, so a direction flips.
      {"C1.C1", 0, Bond::SINGLE, Bond::NONE, 0, 1, false},
      {"C/1.F1", 0, Bond::SINGLE, Bond::ENDUPRIGHT, 0, 1, false},
      {"C1.F/1", 0, Bond::SINGLE, Bond::ENDDOWNRIGHT, 0, 1, false},
      {"C/1.F\\1", 0, Bond::SINGLE, Bond::ENDUPRIGHT, 0, 1, false},
      {"C-1.F/1", 0, Bond::SINGLE, Bond::ENDDOWNRIGHT, 0, 1, false},
      {"C=1CC1", 2, Bond::DOUBLE, Bond::NONE, 0, 2, false},
      {"C1CC=1", 2, Bond::DOUBLE, Bond::NONE, 0, 2, false},
      {"C=1CC=1", 2, Bond::DOUBLE, Bond::NONE, 0, 2, false},
      {"c1ccccc1", 5, Bond::AROMATIC, Bond::NONE, 0, 5, true},
      {"C->1.[Fe]1", 0, Bond::DATIVE, Bond::NONE, 0, 1, false},
      {"C<-1.[Fe]1", 0, Bond::DATIVE, Bond::NONE, 1, 0, false},
      {"C1.[Fe]<-1", 0, Bond::DATIVE, Bond::NONE, 0, 1, false},
      {"C->1.[Fe]<-1", 0, Bond::DATIVE, Bond::NONE, 0, 1, false},
      {"C%10CC%10", 2, Bond::SINGLE, Bond::NONE, 0, 2, false},
      {"C%(123)CC%(123)", 2, Bond::SINGLE, Bond::NONE, 0, 2, false},
      {"C0CC0", 2, Bond::SINGLE, Bond::NONE, 0, 2, false},
      {"C%05CC5", 2, Bond::SINGLE, Bond::NONE, 0, 2, false},
      {"C1CC1C1CC1", 6, Bond::SINGLE, Bond::NONE, 3, 5, false},
      {"F\\\\C", 0, Bond::SINGLE, Bond::ENDDOWNRIGHT, 0, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.smiles);
    Parsed p = parse(c.smiles);
    ASSERT_NE(p.mol, nullptr) << p.log;
    // Ends the test before a bond that does not exist is fetched.
    ASSERT_LT(c.bond, p.mol->getNumBonds());
    const Bond *b = p.mol->getBondWithIdx(c.bond);
    EXPECT_EQ(b->getBondType(), c.type);
    EXPECT_EQ(b->getBondDir(), c.dir);
    EXPECT_EQ(b->getBeginAtomIdx(), c.begin);
    EXPECT_EQ(b->getEndAtomIdx(), c.end);
    EXPECT_EQ(b->getIsAromatic(), c.aromatic);
  }
}

TEST(SmilesGraph, BranchesDotsAndCounts) {
  // A dot ends the chain but not the branch or the open rings: C1.C1 still gets its one bond, and
  // C(C.C)C bonds atom 0 to atoms 1 and 3. With the labels 63, 64 and 99 open together, five atoms
  // make four chain bonds and three closures, seven in all.
  const std::tuple<const char *, unsigned int, unsigned int> cases[] = {
      {"", 0, 0},
      {"CC(C)(C)C", 5, 4},
      {"CC(=O)O", 4, 3},
      {"[Na+].[Cl-]", 2, 0},
      {"C1.C1", 2, 1},
      {"C(C.C)C", 4, 2},
      {"c1ccc2ccccc2c1", 10, 11},
      {"C%(123)CC%(123)", 3, 3},
      {"C%63%64%99CC%99C%64C%63", 5, 7},
      {"C%70CC%70C%70CC%70", 6, 7},
      {"C12CC1C2", 4, 5},
      {"C(C)1CC1", 4, 4},
      {"[H][H]", 2, 1},
  };
  for (const auto &[smiles, atoms, bonds] : cases) {
    Parsed p = parse(smiles);
    ASSERT_NE(p.mol, nullptr) << smiles << p.log;
    EXPECT_EQ(p.mol->getNumAtoms(), atoms) << smiles;
    EXPECT_EQ(p.mol->getNumBonds(), bonds) << smiles;
  }
  // After a branch the chain continues from the branch atom.
  Parsed p = parse("CC(O)N");
  EXPECT_NE(p.mol->getBondBetweenAtoms(1, 3), nullptr);
  EXPECT_EQ(p.mol->getBondBetweenAtoms(2, 3), nullptr);
}

// The configuration of a tetrahedral centre independent of atom and bond order: the tag
// adjusted by the parity of the permutation that sorts its neighbours' labels (element
// and degree; a counted H or lone pair is "H").
int configuration(const ROMol &mol, unsigned int centre) {
  std::vector<std::string> labels;
  for (const AdjEntry &e : mol.atomAdjacency(centre)) {
    const Atom *n = mol.getAtomWithIdx(e.atom);
    // A hydrogen that is a real atom gets the same label as a counted one, so [C@@]([H]) and
    // [C@@H] can be compared.
    labels.push_back(n->getAtomicNum() == 1 ? "H"
                                            : n->getSymbol() + std::to_string(n->getDegree()));
  }
  // With three neighbours the fourth place is a counted hydrogen or a lone pair. It goes last
  // because the stored tag refers to the neighbours in adjacency order with that place at the end.
  if (labels.size() == 3) labels.push_back("H");
  int swaps = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // Counts pairs out of order, whose parity is that of the sorting permutation. This needs
    // distinct labels: in alanine the two carbons differ by degree, C1 against C3.
    for (std::size_t j = i + 1; j < labels.size(); ++j) swaps += labels[i] > labels[j];
  }
  Atom::ChiralType tag = mol.getAtomWithIdx(centre)->getChiralTag();
  EXPECT_TRUE(tag == Atom::CHI_TETRAHEDRAL_CW || tag == Atom::CHI_TETRAHEDRAL_CCW);
  // For N[C@@H](C)C(=O)O the labels are N1, C1, C3, H. N1 sorts after the other three, which makes
  // 3 swaps, and the tag is CW, so the result is 1 ^ 1 = 0. Reversing the tag or swapping two
  // neighbours changes the result; doing both leaves it alone.
  return (tag == Atom::CHI_TETRAHEDRAL_CW) ^ (swaps % 2);
}

TEST(SmilesChirality, EveryWritingOfOneCentreGivesOneConfiguration) {
  struct Group {
    std::vector<std::pair<const char *, unsigned int>> same;  // SMILES, centre index
    std::vector<std::pair<const char *, unsigned int>> mirror;
  };
  // A ring digit holds the place of its partner in the neighbour order, wherever the partner is
  // written. F[C@]12I.Cl1.Br2 thus reads F, Cl, Br, I, like F[C@](Cl)(Br)I, while writing the
  // digits as 21 swaps Cl and Br and gives the mirror image.
  const Group groups[] = {
      {{{"N[C@@H](C)C(=O)O", 1},
        {"C[C@H](N)C(=O)O", 1},
        {"[C@H](N)(C)C(=O)O", 0},
        {"N[C@H]1C.C1(=O)O", 1},
        {"OC(=O)[C@@H](N)C", 3},
        {"C[C@@H](C(=O)O)N", 1},
        {"N[C@@]([H])(C)C(=O)O", 1},
        {"N[C@TH2H](C)C(=O)O", 1},
        {"C1.N[C@@H]1C(=O)O", 2}},
       {{"C[C@@H](N)C(=O)O", 1}, {"N[C@H](C)C(=O)O", 1}, {"N[C@TH1H](C)C(=O)O", 1}}},
      {{{"F[C@](Cl)(Br)I", 1},
        {"[C@](F)(Cl)(Br)I", 0},
        {"F[C@]1(Br)I.Cl1", 1},
        {"Cl1.F[C@]1(Br)I", 2},
        {"I[C@](Br)(Cl)F", 1},
        {"F[C@]12I.Cl1.Br2", 1},
        {"F[C@@]21I.Cl1.Br2", 1}},
       {{"F[C@@](Cl)(Br)I", 1}, {"I[C@@](Br)(Cl)F", 1}, {"F[C@]21I.Cl1.Br2", 1}}},
      // A three-connected centre: the lone pair stands where an H would.
      {{{"C[S@](=O)CC", 1}, {"O=[S@@](C)CC", 1}, {"[S@@](C)(=O)CC", 0}}, {{"C[S@@](=O)CC", 1}}},
  };
  for (const Group &g : groups) {
    auto configOf = [](const std::pair<const char *, unsigned int> &c) {
      Parsed p = parse(c.first);
      EXPECT_NE(p.mol, nullptr) << c.first << p.log;
      // The value -1 lies outside the two configurations, 0 and 1, so a text that failed to parse
      // cannot pass for either.
      return p.mol ? configuration(*p.mol, c.second) : -1;
    };
    int ref = configOf(g.same.front());
    for (const auto &c : g.same) EXPECT_EQ(configOf(c), ref) << c.first;
    for (const auto &c : g.mirror) EXPECT_NE(configOf(c), ref) << c.first;
  }
}

// An even permutation keeps the written sense, with @@ as CW and @ as CCW, and an odd one reverses
// it. In the first case H moves past two neighbours to reach the end; in the last, Cl moves past
// three, so @ is stored as CW.
TEST(SmilesChirality, StoredTagFollowsAdjacencyWithHydrogenLast) {
  // Stored order N, CH3, COOH, H; written order N, H, CH3, COOH: an even permutation.
  EXPECT_EQ(parse("N[C@@H](C)C(=O)O").mol->getAtomWithIdx(1)->getChiralTag(),
            Atom::CHI_TETRAHEDRAL_CW);
  // Written H, N, CH3, COOH: odd, so the tag flips.
  EXPECT_EQ(parse("[C@@H](N)(C)C(=O)O").mol->getAtomWithIdx(0)->getChiralTag(),
            Atom::CHI_TETRAHEDRAL_CCW);
  // The ring bond is added last: stored F, Br, I, Cl against written Cl, F, Br, I (odd).
  EXPECT_EQ(parse("[C@]1(F)(Br)I.Cl1").mol->getAtomWithIdx(0)->getChiralTag(),
            Atom::CHI_TETRAHEDRAL_CW);
}

TEST(SmilesText, NamesCxsmilesWhitespaceAndReplacements) {
  SmilesParserParams named = graphOnly();
  named.parseName = true;
  Parsed p = parse("CCO ethanol", named);
  ASSERT_NE(p.mol, nullptr);
  EXPECT_EQ(p.mol->getProp<std::string>("_Name"), "ethanol");
  // The name begins after the bars and the tab, keeps its inner space and loses the final newline.
  p = parse("CCO |$R;;$|\tethyl alcohol\n", named);
  ASSERT_NE(p.mol, nullptr) << p.log;
  EXPECT_EQ(p.mol->getProp<std::string>("_Name"), "ethyl alcohol");

  EXPECT_NE(parse("CCO \r\n").mol, nullptr);
  // Blank text is an empty molecule and not an error, although a space before atoms is refused, as
  // " CC" shows among the syntax cases.
  EXPECT_EQ(parse(" \n").mol->getNumAtoms(), 0u);
  p = parse("CCO |$R;;$|");
  ASSERT_NE(p.mol, nullptr);
  EXPECT_EQ(p.mol->getNumAtoms(), 3u);
  EXPECT_FALSE(p.mol->hasProp("_Name"));
  // Text after the SMILES is accepted as a name only when parseName is set.
  expectSyntaxError("CCO ethanol");
  SmilesParserParams noCx = graphOnly();
  noCx.allowCXSMILES = false;
  expectSyntaxError("CCO |$R;;$|", noCx);

  std::map<std::string, std::string> repl = {{"{X}", "Cl"}, {"{ring}", "C1CC1"}};
  SmilesParserParams withRepl = graphOnly();
  withRepl.replacements = &repl;
  // Expands to C1CC1CCl before parsing: three ring atoms, one carbon, and the chlorine as atom 4.
  p = parse("{ring}C{X}", withRepl);
  ASSERT_NE(p.mol, nullptr) << p.log;
  EXPECT_EQ(p.mol->getNumAtoms(), 5u);
  EXPECT_EQ(p.mol->getAtomWithIdx(4)->getAtomicNum(), 17u);
}

TEST(SmilesLimits, DeepAndLongInputParsesWithoutRecursion) {
  auto count = [](const std::string &s) {
    auto mol = SmilesToMol(s, graphOnly());
    // A refused text counts as 0 atoms, so it shows up as a wrong number.
    return mol ? mol->getNumAtoms() : 0u;
  };
  EXPECT_EQ(count(std::string(20000, 'C')), 20000u);
  EXPECT_EQ(count(std::string(100000, 'C')), 100000u);

  std::string nested;
  for (int i = 0; i < 50000; ++i) nested += "C(";
  nested += "C" + std::string(50000, ')');
  EXPECT_EQ(count(nested), 50001u);

  // 1,000 rings open at once, closed in reverse, then 1,000 cyclopropanes in a row.
  std::string open, close, chain;
  for (int i = 1; i <= 1000; ++i) {
    open += "C%(" + std::to_string(i) + ")";
    // Put in front of what is there, so the ring opened last is closed first and all 1000 labels
    // are open together in the middle.
    close = "C%(" + std::to_string(i) + ")" + close;
    chain += "C1CC1";
  }
  auto mol = SmilesToMol(open + "C" + close, graphOnly());
  ASSERT_NE(mol, nullptr);
  // The atoms number 1000 + 1 + 1000 = 2001, which gives 2000 chain bonds, plus one closure per
  // label.
  EXPECT_EQ(mol->getNumBonds(), 2000u + 1000u);
  EXPECT_EQ(count(chain), 3000u);

  // The same inputs sanitize too.
  EXPECT_EQ(SmilesToMol(std::string(20000, 'C'))->getNumAtoms(), 20000u);
  EXPECT_EQ(SmilesToMol(nested)->getNumAtoms(), 50001u);
  EXPECT_EQ(SmilesToMol(chain)->getNumAtoms(), 3000u);
  EXPECT_EQ(SmilesToMol(open + "C" + close)->getNumAtoms(), 2001u);
}

// Heavy-atom counts by element from the formula layer of an InChI ("C2H6O.2ClH").
std::map<std::string, int> heavyAtomsOfInchi(const std::string &inchi) {
  std::map<std::string, int> counts;
  // The formula lies between the first slash and the second. If there is no second slash, the
  // length passed to substr is cut at the end of the string, so the rest is taken.
  std::size_t start = inchi.find('/') + 1;
  std::string formula = inchi.substr(start, inchi.find('/', start) - start);
  std::size_t i = 0;
  while (i < formula.size()) {
    // The multiplier in front of a component: 2 for 2ClH, and 1 when no digits are written.
    int times = 0;
    while (i < formula.size() && std::isdigit(static_cast<unsigned char>(formula[i]))) {
      times = times * 10 + (formula[i++] - '0');
    }
    if (times == 0) times = 1;
    while (i < formula.size() && formula[i] != '.') {
      std::string sym(1, formula[i++]);
      // An uppercase letter starts a symbol and lowercase ones extend it, so ClH splits into Cl
      // and H.
      while (i < formula.size() && std::islower(static_cast<unsigned char>(formula[i])))
        sym += formula[i++];
      int n = 0;
      while (i < formula.size() && std::isdigit(static_cast<unsigned char>(formula[i]))) {
        n = n * 10 + (formula[i++] - '0');
      }
      // A symbol without a number counts once. C2H6O.2ClH gives C 2, O 1 and Cl 2, with the
      // hydrogens left out.
      if (sym != "H") counts[sym] += times * (n ? n : 1);
    }
    // Steps over the dot between components, or past the end after the last one, where the loop
    // stops.
    ++i;
  }
  return counts;
}

TEST(SmilesData, ReferenceMoleculesParseWithTheReferenceHeavyAtoms) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  auto rows = TestSupport::referenceMoleculeTable().rows;
  int compared = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Column 4 is read below, so shorter rows are passed over.
    if (rows[i].size() < 5) continue;
    const std::string &smiles = rows[i][2];
    Parsed p = parse(smiles);
    ASSERT_NE(p.mol, nullptr) << smiles << " " << p.log;
    // Each full row must parse, but only those marked "both" have their atoms compared with the
    // InChI.
    if (rows[i][3] != "both") continue;
    std::map<std::string, int> ours;
    for (const Atom *a : p.mol->atoms()) {
      // Leaves out hydrogens and also dummy atoms, whose atomic number is 0.
      if (a->getAtomicNum() > 1) ++ours[a->getSymbol()];
    }
    EXPECT_EQ(ours, heavyAtomsOfInchi(rows[i][4])) << smiles;
    ++compared;
  }
  // More than nine tenths of the rows must have been compared, so a changed marker column cannot
  // empty the test unnoticed.
  EXPECT_GT(compared, static_cast<int>(rows.size() * 9 / 10));
}

}  // namespace
