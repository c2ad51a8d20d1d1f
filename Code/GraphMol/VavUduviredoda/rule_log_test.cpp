// Reading a captured info log: the rule lines of an explanation, and the refusal of a
// structure a normalization rule left unsanitized.
#include <gtest/gtest.h>

#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/VavUduviredoda/RuleLog.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;

TEST(RuleLog, RuleLinesLeaveOutProgressAndFoldSpaces) {
  const std::string log =
      "Initializing Normalizer\nRunning Normalizer\nRule applied: Nitro to N+(O-)=O\n"
      "Running LargestFragmentChooser\nFragment: CCO\nNew largest fragment: CCO (9)\n"
      "Moved proton from\t[O]  to [N]\n \t\n";
  // Three of the nine lines survive, in log order: the start-up and running lines, the plain
  // fragment line and the blank one are dropped. The tab and the double space around [O] each
  // become one space.
  EXPECT_EQ(appliedRuleLines(log), (std::vector<std::string>{"Rule applied: Nitro to N+(O-)=O",
                                                             "New largest fragment: CCO (9)",
                                                             "Moved proton from [O] to [N]"}));
  EXPECT_EQ(explanationOf(log), "Rule applied: Nitro to N+(O-)=O; New largest fragment: CCO (9); Moved proton from [O] to [N]");
  EXPECT_TRUE(appliedRuleLines("Running Normalizer\n").empty());
  EXPECT_EQ(explanationOf(""), "");
}

TEST(RuleLog, TheRuleBeforeAFailedSanitizationIsNamed) {
  // B is the last rule before the failure, so it gets the blame; A came earlier and C later.
  // Without a failure line there is no rule to name, however many were applied.
  EXPECT_EQ(ruleLeftUnsanitized("Rule applied: A\nRule applied: B\nFAILED sanitizeMol.\nRule applied: C\n"), "B");
  EXPECT_EQ(ruleLeftUnsanitized("Rule applied: A\n"), std::nullopt);
  EXPECT_THROW(refuseUnsanitizedResult("Rule applied: B\nFAILED sanitizeMol.\n"), ValueErrorException);
  EXPECT_NO_THROW(refuseUnsanitizedResult("Rule applied: A\n"));
}

// What a real cleanup writes: a broken metal bond, then a sulfone rule.
TEST(RuleLog, CleanupOfARealStructureIsExplained) {
  // The input needs two repairs: sodium is bound to oxygen, and the sulfone is written with
  // separated charges. Each should give one line.
  auto mol = SmilesToMol("C[S+2]([O-])([O-])CC(=O)O[Na]", 0, false);
  TzLog::ScopedCapture capture(tzInfoLog);
  cleanupInPlace(*mol);
  // Comparing whole vectors also checks the order, with the metal bond broken before the sulfone
  // rule runs.
  EXPECT_EQ(appliedRuleLines(capture.text()),
            (std::vector<std::string>{"Removed covalent bond between Na and O", "Rule applied: Sulfone to S(=O)(=O)"}));
  EXPECT_EQ(ruleLeftUnsanitized(capture.text()), std::nullopt);
}
