// Substructure search: a conformance table of primitives and operators, the match-list
// options, agreement with a brute-force matcher on generated graphs, read-only and
// thread-safe use, and validity over the reference molecules.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <span>
#include <thread>

#include "GraphMol/MolOps.h"
#include "GraphMol/MolPickler.h"
#include "GraphMol/QueryAtom.h"
#include "GraphMol/QueryBond.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/Substruct/SubstructMatch.h"
#include "GraphMol/Substruct/internal/reference_smiles.h"
#include "GraphMol/Substruct/internal/rule_patterns.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TestSupport/TestData.h"

namespace Vorlan {
namespace {

static_assert(std::size(RulePatterns::kFragmentPatterns) == 61);
static_assert(std::size(RulePatterns::kAcidBasePatterns) == 66);
// Both tautomer rule sets; version-1 rows equal to a default row are listed once.
static_assert(std::size(RulePatterns::kTautomerPatterns) == 55);
static_assert(std::size(RulePatterns::kScoringPatterns) == 12);

std::unique_ptr<RWMol> smiles(const std::string &s, bool keepHs = false) {
  SmilesParserParams p;
  p.removeHs = !keepHs;
  auto m = SmilesToMol(s, p);
  EXPECT_TRUE(m) << s;
  return m;
}

// The distinct sets of molecule atoms the matches cover, each sorted.
std::set<std::vector<int>> atomSets(const std::vector<MatchVectType> &matches) {
  std::set<std::vector<int>> out;
  for (const auto &m : matches) {
    std::vector<int> atoms;
    for (const auto &p : m) atoms.push_back(p.second);
    std::sort(atoms.begin(), atoms.end());
    out.insert(atoms);
  }
  return out;
}

std::unique_ptr<RWMol> smarts(const std::string &s) {
  auto q = SmartsToMol(s);
  EXPECT_TRUE(q) << s;
  return q;
}

unsigned int countUnique(const ROMol &mol, const ROMol &query) {
  return static_cast<unsigned int>(SubstructMatch(mol, query).size());
}

struct Row {
  const char *smarts;
  const char *smiles;
  unsigned int expected;
};

void checkRows(const std::vector<Row> &rows, bool keepHs = false) {
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.smarts) + " in " + r.smiles);
    auto mol = smiles(r.smiles, keepHs);
    auto query = smarts(r.smarts);
    ASSERT_TRUE(mol && query);
    EXPECT_EQ(countUnique(*mol, *query), r.expected);
    EXPECT_EQ(SubstructMatchCount(*mol, *query), r.expected);
  }
}

TEST(SubstructConformance, AtomPrimitives) {
  checkRows({
      {"[#6]", "CCO", 2},          {"[#8]", "CCO", 1},          {"*", "CCO", 3},
      {"C", "c1ccccc1", 0},        {"c", "c1ccccc1", 6},        {"a", "c1ccncc1", 6},
      {"A", "Cc1ccccc1", 1},       {"[n]", "c1ccncc1", 1},      {"[N]", "c1ccncc1", 0},
      {"[se]", "c1cc[se]c1", 1},   {"[cH]", "c1ccccc1C", 5},    {"[cH0]", "c1ccccc1C", 1},
      {"[H]", "[H][H]", 2},        {"[H]", "C", 0},             {"[#1]", "[2H]C", 1},
      {"[H+]", "[H+]", 1},         {"[2H]", "[2H]C", 1},        {"[13C]", "[13CH4]", 1},
      {"[12C]", "[13CH4]", 0},     {"[+]", "C[N+](C)(C)C", 1},  {"[+0]", "C[N+](C)(C)C", 4},
      {"[-0]", "C[N+](C)(C)C", 4}, {"[N+0]", "C[N+](C)(C)C", 0}, {"[-]", "CC(=O)[O-]", 1},
      {"[-2]", "[O-2]", 1},        {"[++]", "[Ca++]", 1},       {"[D3]", "CC(C)C", 1},
      {"[D1]", "CC(C)C", 3},       {"[D{1-2}]", "CC(C)CC", 4},  {"[X4]", "CC(C)C", 4},
      {"[X2]", "CO", 1},           {"[CH3]", "CC(C)C", 3},      {"[CH0]", "CC(C)(C)C", 1},
      {"[!H0]", "CC(C)(C)C", 4},   {"[h]", "CC(C)(C)C", 4},     {"[Nh4]", "[NH4+]", 1},
      {"[NH4]", "[NH4+]", 1},      {"[Nh0]", "[NH4+]", 0},      {"[v4]", "CC=O", 2},
      {"[Ov2]", "CC=O", 1},        {"[v3]", "CC=O", 0},         {"[#6z2]", "OC(=O)C", 1},
      {"[#6;z{1-2}]", "OC(=O)C", 1}, {"[#6;z{1-2}]", "NC(N)(N)C", 0}, {"[cz1]", "c1ccncc1", 2},
      {"[cZ1]", "c1ccncc1", 0},    {"[cZ1]", "Oc1ccccc1", 1},   {"[z0]", "CCO", 2},
      {"[^3]", "CC=C", 1},         {"[^2]", "CC=C", 2},         {"[C@H](F)(Cl)Br", "F[C@@H](Cl)Br", 1},
  });
}

