#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TestSupport/ParseHelpers.h"
#include "TestSupport/ReferenceMolecules.h"

using namespace Vorlan;

namespace {

using TestSupport::sanitized;

unsigned int aromaticAtoms(const ROMol &m) {
  unsigned int n = 0;
  for (const Atom *a : m.atoms()) n += a->getIsAromatic();
  return n;
}

unsigned int aromaticBonds(const ROMol &m) {
  unsigned int n = 0;
  for (const Bond *b : m.bonds()) {
    EXPECT_EQ(b->getIsAromatic(), b->getBondType() == Bond::AROMATIC) << "bond " << b->getIdx();
    n += b->getIsAromatic();
  }
  return n;
}

struct AromaticCase {
  const char *name;
  const char *smiles;
  unsigned int atoms;
  unsigned int bonds;
};

TEST(Aromaticity, HuckelRingsAndFusedSystems) {
  const std::vector<AromaticCase> cases = {
      {"benzene", "C1=CC=CC=C1", 6, 6},
      {"pyridine", "C1=CC=NC=C1", 6, 6},
      {"pyrrole", "C1=CNC=C1", 5, 5},
      {"furan", "C1=COC=C1", 5, 5},
      {"thiophene", "C1=CSC=C1", 5, 5},
      {"selenophene", "C1=C[Se]C=C1", 5, 5},
      {"imidazole", "C1=CN=CN1", 5, 5},
      {"indole", "C1=CC=C2NC=CC2=C1", 9, 10},
      {"purine", "c1ncc2[nH]cnc2n1", 9, 10},
      {"2-pyridone", "O=C1C=CC=CN1", 6, 6},
      {"pyridine N-oxide", "[O-][N+]1=CC=CC=C1", 6, 6},
      {"pyridinium", "C1=CC=[NH+]C=C1", 6, 6},
      {"tropone", "O=C1C=CC=CC=C1", 7, 7},
      {"tropylium", "[CH+]1C=CC=CC=C1", 7, 7},
      {"cyclopentadienide", "[CH-]1C=CC=C1", 5, 5},
      {"azulene", "C1=CC2=CC=CC=CC2=C1", 10, 11},
      {"indolizine", "c1ccn2cccc2c1", 9, 10},
      {"naphthalene", "C1=CC=C2C=CC=CC2=C1", 10, 11},
      {"pyrene", "c1cc2ccc3cccc4ccc(c1)c2c34", 16, 19},
      {"biphenylene", "C1=CC2=C(C=C1)C1=CC=CC=C21", 12, 12},
      {"uracil", "O=C1C=CNC(=O)N1", 6, 6},
      {"coumarin", "O=C1C=CC2=CC=CC=C2O1", 10, 11},
      {"borole", "B1C=CC=C1", 0, 0},
      {"cyclobutadiene", "C1=CC=C1", 0, 0},
      {"cyclooctatetraene", "C1=CC=CC=CC=C1", 0, 0},
      {"fulvene", "C=C1C=CC=C1", 0, 0},
      {"p-benzoquinone", "O=C1C=CC(=O)C=C1", 0, 0},
      {"1,3-cyclohexadiene", "C1=CCCC=C1", 0, 0},
      {"cyclopentadiene", "C1=CCC=C1", 0, 0},
      {"4H-pyran", "C1=COC=CC1", 0, 0},
      {"cyclohexane", "C1CCCCC1", 0, 0},
      {"anthraquinone", "O=C1C2=CC=CC=C2C(=O)C2=CC=CC=C12", 12, 12},
      {"acenaphthylene", "C1=CC2=CC=CC3=C2C1=CC=C3", 10, 11},
      {"acenaphthenequinone", "O=C1C(=O)C2=CC=CC3=C2C1=CC=C3", 10, 11},
      {"phosphazene", "ClP1(Cl)=NP(Cl)(Cl)=NP(Cl)(Cl)=N1", 0, 0},
      {"bridged lone pairs only", "O1[As]2O[As]1O2", 0, 0},
      {"arsinine", "C1=CC=[As]C=C1", 6, 6},
      {"arsenic of valence 4", "C[As]1=CC=CC=C1", 0, 0},
      {"phosphorus of valence 4", "C[P]1=CC=CC=C1", 0, 0},
      {"dihydroazulene", "C1=CC2=CCC=CC=C2C1", 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    auto m = sanitized(c.smiles);
    EXPECT_EQ(aromaticAtoms(*m), c.atoms);
    EXPECT_EQ(aromaticBonds(*m), c.bonds);
  }
}

TEST(Aromaticity, ExocyclicBondsStayAsDrawn) {
  auto pyridone = sanitized("O=C1C=CC=CN1");
  EXPECT_EQ(pyridone->getBondBetweenAtoms(0, 1)->getBondType(), Bond::DOUBLE);
  EXPECT_FALSE(pyridone->getAtomWithIdx(0)->getIsAromatic());
  auto biphenyl = sanitized("c1ccccc1c1ccccc1");
  const Bond *link = biphenyl->getBondBetweenAtoms(5, 6);
  EXPECT_EQ(link->getBondType(), Bond::SINGLE);
  EXPECT_FALSE(link->getIsAromatic());
}

// An atom complete without its ring double bond (As, P of valence 4) must not be written
// aromatic: its SMILES would not kekulize when read again.
TEST(Aromaticity, WrittenSmilesOfUnusualValencesReadBack) {
  for (const char *s : {"CC[as]1=C2C(=NC=C1)N(C3=C(C=CC=N3)C(=O)N2)C4CC4", "C[As]1=CC=CC=C1",
                        "C[P]1=CC=CC=C1", "C1=CC=[As]C=C1", "C[S]1=CC=CC=C1"}) {
    SCOPED_TRACE(s);
    const std::string text = MolToSmiles(*sanitized(s));
    std::unique_ptr<RWMol> again;
    ASSERT_NO_THROW(again = sanitized(text)) << text;
    EXPECT_EQ(MolToSmiles(*again), text);
  }
}

// A dummy takes part through its ring double bond, so it is written aromatic only with one;
// reading the text must restore that double bond even where the carbons alone pair up
// (two dummies in one five-membered ring), or the ring reads back non-aromatic.
TEST(Aromaticity, AromaticDummiesReadBackAsWritten) {
  const std::vector<AromaticCase> cases = {
      {"two dummies beside a benzene ring", "CN1*=C2C=CC=CC2=*1", 9, 10},
      {"dummies in a benzene ring", "*1=CC=*C=C1", 6, 6},
      {"fused dummies with pyrroles (pipeline fuzzer)",
       "CCn1:*:c(C)c2[nH]c(O)c(CN=c3nc3CC3=C=CC=C3)[nH]c3c(C):*:n(CC)c3c12", 17, 19},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    auto m = sanitized(c.smiles);
    EXPECT_EQ(aromaticAtoms(*m), c.atoms);
    EXPECT_EQ(aromaticBonds(*m), c.bonds);
    const std::string text = MolToSmiles(*m);
    auto again = sanitized(text);
    EXPECT_EQ(aromaticAtoms(*again), c.atoms) << text;
    EXPECT_EQ(MolToSmiles(*again), text);
  }
}

// A four-membered ring fused into nine-membered ones: two nine-membered rings through the
// same atoms differ only in which side of the four-membered ring they pass, and either can
// complete the ring set. Whichever it keeps, whatever the atom order or the drawing, the
// same rings must come out aromatic and the written text must read back as written; with
// a CH2 or CMe2 on one side only the ring on the other side can be aromatic.
TEST(Aromaticity, EqualLargeRingsDoNotDependOnAtomOrderOrDrawing) {
  struct Case {
    std::vector<const char *> drawings;
    unsigned int aromaticAtoms;
  };
  const std::vector<Case> cases = {
      {{"CN1C2=CC=CC=C3N=C1C3=CC(=O)NC=C2", "Cn1c2ccccc-3nc1c3cc(=O)[nH]cc2",
        "Cn1c2ccccc3N=c1c3cc(=O)[nH]cc2"},
       15},
      {{"CN1C=2C=CC=CC=3N=C1C3C=CC(=O)NC2", "Cn1c2ccccc-3nc1c3ccc(=O)[nH]c2",
        "Cn1c2ccccc3N=c1c3ccc(=O)[nH]c2"},
       15},
      {{"CN1C2=CC=CC=C3CC1=C3C=CC(=O)NC=C2"}, 9},
      {{"CN1C2=CC=CC=C3C(C)(C)C1=C3C=CC(=O)NC=C2"}, 9},
  };
  for (const Case &c : cases) {
    const std::string text = MolToSmiles(*TestSupport::parse(c.drawings.front()));
    SCOPED_TRACE(text);
    EXPECT_EQ(aromaticAtoms(*TestSupport::parse(text)), c.aromaticAtoms);
    EXPECT_EQ(MolToSmiles(*TestSupport::parse(text)), text);
    for (const char *s : c.drawings) {
      SCOPED_TRACE(s);
      auto drawn = TestSupport::graph(s);
      for (std::uint32_t seed = 0; seed < 8; ++seed) {
        RWMol m(*MolOps::renumberAtoms(*drawn, MolOps::randomAtomOrder(drawn->getNumAtoms(), seed)));
        MolOps::sanitizeMol(m);
        EXPECT_EQ(MolToSmiles(m), text) << "seed " << seed;
      }
    }
  }
}

TEST(Aromaticity, SanitizingTwiceGivesTheSameMolecule) {
  for (const char *s : {"c1ccc2c(c1)[nH]c1ccccc12", "O=c1cccc[nH]1", "C1=CC=C2C=CC=C2C=C1",
                        "[O-][n+]1ccccc1", "c1ccc2cc3ccccc3cc2c1"}) {
    SCOPED_TRACE(s);
    auto m = sanitized(s);
    RWMol again(*m);
    MolOps::sanitizeMol(again);
    for (const Atom *a : m->atoms()) {
      EXPECT_EQ(again.getAtomWithIdx(a->getIdx())->getIsAromatic(), a->getIsAromatic());
      EXPECT_EQ(again.getAtomWithIdx(a->getIdx())->getTotalNumHs(), a->getTotalNumHs());
    }
    for (const Bond *b : m->bonds())
      EXPECT_EQ(again.getBondWithIdx(b->getIdx())->getBondType(), b->getBondType());
  }
}

// Over the reference molecules: sanitizing the sanitized molecule again, or its Kekulé
// form, reproduces every aromatic flag, bond type and H count.
TEST(Aromaticity, ReferenceMoleculesAreStableUnderResanitization) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  auto mols = TestSupport::readReferenceMolecules({.sanitize = false});
  int checked = 0;
  for (auto &[set, row, smiles, m] : mols) {
    try {
      MolOps::sanitizeMol(*m);
    } catch (const MolSanitizeException &) {
      continue;
    }
    SCOPED_TRACE(smiles);
    RWMol again(*m), kekule(*m);
    MolOps::sanitizeMol(again);
    MolOps::Kekulize(kekule);
    MolOps::sanitizeMol(kekule);
    for (const RWMol *other : {&again, &kekule}) {
      for (const Atom *a : m->atoms()) {
        const Atom *b = other->getAtomWithIdx(a->getIdx());
        ASSERT_EQ(b->getIsAromatic(), a->getIsAromatic()) << "atom " << a->getIdx();
        ASSERT_EQ(b->getTotalNumHs(), a->getTotalNumHs()) << "atom " << a->getIdx();
      }
      for (const Bond *bd : m->bonds())
        ASSERT_EQ(other->getBondWithIdx(bd->getIdx())->getBondType(), bd->getBondType()) << "bond " << bd->getIdx();
    }
    ++checked;
  }
  EXPECT_GT(checked, static_cast<int>(mols.size() * 95 / 100));
}

// The same molecule with atoms and bonds in another order: atom i of `m` becomes
// atom perm[i]; bonds are added in a shuffled order with shuffled ends.
RWMol renumbered(const ROMol &m, const std::vector<unsigned int> &perm, std::mt19937 &rng) {
  RWMol out;
  std::vector<unsigned int> inverse(perm.size());
  for (unsigned int i = 0; i < perm.size(); ++i) inverse[perm[i]] = i;
  for (unsigned int j = 0; j < perm.size(); ++j) {
    Atom a(*m.getAtomWithIdx(inverse[j]));
    a.setChiralTag(Atom::CHI_UNSPECIFIED);  // parity depends on the order; not compared here
    out.addAtom(a);
  }
  std::vector<unsigned int> order(m.getNumBonds());
  for (unsigned int i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);
  for (unsigned int i : order) {
    const Bond *b = m.getBondWithIdx(i);
    unsigned int u = perm[b->getBeginAtomIdx()], v = perm[b->getEndAtomIdx()];
    if (rng() % 2) std::swap(u, v);
    out.addBond(u, v, b->getBondType());
    out.getBondWithIdx(out.getNumBonds() - 1)->setIsAromatic(b->getIsAromatic());
  }
  return out;
}

// Sanitization does not depend on the atom order: aromaticity, H counts, hybridization and
// ring sizes agree atom by atom for a shuffled copy of each reference molecule. (Charges
// are left out: which O of a nitro group the clean-up charges is a free choice.)
TEST(Aromaticity, ReferenceMoleculesDoNotDependOnAtomOrder) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const auto table = TestSupport::referenceMoleculeTable();
  const int smilesCol = table.column("smiles");
  ASSERT_GE(smilesCol, 0);
  std::mt19937 rng(12345);
  int checked = 0;
  for (std::size_t r = 2; r < table.rows.size(); r += 3) {  // every third row
    const std::string &smiles = table.rows[r][smilesCol];
    auto m = SmilesToMol(smiles, 0, false);
    if (!m) continue;
    std::vector<unsigned int> perm(m->getNumAtoms());
    for (unsigned int i = 0; i < perm.size(); ++i) perm[i] = i;
    std::shuffle(perm.begin(), perm.end(), rng);
    RWMol shuffled = renumbered(*m, perm, rng);
    try {
      MolOps::sanitizeMol(*m);
    } catch (const MolSanitizeException &) {
      EXPECT_THROW(MolOps::sanitizeMol(shuffled), MolSanitizeException) << smiles;
      continue;
    }
    SCOPED_TRACE(smiles);
    ASSERT_NO_THROW(MolOps::sanitizeMol(shuffled));
    const RingInfo &r1 = *m->getRingInfo(), &r2 = *shuffled.getRingInfo();
    ASSERT_EQ(r1.numRings(), r2.numRings());
    for (const Atom *a : m->atoms()) {
      const Atom *b = shuffled.getAtomWithIdx(perm[a->getIdx()]);
      ASSERT_EQ(b->getIsAromatic(), a->getIsAromatic()) << "atom " << a->getIdx();
      ASSERT_EQ(b->getTotalNumHs(), a->getTotalNumHs()) << "atom " << a->getIdx();
      ASSERT_EQ(b->getHybridization(), a->getHybridization()) << "atom " << a->getIdx();
      ASSERT_EQ(r2.minAtomRingSize(b->getIdx()), r1.minAtomRingSize(a->getIdx())) << "atom " << a->getIdx();
    }
    ++checked;
  }
  EXPECT_GT(checked, static_cast<int>(table.rows.size() / 3 * 95 / 100));
}

