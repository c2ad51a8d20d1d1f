#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <thread>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "TestSupport/ParseHelpers.h"
#include "TestSupport/ReferenceMolecules.h"

using namespace Vorlan;

namespace {

using TestSupport::graph;

std::multiset<size_t> ringSizes(const ROMol &m) {
  std::multiset<size_t> s;
  for (const auto &r : m.getRingInfo()->atomRings()) s.insert(r.size());
  return s;
}

// Every listed ring must be a closed walk whose bond list joins consecutive atoms.
void expectWellFormed(const ROMol &m) {
  const RingInfo &ri = *m.getRingInfo();
  for (unsigned int r = 0; r < ri.numRings(); ++r) {
    const auto &atoms = ri.atomRings()[r];
    const auto &bonds = ri.bondRings()[r];
    ASSERT_EQ(atoms.size(), bonds.size());
    ASSERT_EQ(std::set<int>(atoms.begin(), atoms.end()).size(), atoms.size()) << "ring " << r;
    for (size_t i = 0; i < atoms.size(); ++i) {
      const Bond *b = m.getBondBetweenAtoms(atoms[i], atoms[(i + 1) % atoms.size()]);
      ASSERT_TRUE(b) << "ring " << r << " position " << i;
      EXPECT_EQ(static_cast<int>(b->getIdx()), bonds[i]);
    }
  }
}

// Every per-atom and per-bond query must agree with the ring lists.
void expectMembersMatchLists(const RingInfo &ri, unsigned int numAtoms, unsigned int numBonds) {
  for (bool atoms : {true, false}) {
    const auto &rings = atoms ? ri.atomRings() : ri.bondRings();
    for (unsigned int i = 0; i < (atoms ? numAtoms : numBonds); ++i) {
      std::vector<int> expected;
      std::set<size_t> sizes;
      for (size_t r = 0; r < rings.size(); ++r)
        if (std::find(rings[r].begin(), rings[r].end(), static_cast<int>(i)) != rings[r].end()) {
          expected.push_back(static_cast<int>(r));
          sizes.insert(rings[r].size());
        }
      auto members = atoms ? ri.atomMembers(i) : ri.bondMembers(i);
      ASSERT_EQ(std::vector<int>(members.begin(), members.end()), expected) << (atoms ? "atom " : "bond ") << i;
      EXPECT_EQ(atoms ? ri.numAtomRings(i) : ri.numBondRings(i), expected.size());
      EXPECT_EQ(atoms ? ri.minAtomRingSize(i) : ri.minBondRingSize(i), sizes.empty() ? 0u : *sizes.begin());
      for (unsigned int size = 3; size <= 8; ++size)
        EXPECT_EQ(atoms ? ri.isAtomInRingOfSize(i, size) : ri.isBondInRingOfSize(i, size), sizes.count(size) > 0);
    }
  }
  EXPECT_EQ(ri.numAtomRings(numAtoms), 0u);
  EXPECT_EQ(ri.numBondRings(numBonds), 0u);
}

// Generalized Petersen graph GP(n, k) of carbons: cubane is GP(4,1), dodecahedrane GP(10,2).
RWMol petersen(unsigned int n, unsigned int k) {
  RWMol m;
  for (unsigned int i = 0; i < 2 * n; ++i) m.addAtom(6u);
  for (unsigned int i = 0; i < n; ++i) {
    m.addBond(i, (i + 1) % n, Bond::SINGLE);
    m.addBond(i, n + i, Bond::SINGLE);
  }
  for (unsigned int i = 0; i < n; ++i) {
    unsigned int j = (i + k) % n;
    if (!m.getBondBetweenAtoms(n + i, n + j)) m.addBond(n + i, n + j, Bond::SINGLE);
  }
  return m;
}

// C60 as a graph: one atom per directed edge u->v of an icosahedron; atoms u->v and u->w
// are bonded when v and w are neighbours (the pentagons), u->v and v->u always (the bonds
// shared by two hexagons).
RWMol fullerene() {
  const double phi = (1 + std::sqrt(5.0)) / 2;
  std::vector<std::array<double, 3>> ico;
  for (int s1 : {-1, 1})
    for (int s2 : {-1, 1}) {
      ico.push_back({0, s1 * 1.0, s2 * phi});
      ico.push_back({s1 * 1.0, s2 * phi, 0});
      ico.push_back({s2 * phi, 0, s1 * 1.0});
    }
  auto adjacent = [&](int a, int b) {
    double d = 0;
    for (int k = 0; k < 3; ++k) d += (ico[a][k] - ico[b][k]) * (ico[a][k] - ico[b][k]);
    return std::abs(d - 4.0) < 1e-6;
  };
  std::map<std::pair<int, int>, unsigned int> atomOf;
  RWMol m;
  for (int u = 0; u < 12; ++u)
    for (int v = 0; v < 12; ++v)
      if (u != v && adjacent(u, v)) atomOf[{u, v}] = m.addAtom(6u);
  for (const auto &[uv, a] : atomOf) {
    auto [u, v] = uv;
    if (u < v) m.addBond(a, atomOf[{v, u}], Bond::SINGLE);
    for (int w = v + 1; w < 12; ++w)
      if (w != u && adjacent(u, w) && adjacent(v, w)) m.addBond(a, atomOf[{u, w}], Bond::SINGLE);
  }
  return m;
}

struct RingCase {
  const char *smiles;
  int sssr;
  int symmetrized;
  std::multiset<size_t> sizes;  // of the symmetrized set
};

TEST(Rings, SssrAndSymmetrizedCounts) {
  const std::vector<RingCase> cases = {
      {"CCCC", 0, 0, {}},
      {"C1CCCCC1", 1, 1, {6}},
      {"c1ccc2ccccc2c1", 2, 2, {6, 6}},
      {"C1CC2CCC1C2", 2, 2, {5, 5}},                 // norbornane
      {"C1C2CC3CC1CC(C2)C3", 3, 4, {6, 6, 6, 6}},    // adamantane
      {"C12C3C4C1C5C2C3C45", 5, 6, {4, 4, 4, 4, 4, 4}},  // cubane
      {"C1CCC2(C1)CCCC2", 2, 2, {5, 5}},             // spiro
      {"c1ccccc1-c1ccccc1", 2, 2, {6, 6}},
      {"C1CC1.C1CC1", 2, 2, {3, 3}},
      {"C1CC2CC1CC2", 2, 2, {5, 5}},                 // bicyclo[2.2.1] drawn differently
      {"C1CC2CCC1CC2", 2, 3, {6, 6, 6}},             // bicyclo[2.2.2]octane
      {"c1cc2ccc3cccc4ccc(c1)c2c34", 4, 4, {6, 6, 6, 6}},  // pyrene
      {"C1CCCCCCCCCCC2CCCCCCCCCCC12", 2, 2, {12, 13}},  // bridged macrocycles
      {"C1CCCC2CC3CCCCCC3CCC2CC1", 3, 3, {7, 7, 8}},  // fused rings past six atoms
      {"C1CC2CCC1C1CCCCCC21", 3, 4, {6, 6, 6, 7}},    // bicyclo[2.2.2] fused to a 7-ring
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.smiles);
    auto m = graph(c.smiles);
    EXPECT_EQ(MolOps::findSSSR(*m), c.sssr);
    expectWellFormed(*m);
    EXPECT_EQ(MolOps::symmetrizeSSSR(*m), c.symmetrized);
    EXPECT_EQ(m->getRingInfo()->kind(), RingInfo::Kind::SYMMETRIZED_SSSR);
    EXPECT_EQ(ringSizes(*m), c.sizes);
    expectWellFormed(*m);
  }
}