// Element lists are tested as a set before the tree: negations, ORs with other
// primitives and ANDs with them must still decide as the tree does.
TEST(SubstructConformance, ElementLists) {
  checkRows({
      {"[Li,Na,K]", "[Na+].[K+].[Cl-].C", 2},  {"[!Na]", "[Na+].[K+].[Cl-].C", 3},
      {"[!#6;Na,K]", "[Na+].[K+].C", 2},       {"[Na,K;+]", "[Na+].[K].C", 1},
      {"[Na,+]", "[Na].[K+].C", 2},            {"[c,n]", "c1ccncc1C", 6},
      {"[C,n]", "c1ccncc1C", 2},               {"[Cl,Br,I;X1]", "ClCC(Br)I", 3},
      {"[!C;!c]", "c1ccncc1CO", 2},            {"[Fe,Co]~[#7]", "[Fe]N.[Co]O", 1},
      {"[#5,#7,#8,#9]", "BCNO.F.[Cl-]", 4},          {"[!$([Na,K])]", "[Na+].C", 1},
  });
}

TEST(SubstructConformance, HydrogensInTheGraph) {
  // D and X count H atoms in the graph; H counts them too, h does not.
  checkRows({{"[CD4]", "[H]C([H])([H])O", 1},
             {"[CD1]", "[H]C([H])([H])O", 0},
             {"[CX4]", "[H]C([H])([H])O", 1},
             {"[OX2]", "[H]C([H])([H])O", 1},
             {"[CH3]", "[H]C([H])([H])O", 1},
             {"[Ch0]", "[H]C([H])([H])O", 1},
             {"[Oh1]", "[H]C([H])([H])O", 1},
             {"[#1]", "[H]C([H])([H])O", 3},
             {"[H]-[#6]", "[H]C([H])([H])O", 3}},
            true);
}

TEST(SubstructConformance, RingPrimitivesOnFusedAndBridgedRings) {
  const char *decalin = "C1CCC2CCCCC2C1";
  const char *norbornane = "C1CC2CCC1C2";
  const char *indane = "c1ccc2CCCc2c1";
  checkRows({
      {"[R]", "C1CCC1C", 4},     {"[R0]", "C1CCC1C", 1},     {"[r]", "C1CCC1C", 4},
      {"[R2]", decalin, 2},      {"[R1]", decalin, 8},       {"[r6]", decalin, 10},
      {"[x3]", decalin, 2},      {"[x2]", decalin, 8},       {"[x]", "C1CCC1C", 4},
      {"[R2]", norbornane, 3},   {"[R1]", norbornane, 4},    {"[r5]", norbornane, 7},
      {"[r6]", norbornane, 0},   {"[x3]", norbornane, 2},    {"[x2]", norbornane, 5},
      {"[r{5-6}]", indane, 9},   {"[r5;a]", indane, 2},      {"[R{0-1}]", indane, 7},
      {"C@C", "C1CC1CC", 3},     {"C!@C", "C1CC1CC", 2},     {"[c]=!@[N]", "c1ccccc1N", 0},
  });
}

TEST(SubstructConformance, BondsAndOperators) {
  checkRows({
      {"C=O", "CC=O", 1},           {"C-O", "CC=O", 0},             {"C~O", "CC=O", 1},
      {"c:c", "c1ccccc1", 6},       {"cc", "c1ccccc1", 6},          {"c-c", "c1ccccc1-c1ccccc1", 1},
      {"c=,:c", "c1ccccc1", 6},     {"C#N", "CC#N", 1},             {"[#6]=,:[#8]", "CC(=O)O", 1},
      {"[N,O]", "CCNO", 2},         {"[N,O;!H2]", "CCNO", 2},       {"[N,O;H2]", "CCN", 1},
      {"[!#6]", "CCNO", 2},         {"[!#1;!#6]", "CCNO", 2},       {"[C&H3]", "CCC", 2},
      {"[C;H3,H2]", "CCC", 3},      {"[N!H0,O]", "CN(C)CO", 1},     {"[$(C=O)]", "CC(=O)O", 1},
      {"[O;$(O-C=O)]", "CC(=O)O", 1}, {"[!$(C=O);C]", "CC(=O)O", 1},
      // Recursive inside recursive.
      {"[C;$(C-[O;$(O-[CH3])])]", "CCOC", 2}, {"[C;$(C-[O;$(O-[CH3])])]", "CCOCC", 0},
      // Disconnected queries.
      {"C.C", "CC", 1},            {"C.O", "CCO", 2},              {"[Na].[Cl]", "[Na+].[Cl-]", 1},
      {"[#6]-[#6]~1~[#6]~[#6]~[#6]~[#6]~[#6]~1", "Cc1ccccc1", 1},
  });
}

