/*
 * Checks the editable molecule graph, the valence rules that work on it, and the element table
 * behind them. The graph tests add, remove, copy, move and batch-edit atoms and bonds, then verify
 * numbering, ownership and stereo. The valence tests build an atom with its neighbours, call
 * updatePropertyCache and read back hydrogen counts or valences; that call must come first, as the
 * counts are cached.
 */
#include <gtest/gtest.h>

#include "GraphMol/PeriodicTable.h"
#include "GraphMol/QueryAtom.h"
#include "GraphMol/RWMol.h"
#include "GraphMol/SanitException.h"
#include "TzGeneral/Invariant.h"

using namespace Vorlan;

namespace {

// A chain of `n` atoms of element z joined by single bonds.
RWMol chain(unsigned int n, unsigned int z = 6) {
  RWMol m;
  for (unsigned int i = 0; i < n; ++i) m.addAtom(z);
  // Bond i - 1 joins atoms i - 1 and i, so a bond's index equals its lower atom index; later tests
  // rely on this. With n of 0 or 1 no bond is added.
  for (unsigned int i = 1; i < n; ++i) m.addBond(i - 1, i, Bond::SINGLE);
  return m;
}

TEST(Graph, AddBondRefusesSelfLoopsDuplicatesAndBadIndices) {
  RWMol m = chain(3);
  EXPECT_THROW(m.addBond(1, 1, Bond::SINGLE), ValueErrorException);
  // Bonds have no direction for this check: 1-0 duplicates the existing 0-1.
  EXPECT_THROW(m.addBond(1, 0, Bond::SINGLE), ValueErrorException);
  EXPECT_THROW(m.addBond(0, 9, Bond::SINGLE), ValueErrorException);
  EXPECT_EQ(m.getNumBonds(), 2u);
  // Index 3 is one past the end. A bad index here breaks a precondition and raises Invariant,
  // while addBond reports bad arguments as ValueErrorException.
  EXPECT_THROW(m.getAtomWithIdx(3), Invar::Invariant);
}

TEST(Graph, CopyKeepsNumberingAdjacencyAndProperties) {
  RWMol m = chain(4);
  m.getAtomWithIdx(2)->setProp("tag", 5);
  m.setProp("_Name", std::string("butane"));
  ROMol copy(m);
  ASSERT_EQ(copy.getNumAtoms(), 4u);
  EXPECT_EQ(copy.getAtomWithIdx(2)->getProp<int>("tag"), 5);
  EXPECT_EQ(copy.getProp<std::string>("_Name"), "butane");
  // Copied atoms must point to the new molecule, not to the source they were copied from.
  EXPECT_EQ(&copy.getAtomWithIdx(1)->getOwningMol(), &copy);
  auto adj = copy.atomAdjacency(1);
  ASSERT_EQ(adj.size(), 2u);
  EXPECT_EQ(adj[0].atom, 0u);
  EXPECT_EQ(adj[1].atom, 2u);
  // The second argument asks for a quick copy, which leaves out molecule properties such as _Name.
  ROMol quick(m, true);
  EXPECT_FALSE(quick.hasProp("_Name"));
}

// A copy builds its plain atoms and bonds in one block: each must still be removable,
// replaceable and reassignable on its own, and a copy of query atoms must keep their type.
TEST(Graph, CopiedAtomsAndBondsSurviveEditsAndReassignment) {
  RWMol m = chain(5);
  m.getAtomWithIdx(4)->setIsotope(13);
  RWMol copy(m);
  // Removing atom 0 shifts the rest down, so the isotope label moves from atom 4 to atom 3. The
  // oxygen added below then becomes atom 4, which brings the count back to 5.
  copy.removeAtom(0u);
  copy.replaceAtom(0, QueryAtom(7));
  copy.addAtom(8u);
  copy.addBond(3, 4, Bond::DOUBLE);
  ASSERT_EQ(copy.getNumAtoms(), 5u);
  EXPECT_TRUE(copy.getAtomWithIdx(0)->hasQuery());
  EXPECT_EQ(copy.getAtomWithIdx(3)->getIsotope(), 13u);
  EXPECT_EQ(copy.getBondBetweenAtoms(3, 4)->getBondType(), Bond::DOUBLE);
  EXPECT_EQ(m.getNumAtoms(), 5u);  // the original is untouched

  RWMol mixed(copy);  // a query atom among them: copied one by one
  EXPECT_TRUE(mixed.getAtomWithIdx(0)->hasQuery());
  EXPECT_EQ(mixed.getAtomWithIdx(4)->getAtomicNum(), 8u);
  RWMol other(m);
  other = mixed;  // different sizes: rebuilt
  EXPECT_TRUE(other.getAtomWithIdx(0)->hasQuery());
  other = RWMol(m);  // a moved copy brings its block along
  ASSERT_EQ(other.getNumAtoms(), 5u);
  EXPECT_FALSE(other.getAtomWithIdx(0)->hasQuery());
  EXPECT_EQ(other.getAtomWithIdx(4)->getIsotope(), 13u);
  // After the move assignment, atoms and bonds must name `other` as their owner, since the
  // temporary they came from is gone.
  EXPECT_EQ(&other.getBondWithIdx(3)->getOwningMol(), &other);
  RWMol moved(std::move(other));
  EXPECT_EQ(moved.getBondWithIdx(3)->getBeginAtom()->getIdx(), 3u);
}

TEST(Graph, BatchEditKeepsIndicesUntilCommit) {
  RWMol m = chain(6);  // 0-1-2-3-4-5
  m.getAtomWithIdx(5)->setIsotope(13);
  m.beginBatchEdit();
  // Both removals use the original numbers, because nothing is renumbered until the commit.
  m.removeAtom(1u);
  m.removeBond(3, 4);
  EXPECT_EQ(m.getNumAtoms(), 6u);  // nothing applied yet
  EXPECT_EQ(m.getAtomWithIdx(5)->getIsotope(), 13u);
  m.commitBatchEdit();
  ASSERT_EQ(m.getNumAtoms(), 5u);
  // Of five bonds, atom 1 takes 0-1 and 1-2 with it and the explicit removal takes 3-4. Old atoms
  // 2, 3, 4, 5 become 1, 2, 3, 4, so the surviving bonds are now 1-2 and 3-4.
  EXPECT_EQ(m.getNumBonds(), 2u);  // 2-3 and 4-5 stay
  EXPECT_EQ(m.getAtomWithIdx(4)->getIsotope(), 13u);
  EXPECT_NE(m.getBondBetweenAtoms(1, 2), nullptr);
  EXPECT_NE(m.getBondBetweenAtoms(3, 4), nullptr);
  EXPECT_EQ(m.getBondBetweenAtoms(2, 3), nullptr);
  // Bond indices must close up without gaps, since getBondWithIdx looks bonds up by position.
  for (unsigned int i = 0; i < m.getNumBonds(); ++i) EXPECT_EQ(m.getBondWithIdx(i)->getIdx(), i);
}

TEST(Graph, RemovingAStereoReferenceAtomClearsDoubleBondStereo) {
  RWMol m = chain(4);  // C-C=C-C
  Bond *db = m.getBondBetweenAtoms(1, 2);
  db->setBondType(Bond::DOUBLE);
  db->setStereoAtoms(0, 3);
  db->setStereo(Bond::STEREOE);
  RWMol keep(m);
  // Atom 0 is a stereo reference, and E or Z has no meaning without it. The double bond itself
  // survives, renumbered from 1-2 to 0-1.
  m.removeAtom(0u);
  const Bond *after = m.getBondBetweenAtoms(0, 1);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->getStereo(), Bond::STEREONONE);
  EXPECT_TRUE(after->getStereoAtoms().empty());
  keep.addAtom(8u);  // an unrelated edit renumbers nothing
  // Atom 4 is the last one and no reference atom, so its removal shifts no index and the E mark
  // stays.
  keep.removeAtom(4u);
  EXPECT_EQ(keep.getBondBetweenAtoms(1, 2)->getStereo(), Bond::STEREOE);
}