// Aromatic honeycomb sheet of carbons (brick-wall layout), W columns by H rows; with W odd
// and H even every atom has two or three neighbours and a perfect matching exists.
RWMol honeycomb(unsigned int w, unsigned int h) {
  RWMol m;
  for (unsigned int i = 0; i < w * h; ++i) {
    unsigned int a = m.addAtom(6u);
    m.getAtomWithIdx(a)->setIsAromatic(true);
  }
  auto id = [w](unsigned int x, unsigned int y) { return y * w + x; };
  for (unsigned int y = 0; y < h; ++y) {
    for (unsigned int x = 0; x < w; ++x) {
      if (x + 1 < w) m.addBond(id(x, y), id(x + 1, y), Bond::AROMATIC);
      if (y + 1 < h && (x + y) % 2 == 0) m.addBond(id(x, y), id(x, y + 1), Bond::AROMATIC);
    }
  }
  for (Bond *b : m.bonds()) b->setIsAromatic(true);
  return m;
}

TEST(Kekulize, LargeFusedSheetsGetAPerfectMatching) {
  RWMol sheet = honeycomb(99, 100);
  sheet.updatePropertyCache(false);
  MolOps::Kekulize(sheet);
  for (const Atom *a : sheet.atoms()) {
    int doubles = 0;
    for (const Bond *b : sheet.getAtomBonds(a)) doubles += b->getBondType() == Bond::DOUBLE;
    ASSERT_EQ(doubles, 1) << "atom " << a->getIdx();
    ASSERT_FALSE(a->getIsAromatic());
  }
  // One carbon more (a three-membered ring on the corner): no Kekulé form, reported
  // without blowing up.
  RWMol odd = honeycomb(41, 40);
  unsigned int extra = odd.addAtom(6u);
  odd.getAtomWithIdx(extra)->setIsAromatic(true);
  odd.addBond(0, extra, Bond::AROMATIC);
  odd.addBond(1, extra, Bond::AROMATIC);
  odd.updatePropertyCache(false);
  EXPECT_THROW(MolOps::Kekulize(odd), KekulizeException);
}