TEST(Rings, CagesBuiltByHand) {
  RWMol cubane = petersen(4, 1);
  EXPECT_EQ(MolOps::findSSSR(cubane), 5);
  EXPECT_EQ(MolOps::symmetrizeSSSR(cubane), 6);
  RWMol c60 = fullerene();
  ASSERT_EQ(c60.getNumAtoms(), 60u);
  ASSERT_EQ(c60.getNumBonds(), 90u);
  EXPECT_EQ(MolOps::findSSSR(c60), 31);
  EXPECT_EQ(MolOps::symmetrizeSSSR(c60), 32);
  std::multiset<size_t> faces = ringSizes(c60);
  EXPECT_EQ(faces.count(5), 12u);
  EXPECT_EQ(faces.count(6), 20u);
  expectWellFormed(c60);
  RWMol dodecahedrane = petersen(10, 2);
  EXPECT_EQ(MolOps::findSSSR(dodecahedrane), 11);
  EXPECT_EQ(MolOps::symmetrizeSSSR(dodecahedrane), 12);
  for (size_t s : ringSizes(dodecahedrane)) EXPECT_EQ(s, 5u);
  expectWellFormed(dodecahedrane);
  // Petersen graph itself: girth 5, 6 independent cycles, 12 pentagons of which any 6 that
  // are independent form a minimum basis.
  RWMol pg = petersen(5, 2);
  EXPECT_EQ(MolOps::findSSSR(pg), 6);
  for (size_t s : ringSizes(pg)) EXPECT_EQ(s, 5u);
  expectWellFormed(pg);
}