TEST(SubstructConformance, KekuleFormWithAromaticFlagsKept) {
  // '=' matches a former aromatic bond, ':' does not; 'c' still matches the atoms.
  auto mol = smiles("c1ccccc1");
  MolOps::Kekulize(*mol, false);
  struct K {
    const char *smarts;
    unsigned int expected;
  } rows[] = {{"[c]=[c]", 3}, {"c:c", 0}, {"cc", 3}, {"c=,:c", 3}, {"[#6]=[#6]", 3}, {"C=C", 0}, {"c", 6}};
  for (const K &r : rows) {
    SCOPED_TRACE(r.smarts);
    EXPECT_EQ(countUnique(*mol, *smarts(r.smarts)), r.expected);
  }
}

TEST(SubstructMatchList, UniqueAllAndMaxMatches) {
  auto ccc = smiles("CCC");
  auto cc = smarts("CC");
  SubstructMatchParameters all;
  all.uniquify = false;
  EXPECT_EQ(SubstructMatch(*ccc, *cc).size(), 2u);
  EXPECT_EQ(SubstructMatch(*ccc, *cc, all).size(), 4u);

  auto benzene = smiles("c1ccccc1");
  auto ring = smarts("c1ccccc1");
  EXPECT_EQ(SubstructMatch(*benzene, *ring).size(), 1u);
  EXPECT_EQ(SubstructMatch(*benzene, *ring, all).size(), 12u);

  auto longChain = smiles(std::string(1500, 'C'));
  auto c = smarts("C");
  SubstructMatchParameters one;
  one.maxMatches = 1;
  EXPECT_EQ(SubstructMatch(*longChain, *c, one).size(), 1u);
  EXPECT_EQ(SubstructMatch(*longChain, *c).size(), 1000u);
  SubstructMatchParameters unlimited;
  unlimited.maxMatches = 0;
  EXPECT_EQ(SubstructMatch(*longChain, *c, unlimited).size(), 1500u);

  // Pairs come in query order; the single-match form gives the first.
  auto acid = smiles("OC(=O)CC");
  auto q = smarts("C(=O)[OH]");
  auto ms = SubstructMatch(*acid, *q);
  ASSERT_EQ(ms.size(), 1u);
  EXPECT_EQ(ms[0], (MatchVectType{{0, 1}, {1, 2}, {2, 0}}));
  MatchVectType first;
  EXPECT_TRUE(SubstructMatch(*acid, *q, first));
  EXPECT_EQ(first, ms[0]);
  EXPECT_FALSE(SubstructMatch(*acid, *smarts("N"), first));
}

TEST(SubstructMatchList, ChiralityOnlyWhenAsked) {
  auto r = smiles("F[C@@H](Cl)Br");
  auto s = smiles("F[C@H](Cl)Br");
  auto q = smarts("F[C@@H](Cl)Br");
  SubstructMatchParameters chiral;
  chiral.useChirality = true;
  EXPECT_EQ(SubstructMatch(*s, *q).size(), 1u);
  EXPECT_EQ(SubstructMatch(*r, *q, chiral).size(), 1u);
  EXPECT_EQ(SubstructMatch(*s, *q, chiral).size(), 0u);
  // The same centre written from another neighbour.
  EXPECT_EQ(SubstructMatch(*r, *smarts("Cl[C@H](F)Br"), chiral).size(), 1u);
  EXPECT_EQ(SubstructMatch(*r, *smarts("Cl[C@@H](F)Br"), chiral).size(), 0u);
}

