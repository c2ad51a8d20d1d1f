// Patterns whose search would run for hours end in SubstructSearchLimitException, and the
// default budget never stops a real search.
#include <gtest/gtest.h>

#include <string>

#include "GraphMol/MolOps.h"
#include "GraphMol/RWMol.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/Substruct/SubstructMatch.h"

using namespace Vorlan;

namespace {

// A ring of `n` carbons, sought where it cannot be: a square grid of carbons has every
// path of every length but, being bipartite, no ring of odd size, so a search for an odd
// ring walks its exponentially many paths.
std::unique_ptr<RWMol> ringQuery(int n) {
  std::string s = "C1";
  for (int i = 1; i < n; ++i) s += "C";
  return SmartsToMol(s + "1");
}

std::unique_ptr<RWMol> carbonGrid(unsigned int side) {
  auto mol = std::make_unique<RWMol>();
  for (unsigned int i = 0; i < side * side; ++i) mol->addAtom(6u);
  for (unsigned int r = 0; r < side; ++r) {
    for (unsigned int c = 0; c < side; ++c) {
      if (c + 1 < side) mol->addBond(r * side + c, r * side + c + 1, Bond::SINGLE);
      if (r + 1 < side) mol->addBond(r * side + c, (r + 1) * side + c, Bond::SINGLE);
    }
  }
  MolOps::sanitizeMol(*mol);
  return mol;
}

TEST(SubstructSearchLimit, ExponentialSearchEndsInAClearError) {
  auto mol = carbonGrid(8);
  auto query = ringQuery(31);
  SubstructMatchParameters params;
  params.maxMatches = 1;
  try {
    (void)SubstructMatch(*mol, *query, params);  // the default budget: about a second
    ADD_FAILURE() << "the search ended without spending its budget";
  } catch (const SubstructSearchLimitException &e) {
    EXPECT_STREQ(e.what(),
                 "Substructure search gave up after 50000000 steps (the limit "
                 "SubstructMatchParameters::maxSearchSteps)");
  }
  params.maxSearchSteps = 100'000;
  EXPECT_THROW(SubstructMatchCount(*mol, *query, params), SubstructSearchLimitException);
  // Each search thread has its own budget and the first failure reaches the caller.
  params.numThreads = 2;
  EXPECT_THROW(SubstructMatch(*mol, *query, params), SubstructSearchLimitException);
}

TEST(SubstructSearchLimit, BudgetCountsNestedSearchesAndZeroMeansNone) {
  auto mol = carbonGrid(8);
  // The recursive part is an odd ring too: its nested searches spend the caller's budget.
  auto query = SmartsToMol("[$(C1CCCCCCCCCCCCCCCCCCCCCCCCCCCC1)]C");
  ASSERT_TRUE(query);
  SubstructMatchParameters params;
  params.maxSearchSteps = 10'000;
  EXPECT_THROW(SubstructMatch(*mol, *query, params), SubstructSearchLimitException);

  // A small search under a small budget, and no limit at all, find the same matches.
  auto ring = ringQuery(4);
  params.maxSearchSteps = 0;
  const auto all = SubstructMatch(*mol, *ring, params);
  EXPECT_EQ(all.size(), 49u);  // the grid's squares
  params.maxSearchSteps = 100'000;
  EXPECT_EQ(SubstructMatch(*mol, *ring, params), all);
}

// Long operator chains inside one bracket parse, write and match without recursing once
// per operator.
TEST(HostileQueries, LongOperatorChainsInOneAtom) {
  auto mol = SmilesToMol("CCO");
  for (const std::string op : {"!", ",", ";", "&"}) {
    std::string text = "[";
    for (int i = 0; i < 100000; ++i) text += op == "!" ? "!!" : "#6" + op;
    text += "#6]";
    SCOPED_TRACE(op);
    auto q = SmartsToMol(text);
    ASSERT_TRUE(q);
    EXPECT_FALSE(MolToSmarts(*q).empty());
    EXPECT_EQ(SubstructMatch(*mol, *q).size(), 2u);
  }
}

}  // namespace
