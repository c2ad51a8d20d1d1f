// The uncharger: which charges go, which stay to balance fixed cations, the log lines, the
// claim rule of acid anions that share a cation, and independence from the atom order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/Charge.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TestSupport/ParseHelpers.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using Vorlan::TestSupport::parse;

namespace {

const std::string kRunning = "Running Uncharger\n";
const std::string kNeg = "Removed negative charge.\n";
const std::string kPos = "Removed positive charge.\n";

std::string canon(const std::string &smiles) { return MolToSmiles(*parse(smiles)); }

// `smiles` repeated `n` times, joined by ".".
std::string repeated(const std::string &smiles, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? "." : "") + smiles;
  return out;
}

struct UnchargeCase {
  const char *input;
  bool neutralizeAllAnions;
  const char *expected;
  std::string log;  // after "Running Uncharger\n"
};

}  // namespace

TEST(Uncharger, ResultsAndLogLines) {
  const std::vector<UnchargeCase> cases = {
      // The sodium is a fixed charge that the carboxylate balances...
      {"CC(=O)[O-].[Na+]", false, "CC(=O)[O-].[Na+]", ""},
      // ...unless every anion is to be neutralized.
      {"CC(=O)[O-].[Na+]", true, "CC(=O)O.[Na+]", kNeg},
      // More fixed charge than anions: all anions stay, the molecule stays at +1.
      {"CC(=O)[O-].[Na+].[Na+]", false, "CC(=O)[O-].[Na+].[Na+]", ""},
      {"C[N+](C)(C)CC(=O)[O-]", false, "C[N+](C)(C)CC(=O)[O-]", ""},
      // Nitrate: the first oxygen claims the nitrogen and is neutralized, the second
      // stays as its counter-charge.
      {"[O-][N+](=O)[O-]", false, "O=[N+]([O-])O", kNeg},
      // The acid anions around one cation are neutralized only while their group is
      // negative: perchlorate gains one proton, perchloric acid (neutral) none.
      {"[O-][Cl+3]([O-])([O-])[O-]", false, "[O-][Cl+3]([O-])([O-])O", kNeg},
      {"[O-][Cl+3]([O-])([O-])O", false, "[O-][Cl+3]([O-])([O-])O", ""},
      {"[O-][Cl+2]([O-])[O-]", false, "[O-][Cl+2]([O-])O", kNeg},
      {"CCO", false, "CCO", ""},
      {"c1ccccc1[N+](=O)[O-]", false, "c1ccccc1[N+](=O)[O-]", ""},
      // Cations with hydrogens lose one; the one that loses its last writes no line.
      {"C[NH+](C)C", false, "CN(C)C", ""},
      {"[NH4+].[Cl-]", false, "N.Cl", kNeg + kPos},
      {"[NH3+]CC(=O)[O-]", false, "NCC(=O)O", kNeg + kPos},
      {"C[CH2+]", false, "CC", kPos},
      // Early elements lose a hydride; without one they cannot be neutralized.
      {"[BH4-]", false, "B", kNeg},
      {"F[B-](F)(F)F", true, "F[B-](F)(F)F", ""},
      {"c1ccccc1[S-].[Na+]", false, "c1ccccc1[S-].[Na+]", ""},
      {"[n-]1nnnc1C.[K+]", true, "[nH]1nnnc1C.[K+]", kNeg},
  };
  for (const UnchargeCase &c : cases) {
    SCOPED_TRACE(c.input);
    auto mol = parse(c.input);
    const Uncharger uncharger(true, c.neutralizeAllAnions);
    TzLog::ScopedCapture log(tzInfoLog);
    uncharger.unchargeInPlace(*mol);
    EXPECT_EQ(MolToSmiles(*mol), canon(c.expected));
    EXPECT_EQ(log.text(), kRunning + c.log);
  }
}

