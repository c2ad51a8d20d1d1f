// The reionizer: charge corrections, balancing, proton moves, their log lines and guards.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TestSupport/ParseHelpers.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using Vorlan::TestSupport::parse;

namespace {

struct Reionized {
  std::string smiles;
  std::string log;
};

// Parsing happens before the capture opens, so the log holds what the reionizer wrote and can be
// compared as a whole.
Reionized reionized(const Reionizer &r, const std::string &smiles) {
  auto mol = parse(smiles);
  TzLog::ScopedCapture log(tzInfoLog);
  r.reionizeInPlace(*mol);
  return {MolToSmiles(*mol), log.text()};
}

}  // namespace

TEST(Reionizer, CorrectsBalancesAndMovesProtons) {
  const Reionizer reionizer;
  struct Case {
    const char *input;
    const char *expected;
    const char *log;
  };
  // The corrections set how much charge must be balanced. Ca adds +2, so two acid groups are
  // ionized, one log line each. Na and Cl add +1 and -1, which cancel, so no acid is touched. In
  // the phenolate case nothing is corrected; the proton just moves from the stronger acid to the
  // base of the weaker one. The last two inputs need no work and must log nothing.
  const Case cases[] = {
      {"CC(=O)O.[Na]", "[Na+].CC([O-])=O",
       "Applying charge correction [Li,Na,K] Na 1\n"
       "Ionizing -CO2H to balance previous charge corrections\n"},
      {"[Na].[Cl]", "[Na+].[Cl-]",
       "Applying charge correction [Li,Na,K] Na 1\nApplying charge correction [Cl] Cl -1\n"},
      {"[Ca].OC(=O)CC(=O)O", "[Ca+2].[O-]C(=O)CC([O-])=O",
       "Applying charge correction [Mg,Ca] Ca 2\n"
       "Ionizing -CO2H to balance previous charge corrections\n"
       "Ionizing -CO2H to balance previous charge corrections\n"},
      {"[O-]c1ccc(C(=O)O)cc1", "[O-]C(=O)c1ccc(O)cc1", "Moved proton from -CO2H to phenol\n"},
      {"CCO", "CCO", ""},
      {"CC(=O)[O-].[Na+]", "[Na+].CC([O-])=O", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.input);
    const Reionized r = reionized(reionizer, c.input);
    EXPECT_EQ(r.smiles, c.expected);
    EXPECT_EQ(r.log, c.log);
  }
}

// Two guards end the proton moves: a site that is its own partner, and a move back. Moves
// that go round in circles are undone: where they would stop is arbitrary, and
// reionizing the result again would move on.
TEST(Reionizer, ProtonMovesStopAtTheGuards) {
  // The nitrogen of C[NH-] carries both a hydrogen and a negative charge, so it fits the acid
  // pattern of the first row and the base pattern of both rows. The giver and the taker of the
  // proton are then the same atom.
  const Reionizer unexpected(
      std::vector<AcidBaseRow>{{"NH", "[N;!H0]", "[N;-1]"}, {"CH", "[C;!H0]", "[N;-1]"}});
  EXPECT_EQ(reionized(unexpected, "C[NH-]").log, "Aborted reionization due to unexpected situation\n");

  // The same row twice makes O and S equal in rank. In OCC[S-] the oxygen gives its proton to the
  // sulfur, and then the sulfur fits as an acid and the oxygen as a base, so the next move would
  // lead straight back.
  const AcidBaseRow both{"OS", "[O,S;!H0]", "[O,S;-1]"};
  const Reionizer ambiguous(std::vector<AcidBaseRow>{both, both});
  const Reionized r = reionized(ambiguous, "OCC[S-]");
  EXPECT_EQ(r.log,
            "Moved proton from OS to OS\n"
            "Aborting reionization to avoid infinite loop due \t\t\t\t\t\t\t\tto it being ambiguous "
            "where to put a Hydrogen\nProton moves undone\n");
  // The one logged move has been taken back, so the charge is on the sulfur again as in the input.
  EXPECT_EQ(r.smiles, "OCC[S-]");
}

