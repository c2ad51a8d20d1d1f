#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <tuple>

#include "GraphMol/MolFormula.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TestSupport/ParseHelpers.h"
#include "TestSupport/ReferenceMolecules.h"

using namespace Vorlan;

namespace {

using TestSupport::graph;
using TestSupport::sanitized;

TEST(Sanitize, EdgeCaseTable) {
  VORLAN_REQUIRE_TEST_DATA("reference/smiles-edge-cases.tsv");
  auto rows = TestData::readReferenceTable(TestSupport::testDataPath("reference/smiles-edge-cases.tsv")).rows;
  int checked = 0;
  for (const auto &r : rows) {
    if (r.size() < 2 || r[1] == "expect" || r[1] == "syntax") continue;
    SCOPED_TRACE(r[0] + " (" + r[1] + ")");
    auto m = graph(r[0]);
    ASSERT_TRUE(m);
    unsigned int failed = 0;
    if (r[1] == "ok") {
      EXPECT_NO_THROW(MolOps::sanitizeMol(*m, failed));
      EXPECT_EQ(failed, MolOps::SANITIZE_NONE);
    } else if (r[1] == "valence") {
      EXPECT_THROW(MolOps::sanitizeMol(*m, failed), AtomValenceException);
      EXPECT_EQ(failed, MolOps::SANITIZE_PROPERTIES);
    } else if (r[1] == "kekulize") {
      EXPECT_THROW(MolOps::sanitizeMol(*m, failed), KekulizeException);
      EXPECT_EQ(failed, MolOps::SANITIZE_KEKULIZE);
    } else if (r[1] == "sanitize") {
      EXPECT_THROW(MolOps::sanitizeMol(*m, failed), MolSanitizeException);
      EXPECT_NE(failed, MolOps::SANITIZE_NONE);
    }
    ++checked;
  }
  EXPECT_GT(checked, 40);
}

TEST(Sanitize, ErrorsNameTheAtoms) {
  auto m = graph("CC(C)(C)(C)(C)C");
  try {
    MolOps::sanitizeMol(*m);
    FAIL() << "no valence error";
  } catch (const AtomValenceException &e) {
    EXPECT_EQ(e.getAtomIdx(), 1u);
    EXPECT_EQ(std::string(e.what()), "Explicit valence for atom # 1 C, 6, is greater than permitted");
  }
  m = graph("c1cccc1");
  try {
    MolOps::sanitizeMol(*m);
    FAIL() << "no Kekulé error";
  } catch (const KekulizeException &e) {
    EXPECT_EQ(std::string(e.what()), "Can't kekulize mol.  Unkekulized atoms: 0 1 2 3 4");
    EXPECT_EQ(e.getAtomIndices(), (std::vector<unsigned int>{0, 1, 2, 3, 4}));
  }
  m = graph("c1ccccc1c");
  try {
    MolOps::sanitizeMol(*m);
    FAIL() << "no Kekulé error";
  } catch (const AtomKekulizeException &e) {
    EXPECT_EQ(std::string(e.what()), "non-ring atom 6 marked aromatic");
    EXPECT_EQ(e.getAtomIdx(), 6u);
  }
  // Only the failing system is reported, not the benzene beside it.
  m = graph("c1ccccc1.c1cccc1");
  try {
    MolOps::Kekulize(*m);
    FAIL() << "no Kekulé error";
  } catch (const KekulizeException &e) {
    EXPECT_EQ(e.getAtomIndices(), (std::vector<unsigned int>{6, 7, 8, 9, 10}));
  }
  // An aromatic oxygen with two more bonds passes the valence check (its aromatic bonds
  // count 1.5 and round down) but has no Kekulé form: it would become a neutral oxygen
  // with three bonds.
  m = graph("C1CCCc2ccccc2[o]1C");
  try {
    MolOps::sanitizeMol(*m);
    FAIL() << "no Kekulé error; kekulized as " << MolToSmiles(*m);
  } catch (const KekulizeException &e) {
    EXPECT_EQ(e.getAtomIndices(), (std::vector<unsigned int>{4, 5, 6, 7, 8, 9, 10}));
  }
}

TEST(Sanitize, StepMaskRunsOnlyTheChosenSteps) {
  auto m = graph("CN(=O)=O");
  unsigned int failed = 99;
  // Without the clean-up the five-valent N fails the valence check.
  EXPECT_THROW(MolOps::sanitizeMol(*m, failed, MolOps::SANITIZE_PROPERTIES), AtomValenceException);
  EXPECT_EQ(failed, MolOps::SANITIZE_PROPERTIES);
  EXPECT_EQ(m->getAtomWithIdx(1)->getFormalCharge(), 0);
  m = graph("c1ccccc1");
  MolOps::sanitizeMol(*m, failed, MolOps::SANITIZE_PROPERTIES | MolOps::SANITIZE_KEKULIZE);
  EXPECT_FALSE(m->getAtomWithIdx(0)->getIsAromatic());
  EXPECT_EQ(m->getAtomWithIdx(0)->getTotalNumHs(), 1u);
}

// An edited Kekulé form (a proton moved, bonds swapped) sanitized without the checking
// step: valences follow the edit, and aromaticity is perceived again from scratch.
TEST(Sanitize, EditedKekuleFormWithoutPropertyStep) {
  auto m = sanitized("Oc1ccccn1");  // 2-hydroxypyridine
  RWMol kekule(*m);
  MolOps::Kekulize(kekule, false);
  // Move the H from O to N and lay out the bonds of 2-pyridone, O=C1C=CC=CN1.
  Atom *o = kekule.getAtomWithIdx(0), *n = kekule.getAtomWithIdx(6);
  o->setNumExplicitHs(0);
  o->setNoImplicit(true);
  n->setNumExplicitHs(1);
  n->setNoImplicit(true);
  const std::vector<std::tuple<unsigned int, unsigned int, Bond::BondType>> bonds = {
      {0, 1, Bond::DOUBLE}, {1, 2, Bond::SINGLE}, {2, 3, Bond::DOUBLE}, {3, 4, Bond::SINGLE},
      {4, 5, Bond::DOUBLE}, {5, 6, Bond::SINGLE}, {6, 1, Bond::SINGLE}};
  for (const auto &[u, v, t] : bonds) kekule.getBondBetweenAtoms(u, v)->setBondType(t);
  unsigned int failed = 0;
  MolOps::sanitizeMol(kekule, failed, 0x2E8);
  EXPECT_EQ(o->getTotalNumHs(), 0u);
  EXPECT_EQ(n->getTotalNumHs(), 1u);
  EXPECT_EQ(kekule.getBondBetweenAtoms(0, 1)->getBondType(), Bond::DOUBLE);
  EXPECT_TRUE(n->getIsAromatic());
  EXPECT_TRUE(kekule.getAtomWithIdx(1)->getIsAromatic());
}

TEST(Sanitize, CleanUpChargeSeparatesHypervalentOxides) {
  auto nitro = sanitized("CN(=O)=O");
  EXPECT_EQ(nitro->getAtomWithIdx(1)->getFormalCharge(), 1);
  EXPECT_EQ(nitro->getAtomWithIdx(2)->getFormalCharge() + nitro->getAtomWithIdx(3)->getFormalCharge(), -1);
  int doubles = 0;
  for (const Bond *b : nitro->bonds()) doubles += b->getBondType() == Bond::DOUBLE;
  EXPECT_EQ(doubles, 1);

  auto perchlorate = sanitized("[O-]Cl(=O)(=O)=O");
  EXPECT_EQ(perchlorate->getAtomWithIdx(1)->getFormalCharge(), 3);
  for (const Bond *b : perchlorate->bonds()) EXPECT_EQ(b->getBondType(), Bond::SINGLE);
  for (unsigned int i : {0u, 2u, 3u, 4u}) EXPECT_EQ(perchlorate->getAtomWithIdx(i)->getFormalCharge(), -1);

  auto oxide = sanitized("O=n1ccccc1");
  EXPECT_EQ(oxide->getAtomWithIdx(0)->getFormalCharge(), -1);
  EXPECT_EQ(oxide->getAtomWithIdx(1)->getFormalCharge(), 1);
  EXPECT_TRUE(oxide->getAtomWithIdx(1)->getIsAromatic());

  auto chlorate = sanitized("O=Cl(=O)[O-]");
  EXPECT_EQ(chlorate->getAtomWithIdx(1)->getFormalCharge(), 2);
  // Nothing to do for a charge-separated nitro group or an ordinary halide.
  auto plain = sanitized("C[N+](=O)[O-].CCl");
  EXPECT_EQ(plain->getAtomWithIdx(1)->getFormalCharge(), 1);
  EXPECT_EQ(plain->getAtomWithIdx(5)->getFormalCharge(), 0);
}

TEST(Sanitize, ImplicitHydrogensAndRadicals) {
  struct Case {
    const char *smiles;
    unsigned int atom, hs, radicals;
  };
  const std::vector<Case> cases = {
      {"C", 0, 4, 0},        {"[C]", 0, 0, 4},        {"[CH3]", 0, 3, 1},
      {"[CH2]", 0, 2, 2},    {"[O]", 0, 0, 2},        {"[N]", 0, 0, 3},
      {"[O]C", 0, 0, 1},     {"[OH]C", 0, 1, 0},    {"[NH4+]", 0, 4, 0},     {"[BH4-]", 0, 4, 0},
      {"c1ccccc1", 0, 1, 0}, {"c1cc[nH]c1", 3, 1, 0}, {"Cn1cccc1", 1, 0, 0},
      {"[Na]", 0, 0, 0},     {"[Fe]", 0, 0, 0},       {"CS(=O)C", 1, 0, 0},
      {"OP(=O)(O)O", 1, 0, 0}, {"[H][H]", 0, 0, 0},   {"[c]1ccccc1", 0, 0, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.smiles);
    auto m = sanitized(c.smiles);
    const Atom *a = m->getAtomWithIdx(c.atom);
    EXPECT_EQ(a->getTotalNumHs(), c.hs);
    EXPECT_EQ(a->getNumRadicalElectrons(), c.radicals);
  }
}

TEST(Sanitize, HybridizationAndConjugation) {
  struct Case {
    const char *smiles;
    unsigned int atom;
    Atom::HybridizationType h;
  };
  const std::vector<Case> cases = {
      {"CC", 0, Atom::SP3},        {"C=C", 0, Atom::SP2},      {"C#C", 0, Atom::SP},
      {"CC#N", 2, Atom::SP},       {"CC=O", 2, Atom::SP2},     {"COC", 1, Atom::SP3},
      {"CC(=O)N", 3, Atom::SP2},   {"CN(C)C", 1, Atom::SP3},   {"Nc1ccccc1", 0, Atom::SP2},
      {"c1ccncc1", 3, Atom::SP2},  {"c1cc[nH]c1", 3, Atom::SP2}, {"C[N+](=O)[O-]", 1, Atom::SP2},
      {"CS(C)=O", 1, Atom::SP3},   {"CS(=O)(=O)C", 1, Atom::SP3}, {"OP(=O)(O)O", 1, Atom::SP3},
      {"C[S]C", 1, Atom::SP3},     {"[CH3+]", 0, Atom::SP2},   {"C=C=C", 1, Atom::SP},
      {"CP(C)C", 1, Atom::SP3},    {"C1=CC=CS1", 4, Atom::SP2}, {"c1ccsc1", 3, Atom::SP2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.smiles);
    auto m = sanitized(c.smiles);
    EXPECT_EQ(m->getAtomWithIdx(c.atom)->getHybridization(), c.h);
  }
  auto butadiene = sanitized("C=CC=C.C=CCC=C");
  for (unsigned int b = 0; b < 3; ++b) EXPECT_TRUE(butadiene->getBondWithIdx(b)->getIsConjugated()) << b;
  for (unsigned int b = 3; b < 7; ++b) EXPECT_FALSE(butadiene->getBondWithIdx(b)->getIsConjugated()) << b;
  auto enolEther = sanitized("C=COC");
  EXPECT_TRUE(enolEther->getBondWithIdx(1)->getIsConjugated());
  EXPECT_FALSE(enolEther->getBondWithIdx(2)->getIsConjugated());
}

TEST(Sanitize, ChiralityCleanUpDropsImpossibleCentres) {
  auto m = graph("C[C@H](F)Cl.F[C@H]=C.[C@H2](F)Cl.C[N@](C)C=O");
  MolOps::sanitizeMol(*m);
  EXPECT_NE(m->getAtomWithIdx(1)->getChiralTag(), Atom::CHI_UNSPECIFIED);
  EXPECT_EQ(m->getAtomWithIdx(5)->getChiralTag(), Atom::CHI_UNSPECIFIED);  // sp2
  EXPECT_EQ(m->getAtomWithIdx(9)->getChiralTag(), Atom::CHI_UNSPECIFIED);  // amide N is sp2
}

TEST(Sanitize, AromaticHeteroatomHydrogensBecomeExplicit) {
  auto m = sanitized("C1=CNC=C1");
  const Atom *n = m->getAtomWithIdx(2);
  EXPECT_TRUE(n->getIsAromatic());
  EXPECT_EQ(n->getNumExplicitHs(), 1u);
  EXPECT_EQ(n->getTotalNumHs(), 1u);
  // A fresh property cache on the aromatic form keeps every H.
  RWMol copy(*m);
  copy.updatePropertyCache(true);
  for (const Atom *a : copy.atoms())
    EXPECT_EQ(a->getTotalNumHs(), m->getAtomWithIdx(a->getIdx())->getTotalNumHs()) << a->getIdx();
}

// Parses "C19H21ClN4" or "C6H5O7.3Na" into element counts.
std::map<std::string, int> parseFormula(const std::string &f) {
  std::map<std::string, int> counts;
  std::stringstream ss(f);
  std::string comp;
  while (std::getline(ss, comp, '.')) {
    size_t i = 0;
    int mult = 0;
    while (i < comp.size() && isdigit(static_cast<unsigned char>(comp[i]))) mult = mult * 10 + (comp[i++] - '0');
    if (!mult) mult = 1;
    while (i < comp.size()) {
      std::string el(1, comp[i++]);
      while (i < comp.size() && islower(static_cast<unsigned char>(comp[i]))) el += comp[i++];
      int n = 0;
      while (i < comp.size() && isdigit(static_cast<unsigned char>(comp[i]))) n = n * 10 + (comp[i++] - '0');
      counts[el] += mult * (n ? n : 1);
    }
  }
  return counts;
}

// The formula an InChI states for the molecule as drawn: the fixed-H formula when there is
// one, else the main one; null when only a proton balance is given.
bool inchiFormula(const std::string &inchi, std::string &formula) {
  auto layerStart = inchi.find('/');
  if (layerStart == std::string::npos) return false;
  auto end = inchi.find('/', layerStart + 1);
  formula = inchi.substr(layerStart + 1, end - layerStart - 1);
  auto f = inchi.find("/f");
  if (f != std::string::npos && f + 2 < inchi.size() && isupper(static_cast<unsigned char>(inchi[f + 2]))) {
    auto fe = inchi.find('/', f + 2);
    formula = inchi.substr(f + 2, fe == std::string::npos ? std::string::npos : fe - f - 2);
    return true;
  }
  return inchi.find("/p") == std::string::npos;
}

// Every reference molecule parses and sanitizes, and its H count matches the reference
// InChI's formula (for the rows where both readers agree).
TEST(Sanitize, ReferenceMoleculesSanitizeWithTheReferenceFormula) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  auto rows = TestSupport::referenceMoleculeTable().rows;
  int parsed = 0, failed = 0, compared = 0, mismatched = 0;
  std::string failures, mismatches;
  for (const auto &r : rows) {
    if (r.size() < 5 || r[0] == "set") continue;
    auto m = SmilesToMol(r[2], 0, false);
    if (!m) continue;
    ++parsed;
    try {
      MolOps::sanitizeMol(*m);
    } catch (const MolSanitizeException &e) {
      if (++failed <= 40) failures += r[2] + " : " + e.what() + "\n";
      continue;
    }
    std::string formula;
    if (r[3] != "both" || !inchiFormula(r[4], formula)) continue;
    auto want = parseFormula(formula);
    auto got = parseFormula(MolOps::calcHillFormula(*m));
    got.erase("*");
    ++compared;
    if (want != got && ++mismatched <= 20) mismatches += r[2] + " : " + formula + " vs " + MolOps::calcHillFormula(*m) + "\n";
  }
  std::cout << "parsed " << parsed << ", sanitize failures " << failed << ", formula checks "
            << compared << ", formula mismatches " << mismatched << "\n"
            << failures << mismatches;
  EXPECT_GT(parsed, static_cast<int>(rows.size() * 95 / 100));
  EXPECT_LE(failed, 30) << failures;
  EXPECT_LE(mismatched, compared / 500) << mismatches;
}