// The double bonds land where they always did: lowest atoms take their lowest bonds first,
// and atoms that start left over (the first three) are completed without moving the rest.
TEST(Kekulize, TheKekuleFormIsFixedByTheAtomOrder) {
  const std::vector<std::pair<const char *, const char *>> cases = {
      {"Oc1ncnc2scc(c3ccsc3)c12", "OC1=NC=NC=2SC=C(C=3C=CSC3)C12"},
      {"N(c1ccccc1)c2cc(Nc3ccccc3)[nH]n2", "N(C1=CC=CC=C1)C=1C=C(NC2=CC=CC=C2)NN1"},
      {"Cc1cc(N)[nH]n1", "CC=1C=C(N)NN1"},
      {"Oc1nc2c(O)cccc2s1", "OC1=NC2=C(O)C=CC=C2S1"},
      {"c1ccc2c(c1)ccc1ccccc12", "C1=CC=C2C(=C1)C=CC1=CC=CC=C21"},
  };
  SmilesWriteParams params;
  params.canonical = false;
  params.doKekule = true;
  for (const auto &[smiles, kekule] : cases) {
    SCOPED_TRACE(smiles);
    auto m = SmilesToMol(smiles);
    ASSERT_TRUE(m);
    EXPECT_EQ(MolToSmiles(*m, params), kekule);
  }
}

