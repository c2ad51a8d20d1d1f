// The SMILES writer: input order kept when asked, one canonical text per molecule whatever
// its atom order, different molecules never sharing a text, and the writer's options.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <iostream>
#include <sstream>
#include <thread>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TestSupport/Parallel.h"
#include "TestSupport/LargeSmiles.h"
#include "TestSupport/ParseHelpers.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/types.h"

using namespace Vorlan;

namespace {

using TestSupport::parse;

std::string canonical(const std::string &smi) {
  auto m = SmilesToMol(smi);
  return m ? MolToSmiles(*m) : "<no molecule: " + smi + ">";
}

std::string nonCanonical(const ROMol &m) {
  SmilesWriteParams p;
  p.canonical = false;
  return MolToSmiles(m, p);
}

// `smiles` read without sanitizing, renumbered by `seed`, then sanitized as SmilesToMol does:
// the canonical text of that SMILES as if typed in another atom order (the Kekulé form and
// the stereo are found afresh).
std::string canonicalAsTypedInOrder(const std::string &smiles, unsigned int seed) {
  auto g = SmilesToMol(smiles, 0, false);
  if (!g) return "<no molecule: " + smiles + ">";
  RWMol m(*MolOps::renumberAtoms(*g, MolOps::randomAtomOrder(g->getNumAtoms(), seed)));
  MolOps::sanitizeMol(m);
  MolOps::removeHs(m, false, false, false);
  MolOps::assignStereochemistry(m, true, true);
  return MolToSmiles(m);
}

// The canonical text reached from `m` through the atom order of `seed`, by seed in turn:
// renumbered and written in that order, then read again; written in a random order by the
// writer, then read again; or, given the SMILES `typed` it came from, that SMILES as typed
// in another order.
std::string canonicalViaAtomOrder(const ROMol &m, unsigned int seed, const std::string *typed = nullptr) {
  if (seed % 3 == 2 && typed) return canonicalAsTypedInOrder(*typed, seed);
  std::string text;
  if (seed % 3 == 1) {
    SmilesWriteParams p;
    p.doRandom = true;
    text = MolToSmiles(m, p);
  } else {
    text = nonCanonical(*MolOps::renumberAtoms(m, MolOps::randomAtomOrder(m.getNumAtoms(), seed)));
  }
  auto again = SmilesToMol(text);
  return again ? MolToSmiles(*again) : "<unparsable: " + text + ">";
}

// The canonical text of each Kekulé form of `m` (the same molecule drawn with its double
// bonds elsewhere), each sanitized as it stands, with the atoms it finds aromatic.
struct KekuleFormText {
  std::string canonical, aromaticAtoms;
};
std::vector<KekuleFormText> kekuleFormTexts(const ROMol &m, unsigned int maxForms) {
  std::vector<KekuleFormText> out;
  for (auto &form : MolOps::kekuleForms(m, maxForms)) {
    MolOps::sanitizeMol(*form);
    KekuleFormText t{MolToSmiles(*form), ""};
    for (const Atom *a : form->atoms()) t.aromaticAtoms += a->getIsAromatic() ? 'a' : '.';
    out.push_back(std::move(t));
  }
  return out;
}

// Runs job(i) for i in [0, n) on a few threads.
template <class Job>
void parallelFor(std::size_t n, Job job) {
  TestSupport::parallelFor(n, job, 4);
}

// Failures collected from worker threads: a count and the first few for the message.
struct Failures {
  std::mutex mutex;
  std::size_t count = 0;
  std::string examples;
  void add(const std::string &what) {
    std::lock_guard<std::mutex> lock(mutex);
    if (++count <= 10) examples += what + "\n";
  }
};

}  // namespace

