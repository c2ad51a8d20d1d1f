#include <gtest/gtest.h>

#include "GraphMol/ChemTransforms/MolCombine.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/RWMol.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TestSupport/ReferenceMolecules.h"

using namespace Vorlan;

namespace {

// C-C=C-C with E stereo, atoms of element z, a three-ring closing on the last atom and one
// conformer whose x coordinate is the atom index.
RWMol butene(unsigned int z, unsigned int confId) {
  RWMol m;
  for (int i = 0; i < 5; ++i) m.addAtom(z);
  m.addBond(0, 1, Bond::SINGLE);
  m.addBond(1, 2, Bond::DOUBLE);
  m.addBond(2, 3, Bond::SINGLE);
  m.addBond(3, 4, Bond::SINGLE);
  m.addBond(4, 2, Bond::SINGLE);
  m.getBondWithIdx(1)->setStereoAtoms(0, 3);
  m.getBondWithIdx(1)->setStereo(Bond::STEREOE);
  m.getRingInfo()->initialize(RingInfo::Kind::SYMMETRIZED_SSSR, 5, 5);
  m.getRingInfo()->addRing({2, 3, 4}, {2, 3, 4});
  auto conf = std::make_unique<Conformer>(5);
  conf->setId(confId);
  for (unsigned int i = 0; i < 5; ++i) conf->setAtomPos(i, {double(i), 0.0, 0.0});
  m.addConformer(std::move(conf));
  return m;
}

TEST(CombineMols, AtomsOfAThenBWithStereoRingsAndShiftedConformer) {
  RWMol a = butene(6, 2), b = butene(7, 9);
  // b's atom 2 lists its bonds in another order than they were added; it must survive.
  const unsigned int order[] = {4, 1, 2};
  b.setAtomBondOrder(2, order);
  b.getAtomWithIdx(2)->setChiralTag(Atom::CHI_TETRAHEDRAL_CW);
  a.setProp("_Name", std::string("a"));
  a.setProp("_StereochemDone", 1, true);

  auto c = combineMols(a, b, TzGeom::Point3D(10.0, 1.0, 0.0));
  ASSERT_EQ(c->getNumAtoms(), 10u);
  ASSERT_EQ(c->getNumBonds(), 10u);
  for (unsigned int i = 0; i < 10; ++i) EXPECT_EQ(c->getAtomWithIdx(i)->getAtomicNum(), i < 5 ? 6u : 7u);
  const Bond &bd = *c->getBondWithIdx(6);
  EXPECT_EQ(bd.getBeginAtomIdx(), 6u);
  EXPECT_EQ(bd.getEndAtomIdx(), 7u);
  EXPECT_EQ(bd.getStereo(), Bond::STEREOE);
  EXPECT_EQ(bd.getStereoAtoms(), (std::vector<int>{5, 8}));
  EXPECT_EQ(c->getBondWithIdx(1)->getStereoAtoms(), (std::vector<int>{0, 3}));
  std::vector<unsigned int> bonds;
  for (const auto &e : c->atomAdjacency(7)) bonds.push_back(e.bond);
  EXPECT_EQ(bonds, (std::vector<unsigned int>{9, 6, 7}));
  EXPECT_EQ(c->getAtomWithIdx(7)->getChiralTag(), Atom::CHI_TETRAHEDRAL_CW);

  ASSERT_TRUE(c->getRingInfo()->isInitialized());
  EXPECT_EQ(c->getRingInfo()->atomRings(), (std::vector<std::vector<int>>{{2, 3, 4}, {7, 8, 9}}));
  EXPECT_EQ(c->getRingInfo()->bondRings(), (std::vector<std::vector<int>>{{2, 3, 4}, {7, 8, 9}}));

  ASSERT_EQ(c->getNumConformers(), 1u);
  const Conformer &conf = c->getConformer();
  EXPECT_EQ(conf.getId(), 2u);
  EXPECT_EQ(conf.getAtomPos(4), TzGeom::Point3D(4.0, 0.0, 0.0));
  EXPECT_EQ(conf.getAtomPos(8), TzGeom::Point3D(13.0, 1.0, 0.0));

  EXPECT_EQ(c->getProp<std::string>("_Name"), "a");
  EXPECT_FALSE(c->hasProp("_StereochemDone"));
}

TEST(CombineMols, ConformersOnlyWhenBothHaveThemAndEmptySides) {
  RWMol a = butene(6, 0), b = butene(8, 0);
  b.clearConformers();
  b.getRingInfo()->reset();
  auto c = combineMols(a, b);
  EXPECT_EQ(c->getNumConformers(), 0u);
  EXPECT_FALSE(c->getRingInfo()->isInitialized());

  RWMol empty;
  auto left = combineMols(empty, a);
  ASSERT_EQ(left->getNumAtoms(), 5u);
  EXPECT_EQ(left->getBondWithIdx(1)->getStereoAtoms(), (std::vector<int>{0, 3}));
  auto right = combineMols(a, empty);
  EXPECT_EQ(right->getNumAtoms(), 5u);
  EXPECT_EQ(combineMols(empty, empty)->getNumAtoms(), 0u);
}

// Real molecules taken apart with getMolFrags and put together again in reverse order (a new
// atom order) must give the same canonical SMILES; each fragment on its own must write as
// the writer writes that fragment of the whole.
TEST(CombineMols, RealMoleculesSplitAndRejoinedInReverseKeepTheirSmiles) {
  // The few unreadable rows are not this test's business.
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const auto mols = TestSupport::readReferenceMolecules();
  unsigned int multi = 0;
  for (const auto &[set, row, smiles, m] : mols) {
    if (m->getNumAtoms() == 0) continue;
    std::vector<std::vector<int>> atomMap;
    auto frags = MolOps::getMolFrags(*m, false, nullptr, &atomMap);
    for (std::size_t f = 0; f < frags.size(); ++f)
      EXPECT_EQ(MolToSmiles(*frags[f]), MolFragmentToSmiles(*m, SmilesWriteParams{}, atomMap[f])) << smiles;
    if (frags.size() > 1) {
      ++multi;
      std::unique_ptr<ROMol> joined = std::make_unique<ROMol>(*frags.back());
      for (std::size_t f = frags.size() - 1; f-- > 0;) joined = combineMols(*joined, *frags[f]);
      EXPECT_EQ(MolToSmiles(*joined), MolToSmiles(*m)) << smiles;
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(multi, 100u);
}

}  // namespace
