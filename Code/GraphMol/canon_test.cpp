// Canonical ranking: ranks depend on the molecule only, ties mean symmetry, and the
// renumbering helper keeps every centre's geometry.
#include <gtest/gtest.h>

#include <algorithm>

#include "GraphMol/Canon.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/internal/canon_rank.h"
#include "TestSupport/LargeSmiles.h"
#include "TestSupport/ParseHelpers.h"
#include "TzGeneral/Exceptions.h"

using namespace Vorlan;

namespace {

using TestSupport::parse;

std::vector<unsigned int> shuffled(unsigned int n, unsigned int seed) { return MolOps::randomAtomOrder(n, seed); }

unsigned int numClasses(const std::vector<unsigned int> &ranks) {
  std::vector<unsigned int> r = ranks;
  std::sort(r.begin(), r.end());
  return static_cast<unsigned int>(std::unique(r.begin(), r.end()) - r.begin());
}

// Ranks the molecule's atoms, counting the work done; every atom must end in a class of its own.
Canon::detail::RankWork rankCountingWork(const ROMol &mol) {
  Canon::detail::RankWork work;
  Canon::detail::RankOptions opts;
  opts.work = &work;
  std::vector<unsigned int> ranks;
  Canon::detail::rankAtoms(mol, nullptr, nullptr, opts, ranks);
  EXPECT_EQ(numClasses(ranks), mol.getNumAtoms());
  return work;
}

// A chain of 150 carbons, each of its own isotope: as many invariants as atoms.
std::string isotopeChain() {
  std::string smi;
  for (unsigned int i = 1; i <= 150; ++i) smi += "[" + std::to_string(i) + "CH" + (i == 1 || i == 150 ? "3]" : "2]");
  return smi;
}

}  // namespace

TEST(CanonRank, BrokenTiesGiveAPermutation) {
  for (const char *smi : {"c1ccccc1", "C12C3C4C1C5C2C3C45", "CC(C)(C)C", "OC(=O)[C@H](O)[C@@H](O)C(=O)O",
                          "[Na+].[Cl-].[Na+].[Cl-]", "C"}) {
    SCOPED_TRACE(smi);
    auto m = parse(smi);
    std::vector<unsigned int> ranks;
    Canon::rankMolAtoms(*m, ranks);
    std::vector<unsigned int> sorted = ranks;
    std::sort(sorted.begin(), sorted.end());
    for (unsigned int i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], i);
  }
}

// Without tie breaking, the classes are the symmetry classes of the molecule.
TEST(CanonRank, TiesFollowSymmetry) {
  struct Case {
    const char *smiles;
    unsigned int classes;
    bool chirality;
  };
  const Case cases[] = {
      {"c1ccccc1", 1, true},
      {"C12C3C4C1C5C2C3C45", 1, true},         // cubane
      {"C1C2CC3CC1CC(C2)C3", 2, true},         // adamantane: CH and CH2
      {"CC(C)(C)C", 2, true},
      {"CCO", 3, true},
      {"Cc1ccccc1", 5, true},
      {"OC(=O)[C@@H](O)[C@@H](O)C(=O)O", 5, false},  // meso tartaric acid, stereo ignored
      {"OC(=O)[C@@H](O)[C@@H](O)C(=O)O", 10, true},  // meso: the two halves are mirror images
      {"OC(=O)[C@H](O)[C@@H](O)C(=O)O", 5, true},    // (R,R): a real two-fold axis
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.smiles);
    auto m = parse(c.smiles);
    std::vector<unsigned int> ranks;
    Canon::rankMolAtoms(*m, ranks, false, c.chirality);
    EXPECT_EQ(numClasses(ranks), c.classes);
  }
}

TEST(CanonRank, IsotopesAndMapsCountOnlyWhenAsked) {
  auto iso = parse("OC[13CH2]O");
  auto mapped = parse("[OH:1]CC[OH:2]");
  std::vector<unsigned int> with, without;
  Canon::rankMolAtoms(*mapped, with, false, true, true, true);
  Canon::rankMolAtoms(*mapped, without, false, true, true, false);
  EXPECT_EQ(numClasses(with), 4u);
  EXPECT_EQ(numClasses(without), 2u);
  auto plain = parse("OCCO");
  Canon::rankMolAtoms(*plain, without, false);
  EXPECT_EQ(numClasses(without), 2u);
  Canon::rankMolAtoms(*iso, with, false, true, true);
  Canon::rankMolAtoms(*iso, without, false, true, false);
  EXPECT_EQ(numClasses(with), 4u);
  EXPECT_EQ(numClasses(without), 2u);
}