TEST(Valence, ChargedAtomsTakeTheirIsoelectronicElementsValences) {
  struct Case {
    unsigned int z;
    int charge;
    unsigned int neighbours;
    int expectedH;
  } cases[] = {
      {7, 1, 1, 3},   // [NH3+]- like carbon
      {5, -1, 0, 4},  // [BH4-]
      {8, -1, 1, 0},  // [O-] like fluorine
      {8, 1, 1, 2},   // oxonium like nitrogen
      {6, -1, 1, 2},  // carbanion like nitrogen
      {6, 1, 1, 2},   // carbocation like boron
      {16, 1, 1, 2},  // [S+] like phosphorus: smallest valence 3
      {11, 1, 0, 0},  // [Na+] like neon
      {26, 2, 0, 0},  // iron: no fixed valence, no implicit H
  };
  // The valence is that of element z - charge, less one for each neighbour. For [NH3+]- this is 7
  // - 1 = 6, carbon with valence 4, and 4 - 1 leaves 3 hydrogens.
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.z) + " charge " + std::to_string(c.charge));
    RWMol m;
    m.addAtom(c.z);
    m.getAtomWithIdx(0)->setFormalCharge(c.charge);
    // The carbons just use up valence on atom 0; addAtom returns the new index that the bond
    // needs.
    for (unsigned int i = 0; i < c.neighbours; ++i) m.addBond(0, m.addAtom(6u), Bond::SINGLE);
    m.updatePropertyCache(true);
    EXPECT_EQ(static_cast<int>(m.getAtomWithIdx(0)->getTotalNumHs()), c.expectedH);
  }
}