// Written in the writer's own style, these come back unchanged when the order is kept.
TEST(SmilesWrite, NonCanonicalKeepsTheInputOrder) {
  for (const char *smi :
       {"CCO", "OCC", "C1CCCCC1", "c1ccccc1", "Cc1ccccc1", "CC(=O)O", "C#N", "[NH4+]", "[O-]C(C)=O",
        "[2H]C([2H])([2H])O", "N[C@@H](C)C(=O)O", "N[C@H](C)C(=O)O", "F/C=C/F", "F/C=C\\F",
        "[Na+].[Cl-]", "c1ccc2ccccc2c1", "C1CC1C1CC1", "c1cc[nH]c1", "O=[N+]([O-])c1ccccc1",
        "C[N+](C)(C)C", "*C", "[Cu+2]", "C[C@@H]1CC[C@H](O)CC1", "CC[C@](C)(O)Cl", "[13CH4]",
        "CC(C)=O", "c1ccc(-c2ccccc2)cc1", "S=C=S", "O=S(=O)(O)O", "[CH3:7]O",
        // hubs: more branches to queue, or more rings to close at one atom, than a short list
        "[Fe](C)(O)(N)(F)(Cl)(Br)(I)(S)(P)C", "C1C2C3C4C5C6C7C8C9C[Fe]123456789"}) {
    EXPECT_EQ(nonCanonical(*parse(smi)), smi);
  }
}

// Symmetric molecules and relative stereo: every atom order gives one text, and that
// text reads back to itself.
TEST(SmilesWrite, CanonicalTextIgnoresAtomOrder) {
  for (const char *smi : {
           "c1ccccc1", "C12C3C4C1C5C2C3C45", "C1C2CC3CC1CC(C2)C3",
           "OC(=O)[C@H](O)[C@@H](O)C(=O)O", "OC(=O)[C@@H](O)[C@@H](O)C(=O)O",
           "C[C@H]1CC[C@@H](C)CC1", "C[C@H]1CC[C@H](C)CC1", "C[C@H]1C[C@@H](C)C1",
           "O[C@H]1[C@H](O)[C@@H](O)[C@H](O)[C@@H](O)[C@@H]1O",  // myo-inositol
           "O[C@H]1[C@@H](O)[C@H](O)[C@@H](O)[C@H](O)[C@@H]1O",  // scyllo-inositol
           "Cl[C@H]1[C@H](Cl)[C@@H](Cl)[C@H](Cl)[C@@H](Cl)[C@@H]1Cl",
           "C1CC[C@H]2CCCC[C@@H]2C1", "C1CC[C@H]2CCCC[C@H]2C1",
           "CC=C=CC", "C=C=C", "C1CCC/C=C/CC1", "C1CCC/C=C\\CC1", "C1CCCC/C=C/C=C/C=C/C=C/1",
           "C/C=C/C=C/C", "C/C=C\\C=C/C", "C/C(F)=C(/F)C", "OC(=O)/C=C/C(=O)O",
           // dienes that meet across a ring closure
           "CCC1/C=C(/C(C/C=C/C=C(\\C(=O)OC(C/C=C(/C=C(/C1O)\\C)\\C)C(C)O)/CO)O)\\C",
           "C/N=c1/oc(C)c(O)n1C", "CC/C(C)=C(\\C)/C(CC)=C(/C)C",
           "C[C@@H]1C[C@H](C)C[C@@H](C)C1", "C12C3C1C23", "[Na+].[Na+].[O-]C(=O)C([O-])=O",
           "c1ccc2c(c1)ccc1ccccc12", "N1=C(C)C(C)=NC(C)=C1C",
           // a dative bond between atoms that rank alike points one way
           "C[Fe]->[Fe]C", "[Cu]1<-NCCN->1",
           // hubs with many branches or many ring closures at one atom
           "[Fe](C)(O)(N)(F)(Cl)(Br)(I)(S)(P)C", "C1C2C3C4C5C6C7C8C9C[Fe]123456789"}) {
    SCOPED_TRACE(smi);
    auto m = parse(smi);
    std::string ref = MolToSmiles(*m);
    EXPECT_EQ(canonical(ref), ref);
    const std::string typed = smi;
    for (unsigned int seed = 0; seed < 20; ++seed) EXPECT_EQ(canonicalViaAtomOrder(*m, seed, &typed), ref);
  }
}