// A lone metal atom that carries a radical (as another reader may give it) is the ion
// once corrected, not a radical cation.
TEST(Reionizer, CorrectedAtomsLoseTheirRadical) {
  auto mol = TestSupport::graph("CC(=O)O.[Na]");
  // The atoms count from zero in SMILES order: 3 is the hydroxyl oxygen and 4 the sodium. The
  // radical is set by hand because the test needs it there whatever the parser assigns.
  mol->getAtomWithIdx(4)->setNumRadicalElectrons(1);
  cleanupInPlace(*mol);
  const Atom *na = mol->getAtomWithIdx(4);
  EXPECT_EQ(na->getFormalCharge(), 1);
  EXPECT_EQ(na->getNumRadicalElectrons(), 0u);
  // The acid still pays for the sodium's charge, so the radical does not get in the way of the
  // balancing.
  EXPECT_EQ(mol->getAtomWithIdx(3)->getFormalCharge(), -1);
}

TEST(Reionizer, BadCorrectionsAreRefusedWhenBuilt) {
  // The bracket is left open, so the pattern cannot be parsed. The error has to come from the
  // constructor and carry both the name and the pattern, so that a user can find the bad entry in
  // a long list.
  const std::vector<ChargeCorrection> bad = {ChargeCorrection("broken", "[Na;X0", 1)};
  const std::string message = test_support::thrownMessage<ValueErrorException>(
      [&] { Reionizer r("", bad); });
  EXPECT_NE(message.find("broken"), std::string::npos) << message;
  EXPECT_NE(message.find("[Na;X0"), std::string::npos) << message;

  // An empty list means no corrections, not the default ones. The same input logs two lines with
  // the default reionizer; here sodium stays neutral, so there is no charge to balance and the
  // acid is left alone.
  const std::vector<ChargeCorrection> none;
  EXPECT_EQ(reionized(Reionizer("", none), "CC(=O)O.[Na]").log, "");
}

TEST(Reionizer, RuleSources) {
  test_support::ScratchDir dir;
  const std::string path = dir.write("pairs.txt", "-CO2H\tC(=O)[OH]\tC(=O)[O-]\nphenol\tc[OH]\tc[O-]\n");
  const Reionizer first(path);
  // With the file gone, the second reionizer can get its two pairs only from what was kept for
  // this path.
  std::filesystem::remove(path);
  const Reionizer second(path);  // the memo read it once
  EXPECT_EQ(second.getCatalog()->getCatalogParams()->getNumPairs(), 2u);

  const std::string missing = dir.path("later.txt");
  EXPECT_EQ(test_support::thrownMessage<BadFileException>([&] { Reionizer r(missing); }),
            "Bad input file " + missing);
  // The path that just failed now exists and must load, so a failed read may not be remembered as
  // the answer for that path.
  dir.write("later.txt", "-CO2H\tC(=O)[OH]\tC(=O)[O-]\n");
  EXPECT_EQ(Reionizer(missing).getCatalog()->getCatalogParams()->getNumPairs(), 1u);

  std::istringstream stream("phenol\tc[OH]\tc[O-]\n");
  EXPECT_EQ(Reionizer(stream, CHARGE_CORRECTIONS).getCatalog()->getCatalogParams()->getNumPairs(), 1u);

  CleanupParameters params;
  // The file named here does not exist, so reading it would throw. Getting one pair shows that the
  // inline data takes precedence when both are set.
  params.acidbaseFile = missing + ".none";
  params.acidbaseData = {{"-CO2H", "C(=O)[OH]", "C(=O)[O-]"}};
  EXPECT_EQ(reionizerFromParams(params)->getCatalog()->getCatalogParams()->getNumPairs(), 1u);
}

TEST(Reionizer, CopyingFormsLeaveTheirInputAlone) {
  auto mol = parse("[O-]c1ccc(C(=O)O)cc1");
  const std::string before = MolToSmiles(*mol);
  EXPECT_EQ(MolToSmiles(*Reionizer().reionize(*mol)), "[O-]C(=O)c1ccc(O)cc1");
  EXPECT_EQ(MolToSmiles(*reionize(mol.get(), defaultCleanupParameters)), "[O-]C(=O)c1ccc(O)cc1");
  EXPECT_EQ(MolToSmiles(*mol), before);
  test_support::expectInvariant([] { reionize(nullptr, defaultCleanupParameters); },
                                "Pre-condition Violation", "bad molecule", "mol",
                                "Code/GraphMol/VavUduviredoda/VavUduviredoda", 360);
  // The in-place form changes mol, so it has to come after the comparison with the text taken
  // before.
  reionizeInPlace(*mol, defaultCleanupParameters);
  EXPECT_EQ(MolToSmiles(*mol), "[O-]C(=O)c1ccc(O)cc1");
}