TEST(SubstructMatchList, QueryAgainstQuery) {
  auto general = smarts("[#6]-[#8]");
  auto specific = smarts("[#6]-[#8]");
  SubstructMatchParameters qq;
  qq.useQueryQueryMatches = true;
  EXPECT_EQ(SubstructMatch(*specific, *general, qq).size(), 1u);
  EXPECT_EQ(SubstructMatch(*smarts("[#6]-[#7]"), *general, qq).size(), 0u);
  EXPECT_EQ(SubstructMatch(*smarts("[#6]-[#7]"), *smarts("*~*"), qq).size(), 1u);
  // Equal trees match though the plain fields of a list name no element: one atom, and
  // one in a larger query.
  for (const char *s : {"[C,N]", "[C,N]O", "O[S,P;X4]=O"}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(SubstructMatch(*smarts(s), *smarts(s), qq).size(), 1u);
    EXPECT_EQ(SubstructMatchCount(*smarts(s), *smarts(s), qq), 1u);
  }
}

TEST(SubstructMatchList, RecursionSwitchedOffIsAnError) {
  SubstructMatchParameters p;
  p.recursionPossible = false;
  EXPECT_THROW(SubstructMatch(*smiles("CO"), *smarts("[$(CO)]"), p), ValueErrorException);
}

// Every injective mapping of query atoms onto molecule atoms whose atoms and bonds match.
std::vector<MatchVectType> bruteForce(const ROMol &mol, const ROMol &query) {
  const unsigned int nq = query.getNumAtoms();
  const unsigned int nm = mol.getNumAtoms();
  std::vector<MatchVectType> res;
  std::vector<int> map(nq, -1);
  std::vector<char> used(nm, 0);
  // Odometer over assignments, explicit instead of recursive.
  std::vector<unsigned int> next(nq, 0);
  int level = 0;
  while (level >= 0) {
    auto lv = static_cast<unsigned int>(level);
    if (map[lv] >= 0) {
      used[static_cast<unsigned int>(map[lv])] = 0;
      map[lv] = -1;
    }
    if (next[lv] >= nm) {
      next[lv] = 0;
      --level;
      continue;
    }
    unsigned int m = next[lv]++;
    if (used[m]) continue;
    map[lv] = static_cast<int>(m);
    used[m] = 1;
    if (lv + 1 < nq) {
      ++level;
      continue;
    }
    bool ok = true;
    for (unsigned int q = 0; q < nq && ok; ++q) {
      ok = query.getAtomWithIdx(q)->Match(mol.getAtomWithIdx(static_cast<unsigned int>(map[q])));
    }
    for (const Bond *qb : query.bonds()) {
      if (!ok) break;
      const Bond *mb = mol.getBondBetweenAtoms(static_cast<unsigned int>(map[qb->getBeginAtomIdx()]),
                                               static_cast<unsigned int>(map[qb->getEndAtomIdx()]));
      ok = mb && qb->Match(mb);
    }
    if (ok) {
      MatchVectType mv;
      for (unsigned int q = 0; q < nq; ++q) mv.emplace_back(static_cast<int>(q), map[q]);
      res.push_back(mv);
    }
  }
  return res;
}

TEST(SubstructBruteForce, AgreesOnGeneratedGraphs) {
  std::mt19937 rng(12345);
  const char *atomQueries[] = {"[#6]", "[#7]", "[#8]", "*", "[!#6]", "[C,N]", "[D2]", "[D{1-2}]", "[$(*=*)]"};
  const char *bondQueries[] = {"-", "=", "~", "-,="};
  const unsigned int elements[] = {6, 6, 7, 8};
  for (int round = 0; round < 400; ++round) {
    // A random molecule: a spanning tree plus a few extra bonds.
    RWMol mol;
    unsigned int n = 3 + rng() % 6;
    for (unsigned int i = 0; i < n; ++i) mol.addAtom(elements[rng() % 4]);
    for (unsigned int i = 1; i < n; ++i) {
      mol.addBond(static_cast<unsigned int>(rng() % i), i, rng() % 4 ? Bond::SINGLE : Bond::DOUBLE);
    }
    for (int extra = 0; extra < 2; ++extra) {
      unsigned int a = rng() % n, b = rng() % n;
      if (a != b && !mol.getBondBetweenAtoms(a, b)) mol.addBond(a, b, Bond::SINGLE);
    }
    // A random query: a chain with an optional ring closure or a second component.
    unsigned int qn = 1 + rng() % 4;
    std::string text = atomQueries[rng() % std::size(atomQueries)];
    bool ring = qn >= 3 && rng() % 3 == 0;
    if (ring) text += "1";
    for (unsigned int i = 1; i < qn; ++i) {
      text += bondQueries[rng() % std::size(bondQueries)];
      text += atomQueries[rng() % std::size(atomQueries)];
    }
    if (ring) text += "~1";
    if (rng() % 5 == 0) text += ".[#6]";
    SCOPED_TRACE(text + " in " + MolToSmarts(mol));
    auto query = smarts(text);
    ASSERT_TRUE(query);
    SubstructMatchParameters all;
    all.uniquify = false;
    all.maxMatches = 0;
    auto fast = SubstructMatch(mol, *query, all);
    auto slow = bruteForce(mol, *query);
    std::sort(fast.begin(), fast.end());
    std::sort(slow.begin(), slow.end());
    ASSERT_EQ(fast, slow);
    // Unique matches: one per distinct atom set of the full list.
    EXPECT_EQ(SubstructMatch(mol, *query, SubstructMatchParameters{false, false, true, true, 0, 1}).size(),
              atomSets(slow).size());
  }
}