// Per atom: hybridization, chiral tag, explicit H and cached valences.
std::string atomSummary(const ROMol &m) {
  std::ostringstream out;
  for (const Atom *a : m.atoms()) {
    out << static_cast<int>(a->getHybridization()) << ',' << static_cast<int>(a->getChiralTag()) << ','
        << a->getNumExplicitHs() << ',' << a->getCachedExplicitValence() << ',' << a->getCachedImplicitValence()
        << ' ';
  }
  return out.str();
}

// Sanitizes a copy with the last three steps masked as `steps`, and another copy without them
// and then calls their functions in turn; true when both give the same atoms.
bool atomStepsMatch(const RWMol &base, unsigned int steps) {
  using namespace MolOps;
  const unsigned int atomSteps = SANITIZE_SETHYBRIDIZATION | SANITIZE_CLEANUPCHIRALITY | SANITIZE_ADJUSTHS;
  RWMol together(base), inTurn(base);
  unsigned int failed = 0;
  sanitizeMol(together, failed, (SANITIZE_ALL & ~atomSteps) | steps);
  sanitizeMol(inTurn, failed, SANITIZE_ALL & ~atomSteps);
  if (steps & SANITIZE_SETHYBRIDIZATION) setHybridization(inTurn);
  if (steps & SANITIZE_CLEANUPCHIRALITY) cleanupChirality(inTurn);
  if (steps & SANITIZE_ADJUSTHS) adjustHs(inTurn);
  return atomSummary(together) == atomSummary(inTurn);
}

