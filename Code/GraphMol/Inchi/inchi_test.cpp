// The InChI bridge: known identifiers, options, keys, errors and concurrent use.
#include <gtest/gtest.h>

#include <thread>

#include "GraphMol/Inchi/inchi.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "TzGeneral/Exceptions.h"

using namespace Vorlan;

namespace {

// The tests compare the public functions with literal identifiers and keys, so a change in the
// library's output or in the conversion to its input shows up as a text difference. inchiOf serves
// those that need just the identifier of a normally parsed SMILES, and it drops the other return
// values. A SMILES that does not parse is recorded as a failure and gives "", so the remaining
// cases still run. Tests of messages, parser settings, keys or threads build their molecules
// themselves.
std::string inchiOf(const std::string &smi, const char *options = nullptr) {
  auto m = SmilesToMol(smi);
  EXPECT_TRUE(m) << smi;
  if (!m) return {};
  ExtraInchiReturnValues rv;
  return MolToInchi(*m, rv, options);
}

}  // namespace

TEST(Inchi, StandardInchiOfKnownMolecules) {
  // Several cases pin down normalization. Acetate has three H but is written C2H4O2, with /p-1
  // recording the proton added to neutralize it; in ammonium chloride the proton moves from N to
  // Cl, so the net count is zero and no /p appears. The two benzene spellings must give one text,
  // and so must the two spellings of L-alanine. [13CH4] gives /i1+1, one mass unit above
  // carbon-12.
  const std::pair<const char *, const char *> cases[] = {
      {"CCO", "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3"},
      {"c1ccccc1", "InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H"},
      {"C1=CC=CC=C1", "InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H"},
      // L-alanine written from either end, and D-alanine.
      {"C[C@@H](C(=O)O)N", "InChI=1S/C3H7NO2/c1-2(4)3(5)6/h2H,4H2,1H3,(H,5,6)/t2-/m0/s1"},
      {"N[C@@H](C)C(=O)O", "InChI=1S/C3H7NO2/c1-2(4)3(5)6/h2H,4H2,1H3,(H,5,6)/t2-/m0/s1"},
      {"C[C@H](C(=O)O)N", "InChI=1S/C3H7NO2/c1-2(4)3(5)6/h2H,4H2,1H3,(H,5,6)/t2-/m1/s1"},
      {"CC(=O)[O-].[Na+]", "InChI=1S/C2H4O2.Na/c1-2(3)4;/h1H3,(H,3,4);/q;+1/p-1"},
      {"[NH4+].[Cl-]", "InChI=1S/ClH.H3N/h1H;1H3"},
      {"C[N+](C)(C)C", "InChI=1S/C4H12N/c1-5(2,3)4/h1-4H3/q+1"},
      {"[2H]C([2H])([2H])O", "InChI=1S/CH4O/c1-2/h2H,1H3/i1D3"},
      {"[13CH4]", "InChI=1S/CH4/h1H4/i1+1"},
      {"F/C=C/F", "InChI=1S/C2H2F2/c3-1-2-4/h1-2H/b2-1+"},
      {"F/C=C\\F", "InChI=1S/C2H2F2/c3-1-2-4/h1-2H/b2-1-"},
      {"[CH3]", "InChI=1S/CH3/h1H3"},
      // Dative bonds: charge-separated between non-metals, plain to a metal (cisplatin).
      {"CN(C)(C)->O", "InChI=1S/C3H9NO/c1-4(2,3)5/h1-3H3"},
      {"[NH3]->[Pt](<-[NH3])(Cl)Cl", "InChI=1S/2ClH.2H3N.Pt/h2*1H;2*1H3;/q;;;;+2/p-2"},
  };
  for (const auto &[smi, expected] : cases) {
    // Names the SMILES in a failure message, which would otherwise show just the two InChIs.
    SCOPED_TRACE(smi);
    EXPECT_EQ(inchiOf(smi), expected);
  }
}

// A stereo element whose sides differ only through a centre left undefined still counts, as
// the InChI library counts it: the C=C on a 1,3-dithietane (bbbp row 780 of the reference
// set) and one centre of a 1,4-disubstituted cyclohexane.
TEST(Inchi, StereoRelativeToAnUndefinedCentre) {
  EXPECT_EQ(inchiOf("CO[C@]1(NC(=O)C2S\\C(S2)=C(\\C(N)=O)C(O)=O)[C@H]3SCC(=C(N3C1=O)C(O)=O)CSc4nnnn4C"),
            "InChI=1S/C17H17N7O8S4/c1-23-16(20-21-22-23)34-4-5-3-33-15-17(32-2,14(31)24(15)7(5)11(29)30)19-"
            "9(26)13-35-12(36-13)6(8(18)25)10(27)28/h13,15H,3-4H2,1-2H3,(H2,18,25)(H,19,26)(H,27,28)(H,29,30)"
            "/b12-6-/t13?,15-,17+/m1/s1");
  // The dithietane without the rest of the molecule: its ring carbon is untagged and the result
  // has no /t layer, yet the double bond keeps its parity in /b5-1-.
  EXPECT_EQ(inchiOf("OC(=O)C1S\\C(S1)=C(\\C(N)=O)C(O)=O"),
            "InChI=1S/C6H5NO5S2/c7-2(8)1(3(9)10)5-13-6(14-5)4(11)12/h6H,(H2,7,8)(H,9,10)(H,11,12)/b5-1-");
  // The untagged centre appears as 8? while the tagged one keeps its parity, 7-.
  EXPECT_EQ(inchiOf("C[C@H]1CCC(C)CC1"), "InChI=1S/C8H16/c1-7-3-5-8(2)6-4-7/h7-8H,3-6H2,1-2H3/t7-,8?");
}

