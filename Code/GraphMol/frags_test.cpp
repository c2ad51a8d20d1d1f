/*
 * Checks the splitting of a molecule into connected fragments through the overloads of
 * getMolFrags: a fragment number per atom, a list of atoms per fragment, and separate molecules.
 * Hand-built graphs pin down the numbering, and one molecule with stereo, a ring, properties and a
 * conformer shows what a copy carries over. A parsed set of SMILES runs the same split from text.
 * The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "GraphMol/MolOps.h"
#include "GraphMol/RWMol.h"
#include "GraphMol/SmilesParse/SmilesParse.h"

using namespace Vorlan;

namespace {

// Builds a graph of carbons joined by single bonds. Atoms go in before bonds because addBond
// refuses an index that does not exist yet, and the order of `edges` becomes the bond numbering.
RWMol fromEdges(unsigned int numAtoms, const std::vector<std::pair<unsigned int, unsigned int>> &edges) {
  RWMol m;
  for (unsigned int i = 0; i < numAtoms; ++i) m.addAtom(6u);
  for (auto [a, b] : edges) m.addBond(a, b, Bond::SINGLE);
  return m;
}

TEST(MolFrags, ComponentsNumberedByLowestAtomWithAscendingAtoms) {
  struct Case {
    unsigned int numAtoms;
    std::vector<std::pair<unsigned int, unsigned int>> edges;
    std::vector<int> mapping;
  };
  const Case cases[] = {
      {0, {}, {}},
      {1, {}, {0}},
      {3, {}, {0, 1, 2}},
      // {0,3,5} and {1,2,4,6}: 6 is reached only through a later atom
      {7, {{5, 3}, {3, 0}, {6, 4}, {2, 1}, {4, 2}}, {0, 1, 1, 0, 1, 0, 1}},
      // a ring whose closure joins the two ends, and an isolated atom in between
      {5, {{0, 2}, {2, 3}, {3, 4}, {4, 0}}, {0, 1, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    // The traced mapping tells which case failed, since the loop runs them in one test.
    SCOPED_TRACE(::testing::PrintToString(c.mapping));
    RWMol m = fromEdges(c.numAtoms, c.edges);
    std::vector<int> mapping;
    unsigned int n = MolOps::getMolFrags(m, mapping);
    EXPECT_EQ(mapping, c.mapping);
    std::vector<std::vector<int>> lists;
    // The three overloads must agree: the list form returns the same count as the mapping form,
    // and list f may hold just atoms that the mapping gives number f.
    EXPECT_EQ(MolOps::getMolFrags(m, lists), n);
    ASSERT_EQ(lists.size(), n);
    for (unsigned int f = 0; f < n; ++f) {
      EXPECT_TRUE(std::is_sorted(lists[f].begin(), lists[f].end()));
      for (int a : lists[f]) EXPECT_EQ(mapping[a], static_cast<int>(f));
    }
    auto mols = MolOps::getMolFrags(m, false);
    ASSERT_EQ(mols.size(), n);
    for (unsigned int f = 0; f < n; ++f) EXPECT_EQ(mols[f]->getNumAtoms(), lists[f].size());
  }
}

TEST(MolFrags, LongChainDoesNotRecurse) {
  // A search that recursed once per atom would nest about 200000 calls here and could exhaust the
  // stack.
  const unsigned int n = 200000;
  RWMol m;
  for (unsigned int i = 0; i < n; ++i) m.addAtom(6u);
  for (unsigned int i = 1; i < n; ++i) m.addBond(i - 1, i, Bond::SINGLE);
  // This unbonded atom comes last, so it forms fragment 1 while the whole chain is fragment 0.
  m.addAtom(11u);
  std::vector<int> mapping;
  EXPECT_EQ(MolOps::getMolFrags(m, mapping), 2u);
  EXPECT_EQ(mapping.back(), 1);
}

// Salt first, then a fragment with a chiral centre whose adjacency order is not the bond
// order, an E double bond, a ring, properties and a conformer: the copy must carry them all
// under the new numbering.
TEST(MolFrags, FragmentCopiesKeepStereoAdjacencyRingsAndConformers) {
  RWMol m;
  m.addAtom(11u);  // 0 Na+
  m.getAtomWithIdx(0)->setFormalCharge(1);
  for (unsigned int z : {6u, 9u, 17u, 35u, 6u, 6u, 6u}) m.addAtom(z);  // 1..7
  m.addAtom(17u);  // 8 Cl-
  m.getAtomWithIdx(8)->setFormalCharge(-1);
  m.addBond(1, 2, Bond::SINGLE);  // b0
  m.addBond(1, 3, Bond::SINGLE);  // b1
  // The centre is the end atom of b2 but the begin atom of its other bonds, so neighbours must be
  // found from either side.
  m.addBond(4, 1, Bond::SINGLE);  // b2
  m.addBond(1, 5, Bond::SINGLE);  // b3
  m.addBond(5, 6, Bond::DOUBLE);  // b4
  m.addBond(6, 7, Bond::SINGLE);  // b5
  m.addBond(7, 5, Bond::SINGLE);  // b6: ring 5-6-7
  // The centre's bonds are b0 to b3, so `order` lists its neighbours as 5, 2, 4, 3. `repeated`
  // names 2 twice and leaves out 1, which is not a permutation and is refused.
  const unsigned int repeated[] = {3, 0, 2, 2}, order[] = {3, 0, 2, 1};
  EXPECT_THROW(m.setAtomBondOrder(1, repeated), ValueErrorException);
  m.setAtomBondOrder(1, order);
  m.getAtomWithIdx(1)->setChiralTag(Atom::CHI_TETRAHEDRAL_CCW);
  m.getAtomWithIdx(1)->setProp("note", std::string("centre"));
  // The reference atoms are a neighbour of 5 and a neighbour of 6. They are stored as atom
  // indices, so the copy has to renumber them to 0 and 6.
  m.getBondWithIdx(4)->setStereoAtoms(1, 7);
  m.getBondWithIdx(4)->setStereo(Bond::STEREOZ);
  // Rings are entered by hand, after the last atom and bond, because the ring info is given both
  // counts.
  m.getRingInfo()->initialize(RingInfo::Kind::SYMMETRIZED_SSSR, m.getNumAtoms(), m.getNumBonds());
  m.getRingInfo()->addRing({5, 6, 7}, {4, 5, 6});
  m.setProp("_Name", std::string("salt"));
  m.setProp("_StereochemDone", 1, true);
  auto conf = std::make_unique<Conformer>(m.getNumAtoms());
  conf->setId(4);
  // The x coordinate equals the source index, so a copied position shows which atom it came from:
  // atom 6 of the fragment must read 7.0.
  for (unsigned int i = 0; i < m.getNumAtoms(); ++i) conf->setAtomPos(i, {double(i), 0.0, 1.0});
  m.addConformer(std::move(conf));

  std::vector<int> frags;
  std::vector<std::vector<int>> atomMap;
  auto mols = MolOps::getMolFrags(m, false, &frags, &atomMap);
  ASSERT_EQ(mols.size(), 3u);
  EXPECT_EQ(frags, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(atomMap, (std::vector<std::vector<int>>{{0}, {1, 2, 3, 4, 5, 6, 7}, {8}}));
  EXPECT_EQ(mols[0]->getAtomWithIdx(0)->getFormalCharge(), 1);
  EXPECT_EQ(mols[2]->getAtomWithIdx(0)->getAtomicNum(), 17u);

  const ROMol &org = *mols[1];
  ASSERT_EQ(org.getNumAtoms(), 7u);
  ASSERT_EQ(org.getNumBonds(), 7u);
  const Atom &c = *org.getAtomWithIdx(0);
  EXPECT_EQ(c.getChiralTag(), Atom::CHI_TETRAHEDRAL_CCW);
  EXPECT_EQ(c.getProp<std::string>("note"), "centre");
  std::vector<unsigned int> nbrs;
  for (const auto &e : org.atomAdjacency(0)) nbrs.push_back(e.atom);
  EXPECT_EQ(nbrs, (std::vector<unsigned int>{4, 1, 3, 2}));  // source 5, 2, 4, 3
  const Bond &db = *org.getBondBetweenAtoms(4, 5);
  EXPECT_EQ(db.getStereo(), Bond::STEREOZ);
  EXPECT_EQ(db.getStereoAtoms(), (std::vector<int>{0, 6}));
  ASSERT_TRUE(org.getRingInfo()->isInitialized());
  EXPECT_EQ(org.getRingInfo()->atomRings(), (std::vector<std::vector<int>>{{4, 5, 6}}));
  // Atom indices drop by one, from 5, 6, 7 to 4, 5, 6, but bond indices stay the same because b0
  // to b6 all lie in this fragment.
  EXPECT_EQ(org.getRingInfo()->bondRings(), (std::vector<std::vector<int>>{{4, 5, 6}}));
  EXPECT_EQ(mols[0]->getRingInfo()->numRings(), 0u);
  ASSERT_EQ(org.getNumConformers(), 1u);
  EXPECT_EQ(org.getConformer().getId(), 4u);
  EXPECT_EQ(org.getConformer().getAtomPos(6).x, 7.0);
  EXPECT_EQ(org.getProp<std::string>("_Name"), "salt");
  // The copy keeps _Name but drops this property, which was set with the extra `true` argument.
  EXPECT_FALSE(org.hasProp("_StereochemDone"));

  // The last argument turns off the copying of conformers, and the two null pointers skip the
  // optional outputs.
  auto bare = MolOps::getMolFrags(m, false, nullptr, nullptr, false);
  EXPECT_EQ(bare[1]->getNumConformers(), 0u);
}

TEST(MolFrags, FormalChargeSumsAtoms) {
  // Atoms 2 and 3 are unbonded, so the sum has to cross fragments: 2 - 1 - 3 gives -2.
  RWMol m = fromEdges(4, {{0, 1}});
  EXPECT_EQ(MolOps::getFormalCharge(m), 0);
  m.getAtomWithIdx(0)->setFormalCharge(2);
  m.getAtomWithIdx(2)->setFormalCharge(-1);
  m.getAtomWithIdx(3)->setFormalCharge(-3);
  EXPECT_EQ(MolOps::getFormalCharge(m), -2);
}

TEST(MolFrags, DotsSplitFragmentsButARingBondAcrossADotJoins) {
  struct Case {
    const char *smiles;
    std::vector<unsigned int> sizes;
    std::vector<int> charges;
  };
  // A ring digit opened before a dot and closed after it still makes a bond. In the last case the
  // three atoms of C1CC and the one of C1 become a fragment of four, and the potassium stays
  // apart. Sizes count stored atoms, so implicit hydrogens do not appear: acetate has 4.
  const Case cases[] = {
      {"[Na+].[Cl-]", {1, 1}, {1, -1}},
      {"C1.C1", {2}, {0}},
      {"[Na+].CC(=O)[O-]", {1, 4}, {1, -1}},
      {"O.c1ccccc1.O", {1, 6, 1}, {0, 0, 0}},
      {"C1CC.C1.[K+]", {4, 1}, {0, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.smiles);
    auto m = SmilesToMol(c.smiles);
    ASSERT_NE(m, nullptr);
    auto frags = MolOps::getMolFrags(*m);  // sanitized copies
    std::vector<unsigned int> sizes;
    std::vector<int> charges;
    for (const auto &f : frags) {
      sizes.push_back(f->getNumAtoms());
      charges.push_back(MolOps::getFormalCharge(*f));
    }
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_EQ(charges, c.charges);
  }
}

}  // namespace