// Sanitization does hybridization, chirality clean-up and H adjustment in one pass over the
// atoms: it must give what the three functions give one after another, for every mask of the
// three (on molecules where each step changes something) and on the reference molecules.
TEST(Sanitize, AtomStepsInOnePassMatchTheirFunctionsInTurn) {
  using namespace MolOps;
  // An sp2 centre with a tetrahedral tag, an aromatic NH, an amide N beside a π system.
  for (const char *smiles : {"F/C=C/[C@H](F)C=C", "C[C@H]=C=CC", "c1cc[nH]c1C(=O)N[C@@H](C)O"}) {
    auto base = graph(smiles);
    const unsigned int steps[3] = {SANITIZE_SETHYBRIDIZATION, SANITIZE_CLEANUPCHIRALITY, SANITIZE_ADJUSTHS};
    for (unsigned int subset = 0; subset < 8; ++subset) {
      unsigned int mask = 0;
      for (unsigned int i = 0; i < 3; ++i)
        if (subset >> i & 1) mask |= steps[i];
      EXPECT_TRUE(atomStepsMatch(*base, mask)) << smiles << " steps " << mask;
    }
  }
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const unsigned int all = SANITIZE_SETHYBRIDIZATION | SANITIZE_CLEANUPCHIRALITY | SANITIZE_ADJUSTHS;
  const auto mols = TestSupport::referenceMols({.sanitize = false});
  std::size_t checked = 0;
  for (const auto &base : mols) {
    try {
      ASSERT_TRUE(atomStepsMatch(*base, all)) << MolToSmiles(*base);
    } catch (const MolSanitizeException &) {
      continue;
    }
    ++checked;
  }
  // Sanitization refuses only a handful of them, in the full set and in the compact sample.
  EXPECT_GT(checked, mols.size() * 99 / 100) << checked << " of " << mols.size();
}

}  // namespace

