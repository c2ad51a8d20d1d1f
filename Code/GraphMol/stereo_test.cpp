// Stereo perception: CIP labels of known compounds, E/Z from bond directions, clean-up of
// tags that are not stereo, and the directions written back from bond stereo.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/internal/cip_ranks.h"
#include "TestSupport/ParseHelpers.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TzGeneral/types.h"

using namespace Vorlan;

namespace {

using TestSupport::parse;

// "1R 3S": atom index and label of every atom that carries _CIPCode.
std::string cipCodes(const ROMol &m) {
  std::string out;
  for (const Atom *a : m.atoms()) {
    std::string code;
    if (a->getPropIfPresent(common_properties::_CIPCode, code)) {
      if (!out.empty()) out += ' ';
      out += std::to_string(a->getIdx()) + code;
    }
  }
  return out;
}

// "3E 5c" style list of double bonds with stereo: bond index and E, Z, c(is) or t(rans).
std::string bondStereo(const ROMol &m) {
  std::string out;
  for (const Bond *b : m.bonds()) {
    const char *s = nullptr;
    switch (b->getStereo()) {
      case Bond::STEREOE: s = "E"; break;
      case Bond::STEREOZ: s = "Z"; break;
      case Bond::STEREOCIS: s = "c"; break;
      case Bond::STEREOTRANS: s = "t"; break;
      default: continue;
    }
    if (!out.empty()) out += ' ';
    out += std::to_string(b->getIdx()) + s;
  }
  return out;
}

unsigned int numTagged(const ROMol &m) {
  unsigned int n = 0;
  for (const Atom *a : m.atoms()) n += a->getChiralTag() != Atom::CHI_UNSPECIFIED;
  return n;
}

struct CipCase {
  const char *name;
  const char *smiles;
  const char *codes;
};

}  // namespace

TEST(Stereo, CipLabelsOfKnownCompounds) {
  const CipCase cases[] = {
      {"L-alanine", "C[C@@H](C(=O)O)N", "1S"},
      {"L-alanine, N first", "N[C@@H](C)C(=O)O", "1S"},
      {"D-alanine", "C[C@H](C(=O)O)N", "1R"},
      {"(R)-ibuprofen", "CC(C)CC1=CC=C(C=C1)[C@@H](C)C(=O)O", "10R"},
      {"(S)-ibuprofen, aromatic", "CC(C)Cc1ccc(cc1)[C@H](C)C(=O)O", "10S"},
      {"L-threonine", "C[C@H]([C@@H](C(=O)O)N)O", "1R 2S"},
      {"L-cysteine", "C([C@@H](C(=O)O)N)S", "1R"},
      {"L-serine", "C([C@@H](C(=O)O)N)O", "1S"},
      {"(R)-glyceraldehyde", "C([C@H](C=O)O)O", "1R"},
      {"(S)-butan-2-ol", "CC[C@H](C)O", "2S"},
      {"(R)-butan-2-ol", "C[C@@H](O)CC", "1R"},
      {"L-tartaric acid", "OC(=O)[C@H](O)[C@@H](O)C(O)=O", "3R 5R"},
      {"meso-tartaric acid", "OC(=O)[C@H](O)[C@H](O)C(O)=O", "3R 5S"},
      {"deuterium outranks hydrogen", "C[C@@H]([2H])O", "1R"},
      // C=O duplicates its O: -CHO beats -CH2OH.
      {"duplicate atoms", "OC[C@@H](C=O)C", "2S"},
      {"(S)-nicotine", "CN1CCC[C@H]1c1cccnc1", "5S"},
      {"(S)-naproxen", "C[C@@H](c1ccc2cc(OC)ccc2c1)C(=O)O", "1S"},
      {"L-proline", "C1C[C@H](NC1)C(=O)O", "2S"},
      // CH2SH beats C(=O)N: S outranks O one sphere out.
      {"captopril", "C[C@H](CS)C(=O)N1CCC[C@H]1C(=O)O", "1S 10S"},
      // The Kekulé duplicate makes phenyl (C,C,C) beat cyclohexyl (C,C,H).
      {"phenyl before cyclohexyl", "O[C@@H](c1ccccc1)C1CCCCC1", "1R"},
  };
  for (const CipCase &c : cases) {
    SCOPED_TRACE(c.name);
    auto m = parse(c.smiles);
    ASSERT_TRUE(m);
    EXPECT_EQ(cipCodes(*m), c.codes) << c.smiles;
  }
}