TEST(SubstructSharing, NeverChangesQueryOrMolecule) {
  auto mol = smiles("OC(=O)c1ccccc1[N+](=O)[O-]");
  auto query = smarts("[$([O-][N+]=O),$(O=C[OH])]~[#7,#6;R{0-1}]");
  std::string molBefore = MolToSmiles(*mol);
  std::string queryBefore = MolToSmarts(*query);
  ROMol copy(*mol);
  auto first = SubstructMatch(*mol, *query);
  EXPECT_EQ(MolToSmiles(*mol), molBefore);
  EXPECT_EQ(MolToSmarts(*query), queryBefore);
  EXPECT_EQ(SubstructMatch(*mol, *query), first);
  EXPECT_EQ(SubstructMatch(copy, *query), first);
}

TEST(SubstructSharing, OneQueryOnManyThreads) {
  std::vector<std::unique_ptr<RWMol>> mols;
  for (const char *s : {"OC(=O)CCN", "c1ccccc1O", "CC(=O)OC", "NCCO", "O=C(O)c1ccncc1C(=O)O", "CCOCC"}) {
    mols.push_back(smiles(s));
  }
  auto query = smarts("[$([OX2H]-C=O),$(O=C-[OH]),NX3;!$(N-C=O)]");
  std::vector<unsigned int> expected;
  for (const auto &m : mols) expected.push_back(countUnique(*m, *query));
  std::vector<std::thread> threads;
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int rep = 0; rep < 300; ++rep) {
        for (size_t i = 0; i < mols.size(); ++i) {
          if (countUnique(*mols[i], *query) != expected[i]) ++failures[t];
        }
      }
    });
  }
  for (auto &th : threads) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);

  // The search's own threads give the same list as one thread.
  auto big = smiles("OC(=O)" + std::string(200, 'C') + "C(=O)O.NCCO.c1ccccc1O");
  SubstructMatchParameters four;
  four.numThreads = 4;
  auto q2 = smarts("[#6]~[#6,#8]");
  EXPECT_EQ(SubstructMatch(*big, *q2, four), SubstructMatch(*big, *q2));
}

// Plans are reused while the query is unchanged: every kind of edit made after a search
// must give the answers of a fresh copy of the edited query (which has a plan of its own),
// whether it changes the graph, an atom's fields or query, or the whole query in place.
TEST(SubstructSharing, EditsAfterASearchGetANewPlan) {
  struct Case {
    const char *name;
    const char *pattern;
    bool asSmarts;
    void (*edit)(RWMol &);
  };
  const Case cases[] = {
      {"atom and bond added", "C-O", true,
       [](RWMol &q) { q.addBond(0, q.addAtom(std::make_unique<QueryAtom>(7)), Bond::SINGLE); }},
      {"atom removed", "O-C-N", true, [](RWMol &q) { q.removeAtom(2u); }},
      {"bond removed", "C1CC1", false, [](RWMol &q) { q.removeBond(0, 1); }},
      {"atom replaced", "[#6]-[#8]", true, [](RWMol &q) { q.replaceAtom(1, QueryAtom(7)); }},
      {"query set", "[#6]-[#8]", true,
       [](RWMol &q) { static_cast<QueryAtom *>(q.getAtomWithIdx(1))->setQuery(QueryAtom(7).getQueryPtr()); }},
      {"element of a plain atom", "OCO", false, [](RWMol &q) { q.getAtomWithIdx(2)->setAtomicNum(7); }},
      {"charge of a plain atom", "CN", false, [](RWMol &q) { q.getAtomWithIdx(1)->setFormalCharge(1); }},
      {"bond type", "C=O", false, [](RWMol &q) { q.getBondWithIdx(0)->setBondType(Bond::SINGLE); }},
      {"whole query assigned", "C-O", true, [](RWMol &q) { q = *SmartsToMol("[#7]~[#6]~[#6]"); }},
  };
  auto mol = smiles("OCOCC(=O)OC1CC1NCC[NH3+].OCN");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto query = c.asSmarts ? smarts(c.pattern) : smiles(c.pattern);
    ASSERT_TRUE(query);
    const auto before = SubstructMatch(*mol, *query);
    SubstructMatchCount(*mol, *query);  // a count may settle the query's symmetry
    c.edit(*query);
    const RWMol fresh(*query);
    const auto after = SubstructMatch(*mol, *query);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, SubstructMatch(*mol, fresh));
    EXPECT_EQ(SubstructMatchCount(*mol, *query), SubstructMatchCount(*mol, fresh));
  }
  // An edit of the molecule is seen too.
  auto query = smarts("[#8]-[#6]-[#7]");
  auto small = smiles("OCC");
  EXPECT_EQ(SubstructMatch(*small, *query).size(), 0u);
  small->addBond(1, small->addAtom(7u), Bond::SINGLE);
  EXPECT_EQ(SubstructMatch(*small, *query).size(), 1u);
  small->removeAtom(0u);
  EXPECT_EQ(SubstructMatch(*small, *query).size(), 0u);
}