TEST(Rings, MembershipOnlyMarksEveryRingBond) {
  auto m = graph("C1CC2CC1C(CC)C2c1ccccc1CCC");
  MolOps::fastFindRings(*m);
  const RingInfo &ri = *m->getRingInfo();
  EXPECT_EQ(ri.kind(), RingInfo::Kind::MEMBERSHIP_ONLY);
  for (const Atom *a : m->atoms()) {
    SCOPED_TRACE(a->getIdx());
    bool chain = a->getIdx() == 6 || a->getIdx() == 7 || a->getIdx() >= 15;
    EXPECT_EQ(ri.numAtomRings(a->getIdx()) > 0, !chain);
  }
  EXPECT_EQ(ri.numBondRings(m->getBondBetweenAtoms(8, 9)->getIdx()) > 0, false);
}

TEST(Rings, DativeBondsCountOnlyWhenAsked) {
  auto m = graph("C1CN->[Cu]<-NC1");
  EXPECT_EQ(MolOps::findSSSR(*m), 0);
  EXPECT_EQ(MolOps::findSSSR(*m, nullptr, true), 1);
  EXPECT_EQ(MolOps::symmetrizeSSSR(*m, true), 1);
  EXPECT_EQ(m->getRingInfo()->atomRings()[0].size(), 6u);
}

// The nested lists are built on first use, possibly by several readers of one const
// molecule at once; they hold the flat rings, and a copy or a change of the rings rebuilds them.
TEST(Rings, NestedListsFollowTheFlatRings) {
  auto m = graph("C12C3C4C1C5C2C3C45");
  MolOps::symmetrizeSSSR(*m);
  const RingInfo copy = *m->getRingInfo();
  std::vector<std::thread> readers;
  std::vector<size_t> seen(4, 0);
  for (size_t t = 0; t < seen.size(); ++t)
    readers.emplace_back([&copy, &seen, t] { seen[t] = copy.atomRings().size() + copy.bondRings().size(); });
  for (auto &th : readers) th.join();
  for (size_t s : seen) EXPECT_EQ(s, 12u);
  for (unsigned int r = 0; r < copy.numRings(); ++r) {
    const auto atoms = copy.ringAtoms(r), bonds = copy.ringBonds(r);
    EXPECT_EQ(copy.atomRings()[r], std::vector<int>(atoms.begin(), atoms.end()));
    EXPECT_EQ(copy.bondRings()[r], std::vector<int>(bonds.begin(), bonds.end()));
  }
  RingInfo grown = copy;
  grown.addRing({0, 1, 2}, {0, 1, 2});
  EXPECT_EQ(grown.atomRings().size(), 7u);
  EXPECT_EQ(grown.atomRings().back(), (std::vector<int>{0, 1, 2}));
  grown.reset();
  EXPECT_TRUE(grown.atomRings().empty());
}