TEST(Stereo, CleanUpDropsTagsOnAtomsThatAreNoCentres) {
  const std::pair<const char *, unsigned int> cases[] = {
      {"C[C@H](C)C", 0},                    // two equal methyls
      {"C[C@@H]1CCCCC1", 0},                // ring branches tie, nothing to relate to
      {"[C@H](Cl)(F)Br", 1},                // H first in the graph, still a centre
      {"C[C@H]1CC[C@@H](C)CC1", 2},         // cis/trans ring stereo: both kept
      {"C[C@H]1CC[C@@H](C)CC1.C[C@H]1CCCC1", 2},  // a lone ring tie elsewhere does not count
      {"C[C@H]1CCC(C)CC1", 1},              // relative to the undefined centre across the ring
      {"O[C@H]1[C@H](O)[C@@H](O)[C@H](O)[C@@H](O)[C@H]1O", 6},  // inositol
      {"C[C@@H](O)[C@H](O)[C@H](C)O", 3},   // (2R,4S)-pentane-2,3,4-triol: C3 pseudo-asymmetric
      {"C[C@@H](O)[C@H](O)[C@@H](C)O", 2},  // (2R,4R): the two halves are alike, C3 is no centre
      {"C[S@](=O)c1ccccc1", 1},             // sulfoxide lone pair
      {"C[N@](CC)CCC", 0},                  // amine N inverts
      {"C[N@]1C[C@H]1C", 2},                // ... but not in an aziridine
      {"C[P@](CC)c1ccccc1", 1},             // phosphine
      {"C[C@H](O)/C=C/C", 1},
      {"C=[C@H]C", 0},                      // sp2 carbon
  };
  for (const auto &[smi, tagged] : cases) {
    SCOPED_TRACE(smi);
    auto m = parse(smi);
    ASSERT_TRUE(m);
    EXPECT_EQ(numTagged(*m), tagged);
  }
}

TEST(Stereo, WithoutCleanUpTagsStayButGetNoLabel) {
  SmilesParserParams p;
  p.sanitize = false;
  auto m = SmilesToMol("C[C@H](C)C", p);
  ASSERT_TRUE(m);
  m->updatePropertyCache(false);
  MolOps::assignStereochemistry(*m, false, true);
  EXPECT_EQ(numTagged(*m), 1u);
  EXPECT_EQ(cipCodes(*m), "");
  EXPECT_TRUE(m->hasProp(common_properties::_StereochemDone));
}

TEST(Stereo, DoneFlagSkipsWorkUnlessForced) {
  auto m = parse("C[C@@H](C(=O)O)N");
  ASSERT_TRUE(m);
  m->getAtomWithIdx(1)->invertChirality();
  MolOps::assignStereochemistry(*m, true, false);
  EXPECT_EQ(cipCodes(*m), "1S");
  MolOps::assignStereochemistry(*m, true, true);
  EXPECT_EQ(cipCodes(*m), "1R");
}

TEST(Stereo, DoubleBondsFromDirections) {
  const std::pair<const char *, const char *> cases[] = {
      {"F/C=C/F", "1E"},
      {"F/C=C\\F", "1Z"},
      {"F\\C=C/F", "1Z"},
      {"C(\\F)=C/F", "1E"},
      {"F/C(Cl)=C/F", "2Z"},      // Cl outranks F: the preferred pair is cis
      {"C/C=C/C=C/C", "1E 3E"},   // one direction bond shared by two double bonds
      {"C/C=C\\C=C/C", "1Z 3Z"},
      {"C/C=N/O", "1E"},          // one substituent and a lone pair on N
      {"C/C(C)=C/C", ""},         // equal methyls on one end
      {"C1CC/C=C\\CC1", ""},      // six-membered ring
      {"C1CCC/C=C\\CCC1", "4Z"},  // nine-membered ring
      {"CC=CC", ""},
      // Ring ends tie; the two double bonds across the ring break each other's tie.
      {"C/N=C1/C=CC(=O)C=C1", ""},
      {"C/N=C1/C=C/C(=N/O)/C=C1", "1t 5t"},
  };
  for (const auto &[smi, expected] : cases) {
    SCOPED_TRACE(smi);
    auto m = parse(smi);
    ASSERT_TRUE(m);
    EXPECT_EQ(bondStereo(*m), expected);
  }
}