namespace {

unsigned int totalHs(const ROMol &m) {
  unsigned int n = 0;
  for (const Atom *a : m.atoms()) n += a->getAtomicNum() == 1 ? 1 : a->getTotalNumHs();
  return n;
}

TEST(RemoveHs, RemovesPlainHydrogensAndKeepsMeaningfulOnes) {
  struct Case {
    const char *smiles;
    unsigned int atomsLeft;
  };
  const std::vector<Case> cases = {
      {"[H]C([H])([H])[H]", 1}, {"[2H]C", 2},      {"[H+]", 1},      {"[H][H]", 2},
      {"[H-].[Na+]", 2},        {"B1[H]B[H]1", 4}, {"[H]/N=N/[H]", 4}, {"[H]c1ccccc1", 6},
      {"[H]/[NH+]=C/C", 3},  // a second H on N: the written direction defines nothing
      {"[H:1]C", 2},            {"[H]O[H]", 1},    {"[H]n1cccc1", 5},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.smiles);
    auto m = graph(c.smiles);
    unsigned int hs = (m->updatePropertyCache(false), totalHs(*m));
    MolOps::removeHs(*m, false, false, false);
    EXPECT_EQ(m->getNumAtoms(), c.atomsLeft);
    EXPECT_EQ(totalHs(*m), hs);
  }
}

