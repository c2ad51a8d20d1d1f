// The tautomer key: tautomers share it, other compounds never do, stereo goes only where a
// hydrogen moves, and the representative is a molecule of the same formula and charge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphMol/MolFormula.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/VavUduviredoda/TautomerKey.h"
#include "TestSupport/ParseHelpers.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;

namespace {

std::string keyOf(const std::string &smiles) {
  auto mol = TestSupport::parse(smiles);
  return mol ? tautomerKey(*mol).key : std::string();
}

}  // namespace

// Each row: drawings of one compound's tautomers (and Kekulé forms) that must share a key.
TEST(TautomerKey, TautomersShareOneKey) {
  const std::vector<std::vector<std::string>> sets = {
      {"CC(C)=O", "CC(O)=C"},                                         // keto-enol
      {"CC(=O)CC(C)=O", "CC(O)=CC(C)=O", "C/C(O)=C/C(C)=O"},          // 1,3-diketone, enol stereo dropped
      {"CC=CC(C)=O", "C=CCC(C)=O", "C=CC=C(C)O"},                     // vinylogous (1,5) keto-enol
      {"O=c1cccc[nH]1", "Oc1ccccn1", "OC1=NC=CC=C1"},                 // lactam-lactim, a Kekulé drawing
      {"O=c1cc[nH]cc1", "Oc1ccncc1"},                                 // 1,5 through the ring
      {"Nc1nc2[nH]cnc2c(=O)[nH]1", "Nc1nc(O)c2[nH]cnc2n1", "Nc1nc(O)c2nc[nH]c2n1",
       "N=c1[nH]c(=O)c2[nH]cnc2[nH]1"},                               // guanine
      {"Nc1cc[nH]c(=O)n1", "N=c1cc[nH]c(=O)[nH]1", "Nc1ccnc(O)n1"},    // cytosine
      {"CC(N)=O", "CC(O)=N"},                                         // amide-imidic acid
      {"CC=NC", "C=CNC"},                                             // imine-enamine
      {"CC(C)=NO", "CC(C)N=O"},                                       // oxime-nitroso
      {"CC[N+](=O)[O-]", "CC=[N+]([O-])O"},                           // nitro-aci-nitro
      {"CC(C)C#N", "CC(C)=C=N"},                                      // nitrile-ketenimine
      {"[O-][n+]1ccc(O)cc1", "O=c1ccn(O)cc1"},                        // N-oxide and N-hydroxy
      {"CC1=NN(C)C(=O)C1", "Cc1cc(O)n(C)n1", "CC1=CC(=O)N(C)N1"},     // pyrazolone CH, OH and NH forms
      {"Oc1ccccc1", "O=C1C=CC=CC1", "OC1=CC=CC=C1"},                  // phenol and its dienone
      {"Cc1c[nH]cn1", "Cc1cnc[nH]1"},                                 // imidazole 1,3-shift
      {"Oc1ccc(cc1)/N=N/c1ccccc1", "O=C1C=CC(=NNc2ccccc2)C=C1"},      // azo-hydrazone through a ring (1,7)
      {"O=C1OC=CC1", "O=C1OCC=C1", "Oc1ccco1"},                       // furanones
      {"NC1=NC(=O)NC=C1", "Nc1cc[nH]c(=O)n1", "NC1=NC(O)=NC=C1"},    // cytosine in Kekulé drawings
  };
  for (const auto &set : sets) {
    const std::string first = keyOf(set.front());
    ASSERT_FALSE(first.empty()) << set.front();
    for (const std::string &smiles : set) EXPECT_EQ(keyOf(smiles), first) << smiles << " vs " << set.front();
  }
}