TEST(Stereo, StereoAtomsAreCipPreferred) {
  auto m = parse("F/C(Cl)=C/F");
  ASSERT_TRUE(m);
  const Bond *d = m->getBondWithIdx(2);
  ASSERT_EQ(d->getStereoAtoms().size(), 2u);
  EXPECT_EQ(m->getAtomWithIdx(d->getStereoAtoms()[0])->getAtomicNum(), 17u);
  EXPECT_EQ(m->getAtomWithIdx(d->getStereoAtoms()[1])->getAtomicNum(), 9u);
}

TEST(Stereo, CleanUpClearsDirectionsThatFixNothing) {
  auto m = parse("C/C(C)=C/C");
  ASSERT_TRUE(m);
  for (const Bond *b : m->bonds()) EXPECT_EQ(b->getBondDir(), Bond::NONE) << b->getIdx();
}

TEST(Stereo, RemoveStereochemistryClearsEverything) {
  auto m = parse("C[C@H](O)/C=C/C");
  ASSERT_TRUE(m);
  MolOps::removeStereochemistry(*m);
  EXPECT_EQ(numTagged(*m), 0u);
  for (const Bond *b : m->bonds()) {
    EXPECT_EQ(b->getStereo(), Bond::STEREONONE);
    EXPECT_TRUE(b->getStereoAtoms().empty());
    EXPECT_EQ(b->getBondDir(), Bond::NONE);
  }
  for (const Atom *a : m->atoms()) {
    EXPECT_FALSE(a->hasProp(common_properties::_CIPCode));
  }
}

TEST(Stereo, FlagsPossibleCentres) {
  auto m = parse("CC(O)CC(C)C");
  ASSERT_TRUE(m);
  MolOps::assignStereochemistry(*m, true, true, true);
  EXPECT_TRUE(m->getAtomWithIdx(1)->hasProp(common_properties::_ChiralityPossible));
  EXPECT_FALSE(m->getAtomWithIdx(4)->hasProp(common_properties::_ChiralityPossible));
}

namespace {

// Clears every direction, writes them back from the bond stereo and perceives again.
std::string stereoAfterRewritingDirections(RWMol &m) {
  for (Bond *b : m.bonds()) b->setBondDir(Bond::NONE);
  MolOps::setDoubleBondNeighborDirections(m);
  for (Bond *b : m.bonds()) {
    if (b->getBondType() == Bond::DOUBLE) {
      b->setStereo(Bond::STEREONONE);
      b->getStereoAtoms().clear();
    }
  }
  MolOps::assignStereochemistry(m, true, true);
  return bondStereo(m);
}

}  // namespace

TEST(Stereo, DirectionsWrittenFromStereoReadBackTheSame) {
  const char *cases[] = {"F/C=C/F", "F/C=C\\F", "F/C(Cl)=C/F", "C/C=C/C=C\\C", "C/C=C\\C=C\\C=C/C",
                         "C1CCC/C=C\\CCC1", "OC(=O)/C=C/c1ccccc1", "C/C=N\\O"};
  for (const char *smi : cases) {
    SCOPED_TRACE(smi);
    auto m = parse(smi);
    ASSERT_TRUE(m);
    std::string before = bondStereo(*m);
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(stereoAfterRewritingDirections(*m), before);
  }
}

// The reference molecules that carry stereo (tags or bond directions), parsed once.
const std::vector<std::pair<std::string, std::unique_ptr<RWMol>>> &stereoReferenceMolecules() {
  static const auto mols = [] {
    std::vector<std::pair<std::string, std::unique_ptr<RWMol>>> res;
    // Molecules the sanitizer refuses are its tests' business.
    for (auto &r : TestSupport::readReferenceMolecules({.keep = TestSupport::hasStereoMarks}))
      res.emplace_back(r.set + " " + r.row + " " + r.smiles, std::move(r.mol));
    return res;
  }();
  return mols;
}

// Every molecule with E/Z keeps it when its directions are rewritten from the bond stereo.
TEST(Stereo, ReferenceMoleculesRoundTripDirections) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const auto &mols = stereoReferenceMolecules();
  unsigned int checked = 0, failed = 0;
  for (const auto &[name, mol] : mols) {
    std::string before = bondStereo(*mol);
    if (before.empty()) continue;
    ++checked;
    RWMol m(*mol);
    std::string codes = cipCodes(m);
    std::string after = stereoAfterRewritingDirections(m);
    if ((after != before || cipCodes(m) != codes) && ++failed <= 10) {
      ADD_FAILURE() << name << ": " << before << " became " << after;
    }
  }
  EXPECT_GT(checked, 100u);
}