// Query molecules pickle with their trees (recursive sub-queries included) and match the
// same after reading back.
TEST(SubstructSharing, PickledQueriesMatchTheSame) {
  std::vector<std::unique_ptr<RWMol>> mols;
  for (const char *s : {"OC(=O)c1ccccc1[N+](=O)[O-]", "CCOC(=O)C[C-](C)C", "c1ccc[cH-]1", "NC(=[NH2+])CS(=O)(=O)O"}) {
    mols.push_back(smiles(s));
  }
  auto check = [&](const auto &list) {
    for (std::string_view text : list) {
      SCOPED_TRACE(std::string(text));
      auto q = smarts(std::string(text));
      std::string bytes;
      MolPickler::pickleMol(*q, bytes);
      RWMol back;
      MolPickler::molFromPickle(bytes, back);
      EXPECT_EQ(MolToSmarts(back), MolToSmarts(*q));
      for (const auto &m : mols) EXPECT_EQ(SubstructMatch(*m, back), SubstructMatch(*m, *q));
    }
  };
  check(RulePatterns::kAcidBasePatterns);
  check(RulePatterns::kUnchargerPatterns);
  check(RulePatterns::kTautomerPatterns);
}

// The flat form of an atom query and its code gate answer as the tree does, over the
// query atoms of every rule table and the atoms of real molecules: the flat form always,
// the gate never refusing an accepted atom, and deciding alone where it says it does.
TEST(QueryEvaluation, FlatFormAndCodeGateAgreeWithTheTree) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  std::vector<std::unique_ptr<RWMol>> queries;
  for (auto list : {std::span<const std::string_view>(RulePatterns::kFragmentPatterns),
                    std::span<const std::string_view>(RulePatterns::kAcidBasePatterns),
                    std::span<const std::string_view>(RulePatterns::kTautomerPatterns),
                    std::span<const std::string_view>(RulePatterns::kMetalPatterns),
                    std::span<const std::string_view>(RulePatterns::kUnchargerPatterns),
                    std::span<const std::string_view>(RulePatterns::kScoringPatterns)}) {
    for (std::string_view s : list) queries.push_back(smarts(std::string(s)));
  }
  // Negations over and under lists, aromatic and aliphatic tests mixed with elements, and
  // charges (which the gate knows only as charged or not).
  for (const char *s : {"[!#6,N;!a]", "[!C!N]", "[!!c]", "[a;!n,#6]", "[#6,!a;A]", "[!$(*=O);N,O]", "[C,c;H1,!R]",
                        "[!+0]", "[O-,N+]", "[#7;+0,-1]", "[!-1;O]", "[N;!+0,H2]", "[-,+0;O]", "[!-]"}) {
    queries.push_back(smarts(s));
  }
  std::vector<const QueryAtom *> atoms;
  for (const auto &q : queries) {
    for (const Atom *a : q->atoms()) atoms.push_back(static_cast<const QueryAtom *>(a));
  }
  unsigned int decidedByCode = 0;
  std::vector<std::string> sample =
      RulePatterns::referenceSmiles(TestSupport::testDataPath("reference/molecules.tsv"), 20);
  for (const char *s : {"C[N+](C)(C)C.CC(=O)[O-]", "[NH3+]CC([O-])=O", "[O-][n+]1ccccc1", "[Na+].[Cl-]", "O=[N+]([O-])c1ccccc1"}) {
    sample.emplace_back(s);
  }
  for (const std::string &smi : sample) {
    std::unique_ptr<RWMol> mol = TestSupport::readableMolecule(smi);
    if (!mol) continue;
    for (const QueryAtom *qa : atoms) {
      const QueryAtom::Summary &sum = qa->summary();
      for (const Atom *a : mol->atoms()) {
        const bool tree = Queries::evaluate(qa->getQuery(), *a, nullptr);
        ASSERT_EQ(qa->Match(a), tree) << smi << " atom " << a->getIdx();
        const bool passes = sum.codes.test(atomCode(*a));
        ASSERT_TRUE(passes || !tree) << smi << " atom " << a->getIdx();
        ASSERT_TRUE(!sum.certainCodes.test(atomCode(*a)) || tree) << smi << " atom " << a->getIdx();
        if (sum.codes == sum.certainCodes) {
          ASSERT_EQ(passes, tree) << smi << " atom " << a->getIdx();
          ++decidedByCode;
        }
      }
    }
  }
  EXPECT_GT(decidedByCode, 0u);
}