// Each row: two different compounds that must keep different keys.
TEST(TautomerKey, OtherCompoundsStayApart) {
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"CCO", "CC=O"},                              // formula
      {"CC(=O)O", "CC(=O)[O-]"},                    // an acid and its conjugate base
      {"c1ccncc1", "c1cc[nH+]cc1"},                 // net charge
      {"CCCC=O", "CCC(C)=O"},                       // skeleton
      {"CCC=O", "C=CCO"},                           // same skeleton, no conjugated path: not tautomers
      {"CCC(C)=O", "C=CC(C)O"},
      {"C=CCC", "CC=CC"},                           // alkene isomers: no heteroatom
      {"C[C@@H](O)CC", "C[C@H](O)CC"},              // 2-butanol R and S
      {"C/C=C/C", "C/C=C\\C"},                      // 2-butene E and Z
      {"C/C=C/c1ccc(O)cc1", "C/C=C\\c1ccc(O)cc1"},  // E/Z away from a phenol's mobile hydrogen
      {"C[C@@H](O)c1ccc(O)cc1", "C[C@H](O)c1ccc(O)cc1"},
      {"C[C@@H](N)Cc1ccc(O)cc1", "C[C@H](N)Cc1ccc(O)cc1"},
      {"CC(C)=O", "[13CH3]C(C)=O"},                 // isotopologues
      {"CC(=O)O", "CC(=O)O[2H]"},
      {"c1ccc2[nH]ccc2c1", "c1ccc2c[nH]cc2c1"},     // indole and isoindole: other skeletons
      {"O=c1cccc[nH]1", "COc1ccccn1"},
  };
  for (const auto &[a, b] : pairs) EXPECT_NE(keyOf(a), keyOf(b)) << a << " vs " << b;
}

// Stereo goes where a hydrogen passes (an enolizable centre), and stays elsewhere.
TEST(TautomerKey, StereoOnlyAtMobilePositions) {
  EXPECT_EQ(keyOf("C[C@@H]1CCCCC1=O"), keyOf("C[C@H]1CCCCC1=O"));
  EXPECT_EQ(keyOf("C[C@@H]1CCCCC1=O"), "CC1CCCCC1=O");
  EXPECT_EQ(keyOf("C/C=C/C(C)=O"), keyOf("C/C=C\\C(C)=O"));   // the C=C moves in the dienol
  EXPECT_EQ(keyOf("C[C@@H](O)CC(C)=O"), "CC(=O)C[C@@H](C)O");  // a centre beside the alpha carbon stays
  EXPECT_EQ(keyOf("N[C@@H](C)C(=O)N[C@@H](C)C(=O)O"), "C[C@H](NC(=O)[C@H](C)N)C(=O)O");  // peptide alpha carbons
}

// The representative is the form chemists draw.
TEST(TautomerKey, RepresentativeForms) {
  EXPECT_EQ(keyOf("CC(O)=C"), "CC(C)=O");
  EXPECT_EQ(keyOf("CC(O)=N"), "CC(N)=O");
  EXPECT_EQ(keyOf("CC(C)=C=N"), "CC(C)C#N");
  EXPECT_EQ(keyOf("O=C1C=CC=CC1"), "Oc1ccccc1");
  EXPECT_EQ(keyOf("N=c1cc[nH]cc1"), "Nc1ccncc1");
}

// The representative is a sanitizable molecule of the input's formula and net charge, and
// its own key is the key (reading the key back gives the key again).
TEST(TautomerKey, RepresentativeKeepsFormulaAndReadsBack) {
  for (const char *smiles : {"CC(O)=CC(C)=O", "Oc1ccncc1", "CC=[N+]([O-])O", "O=c1ccn(O)cc1", "CC(C)=C=N",
                             "Nc1nc(O)c2[nH]cnc2n1", "OC(=O)CC(O)(CC(=O)O)C(=O)O.[Na+]", "C1CC1", "[Cu+2]"}) {
    auto mol = TestSupport::parse(smiles);
    ASSERT_TRUE(mol) << smiles;
    const TautomerKey key = tautomerKey(*mol);
    EXPECT_EQ(MolOps::calcHillFormula(*key.structure, true), MolOps::calcHillFormula(*mol, true)) << smiles;
    EXPECT_EQ(key.structure->getNumAtoms(), mol->getNumAtoms()) << smiles;
    EXPECT_EQ(keyOf(key.key), key.key) << smiles;
  }
}

TEST(TautomerKey, RegionsNameTheMobileAtoms) {
  auto mol = TestSupport::parse("CC(C)=O");
  const TautomerKey key = tautomerKey(*mol);
  ASSERT_EQ(key.regions.size(), 1u);
  EXPECT_EQ(key.regions[0].mobileAtoms, (std::vector<unsigned int>{0, 2, 3}));
  EXPECT_EQ(describeRegions(*key.structure, key.regions), "C0 C2 O3: 6 H");
  EXPECT_TRUE(tautomerKey(*TestSupport::parse("CCCC")).regions.empty());
}