TEST(Inchi, OptionsWithOrWithoutPrefix) {
  const char *fixedH = "InChI=1/C2H4O2/c1-2(3)4/h1H3,(H,3,4)/f/h3H";
  EXPECT_EQ(inchiOf("CC(=O)O", "FixedH RecMet SNon"), fixedH);
  EXPECT_EQ(inchiOf("CC(=O)O", "/FixedH /RecMet /SNon"), fixedH);
  // Also covers a doubled space between tokens. Leaving out SNon changes nothing here, because
  // acetic acid has no stereo.
  EXPECT_EQ(inchiOf("CC(=O)O", "-FixedH  -RecMet"), fixedH);
  // SNon alone keeps the standard prefix "1S" and drops the /t, /m and /s layers; FixedH above
  // gives the non-standard "InChI=1/" with an /f layer.
  EXPECT_EQ(inchiOf("C[C@@H](C(=O)O)N", "SNon"), "InChI=1S/C3H7NO2/c1-2(4)3(5)6/h2H,4H2,1H3,(H,5,6)");
}

TEST(Inchi, ReturnValuesCarryTheLibraryOutput) {
  auto m = SmilesToMol("CC(=O)[O-].[Na+]");
  ASSERT_TRUE(m);
  ExtraInchiReturnValues rv;
  std::string inchi = MolToInchi(*m, rv);
  // A nonzero return code is not in itself a failure: a warning still comes with an identifier.
  EXPECT_FALSE(inchi.empty());
  EXPECT_EQ(rv.returnCode, 1);  // a warning: protons were moved
  EXPECT_NE(rv.messagePtr.find("Proton"), std::string::npos);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(rv.auxInfoPtr.rfind("AuxInfo=1/", 0), 0u);
}

TEST(Inchi, Keys) {
  auto m = SmilesToMol("CCO");
  ASSERT_TRUE(m);
  EXPECT_EQ(MolToInchiKey(*m), "LFQSCWFLJHTTHZ-UHFFFAOYSA-N");
  EXPECT_EQ(InchiToInchiKey("InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H"), "UHOVQNZJYSORNB-UHFFFAOYSA-N");
  // Rejected text gives an empty key, not an exception.
  EXPECT_EQ(InchiToInchiKey("not an InChI"), "");
  EXPECT_EQ(InchiToInchiKey(""), "");
}

TEST(Inchi, EmptyAndUnrepresentableMolecules) {
  RWMol empty;
  ExtraInchiReturnValues rv;
  EXPECT_EQ(MolToInchi(empty, rv), "");
  EXPECT_EQ(MolToInchiKey(empty), "");

  // The "*" has no element to hand to the library. It is the first atom, so the message must name
  // atom 0.
  auto dummy = SmilesToMol("*CC");
  ASSERT_TRUE(dummy);
  EXPECT_EQ(MolToInchi(*dummy, rv), "");
  EXPECT_NE(rv.messagePtr.find("atom 0"), std::string::npos) << rv.messagePtr;
  EXPECT_EQ(MolToInchiKey(*dummy), "");

  // The throwing forms carry the library's message.
  for (auto f : {MolToInchiOrThrow, MolToInchiKeyOrThrow}) {
    try {
      // The options are passed explicitly because default arguments do not apply to calls through
      // a function pointer.
      f(*dummy, nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const ValueErrorException &e) {
      EXPECT_EQ(std::string(e.what()).rfind("InChI failed: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find("atom 0"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(MolToInchiKeyOrThrow(*SmilesToMol("CCO")), "LFQSCWFLJHTTHZ-UHFFFAOYSA-N");
}

TEST(Inchi, UnsanitizedInputStillGivesTheSameInchi) {
  SmilesParserParams p;
  p.sanitize = false;
  auto m = SmilesToMol("C[C@@H](C(=O)O)N", p);
  ASSERT_TRUE(m);
  ExtraInchiReturnValues rv;
  // The text is the one the sanitized L-alanine gives above, stereo layers included.
  EXPECT_EQ(MolToInchi(*m, rv), "InChI=1S/C3H7NO2/c1-2(4)3(5)6/h2H,4H2,1H3,(H,5,6)/t2-/m0/s1");
}

TEST(Inchi, ConcurrentCallsAgreeWithSerialOnes) {
  const std::vector<std::string> smiles = {"CCO", "c1ccccc1O", "C[C@@H](C(=O)O)N", "F/C=C/F",
                                           "CC(=O)[O-].[Na+]", "OC(=O)[C@H](O)[C@H](O)C(O)=O"};
  std::vector<std::unique_ptr<RWMol>> mols;
  std::vector<std::string> expected;
  for (const auto &s : smiles) {
    mols.push_back(SmilesToMol(s));
    // This may return from the test early, which is harmless only because no thread has been
    // started yet.
    ASSERT_TRUE(mols.back());
    ExtraInchiReturnValues rv;
    expected.push_back(MolToInchi(*mols.back(), rv));
  }
  // One slot per thread: each thread writes only its own element, so the counters need no lock.
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it. The molecules are shared by
    // reference, so the threads also read the same objects at the same time.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 25; ++round) {
        for (size_t i = 0; i < mols.size(); ++i) {
          ExtraInchiReturnValues rv;
          if (MolToInchi(*mols[i], rv) != expected[i]) ++wrong[t];
        }
      }
    });
  }
  // Joining comes before the counts are read and before the captured locals go away.
  for (auto &th : threads) th.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
}
