// The validations: their messages, their order and how each honours reportAllFailures.
#include <gtest/gtest.h>

#include "GraphMol/QueryAtom.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TestSupport/ParseHelpers.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using Vorlan::TestSupport::graph;
using Vorlan::TestSupport::parse;

namespace {

// Pins down what the validations report by turning each returned error list into plain strings and
// comparing whole vectors, so a missing, extra or reordered message fails the test. Where the flag
// is false, the tests expect the first failure alone; where it is true, the full list in a fixed
// order. Molecules that could not survive sanitization are built with graph, which leaves them as
// drawn, while parse and SmilesToMol supply the ordinary ones. The last tests cover the SMILES
// entry points, including the exceptions they raise on bad input.
std::vector<std::string> texts(const std::vector<ValidationErrorInfo> &errors) {
  std::vector<std::string> out;
  for (const auto &e : errors) out.emplace_back(e.what());
  return out;
}

using Messages = std::vector<std::string>;

// The pattern molecule dies when this function returns, so the result must be a copy with its own
// owner. Only the first atom of the pattern is used.
std::shared_ptr<Atom> queryAtom(const std::string &smarts) {
  auto q = SmartsToMol(smarts);
  return std::shared_ptr<Atom>(q->getAtomWithIdx(0)->copy().release());
}

}  // namespace

TEST(Validation, MessagesLogWhenMadeNotWhenCopied) {
  // The capture has to be in place before info is constructed, since construction is what logs. A
  // copy that logged too would give "x\nx\n".
  TzLog::ScopedCapture log(tzInfoLog);
  ValidationErrorInfo info("x");
  const ValidationErrorInfo copy(info);
  EXPECT_STREQ(copy.what(), "x");
  EXPECT_EQ(log.text(), "x\n");
}

TEST(Validation, ValenceOfEachAtom) {
  const VorlanValidation v;
  RWMol empty;
  for (bool all : {false, true}) EXPECT_EQ(texts(v.validate(empty, all)), Messages{"ERROR: [NoAtomValidation] Molecule has no atoms"});
  // Atom 1 has six single bonds (to atoms 0 and 2 to 6) and atom 7 has five (to 6 and 8 to 11),
  // which gives the 6 and the 5 in the expected texts.
  auto bad = graph("CC(C)(C)(C)(C)CN(C)(C)(C)C");  // atoms 1 and 7 are over their valence
  const auto one = texts(v.validate(*bad, false));
  const auto both = texts(v.validate(*bad, true));
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(one[0], both[0]);
  // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
  // the wording stays free.
  EXPECT_EQ(both[0].rfind("INFO: [ValenceValidation] Explicit valence for atom # 1 C, 6", 0), 0u) << both[0];
  EXPECT_EQ(both[1].rfind("INFO: [ValenceValidation] Explicit valence for atom # 7 N, 5", 0), 0u) << both[1];
  EXPECT_TRUE(bad->getAtomWithIdx(1)->needsUpdatePropertyCache());  // checked on a copy
  EXPECT_TRUE(v.validate(*parse("CCO"), true).empty());
}

TEST(Validation, DefaultQuarnValidation) {
  const QuarnValidation v;
  struct Case {
    const char *smiles;
    bool all;
    Messages expected;
  };
  // The rows fix the order across checks: fragments, then charge, then isotopes. Fragment messages
  // do not follow atom order, as sodium comes before ethanol in "CCO.[Na+]". An isotope is named
  // once however many atoms carry it. "CCO" alone gives nothing, although it is reported as
  // ethanol beside another fragment.
  const Case cases[] = {
      {"CCO.[Na+]", true,
       {"INFO: [FragmentValidation] sodium is present", "INFO: [FragmentValidation] ethanol is present",
        "INFO: [NeutralValidation] Not an overall neutral system (+1)"}},
      {"[Cl-]", true, {"INFO: [NeutralValidation] Not an overall neutral system (-1)"}},
      // The "benzene" row is drawn saturated and covers cyclohexane too; the "hexane" chain
      // has one bond fewer than the ring and does not.
      {"C1CCCCC1.CCO", true,
       {"INFO: [FragmentValidation] benzene is present", "INFO: [FragmentValidation] cyclohexane is present",
        "INFO: [FragmentValidation] ethanol is present"}},
      // A ring and a chain of the same atoms differ in their bonds.
      {"C1CCOC1.CC(=O)O", true,
       {"INFO: [FragmentValidation] acetate/acetic acid is present",
        "INFO: [FragmentValidation] tetrahydrofurane is present"}},
      // The deuterium is a graph atom: heavy water is not the one-atom water pattern.
      {"[13CH3][13CH2][2H].[2H]O", true,
       {"INFO: [IsotopeValidation] Molecule contains isotope 13C",
        "INFO: [IsotopeValidation] Molecule contains isotope 2H"}},
      {"[13CH3]C(=O)[O-]", true,
       {"INFO: [NeutralValidation] Not an overall neutral system (-1)",
        "INFO: [IsotopeValidation] Molecule contains isotope 13C"}},
      {"[13CH3]C(=O)[O-]", false, {"INFO: [NeutralValidation] Not an overall neutral system (-1)"}},
      {"[10BH3].[2H]C", true,
       {"INFO: [IsotopeValidation] Molecule contains isotope 10B", "INFO: [IsotopeValidation] Molecule contains isotope 2H"}},
      {"CCO", true, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.smiles);
    auto mol = SmilesToMol(c.smiles, 0, true);
    // A null molecule has to end the test here, because the next line dereferences it.
    ASSERT_TRUE(mol);
    EXPECT_EQ(texts(v.validate(*mol, c.all)), c.expected);
  }
  RWMol empty;
  EXPECT_EQ(texts(v.validate(empty, true)), Messages{"ERROR: [NoAtomValidation] Molecule has no atoms"});
  // With no checks in the list even an empty molecule passes, so the no-atoms message above comes
  // from a member of the default list.
  EXPECT_TRUE(QuarnValidation(std::vector<std::shared_ptr<QuarnValidations>>{}).validate(empty, true).empty());
  // The copy must keep its dynamic type. The temporary owner lives until the end of the full
  // expression, so the raw pointer is still valid for the cast.
  EXPECT_NE(dynamic_cast<NeutralValidation *>(NeutralValidation().copy().get()), nullptr);
}