// Alike parts (fragments, arms of a star, alike parts that are not mirror images or have
// symmetry of their own), where ties are broken part by part: every atom order gives one
// text, and that text reads back to itself.
TEST(SmilesWrite, AlikePartsGiveOneText) {
  using TestSupport::repeat;
  for (const std::string &smi : {
           "CCO" + repeat(".CCO", 6), "CC(=O)[O-].[Na+]" + repeat(".CC(=O)[O-].[Na+]", 5),
           "CC(C)O" + repeat(".CC(C)O", 4), "CCC" + repeat(".CCC", 5), "CC(C)(C)C" + repeat(".CC(C)(C)C", 4),
           "[Fe]" + repeat("(C(C)C)", 5) + "C(C)C", "c1ccccc1" + repeat(".c1ccccc1", 3),
           std::string("C[C@H](N)O.C[C@@H](N)O.C[C@H](N)O.C[C@@H](N)O.C[C@H](N)O"),
           std::string("OC(=O)[C@H](O)[C@@H](O)C(=O)O.OC(=O)[C@H](O)[C@@H](O)C(=O)O.OC(=O)[C@@H](O)[C@@H](O)C(=O)O"),
           std::string("C(CCO)(CCO)(CCO)CCO"), std::string("[Fe](CC(=O)O)(CC(=O)O)(CC(=O)O)(CC(=O)O)(CC(=O)O)CC(=O)O"),
           std::string("N(CC(C)C)(CC(C)C)CC(C)C.N(CC(C)C)(CC(C)C)CC(C)C.O"),
           std::string("C12C3C4C1C5C2C3C45.C12C3C4C1C5C2C3C45.C12C3C4C1C5C2C3C45"),
           std::string("[Cl-].[Cl-].[Cl-].[Co+3].N.N.N.N.N.N"),
       }) {
    SCOPED_TRACE(smi);
    auto m = parse(smi);
    const std::string ref = MolToSmiles(*m);
    EXPECT_EQ(canonical(ref), ref);
    for (unsigned int seed = 0; seed < 20; ++seed) EXPECT_EQ(canonicalViaAtomOrder(*m, seed, &smi), ref);
  }
}

// Where refinement cannot tell apart atoms that no symmetry exchanges (the six CH of these
// cages look alike to it, but fall into two classes), the tie must not be broken by atom
// order. Each text also reads back to itself.
TEST(SmilesWrite, SymmetricCagesGiveOneText) {
  for (const char *smi : {
           "CN2C3C4N(C)C2C2N(C)C(C(N2C)N4C)N3C",  // hexamethylhexaazaisowurtzitane
           "CCN2C3C4N(CC)C2C2N(CC)C(C(N2CC)N4CC)N3CC",
           "c1ccccc1CN2C3C4N(Cc5ccccc5)C2C2N(Cc5ccccc5)C(C(N2Cc5ccccc5)N4Cc5ccccc5)N3Cc5ccccc5",
           "O=[N+]([O-])N2C3C4N([N+](=O)[O-])C2C2N([N+](=O)[O-])C(C(N2[N+](=O)[O-])N4[N+](=O)[O-])"
           "N3[N+](=O)[O-]",  // CL-20
           "CN2C3C4N(C)C2C2N(C(C)=O)C(C(N2C)N4C)N3C", "CC12C3C4C1(C)C5C2C3C45"}) {
    SCOPED_TRACE(smi);
    auto m = parse(smi);
    const std::string ref = MolToSmiles(*m);
    EXPECT_EQ(canonical(ref), ref);
    const std::string typed = smi;
    for (unsigned int seed = 0; seed < 30; ++seed) EXPECT_EQ(canonicalViaAtomOrder(*m, seed, &typed), ref);
  }
}