TEST(Valence, StrictUpdateNamesTheAtomAndCacheMustBeFilledFirst) {
  RWMol m;
  m.addAtom(6u);
  // Hydrogen counts come from the cache, so asking before updatePropertyCache has run raises an
  // error instead of returning a guess.
  EXPECT_THROW(m.getAtomWithIdx(0)->getTotalNumHs(), Invar::Invariant);
  m.addAtom(7u);
  // Nitrogen is atom 1 and gets four single bonds, one more than its neutral valence of 3.
  for (int i = 0; i < 4; ++i) m.addBond(1, m.addAtom(6u), Bond::SINGLE);
  try {
    m.updatePropertyCache(true);
    FAIL() << "neutral four-bonded nitrogen accepted";
  } catch (const AtomValenceException &e) {
    EXPECT_EQ(e.getAtomIdx(), 1u);
    EXPECT_STREQ(e.what(), "Explicit valence for atom # 1 N, 4, is greater than permitted");
  }
  m.updatePropertyCache(false);  // lenient update keeps going
  // The valence is already exceeded, so the implicit count stays at zero and does not go negative.
  EXPECT_EQ(m.getAtomWithIdx(1)->getNumImplicitHs(), 0u);
}

TEST(Valence, AromaticBondsRoundToAnAllowedValence) {
  // Pyrrole-type [nH]: 1.5 + 1.5 + 1 H is valence 3; a fused aromatic carbon 4.5 is 4.
  RWMol m;
  unsigned int n = m.addAtom(7u);
  m.getAtomWithIdx(n)->setIsAromatic(true);
  m.getAtomWithIdx(n)->setNumExplicitHs(1);
  // With implicit hydrogens turned off, the one explicit hydrogen is the whole count for this
  // nitrogen.
  m.getAtomWithIdx(n)->setNoImplicit(true);
  unsigned int c = m.addAtom(6u);
  m.getAtomWithIdx(c)->setIsAromatic(true);
  // Each pass adds a carbon bonded to both n and c, which closes a four-membered ring and gives
  // both atoms two aromatic bonds.
  for (unsigned int i = 0; i < 2; ++i) {
    unsigned int o = m.addAtom(6u);
    m.getAtomWithIdx(o)->setIsAromatic(true);
    m.addBond(n, o, Bond::AROMATIC);
    m.addBond(c, o, Bond::AROMATIC);
  }
  // A third aromatic bond brings c to 3 x 1.5 = 4.5. Rounded to 4, its valence is full, so no
  // implicit hydrogen is added.
  unsigned int third = m.addAtom(6u);
  m.addBond(c, third, Bond::AROMATIC);
  m.updatePropertyCache(true);
  EXPECT_EQ(m.getAtomWithIdx(n)->getExplicitValence(), 3);
  EXPECT_EQ(m.getAtomWithIdx(c)->getExplicitValence(), 4);
  EXPECT_EQ(m.getAtomWithIdx(c)->getNumImplicitHs(), 0u);
}

TEST(PeriodicTable, SymbolsValencesAndEarlyAtoms) {
  const PeriodicTable *pt = PeriodicTable::getTable();
  EXPECT_EQ(pt->getAtomicNumber("Cl"), 17);
  // An unknown symbol yields -1 and no exception. In a valence list, as for iron below, -1 instead
  // means that the element has no fixed valence.
  EXPECT_EQ(pt->getAtomicNumber("Xx"), -1);
  EXPECT_EQ(pt->getElementSymbol(0), "*");
  EXPECT_EQ(pt->getElementSymbol(118), "Og");
  EXPECT_EQ(pt->getValenceList(15), (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(pt->getValenceList(26).front(), -1);
  EXPECT_EQ(pt->getValenceList(17, 3), (std::vector<int>{4}));  // [Cl+3] like silicon
  for (int z : {3, 4, 5, 11, 12, 13, 19, 26, 30, 31, 49, 81}) EXPECT_TRUE(isEarlyAtom(z)) << z;
  for (int z : {1, 2, 6, 7, 8, 9, 14, 15, 16, 17, 32, 35, 54}) EXPECT_FALSE(isEarlyAtom(z)) << z;
}

}  // namespace