// The rank of an atom moves with the atom, whatever the numbering; molecules past a few
// dozen atoms are set out by invariant otherwise than small ones.
TEST(CanonRank, RanksFollowAtomsUnderRenumbering) {
  for (const std::string &smi : std::vector<std::string>{"CC(=O)Oc1ccccc1C(=O)O", "C[C@H](N)C(=O)O", "F/C=C/C(Cl)=C(\\Br)I",
                                "OC(=O)[C@H](O)[C@@H](O)C(=O)O", "C[C@H]1CC[C@@H](C)CC1",
                                "C1CC2CCC1CC2", "c1ccc2ccccc2c1.[Na+].[Cl-]",
                                "CC(C)C[C@H](NC(=O)[C@H](Cc1ccccc1)NC(=O)CNC(=O)CNC(=O)[C@@H](N)Cc1ccc(O)cc1)C(=O)O",
                                isotopeChain()}) {
    SCOPED_TRACE(smi);
    auto m = parse(smi);
    std::vector<unsigned int> ref;
    Canon::rankMolAtoms(*m, ref, false);
    for (unsigned int seed = 1; seed <= 5; ++seed) {
      std::vector<unsigned int> order = shuffled(m->getNumAtoms(), seed);
      auto r = MolOps::renumberAtoms(*m, order);
      std::vector<unsigned int> ranks;
      Canon::rankMolAtoms(*r, ranks, false);
      for (unsigned int i = 0; i < order.size(); ++i) EXPECT_EQ(ranks[i], ref[order[i]]);
    }
  }
}

TEST(CanonRank, FragmentRanksMatchTheFragmentAlone) {
  auto mixture = parse("OCC(=O)[O-].[Na+].CCN");
  auto alone = parse("OCC(=O)[O-]");
  std::vector<char> inPlay(mixture->getNumAtoms(), 0);
  for (unsigned int i = 0; i < 5; ++i) inPlay[i] = 1;
  std::vector<unsigned int> fragRanks, aloneRanks;
  Canon::rankFragmentAtoms(*mixture, fragRanks, inPlay);
  Canon::rankMolAtoms(*alone, aloneRanks);
  for (unsigned int i = 0; i < 5; ++i) EXPECT_EQ(fragRanks[i], aloneRanks[i]);
  for (unsigned int i = 5; i < mixture->getNumAtoms(); ++i) EXPECT_EQ(fragRanks[i], mixture->getNumAtoms());
  std::vector<char> wrongSize(2, 1);
  EXPECT_THROW(Canon::rankFragmentAtoms(*mixture, fragRanks, wrongSize), Invar::Invariant);
}

// Many alike parts: the ties among them are broken part by part, each at the cost of the
// swaps checked for it, not by a trial refinement of every member of the tied cell for each
// part, and in a large cell each part taken re-sorts the signatures next to it, not those of
// every part left (either grows with the square of the parts: twice the parts, four times
// the work).
TEST(CanonRank, AlikePartsCostFewChecksEach) {
  using TestSupport::repeat;
  using Form = std::string (*)(unsigned int);
  const Form forms[] = {
      [](unsigned int k) { return "CCO" + repeat(".CCO", k - 1); },
      [](unsigned int k) { return "CC(=O)[O-].[Na+]" + repeat(".CC(=O)[O-].[Na+]", k - 1); },
      [](unsigned int k) { return "[Fe]" + repeat("(CCO)", k - 1) + "CCO"; },
      // parts with alike members of their own
      [](unsigned int k) { return "CC(C)O" + repeat(".CC(C)O", k - 1); },
      [](unsigned int k) { return "CC(C)(C)C" + repeat(".CC(C)(C)C", k - 1); },
  };
  auto workFor = [](const std::string &smi) {
    return rankCountingWork(*parse(smi));
  };
  constexpr unsigned int parts = 1000;
  for (Form form : forms) {
    SCOPED_TRACE(form(2));
    const Canon::detail::RankWork once = workFor(form(parts)), twice = workFor(form(2 * parts));
    EXPECT_LE(once.tieChecks, 4 * parts);
    EXPECT_LE(twice.tieChecks, 8 * parts);
    EXPECT_LE(twice.signatures, 5 * once.signatures / 2);
  }
}

// Past a few hundred alike parts a part is taken at the cost of its own neighbourhood (the
// other parts are not re-sorted): the text still depends on the molecule only.
TEST(CanonRank, ManyAlikePartsGiveOneTextInEveryAtomOrder) {
  using TestSupport::repeat;
  for (const std::string &smi : {"CC(C)O" + repeat(".CC(C)O", 299), "[Fe]" + repeat("(CC(=O)O)", 299) + "CC(=O)O",
                                 "C[C@H](N)O" + repeat(".C[C@@H](N)O.C[C@H](N)O", 150),
                                 "c1ccc(cc1)C(=O)[O-].[Na+]" + repeat(".c1ccc(cc1)C(=O)[O-].[Na+]", 300),
                                 "C1CC1" + repeat(".C1CC1", 300) + repeat(".CC", 300)}) {
    SCOPED_TRACE(smi.substr(0, 40));
    auto m = parse(smi);
    const std::string ref = MolToSmiles(*m);
    for (unsigned int seed = 1; seed <= 8; ++seed) {
      EXPECT_EQ(MolToSmiles(*MolOps::renumberAtoms(*m, shuffled(m->getNumAtoms(), seed))), ref);
    }
  }
}