// A conjugated system outside the aromatic rings is written with one placement of its
// double bonds, whichever Kekulé form (or atom order, which decides the Kekulé form found
// for aromatic input) it comes in; which atoms are aromatic never depends on the form.
TEST(SmilesWrite, EveryKekuleDrawingGivesOneText) {
  for (const char *smi : {
           "Cc1nc2ccc3nc(C)c4ccc1c2c34",  // diaza-pyracylenes: their five-rings are not aromatic
           "Nc1nc2ccc3nc(N)c4ccc1c2c34",
           "CC1=NC2=CC=CC=C(C=C1)C2",  // a bridged aza-annulene, not aromatic
           "c1ccc2c(c1)-c1ccccc1-2",    // biphenylene: its four-ring bonds can be double
           "CC1=CC2=CC=CC2=C1",         // a pentalene
           "C1=CC2=CC3=CC=CC3=CC2=C1",  // s-indacene: a benzene ring between two five-rings
           "C1CN(P2(N3CC3)=NP(N3CC3)(N3CC3)=NP(N3CC3)(N3CC3)=N2)CCO1",  // a cyclotriphosphazene
           "CC1=CC2=[N+]3C1=Cc1cc(C)c4n1[Ni-2]31n3c(c(C)c(CCC(=O)O)c3=CC3=[N+]1C(=C4)C(C)=C3CCC(=O)O)=C2",
           "c1ccc2c(c1)Cc1ccccc1-2"}) {  // fluorene: nothing outside its benzene rings moves
    SCOPED_TRACE(smi);
    auto m = parse(smi);
    const std::string ref = MolToSmiles(*m);
    EXPECT_EQ(canonical(ref), ref);
    const std::vector<KekuleFormText> forms = kekuleFormTexts(*m, 64);
    EXPECT_GE(forms.size(), 2u);
    for (const KekuleFormText &f : forms) {
      EXPECT_EQ(f.canonical, ref);
      EXPECT_EQ(f.aromaticAtoms, forms.front().aromaticAtoms);
    }
    for (unsigned int seed = 0; seed < 12; ++seed) EXPECT_EQ(canonicalAsTypedInOrder(smi, seed), ref);
  }
}

// The canonical Kekulé text places the double bonds of aromatic rings by the ranks too, so it
// does not depend on the Kekulé form the atom order led to.
TEST(SmilesWrite, CanonicalKekuleTextIgnoresAtomOrder) {
  SmilesWriteParams kekule;
  kekule.doKekule = true;
  for (const char *smi : {"c1ccc2ccccc2c1", "Cn1cnc2c1c(=O)n(C)c(=O)n2C", "c1ccc2[nH]ccc2c1",
                          "c1ccc(cc1)-c1ccccn1", "Cc1nc2ccc3nc(C)c4ccc1c2c34", "Oc1ccc2ccc3cccc4ccc1c2c34"}) {
    SCOPED_TRACE(smi);
    auto m = parse(smi);
    const std::string ref = MolToSmiles(*m, kekule);
    EXPECT_EQ(canonical(ref), MolToSmiles(*m));
    for (unsigned int seed = 1; seed <= 12; ++seed) {
      auto r = MolOps::renumberAtoms(*m, MolOps::randomAtomOrder(m->getNumAtoms(), seed));
      EXPECT_EQ(MolToSmiles(*r, kekule), ref);
    }
  }
}

// Bonds without a SMILES symbol of their own are written '~' and read back as zero-order
// bonds: the text reads back to the same graph and the same text, in any atom order.
TEST(SmilesWrite, BondsWithoutASymbolRoundTrip) {
  for (Bond::BondType kind : {Bond::ZERO, Bond::IONIC, Bond::HYDROGEN, Bond::OTHER, Bond::UNSPECIFIED}) {
    SCOPED_TRACE(static_cast<int>(kind));
    RWMol m(*parse("CC(=O)[O-].[Na+].[Cu+2].O"));
    m.addBond(3u, 4u, kind);
    m.addBond(5u, 6u, kind);
    m.updatePropertyCache(false);
    const std::string text = MolToSmiles(m);
    EXPECT_EQ(std::count(text.begin(), text.end(), '~'), 2);
    auto again = SmilesToMol(text);
    ASSERT_TRUE(again) << text;
    EXPECT_EQ(again->getNumAtoms(), m.getNumAtoms());
    EXPECT_EQ(again->getNumBonds(), m.getNumBonds());
    unsigned int zero = 0;
    for (const Bond *b : again->bonds()) zero += b->getBondType() == Bond::ZERO;
    EXPECT_EQ(zero, 2u);
    EXPECT_EQ(MolToSmiles(*again), text);
    for (unsigned int seed = 0; seed < 6; ++seed) EXPECT_EQ(canonicalViaAtomOrder(m, seed), text);
  }
}