TEST(RemoveHs, ExplicitCountWhenAskedOrNeeded) {
  auto m = graph("[H]C([H])([H])[H]");
  MolOps::removeHs(*m, false, true);
  EXPECT_EQ(m->getAtomWithIdx(0)->getNumExplicitHs(), 4u);
  m = graph("[H]C([H])([H])[H]");
  MolOps::removeHs(*m);
  EXPECT_EQ(m->getAtomWithIdx(0)->getNumExplicitHs(), 0u);
  EXPECT_EQ(m->getAtomWithIdx(0)->getTotalNumHs(), 4u);
  // A bracket atom takes no implicit H, so the count keeps the removed one.
  m = graph("[CH2]([H])C");
  MolOps::removeHs(*m);
  EXPECT_EQ(m->getAtomWithIdx(0)->getNumExplicitHs(), 3u);
  // Ring information survives: removed H are never ring atoms.
  m = sanitized("[H]C1CCCCC1");
  MolOps::removeHs(*m, false, false, false);
  ASSERT_TRUE(m->getRingInfo()->isInitialized());
  EXPECT_EQ(m->getRingInfo()->numRings(), 1u);
  EXPECT_EQ(m->getRingInfo()->numAtomRings(0), 1u);
  // The copying form leaves its input alone.
  auto src = graph("[H]OC");
  auto out = MolOps::removeHs(static_cast<const ROMol &>(*src));
  EXPECT_EQ(src->getNumAtoms(), 3u);
  EXPECT_EQ(out->getNumAtoms(), 2u);
}