TEST(Kekulize, MarkingOffKeepsAromaticFlags) {
  auto m = SmilesToMol("c1ccc2ccccc2c1", 0, false);
  m->updatePropertyCache(true);
  MolOps::Kekulize(*m, false);
  int doubles = 0;
  for (const Bond *b : m->bonds()) {
    EXPECT_TRUE(b->getIsAromatic());
    EXPECT_NE(b->getBondType(), Bond::AROMATIC);
    doubles += b->getBondType() == Bond::DOUBLE;
  }
  EXPECT_EQ(doubles, 5);
  for (const Atom *a : m->atoms()) {
    EXPECT_TRUE(a->getIsAromatic());
    EXPECT_EQ(a->getExplicitValence() + a->getImplicitValence(), 4);
  }
}

TEST(Kekulize, DonorsAndDummiesPlaceTheDoubleBonds) {
  struct Case {
    const char *smiles;
    unsigned int doubles;
  };
  const std::vector<Case> cases = {
      {"c1cc[nH]c1", 2}, {"Cn1cccc1", 2},        {"c1ccoc1", 2},        {"[cH-]1cccc1", 2},
      {"c1cc:*:cc1", 3},   {"*1:cccc:1", 2},         {"O=c1cccc[nH]1", 3},  {"c1ccc2c(c1)ccn2C", 4},
      {"[nH]1cncc1", 2}, {"c1ccc2[nH]ccc2c1", 4}, {"c1cc[n+](C)cc1", 3}, {"[O-][n+]1ccccc1", 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.smiles);
    auto m = SmilesToMol(c.smiles, 0, false);
    m->updatePropertyCache(true);
    ASSERT_NO_THROW(MolOps::Kekulize(*m));
    unsigned int doubles = 0;
    for (const Bond *b : m->bonds()) doubles += b->getBondType() == Bond::DOUBLE;
    EXPECT_EQ(doubles, c.doubles);
  }
}