TEST(Rings, LargeInputsStayFastAndExact) {
  // A 20,000-atom chain: no ring, no recursion.
  RWMol chain;
  for (int i = 0; i < 20000; ++i) chain.addAtom(6u);
  for (int i = 1; i < 20000; ++i) chain.addBond(i - 1, i, Bond::SINGLE);
  EXPECT_EQ(MolOps::findSSSR(chain), 0);
  // One ring of 20,000 atoms.
  chain.addBond(19999, 0, Bond::SINGLE);
  EXPECT_EQ(MolOps::symmetrizeSSSR(chain), 1);
  EXPECT_EQ(chain.getRingInfo()->atomRings()[0].size(), 20000u);
  // A ladder of 1,000 fused six-membered rings.
  RWMol ladder;
  const int rungs = 1001;
  for (int i = 0; i < 2 * rungs; ++i) ladder.addAtom(6u);
  for (int i = 0; i < rungs; ++i) {
    if (i + 1 < rungs) {
      ladder.addBond(2 * i, 2 * i + 2, Bond::SINGLE);
      ladder.addBond(2 * i + 1, 2 * i + 3, Bond::SINGLE);
    }
  }
  // rings of six: rungs every second step
  for (int i = 0; i < rungs; i += 2) ladder.addBond(2 * i, 2 * i + 1, Bond::SINGLE);
  int expected = static_cast<int>(ladder.getNumBonds()) - static_cast<int>(ladder.getNumAtoms()) + 1;
  EXPECT_EQ(expected, 500);
  EXPECT_EQ(MolOps::symmetrizeSSSR(ladder), expected);
  for (size_t s : ringSizes(ladder)) EXPECT_EQ(s, 6u);
  // A bridged cage closed by a 2,000-atom macrocycle: the long ring is found by deepening
  // from the branch atoms only.
  auto caged = graph("C1%10C2CC3CC1CC(C2)C3" + std::string(2000, 'C') + "%10");
  EXPECT_EQ(MolOps::findSSSR(*caged), 4);
  EXPECT_EQ(MolOps::symmetrizeSSSR(*caged), 5);
  expectWellFormed(*caged);
  // 1,000 separate benzene rings in a chain.
  std::string poly;
  for (int i = 0; i < 1000; ++i) poly += "C1CCC(CC1)";
  auto pm = graph(poly + "C");
  EXPECT_EQ(MolOps::findSSSR(*pm), 1000);
}

// Rank over GF(2) of the rings' bond sets.
size_t cycleRank(const ROMol &m) {
  std::vector<std::vector<char>> rows;
  for (const auto &r : m.getRingInfo()->bondRings()) {
    std::vector<char> v(m.getNumBonds(), 0);
    for (int b : r) v[b] ^= 1;
    for (const auto &row : rows) {
      size_t p = std::find(row.begin(), row.end(), 1) - row.begin();
      if (v[p])
        for (size_t i = 0; i < v.size(); ++i) v[i] ^= row[i];
    }
    if (std::find(v.begin(), v.end(), 1) != v.end()) rows.push_back(v);
  }
  return rows.size();
}

// Over every reference molecule: the SSSR has bonds - atoms + fragments rings, they are
// independent and well formed, and symmetrizing only adds rings no larger than the SSSR's;
// the membership queries agree with the lists, whichever way the rings were stored.
TEST(Rings, ReferenceMoleculesHaveACompleteIndependentRingSet) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  auto mols = TestSupport::readReferenceMolecules({.sanitize = false});
  int checked = 0;
  for (auto &[set, row, smiles, m] : mols) {
    SCOPED_TRACE(smiles);
    int expected = 0;
    {
      // bonds - atoms + components, dative bonds left out
      std::vector<int> parent(m->getNumAtoms());
      for (size_t i = 0; i < parent.size(); ++i) parent[i] = static_cast<int>(i);
      auto find = [&](int x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
      };
      for (const Bond *b : m->bonds()) {
        auto t = b->getBondType();
        if (t == Bond::DATIVE || t == Bond::DATIVEONE || t == Bond::DATIVEL || t == Bond::DATIVER) continue;
        int x = find(b->getBeginAtomIdx()), y = find(b->getEndAtomIdx());
        if (x == y) ++expected;
        else parent[x] = y;
      }
    }
    ASSERT_EQ(MolOps::findSSSR(*m), expected);
    ASSERT_EQ(cycleRank(*m), static_cast<size_t>(expected));
    expectWellFormed(*m);
    size_t largest = 0;
    for (const auto &r : m->getRingInfo()->atomRings()) largest = std::max(largest, r.size());
    MolOps::symmetrizeSSSR(*m);
    ASSERT_GE(m->getRingInfo()->numRings(), static_cast<unsigned int>(expected));
    for (const auto &r : m->getRingInfo()->atomRings()) ASSERT_LE(r.size(), largest);
    expectMembersMatchLists(*m->getRingInfo(), m->getNumAtoms(), m->getNumBonds());
    // The same rings added one by one build the same rows.
    RingInfo byHand;
    byHand.initialize(RingInfo::Kind::SYMMETRIZED_SSSR, m->getNumAtoms(), m->getNumBonds());
    for (unsigned int r = 0; r < m->getRingInfo()->numRings(); ++r)
      byHand.addRing(m->getRingInfo()->atomRings()[r], m->getRingInfo()->bondRings()[r]);
    expectMembersMatchLists(byHand, m->getNumAtoms(), m->getNumBonds());
    ++checked;
  }
  EXPECT_GT(checked, static_cast<int>(mols.size() * 95 / 100));
}

}  // namespace