// Copies of a ring whose stereo is only relative (every stereoisomer of hexachlorocyclohexane,
// lindane among them) are too many labellings to search as one graph: the text must still
// not depend on the atom order.
TEST(CanonRank, CopiesOfRelativeStereoRingsGiveOneText) {
  using TestSupport::repeat;
  for (unsigned int pattern = 0; pattern < 64; ++pattern) {
    std::string ring = "Cl";
    for (unsigned int i = 0; i < 6; ++i) {
      ring += (pattern >> i & 1) ? "[C@@H]" : "[C@H]";
      ring += i == 0 ? "1" : i == 5 ? "1Cl" : "(Cl)";  // the last centre closes the ring
    }
    const std::string smi = ring + repeat("." + ring, 2);
    SCOPED_TRACE(smi);
    auto m = parse(smi);
    const std::string ref = MolToSmiles(*m);
    for (unsigned int seed = 1; seed <= 4; ++seed) {
      EXPECT_EQ(MolToSmiles(*MolOps::renumberAtoms(*m, shuffled(m->getNumAtoms(), seed))), ref);
    }
  }
}

// Two labellings with equal certificates show an automorphism, and the members of a branching
// cell it maps onto one explored before are not explored again: lindane (six centres no
// symmetry exchanges) and two copies of it reach 10 and 60 labellings without that.
TEST(CanonRank, AutomorphismsFoundPruneTheSearch) {
  const std::string lindane = "Cl[C@H]1[C@H](Cl)[C@@H](Cl)[C@@H](Cl)[C@H](Cl)[C@H]1Cl";
  const std::pair<std::string, std::size_t> cases[] = {{lindane, 7}, {lindane + "." + lindane, 35}};
  for (const auto &[smi, leaves] : cases) {
    SCOPED_TRACE(smi);
    EXPECT_LE(rankCountingWork(*parse(smi)).leaves, leaves);
  }
}

// A ring's members are one class, shown by two mirror swaps; a swap guessed as a turn of the
// ring must not send every member to a trial refinement of the whole ring.
TEST(CanonRank, LargeRingsCostFewChecks) {
  using TestSupport::repeat;
  for (const std::string &smi : {"C1" + repeat("C", 1440) + "1", "C1" + repeat("C", 1443) + "1",
                                 "C1" + repeat("C(C)", 500) + "1", "C1=C" + repeat("C=C", 34) + "1"}) {
    SCOPED_TRACE(smi.substr(0, 40));
    EXPECT_LE(rankCountingWork(*parse(smi)).tieChecks, 10u);
  }
}

// The invariant caps the degree: atoms past the cap share a cell whatever their degrees, and
// a split must read each member's signature in full without writing past the others'.
TEST(CanonRank, AtomsPastTheDegreeCapShareACell) {
  using TestSupport::repeat;
  auto m = parse("[Fe]" + repeat("(C)", 63) + "C.[Fe]" + repeat("(C)", 64) + "C");
  rankCountingWork(*m);
  const std::string ref = MolToSmiles(*m);
  for (unsigned int seed = 1; seed <= 4; ++seed) {
    EXPECT_EQ(MolToSmiles(*MolOps::renumberAtoms(*m, shuffled(m->getNumAtoms(), seed))), ref);
  }
}

TEST(CanonRank, EmptyMolecule) {
  RWMol empty;
  std::vector<unsigned int> ranks{1, 2, 3};
  Canon::rankMolAtoms(empty, ranks);
  EXPECT_TRUE(ranks.empty());
}

// renumberAtoms must keep each centre's geometry: the canonical text stays the same.
TEST(RenumberAtoms, KeepsStereoAndRejectsBadOrders) {
  auto m = parse("N[C@@H](C)C(=O)O.F/C=C/[C@](Cl)(Br)I");
  std::string ref = MolToSmiles(*m);
  for (unsigned int seed = 1; seed <= 8; ++seed) {
    auto r = MolOps::renumberAtoms(*m, shuffled(m->getNumAtoms(), seed));
    EXPECT_EQ(MolToSmiles(*r), ref);
  }
  EXPECT_THROW(MolOps::renumberAtoms(*m, {0, 1}), ValueErrorException);
  std::vector<unsigned int> repeated(m->getNumAtoms(), 0);
  EXPECT_THROW(MolOps::renumberAtoms(*m, repeated), ValueErrorException);
}

// The same permutation for a seed everywhere: tests that compare atom orders are repeatable.
TEST(RandomAtomOrder, APermutationFixedBySeed) {
  EXPECT_EQ(MolOps::randomAtomOrder(8, 1), (std::vector<unsigned int>{7, 2, 1, 4, 6, 0, 3, 5}));
  std::vector<unsigned int> order = MolOps::randomAtomOrder(100, 7);
  EXPECT_EQ(order, MolOps::randomAtomOrder(100, 7));
  EXPECT_NE(order, MolOps::randomAtomOrder(100, 8));
  std::sort(order.begin(), order.end());
  for (unsigned int i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
  EXPECT_TRUE(MolOps::randomAtomOrder(0, 1).empty());
}