TEST(Uncharger, ChangedAtomsHaveFreshPropertyCaches) {
  for (const char *smiles : {"C[NH+](C)C", "[NH4+].[Cl-]", "[O-][N+](=O)[O-]", "[BH4-]", "C[CH2+]",
                             "[NH3+]CC(=O)[O-]", "C[NH2+]C.[O-]C(=O)C"}) {
    SCOPED_TRACE(smiles);
    auto mol = parse(smiles);
    Uncharger().unchargeInPlace(*mol);
    for (const Atom *a : mol->atoms()) {
      SCOPED_TRACE(a->getIdx());
      EXPECT_EQ(a->getExplicitValence(), a->computeExplicitValence());
      EXPECT_EQ(a->getImplicitValence(), a->computeImplicitValence(a->getExplicitValence()));
    }
  }
  // The cation that gave up its last hydrogen is a neutral amine, valence 3, no H.
  auto mol = parse("C[NH+](C)C");
  Uncharger().unchargeInPlace(*mol);
  EXPECT_EQ(mol->getAtomWithIdx(1)->getExplicitValence(), 3);
  EXPECT_EQ(mol->getAtomWithIdx(1)->getTotalNumHs(false), 0u);
}

TEST(Uncharger, CanonicalOrderMakesTheChoiceIndependentOfAtomOrder) {
  // Two plain anions, one fixed cation: one anion stays ionized. Two acid anions share one
  // cation: the one that claims it is neutralized.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"C[N+](C)(C)C.[O-]c1ccccc1.[O-]CC", "C[N+](C)(C)C.[O-]CC.[O-]c1ccccc1"},
      {"[O-][N+](=O)[S-]", "[S-][N+](=O)[O-]"},
      {"CC(=O)[O-].[O-]C(=O)c1ccccc1.[Na+]", "[O-]C(=O)c1ccccc1.CC(=O)[O-].[Na+]"},
  };
  for (const auto &[a, b] : pairs) {
    SCOPED_TRACE(a);
    const Uncharger canonical;
    EXPECT_EQ(MolToSmiles(*canonical.uncharge(*parse(a))), MolToSmiles(*canonical.uncharge(*parse(b))));
    // In match order the first anion of the input is the one treated.
    const Uncharger matchOrder(false);
    EXPECT_NE(MolToSmiles(*matchOrder.uncharge(*parse(a))), MolToSmiles(*matchOrder.uncharge(*parse(b))));
  }
  const Uncharger matchOrder(false);
  EXPECT_EQ(MolToSmiles(*matchOrder.uncharge(*parse("[O-][N+](=O)[S-]"))), canon("O[N+](=O)[S-]"));
  EXPECT_EQ(MolToSmiles(*matchOrder.uncharge(*parse("[S-][N+](=O)[O-]"))), canon("S[N+](=O)[O-]"));
}

TEST(Uncharger, SeesEveryMatchOfALargeSalt) {
  // 1,001 acetates against 1,000 sodium ions: exactly one acetate is neutralized.
  auto mol = parse(repeated("CC(=O)[O-]", 1001) + "." + repeated("[Na+]", 1000));
  Uncharger().unchargeInPlace(*mol);
  EXPECT_EQ(MolOps::getFormalCharge(*mol), 0);
  // With every anion neutralized, all 1,001 go.
  mol = parse(repeated("CC(=O)[O-].[Na+]", 1001));
  TzLog::ScopedCapture log(tzInfoLog);
  Uncharger(true, true).unchargeInPlace(*mol);
  EXPECT_EQ(MolOps::getFormalCharge(*mol), 1001);
  const std::string text = log.text();
  std::size_t lines = 0;
  for (std::size_t p = text.find(kNeg); p != std::string::npos; p = text.find(kNeg, p + 1)) ++lines;
  EXPECT_EQ(lines, 1001u);
}

TEST(Uncharger, CopyingFormLeavesItsInput) {
  const auto mol = parse("CC(=O)[O-].[NH4+]");
  const std::string before = MolToSmiles(*mol);
  const Uncharger first(true, true);
  const Uncharger copy(first);
  Uncharger assigned;
  assigned = first;
  const std::string out = MolToSmiles(*first.uncharge(*mol));
  EXPECT_EQ(MolToSmiles(*mol), before);
  EXPECT_EQ(out, canon("CC(=O)O.N"));
  EXPECT_EQ(MolToSmiles(*copy.uncharge(*mol)), out);
  EXPECT_EQ(MolToSmiles(*assigned.uncharge(*mol)), out);
}