TEST(SmilesWrite, DifferentStereoGivesDifferentText) {
  const std::pair<const char *, const char *> pairs[] = {
      {"C[C@H]1CC[C@@H](C)CC1", "C[C@H]1CC[C@H](C)CC1"},
      {"OC(=O)[C@H](O)[C@@H](O)C(=O)O", "OC(=O)[C@@H](O)[C@@H](O)C(=O)O"},
      {"N[C@@H](C)C(=O)O", "N[C@H](C)C(=O)O"},
      {"F/C=C/F", "F/C=C\\F"},
      {"C1CCC/C=C/CC1", "C1CCC/C=C\\CC1"},
      {"C[C@@H](O)[C@@H](C)O", "C[C@@H](O)[C@H](C)O"},
      {"[13CH4]", "C"},
      {"[CH3:1]C", "CC"},
  };
  for (const auto &[a, b] : pairs) EXPECT_NE(canonical(a), canonical(b)) << a << " vs " << b;
}

TEST(SmilesWrite, Options) {
  auto ethanol = parse("OCC");
  SmilesWriteParams p;
  EXPECT_EQ(MolToSmiles(*ethanol, p), "CCO");
  p.allHsExplicit = true;
  EXPECT_EQ(MolToSmiles(*ethanol, p), "[CH3][CH2][OH]");
  p = {};
  p.allBondsExplicit = true;
  EXPECT_EQ(MolToSmiles(*ethanol, p), "C-C-O");
  p = {};
  p.rootedAtAtom = 0;
  EXPECT_EQ(MolToSmiles(*ethanol, p), "OCC");

  auto benzene = parse("c1ccccc1");
  EXPECT_EQ(MolToSmiles(*benzene, true, true), "C1=CC=CC=C1");
  EXPECT_EQ(MolToSmiles(*benzene), "c1ccccc1");  // the molecule itself stays aromatic

  auto labelled = parse("[13CH3][C@H](N)O");
  EXPECT_EQ(MolToSmiles(*labelled, false), "CC(N)O");

  // Maps are written either way; ignoring them only changes the ranking.
  auto mapped = parse("[OH:2]C[CH2:1]O");
  p = {};
  p.ignoreAtomMapNumbers = true;
  std::string text = MolToSmiles(*mapped, p);
  EXPECT_NE(text.find(":1]"), std::string::npos);
  EXPECT_NE(text.find(":2]"), std::string::npos);
  EXPECT_EQ(canonical(text), MolToSmiles(*mapped));
}

TEST(SmilesWrite, SetsOutputOrder) {
  auto m = parse("OCC.[Na+]");
  std::string text = MolToSmiles(*m);
  std::vector<unsigned int> order;
  ASSERT_TRUE(m->getPropIfPresent(common_properties::_smilesAtomOutputOrder, order));
  ASSERT_EQ(order.size(), m->getNumAtoms());
  EXPECT_EQ(text, "[Na+].CCO");
  EXPECT_EQ(order, (std::vector<unsigned int>{3, 2, 1, 0}));
}

TEST(SmilesWrite, DativeBondsPointFromTheDonor) {
  RWMol m;
  m.addAtom(7);
  m.addAtom(29);
  m.addBond(0, 1, Bond::DATIVE);
  m.updatePropertyCache(false);
  EXPECT_EQ(nonCanonical(m), "N->[Cu]");
  SmilesWriteParams p;
  p.rootedAtAtom = 1;
  EXPECT_EQ(MolToSmiles(m, p), "[Cu]<-N");
  // Written as a single bond, the donor keeps its three H in brackets: a bare N would read
  // back as NH2.
  p.includeDativeBonds = false;
  EXPECT_EQ(MolToSmiles(m, p), "[Cu][NH3]");
}