// The fragment check splits by atom indices: a molecule whose fragments do not sanitize
// still gets its messages.
TEST(Validation, FragmentsOfAMoleculeThatDoesNotSanitize) {
  auto mol = graph("C(C)(C)(C)(C)C.[Na+].O");
  // The first carbon has five bonds, yet no valence message is expected: the default list does not
  // report it.
  EXPECT_EQ(texts(QuarnValidation().validate(*mol, true)),
            (Messages{"INFO: [FragmentValidation] sodium is present", "INFO: [FragmentValidation] water/hydroxide is present",
                      "INFO: [NeutralValidation] Not an overall neutral system (+1)"}));
}

TEST(Validation, AtomLists) {
  auto cco = parse("CCO");
  const AllowedAtomsValidation carbon({std::make_shared<Atom>(6)});
  EXPECT_EQ(texts(carbon.validate(*cco, true)), Messages{"INFO: [AllowedAtomsValidation] Atom O is not in allowedAtoms list"});
  // An empty allowed list permits nothing, so both carbons of "CC" fail; an empty disallowed list,
  // further down, rejects nothing.
  const AllowedAtomsValidation none({});
  EXPECT_EQ(none.validate(*parse("CC"), true).size(), 2u);
  EXPECT_EQ(none.validate(*parse("CC"), false).size(), 1u);

  const DisallowedAtomsValidation chlorine({queryAtom("[Cl,Br]")});
  auto clccl = parse("ClCCCl");
  // Messages here are per atom and not merged: two chlorines give the same text twice. The text
  // names the atom found, Cl, not the [Cl,Br] query.
  EXPECT_EQ(texts(chlorine.validate(*clccl, true)),
            Messages(2, "INFO: [DisallowedAtomsValidation] Atom Cl is in disallowedAtoms list"));
  EXPECT_EQ(chlorine.validate(*clccl, false).size(), 1u);
  EXPECT_TRUE(DisallowedAtomsValidation({}).validate(*clccl, true).empty());
  RWMol empty;
  // The check works atom by atom, so a molecule without atoms passes even the list that permits
  // nothing.
  EXPECT_TRUE(none.validate(empty, true).empty());
}

TEST(Validation, ValidateSmiles) {
  EXPECT_EQ(texts(validateSmiles("[13CH4]")), Messages{"INFO: [IsotopeValidation] Molecule contains isotope 13C"});
  // Sodium, ethanol and the +1 charge make three, which shows that validateSmiles reports every
  // failure and does not stop at the first.
  EXPECT_EQ(validateSmiles("CCO.[Na+]").size(), 3u);
  EXPECT_EQ(test_support::thrownMessage<ValueErrorException>([] { validateSmiles("C1CC"); }),
            "SMILES Parse Error: syntax error for input: C1CC");
}

// Calls that throw on bad input hold everything they made in owners, so nothing leaks
// (the sanitizer build's leak checker runs over this test).
TEST(Validation, ThrowingCallsLeakNothing) {
  auto unsanitized = graph("C(C)(C)(C)(C)C.[Na+]");
  EXPECT_ANY_THROW(LargestFragmentChooser().choose(*unsanitized));
  // "C1CC" leaves its ring open and fails in the parser, while the five-bonded carbon below parses
  // and fails only afterwards, so the two inputs leave the call at different stages.
  EXPECT_THROW(enumerateTautomerSmiles("C1CC"), ValueErrorException);
  EXPECT_ANY_THROW(enumerateTautomerSmiles("C(C)(C)(C)(C)C"));
  EXPECT_THROW(validateSmiles("C1CC"), ValueErrorException);
  EXPECT_ANY_THROW(validateSmiles("C(C)(C)(C)(C)C"));
}