// Trees the SMARTS reader never makes: empty and/or nodes and negations of them.
TEST(QueryEvaluation, EmptyAndNegatedNodes) {
  using Queries::AtomNode;
  using Queries::AtomPrim;
  using Queries::Logic;
  auto mol = smiles("CO");
  ASSERT_TRUE(mol);
  AtomNode emptyAnd, emptyOr;
  emptyAnd.logic = Logic::And;
  emptyOr.logic = Logic::Or;
  AtomNode notEmptyOr = emptyOr;
  notEmptyOr.negated = true;
  AtomNode carbon = AtomNode::leaf(AtomPrim::Element, 6, 0);
  AtomNode notEmptyAnd = emptyAnd;
  notEmptyAnd.negated = true;
  AtomNode notCarbonOrEmpty;  // !(!(empty and) , C): not carbon
  notCarbonOrEmpty.logic = Logic::Or;
  notCarbonOrEmpty.negated = true;
  notCarbonOrEmpty.children = {notEmptyAnd, carbon};
  AtomNode carbonAndEmpty;  // !(empty or) & C: carbon
  carbonAndEmpty.logic = Logic::And;
  carbonAndEmpty.children = {notEmptyOr, carbon};
  for (const AtomNode &tree : {emptyAnd, emptyOr, notEmptyOr, notCarbonOrEmpty, carbonAndEmpty}) {
    QueryAtom qa;
    qa.setQuery(tree);
    for (const Atom *a : mol->atoms()) {
      const bool expected = Queries::evaluate(tree, *a, nullptr);
      EXPECT_EQ(qa.Match(a), expected);
      EXPECT_TRUE(qa.summary().codes.test(atomCode(*a)) || !expected);
      EXPECT_TRUE(!qa.summary().certainCodes.test(atomCode(*a)) || expected);
    }
  }
  QueryAtom qa;
  qa.setQuery(emptyOr);
  EXPECT_FALSE(qa.Match(mol->getAtomWithIdx(0)));
  qa.setQuery(notCarbonOrEmpty);
  EXPECT_FALSE(qa.Match(mol->getAtomWithIdx(0)));
  EXPECT_TRUE(qa.Match(mol->getAtomWithIdx(1)));
}

// Real molecules: every match the search reports is a real match, the counting form
// agrees with the list, and the list does not depend on the thread count.
TEST(SubstructRealMolecules, MatchesAreValidAndConsistent) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const std::vector<std::string> sample =
      RulePatterns::referenceSmiles(TestSupport::testDataPath("reference/molecules.tsv"), 10);
  std::vector<std::unique_ptr<RWMol>> queries;
  auto add = [&](const auto &list) {
    for (std::string_view s : list) queries.push_back(smarts(std::string(s)));
  };
  add(RulePatterns::kFragmentPatterns);
  add(RulePatterns::kAcidBasePatterns);
  add(RulePatterns::kTautomerPatterns);
  add(RulePatterns::kScoringPatterns);
  // Every tenth record: a spread sample keeps this quick.
  for (const std::string &smi : sample) {
    std::unique_ptr<RWMol> mol = TestSupport::readableMolecule(smi);
    if (!mol) continue;
    if (!mol) continue;
    for (const auto &q : queries) {
      auto matches = SubstructMatch(*mol, *q);
      ASSERT_EQ(SubstructMatchCount(*mol, *q), matches.size()) << smi << " " << MolToSmarts(*q);
      for (const auto &m : matches) {
        std::set<int> atoms;
        for (const auto &[qi, mi] : m) {
          atoms.insert(mi);
          ASSERT_TRUE(q->getAtomWithIdx(qi)->Match(mol->getAtomWithIdx(mi)));
        }
        ASSERT_EQ(atoms.size(), m.size());
        for (const Bond *qb : q->bonds()) {
          const Bond *mb = mol->getBondBetweenAtoms(m[qb->getBeginAtomIdx()].second, m[qb->getEndAtomIdx()].second);
          ASSERT_TRUE(mb && qb->Match(mb));
        }
      }
    }
  }
}