TEST(SmilesWrite, RingLabelsBeyondNine) {
  // A dummy atom bonded to every atom of a chain opens ten rings at once.
  RWMol m;
  m.addAtom(0u);
  for (unsigned int i = 1; i <= 11; ++i) {
    m.addAtom(6u);
    if (i > 1) m.addBond(i - 1, i, Bond::SINGLE);
    m.addBond(0, i, Bond::SINGLE);
  }
  m.getAtomWithIdx(0)->setNoImplicit(true);
  m.updatePropertyCache(false);
  std::string text = nonCanonical(m);
  EXPECT_NE(text.find("%10"), std::string::npos) << text;
  auto again = SmilesToMol(text, 0, false);
  ASSERT_TRUE(again) << text;
  EXPECT_EQ(again->getNumBonds(), m.getNumBonds());
  EXPECT_EQ(MolToSmiles(*again), MolToSmiles(m));
}

TEST(SmilesWrite, Fragments) {
  auto salt = parse("OCC(=O)[O-].[Na+]");
  SmilesWriteParams p;
  EXPECT_EQ(MolFragmentToSmiles(*salt, p, {0, 1, 2, 3, 4}), canonical("[O-]C(=O)CO"));
  EXPECT_EQ(MolFragmentToSmiles(*salt, p, {5}), "[Na+]");
  // Equal fragments of different molecules give equal text.
  auto other = parse("[K+].[O-]C(=O)CO");
  EXPECT_EQ(MolFragmentToSmiles(*other, p, {1, 2, 3, 4, 5}), MolFragmentToSmiles(*salt, p, {0, 1, 2, 3, 4}));
  // Atoms keep their own H counts when a bond to them is left out.
  auto ethanol = parse("CCO");
  EXPECT_EQ(MolFragmentToSmiles(*ethanol, p, {0, 1}), "[CH2]C");
  std::vector<std::string> symbols{"[A]", "[B]", "[C]"};
  EXPECT_EQ(MolFragmentToSmiles(*ethanol, p, {0, 1, 2}, nullptr, &symbols), "[A][B][C]");
  EXPECT_THROW(MolFragmentToSmiles(*ethanol, p, {0, 7}), ValueErrorException);
  std::vector<int> badBond{4};
  EXPECT_THROW(MolFragmentToSmiles(*ethanol, p, {0, 1}, &badBond), ValueErrorException);
  // A bond left out of bondsToUse is not written even between atoms in play: the ring opens.
  auto ring = parse("C1CCCCC1");
  std::vector<int> chainBonds;
  const unsigned int closure = ring->getBondBetweenAtoms(0, 5)->getIdx();
  for (const Bond *b : ring->bonds()) {
    if (b->getIdx() != closure) chainBonds.push_back(static_cast<int>(b->getIdx()));
  }
  EXPECT_EQ(MolFragmentToSmiles(*ring, p, {0, 1, 2, 3, 4, 5}, &chainBonds), "[CH2]CCCC[CH2]");
  p.canonical = false;
  EXPECT_EQ(MolFragmentToSmiles(*ring, p, {0, 1, 2, 3, 4, 5}, &chainBonds), "[CH2]CCCC[CH2]");
}

TEST(SmilesWrite, BadRootIsAnError) {
  auto m = parse("CCO");
  SmilesWriteParams p;
  p.rootedAtAtom = 3;
  EXPECT_THROW(MolToSmiles(*m, p), ValueErrorException);
  EXPECT_EQ(MolToSmiles(RWMol()), "");
}