TEST(RemoveHs, ChiralCentresKeepTheirConfiguration) {
  // With the H as a graph atom vs. the same centre written with a counted H.
  const std::vector<std::pair<const char *, const char *>> pairs = {
      {"F[C@]([H])(Cl)Br", "F[C@H](Cl)Br"},
      {"[H][C@](F)(Cl)Br", "[C@H](F)(Cl)Br"},
      {"F[C@@](Cl)([H])Br", "F[C@H](Cl)Br"},
      {"F[C@](Cl)(Br)[H]", "F[C@H](Cl)Br"},
      {"C[C@@]1([H])CCCO1", "C[C@H]1CCCO1"},
  };
  for (const auto &[withH, counted] : pairs) {
    SCOPED_TRACE(withH);
    auto m = graph(withH);
    MolOps::removeHs(*m);
    auto ref = sanitized(counted);
    ASSERT_EQ(m->getNumAtoms(), ref->getNumAtoms());
    unsigned int centre = 0;
    while (ref->getAtomWithIdx(centre)->getChiralTag() == Atom::CHI_UNSPECIFIED) ++centre;
    EXPECT_EQ(m->getAtomWithIdx(centre)->getNumExplicitHs(), 1u);
    // Same neighbour order in both, so the tags must agree.
    std::vector<unsigned int> n1, n2;
    for (auto e : m->atomAdjacency(centre)) n1.push_back(e.atom);
    for (auto e : ref->atomAdjacency(centre)) n2.push_back(e.atom);
    ASSERT_EQ(n1, n2);
    EXPECT_EQ(m->getAtomWithIdx(centre)->getChiralTag(), ref->getAtomWithIdx(centre)->getChiralTag());
  }
}