// A copy of `mol` with its atoms renumbered by `perm` (new index of each old atom) and its
// bonds added in a shuffled order; chiral tags are fixed for the new adjacency order.
std::unique_ptr<RWMol> renumbered(const ROMol &mol, const std::vector<unsigned int> &perm, std::mt19937 &rng) {
  auto res = std::make_unique<RWMol>();
  std::vector<unsigned int> oldOf(perm.size());
  for (unsigned int i = 0; i < perm.size(); ++i) oldOf[perm[i]] = i;
  for (unsigned int k = 0; k < perm.size(); ++k) res->addAtom(*mol.getAtomWithIdx(oldOf[k]));
  std::vector<unsigned int> bondOrder(mol.getNumBonds());
  std::iota(bondOrder.begin(), bondOrder.end(), 0u);
  std::shuffle(bondOrder.begin(), bondOrder.end(), rng);
  for (unsigned int bi : bondOrder) {
    const Bond *b = mol.getBondWithIdx(bi);
    unsigned int nb = res->addBond(perm[b->getBeginAtomIdx()], perm[b->getEndAtomIdx()], b->getBondType());
    Bond *c = res->getBondWithIdx(nb);
    c->setIsAromatic(b->getIsAromatic());
    c->setBondDir(b->getBondDir());
    c->setStereo(b->getStereo());
    if (b->getStereoAtoms().size() == 2) c->setStereoAtoms(perm[b->getStereoAtoms()[0]], perm[b->getStereoAtoms()[1]]);
  }
  for (Atom *a : res->atoms()) {
    std::vector<unsigned int> before, after;
    for (const AdjEntry &e : mol.atomAdjacency(oldOf[a->getIdx()])) before.push_back(perm[e.atom]);
    for (const AdjEntry &e : res->atomAdjacency(a->getIdx())) after.push_back(e.atom);
    unsigned int swaps = 0;
    for (size_t i = 0; i < before.size(); ++i) {
      size_t j = std::find(before.begin() + i, before.end(), after[i]) - before.begin();
      if (j != i) {
        std::swap(before[i], before[j]);
        ++swaps;
      }
    }
    if (swaps % 2) a->invertChirality();
  }
  res->updatePropertyCache(false);
  MolOps::symmetrizeSSSR(*res);
  return res;
}

std::vector<unsigned int> identity(unsigned int n) {
  std::vector<unsigned int> v(n);
  std::iota(v.begin(), v.end(), 0u);
  return v;
}

// A double bond's stereo as (kind, whether the lower-numbered substituent on each end, after
// `perm`, are cis); CIS/TRANS refer to whichever stereo atoms were chosen.
std::pair<int, bool> geometry(const Bond &b, const std::vector<unsigned int> &perm) {
  Bond::BondStereo s = b.getStereo();
  if (s != Bond::STEREOCIS && s != Bond::STEREOTRANS) return {s, false};
  const ROMol &m = b.getOwningMol();
  bool cis = s == Bond::STEREOCIS;
  const unsigned int ends[2] = {b.getBeginAtomIdx(), b.getEndAtomIdx()};
  for (int k = 0; k < 2; ++k) {
    unsigned int lowest = ~0u;
    for (const AdjEntry &e : m.atomAdjacency(ends[k])) {
      if (e.atom != ends[1 - k]) lowest = std::min(lowest, perm[e.atom]);
    }
    if (perm[b.getStereoAtoms()[k]] != lowest) cis = !cis;
  }
  return {Bond::STEREOCIS, cis};
}

// CIP labels and E/Z belong to the molecule, not to its atom order: the same atoms numbered
// and bonded in another order get the same labels.
TEST(Stereo, ReferenceMoleculeLabelsDoNotDependOnAtomOrder) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const auto &mols = stereoReferenceMolecules();
  std::mt19937 rng(20261231);
  unsigned int failed = 0;
  for (const auto &[name, mol] : mols) {
    std::vector<unsigned int> perm(mol->getNumAtoms());
    std::iota(perm.begin(), perm.end(), 0u);
    std::shuffle(perm.begin(), perm.end(), rng);
    auto again = renumbered(*mol, perm, rng);
    MolOps::assignStereochemistry(*again, true, true);
    bool same = true;
    for (const Atom *a : mol->atoms()) {
      std::string x, y;
      a->getPropIfPresent(common_properties::_CIPCode, x);
      again->getAtomWithIdx(perm[a->getIdx()])->getPropIfPresent(common_properties::_CIPCode, y);
      same = same && x == y &&
             (a->getChiralTag() == Atom::CHI_UNSPECIFIED) ==
                 (again->getAtomWithIdx(perm[a->getIdx()])->getChiralTag() == Atom::CHI_UNSPECIFIED);
    }
    for (const Bond *b : mol->bonds()) {
      const Bond *c = again->getBondBetweenAtoms(perm[b->getBeginAtomIdx()], perm[b->getEndAtomIdx()]);
      same = same && geometry(*b, perm) == geometry(*c, identity(again->getNumAtoms()));
    }
    if (!same && ++failed <= 10) ADD_FAILURE() << name;
  }
}