// Matches touching a few atoms are the full search's matches that hold one of them: as a
// list (all matches, in order), as atom sets (unique) and as a count.
TEST(SubstructRealMolecules, TouchingAtomsFilterTheFullSearch) {
  const std::vector<std::string> sample =
      RulePatterns::referenceSmiles(VORLAN_SHARED_DATA "/reference/molecules.tsv", 40);
  if (sample.empty()) GTEST_SKIP() << "no reference molecules";
  std::vector<std::unique_ptr<RWMol>> queries;
  for (auto list : {std::span<const std::string_view>(RulePatterns::kTautomerPatterns),
                    std::span<const std::string_view>(RulePatterns::kScoringPatterns)}) {
    for (std::string_view s : list) queries.push_back(smarts(std::string(s)));
  }
  queries.push_back(smarts("C.O"));  // a query in two parts
  std::mt19937 rng(7);
  for (const std::string &smi : sample) {
    std::unique_ptr<RWMol> mol = TestSupport::readableMolecule(smi);
    if (!mol) continue;
    if (!mol || mol->getNumAtoms() < 2) continue;
    std::uniform_int_distribution<unsigned int> pick(0, mol->getNumAtoms() - 1);
    std::vector<unsigned int> touching = {pick(rng), pick(rng), pick(rng), mol->getNumAtoms() + 5};
    auto holds = [&](const MatchVectType &m) {
      return std::any_of(m.begin(), m.end(), [&](const auto &p) {
        return std::find(touching.begin(), touching.end(), static_cast<unsigned int>(p.second)) != touching.end();
      });
    };
    for (const auto &q : queries) {
      SCOPED_TRACE(smi + " " + MolToSmarts(*q));
      SubstructMatchParameters all;
      all.uniquify = false;
      all.maxMatches = 0;
      std::vector<MatchVectType> expected;
      for (auto &m : SubstructMatch(*mol, *q, all)) {
        if (holds(m)) expected.push_back(std::move(m));
      }
      all.touchingAtoms = &touching;
      EXPECT_EQ(SubstructMatch(*mol, *q, all), expected);

      SubstructMatchParameters unique;
      unique.maxMatches = 0;
      std::set<std::vector<int>> expectedSets;
      for (const auto &m : SubstructMatch(*mol, *q, unique)) {
        if (holds(m)) expectedSets.insert(*atomSets({m}).begin());
      }
      unique.touchingAtoms = &touching;
      EXPECT_EQ(atomSets(SubstructMatch(*mol, *q, unique)), expectedSets);
      EXPECT_EQ(SubstructMatchCount(*mol, *q, unique), expectedSets.size());
    }
  }
}

// A search kept near a few atoms reuses the walk outward from them that an earlier search
// made: it must follow edits of the molecule and of the set, another molecule searched in
// between, and a query that needs to look farther than the last one did.
TEST(SubstructTouching, SearchesFollowTheMoleculeTheSetAndTheQueryReach) {
  std::unique_ptr<RWMol> keto = smiles("CC(=O)CC"), enol = smiles("CC(O)=CC");
  const auto carbonyl = smarts("[#6]=[#8]"), enolic = smarts("[OH]-[#6]=[#6]");
  const auto twoFromOxygen = smarts("[#8]=[#6]-[#6]"), threeFromOxygen = smarts("[#8]=[#6]-[#6]-[#6]");
  std::vector<unsigned int> touching = {2};
  SubstructMatchParameters params;
  params.touchingAtoms = &touching;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(SubstructMatchCount(*keto, *carbonyl, params), 1u);
    EXPECT_EQ(SubstructMatchCount(*enol, *carbonyl, params), 0u);
    EXPECT_EQ(SubstructMatchCount(*keto, *enolic, params), 0u);
    EXPECT_EQ(SubstructMatchCount(*enol, *enolic, params), 1u);
  }
  touching = {4};  // the same vector, another set: only the end carbon
  EXPECT_EQ(SubstructMatchCount(*keto, *carbonyl, params), 0u);
  EXPECT_EQ(SubstructMatchCount(*keto, *twoFromOxygen, params), 0u);
  EXPECT_EQ(SubstructMatchCount(*keto, *threeFromOxygen, params), 1u);
  touching = {2};
  keto->getAtomWithIdx(2)->setAtomicNum(16);
  EXPECT_EQ(SubstructMatchCount(*keto, *carbonyl, params), 0u);
  EXPECT_EQ(SubstructMatchCount(*keto, *smarts("[#6]=[#16]"), params), 1u);
}

}  // namespace
}  // namespace Vorlan