TEST(RemoveHs, DoubleBondGeometryMovesToTheOtherSubstituent) {
  auto m = graph("[H]/C(F)=C/F");
  MolOps::removeHs(*m);
  ASSERT_EQ(m->getNumAtoms(), 4u);
  // F on C0 is now the reference: cis to the other F, as in F\C=C/F.
  const Bond *cf = m->getBondBetweenAtoms(0, 1);
  EXPECT_EQ(cf->getBondDir(), cf->getBeginAtomIdx() == 0 ? Bond::ENDUPRIGHT : Bond::ENDDOWNRIGHT);
  // A stereo double bond whose reference atom is the H takes the other neighbour, with
  // the label turned round.
  auto s = graph("[H]C(F)=CF");
  Bond *db = s->getBondBetweenAtoms(1, 3);
  db->setStereoAtoms(0, 4);
  db->setStereo(Bond::STEREOCIS);
  MolOps::removeHs(*s);
  db = s->getBondBetweenAtoms(0, 2);
  ASSERT_TRUE(db);
  EXPECT_EQ(db->getStereo(), Bond::STEREOTRANS);
  EXPECT_EQ(db->getStereoAtoms(), (std::vector<int>{1, 3}));
}

TEST(RemoveHs, ImplicitOnlyRemovesWhatAddHsMade) {
  auto m = graph("C[H]");
  m->updatePropertyCache(false);
  MolOps::addHs(*m);
  EXPECT_EQ(m->getNumAtoms(), 5u);
  MolOps::removeHs(*m, true);
  EXPECT_EQ(m->getNumAtoms(), 2u);
  EXPECT_EQ(m->getAtomWithIdx(0)->getTotalNumHs(true), 4u);
}

// addHs then removeHs gives back every heavy atom with its H count and chiral tag.
TEST(RemoveHs, AddThenRemoveRoundTripsOnReferenceMolecules) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  auto rows = TestSupport::referenceMoleculeTable().rows;
  int checked = 0;
  for (size_t i = 0; i < rows.size(); i += 3) {
    const auto &r = rows[i];
    if (r.size() < 3) continue;
    auto m = SmilesToMol(r[2], 0, false);
    if (!m) continue;
    try {
      MolOps::sanitizeMol(*m);
    } catch (const MolSanitizeException &) {
      continue;
    }
    MolOps::removeHs(*m);
    SCOPED_TRACE(r[2]);
    RWMol h(*m);
    MolOps::addHs(h);
    for (const Atom *a : h.atoms()) ASSERT_EQ(a->getNumImplicitHs(), 0u) << a->getIdx();
    MolOps::removeHs(h);
    ASSERT_EQ(h.getNumAtoms(), m->getNumAtoms());
    for (const Atom *a : m->atoms()) {
      const Atom *b = h.getAtomWithIdx(a->getIdx());
      ASSERT_EQ(b->getTotalNumHs(), a->getTotalNumHs()) << a->getIdx();
      ASSERT_EQ(b->getChiralTag(), a->getChiralTag()) << a->getIdx();
      ASSERT_EQ(b->getIsAromatic(), a->getIsAromatic()) << a->getIdx();
    }
    ++checked;
  }
  EXPECT_GT(checked, static_cast<int>(rows.size() / 3 * 95 / 100));
}

}  // namespace