// The strongest check there is: every real molecule, in ten atom orders (renumbered, written
// in a random order, or its SMILES as typed in another order) and in each of its Kekulé
// forms, gives one text that reads back to itself, and its Kekulé text reads back to the
// same molecule.
TEST(SmilesWriteData, AtomOrderAndKekuleFormNeverChangeTheCanonicalText) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  VORLAN_REQUIRE_TEST_DATA("raw/metal_containing_from_moleculenet.tsv");
  const std::pair<const char *, const char *> files[] = {
      {"reference/molecules.tsv", "smiles"},
      {"raw/metal_containing_from_moleculenet.tsv", "smiles"},
  };
  std::vector<std::string> smiles;
  for (const auto &[file, col] : files) {
    const std::string path = TestSupport::testDataPath(file);
    const TestData::ReferenceTable t = TestData::readReferenceTable(path);
    int c = t.column(col);
    ASSERT_GE(c, 0) << path;
    for (const auto &row : t.rows) {
      if (static_cast<int>(row.size()) > c) smiles.push_back(row[c]);
    }
  }
  Failures orderFailures, kekuleFailures, roundTripFailures;
  std::atomic<std::size_t> written{0}, withForms{0};
  parallelFor(smiles.size(), [&](std::size_t i) {
    std::unique_ptr<RWMol> m = TestSupport::readableMolecule(smiles[i]);
    if (!m) return;  // sanitization errors of the input are the reader's subject
    ++written;
    try {
      std::string ref = MolToSmiles(*m);
      std::string back = canonical(ref);
      if (back != ref) roundTripFailures.add(smiles[i] + " -> " + ref + " -> " + back);
      SmilesWriteParams kekule;
      kekule.doKekule = true;
      std::string kekuleText = MolToSmiles(*m, kekule);
      std::string fromKekule = canonical(kekuleText);
      if (fromKekule != ref) roundTripFailures.add(smiles[i] + " -> " + kekuleText + " -> " + fromKekule);
      for (unsigned int seed = 0; seed < 10; ++seed) {
        std::string other = canonicalViaAtomOrder(*m, static_cast<unsigned int>(i) * 10 + seed, &smiles[i]);
        if (other != ref) {
          orderFailures.add(smiles[i] + ": " + ref + " vs " + other);
          break;
        }
      }
      const std::vector<KekuleFormText> forms = kekuleFormTexts(*m, 8);
      withForms += forms.size() > 1;
      for (const KekuleFormText &f : forms) {
        if (f.canonical != ref || f.aromaticAtoms != forms.front().aromaticAtoms) {
          kekuleFailures.add(smiles[i] + ": " + ref + " vs " + f.canonical);
          break;
        }
      }
    } catch (const std::exception &e) {
      orderFailures.add(smiles[i] + ": " + e.what());
    }
  });
  std::cout << "[ invariance] " << written.load() << " molecules, " << withForms.load()
            << " with more than one Kekulé form: " << orderFailures.count << " change with atom order, "
            << kekuleFailures.count << " with Kekulé form, " << roundTripFailures.count
            << " fail a round trip\n";
  EXPECT_GT(written.load(), smiles.size() * 95 / 100);
  EXPECT_EQ(orderFailures.count, 0u) << orderFailures.examples;
  EXPECT_EQ(kekuleFailures.count, 0u) << kekuleFailures.examples;
  EXPECT_EQ(roundTripFailures.count, 0u) << roundTripFailures.examples;
}

TEST(SmilesWriteData, DifferentMoleculesNeverShareText) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const TestData::ReferenceTable t = TestSupport::referenceMoleculeTable();
  int smiCol = t.column("smiles"), inchiCol = t.column("inchi_std");
  ASSERT_GE(smiCol, 0);
  ASSERT_GE(inchiCol, 0);
  std::vector<std::string> texts(t.rows.size());
  parallelFor(t.rows.size(), [&](std::size_t i) {
    const auto &row = t.rows[i];
    if (static_cast<int>(row.size()) <= inchiCol || row[inchiCol].empty()) return;
    try {
      if (auto m = SmilesToMol(row[smiCol])) texts[i] = MolToSmiles(*m);
    } catch (const std::exception &) {
    }
  });
  std::map<std::string, std::size_t> firstRow;
  std::size_t collisions = 0;
  std::string examples;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].empty()) continue;
    auto [it, fresh] = firstRow.emplace(texts[i], i);
    if (fresh || t.rows[it->second][inchiCol] == t.rows[i][inchiCol]) continue;
    if (++collisions <= 5) {
      examples += t.rows[i][smiCol] + " and " + t.rows[it->second][smiCol] + " both give " + texts[i] + "\n";
    }
  }
  EXPECT_GT(firstRow.size(), t.rows.size() * 2 / 3);
  EXPECT_EQ(collisions, 0u) << examples;
}