// A ranking told which atoms decide the stereo stops once each one's neighbours and H rank
// apart; their order must then be the one the complete ranking gives them, and ties must be
// the complete ranking's ties. Checked with every atom deciding alone and with all at once.
TEST(Stereo, StoppedRankingOrdersNeighboursLikeTheCompleteOne) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const auto mols = TestSupport::readReferenceMolecules();
  unsigned int failed = 0;
  for (const auto &r : mols) {
    const ROMol &mol = *r.mol;
    const detail::CipRanking full = detail::computeCipRanks(mol);
    auto sameOrder = [&](const std::vector<unsigned int> &decide) {
      const detail::CipRanking part = detail::computeCipRanks(mol, &decide);
      for (unsigned int i : decide) {
        std::vector<std::pair<int, int>> ranks;  // (stopped, complete) per neighbour and H
        for (const AdjEntry &e : mol.atomAdjacency(i)) ranks.emplace_back(part.atomRanks[e.atom], full.atomRanks[e.atom]);
        if (full.hydrogenRanks[i] >= 0) ranks.emplace_back(part.hydrogenRanks[i], full.hydrogenRanks[i]);
        for (size_t x = 0; x < ranks.size(); ++x) {
          for (size_t y = x + 1; y < ranks.size(); ++y) {
            if ((ranks[x].first < ranks[y].first) != (ranks[x].second < ranks[y].second) ||
                (ranks[x].first == ranks[y].first) != (ranks[x].second == ranks[y].second)) {
              return false;
            }
          }
        }
      }
      return true;
    };
    std::vector<unsigned int> all;
    for (const Atom *a : mol.atoms()) {
      all.push_back(a->getIdx());
      if (!sameOrder({a->getIdx()}) && ++failed <= 10) ADD_FAILURE() << r.smiles << " atom " << a->getIdx();
    }
    if (!sameOrder(all) && ++failed <= 10) ADD_FAILURE() << r.smiles << " all atoms";
  }
}

// The complete ranking starts from packed round-one places, or from atomic numbers alone when
// some node has more than seven neighbours. A fragment with such a hub beside a molecule must
// leave the molecule's ranks in the same order, ties included.
TEST(Stereo, RankingWithAHubOrdersTheOtherFragmentAlike) {
  const char *hub = "[Xe](F)(F)(F)(F)(F)(F)(F)F";
  for (const char *smiles : {"C[C@H](O)CC", "OC[C@@H]1CC[C@H](C)CC1", "C/C=C/C(=O)O", "N[C@@H](Cc1ccccc1)C(=O)O",
                             "CC(C)(C)[C@H]1CCCC[C@@H]1[2H]"}) {
    SCOPED_TRACE(smiles);
    auto alone = parse(smiles);
    SmilesParserParams raw;
    raw.sanitize = false;
    auto withHub = SmilesToMol(std::string(smiles) + "." + hub, raw);
    ASSERT_TRUE(alone && withHub);
    withHub->updatePropertyCache(false);
    MolOps::Kekulize(*withHub);
    MolOps::setAromaticity(*withHub);
    const detail::CipRanking a = detail::computeCipRanks(*alone);
    const detail::CipRanking b = detail::computeCipRanks(*withHub);
    const unsigned int n = alone->getNumAtoms();
    for (unsigned int i = 0; i < n; ++i) {
      for (unsigned int j = 0; j < n; ++j) {
        EXPECT_EQ(a.atomRanks[i] < a.atomRanks[j], b.atomRanks[i] < b.atomRanks[j]) << i << " " << j;
        EXPECT_EQ(a.hydrogenRanks[i] < a.atomRanks[j], b.hydrogenRanks[i] < b.atomRanks[j]) << i << " " << j;
      }
    }
  }
}