// Every placement of the double bonds over the same atoms, the molecule's own first, each
// atom keeping its one double bond; a double bond with stereo stays where it is.
TEST(KekuleForms, EveryPlacementOverTheSameAtoms) {
  struct Case {
    const char *smiles;
    unsigned int forms;
  };
  const Case cases[] = {
      {"c1ccccc1", 2},          {"c1ccc2ccccc2c1", 3},          {"c1ccc2cc3ccccc3cc2c1", 4},
      {"c1ccc2c(c1)ccc1ccccc12", 5}, {"c1ccc2c(c1)-c1ccccc1-2", 5}, {"c1cc[nH]c1", 1},
      {"C1=CC=CC=CC=C1", 2},    {"CC1=NC2=CC=CC=C(C=C1)C2", 2}, {"C/C=C/c1ccccc1", 2},
      {"C1=CCCCC1", 1},         {"CCO", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.smiles);
    auto m = TestSupport::parse(c.smiles);
    const auto forms = MolOps::kekuleForms(*m);
    ASSERT_EQ(forms.size(), c.forms);
    std::vector<std::vector<char>> placements;
    for (const auto &f : forms) {
      std::vector<char> doubles;
      for (const Bond *b : f->bonds()) {
        EXPECT_FALSE(b->getIsAromatic());
        EXPECT_NE(b->getBondType(), Bond::AROMATIC);
        doubles.push_back(b->getBondType() == Bond::DOUBLE);
        if (b->getStereo() != Bond::STEREONONE) {
          EXPECT_EQ(b->getBondType(), Bond::DOUBLE);
        }
      }
      for (const Atom *a : f->atoms()) {
        EXPECT_FALSE(a->getIsAromatic());
        unsigned int n = 0, first = 0;
        for (const Bond *b : f->getAtomBonds(a)) n += b->getBondType() == Bond::DOUBLE;
        for (const Bond *b : forms.front()->getAtomBonds(forms.front()->getAtomWithIdx(a->getIdx())))
          first += b->getBondType() == Bond::DOUBLE;
        EXPECT_EQ(n, first) << "atom " << a->getIdx();
      }
      EXPECT_EQ(std::count(placements.begin(), placements.end(), doubles), 0);
      placements.push_back(doubles);
    }
  }
  EXPECT_EQ(MolOps::kekuleForms(*TestSupport::parse("c1ccc2c(c1)ccc1ccccc12"), 2).size(), 2u);
  EXPECT_TRUE(MolOps::kekuleForms(*TestSupport::parse("c1ccccc1"), 0).empty());
}

}  // namespace
