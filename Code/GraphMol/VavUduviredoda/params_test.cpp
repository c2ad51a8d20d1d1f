/*
 * Checks where a CleanupParameters gets its values: built-in defaults, the TZBASE environment
 * variable, copies and moves, and JSON text laid over an existing object. The JSON tests pass an
 * object and a document to updateCleanupParamsFromJSON, then compare the fields with literal
 * values or, through expectSameFields, with an untouched object. Together they describe a partial
 * update: a missing key or an unconvertible value leaves its field alone, and table rows are added
 * to those already present. An unreadable document throws and changes nothing, while negative
 * limits and incomplete rows are skipped with a warning.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include <boost/property_tree/json_parser.hpp>

#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan::VavUduviredoda;

namespace {

using test_support::LogCapture;

// Uses EXPECT throughout, so one call reports every field that differs. A field added to
// CleanupParameters has to be added here too, or the copy, move and nothing-changed tests will
// pass without looking at it.
void expectSameFields(const CleanupParameters &a, const CleanupParameters &b) {
  // Compares the pointers, not the text they point to; two objects agree when both took the same
  // environment entry or copied it from one another.
  EXPECT_EQ(a.tzbaseEnv, b.tzbaseEnv);
  EXPECT_EQ(a.tzbase, b.tzbase);
  EXPECT_EQ(a.normalizations, b.normalizations);
  EXPECT_EQ(a.acidbaseFile, b.acidbaseFile);
  EXPECT_EQ(a.fragmentFile, b.fragmentFile);
  EXPECT_EQ(a.tautomerTransforms, b.tautomerTransforms);
  EXPECT_EQ(a.maxRestarts, b.maxRestarts);
  EXPECT_EQ(a.preferOrganic, b.preferOrganic);
  EXPECT_EQ(a.doCanonical, b.doCanonical);
  EXPECT_EQ(a.maxTautomers, b.maxTautomers);
  EXPECT_EQ(a.maxTransforms, b.maxTransforms);
  EXPECT_EQ(a.tautomerRemoveSp3Stereo, b.tautomerRemoveSp3Stereo);
  EXPECT_EQ(a.tautomerRemoveBondStereo, b.tautomerRemoveBondStereo);
  EXPECT_EQ(a.tautomerRemoveIsotopicHs, b.tautomerRemoveIsotopicHs);
  EXPECT_EQ(a.tautomerReassignStereo, b.tautomerReassignStereo);
  EXPECT_EQ(a.chooserUseAtomCount, b.chooserUseAtomCount);
  EXPECT_EQ(a.chooserCountHeavyAtomsOnly, b.chooserCountHeavyAtomsOnly);
  EXPECT_EQ(a.normalizationData, b.normalizationData);
  EXPECT_EQ(a.fragmentData, b.fragmentData);
  EXPECT_EQ(a.acidbaseData, b.acidbaseData);
  EXPECT_EQ(a.tautomerTransformData, b.tautomerTransformData);
}

}  // namespace

TEST(CleanupParameters, Defaults) {
  const CleanupParameters p;
  EXPECT_TRUE(p.normalizations.empty() && p.acidbaseFile.empty() && p.fragmentFile.empty() &&
              p.tautomerTransforms.empty());
  EXPECT_EQ(p.maxRestarts, 200);
  EXPECT_FALSE(p.preferOrganic);
  EXPECT_TRUE(p.doCanonical);
  EXPECT_EQ(p.maxTautomers, 1000);
  EXPECT_EQ(p.maxTransforms, 1000);
  EXPECT_TRUE(p.tautomerRemoveSp3Stereo && p.tautomerRemoveBondStereo &&
              p.tautomerRemoveIsotopicHs && p.tautomerReassignStereo);
  EXPECT_TRUE(p.chooserUseAtomCount);
  EXPECT_FALSE(p.chooserCountHeavyAtomsOnly);
  EXPECT_TRUE(p.normalizationData.empty() && p.fragmentData.empty() && p.acidbaseData.empty() &&
              p.tautomerTransformData.empty());
}

TEST(CleanupParameters, TzbaseComesFromTheEnvironmentAtConstruction) {
  // Saved before the variable is touched, so the last comparison holds whatever TZBASE was when
  // the process started.
  const std::string atLoad = defaultCleanupParameters.tzbase;
  ::unsetenv("TZBASE");
  {
    const CleanupParameters p;
    // An unset variable leaves the pointer null, but the string field becomes empty.
    EXPECT_EQ(p.tzbaseEnv, nullptr);
    EXPECT_EQ(p.tzbase, "");
  }
  ::setenv("TZBASE", "/opt/x", 1);
  const CleanupParameters p;
  // The object holds the very pointer getenv returns, not a copy of the text, so these checks have
  // to run before TZBASE is unset again.
  EXPECT_EQ(p.tzbaseEnv, std::getenv("TZBASE"));
  EXPECT_STREQ(p.tzbaseEnv, "/opt/x");
  EXPECT_EQ(p.tzbase, "/opt/x");
  EXPECT_EQ(defaultCleanupParameters.tzbase, atLoad);  // read once, at library load
  ::unsetenv("TZBASE");
}

TEST(CleanupParameters, CopyAndMove) {
  CleanupParameters src;
  src.tzbase = "base";
  src.normalizations = "n.txt";
  src.maxRestarts = -1;
  src.normalizationData = {{"a", "b"}};
  src.acidbaseData = {{"n", "a", "b"}};
  src.tautomerTransformData = {{"n", "s", "=", "+-"}};
  // Taken before the move below because it then serves as the reference: by that time src has lost
  // its strings and tables.
  const CleanupParameters copy(src);
  expectSameFields(copy, src);
  CleanupParameters assigned;
  assigned = src;
  expectSameFields(assigned, src);

  CleanupParameters moved(std::move(src));
  expectSameFields(moved, copy);
  EXPECT_TRUE(src.tzbase.empty() && src.normalizations.empty() &&
              src.normalizationData.empty() && src.acidbaseData.empty() &&
              src.tautomerTransformData.empty());
  EXPECT_EQ(src.maxRestarts, -1);  // scalars are copied
}

TEST(UpdateFromJSON, EmptyTextAndEmptyDocumentsChangeNothing) {
  const CleanupParameters ref;
  // Empty text is not valid JSON but is accepted as nothing to do. The array's elements have no
  // names, so they match no key, and an unknown key is ignored.
  for (const char *doc : {"", "{}", "[1, 2]", "{\"unknown\": 5}"}) {
    SCOPED_TRACE(doc);
    CleanupParameters p;
    updateCleanupParamsFromJSON(p, doc);
    expectSameFields(p, ref);
  }
}

TEST(UpdateFromJSON, BadJsonThrowsAndChangesNothing) {
  CleanupParameters p;
  // The document breaks off after a complete maxRestarts entry. That the field still keeps its
  // default shows that the whole text is parsed before any field is assigned.
  EXPECT_THROW(updateCleanupParamsFromJSON(p, "{\"maxRestarts\": 5, "),
               boost::property_tree::json_parser_error);
  expectSameFields(p, CleanupParameters());
}

// A document too long or too deep for the reader is refused before it is read, with the
// limit named; brackets inside strings are text, not nesting.
TEST(UpdateFromJSON, HugeAndDeepDocumentsAreRefusedUpFront) {
  // Returns the parser's message, or "accepted" when nothing is thrown. On a refusal it also
  // checks that the object was left at its defaults.
  auto messageOf = [](const std::string &doc) -> std::string {
    CleanupParameters p;
    try {
      updateCleanupParamsFromJSON(p, doc);
    } catch (const boost::property_tree::json_parser_error &e) {
      expectSameFields(p, CleanupParameters());
      return e.what();
    }
    return "accepted";
  };
  const std::string huge = "{\"tzbase\": \"" + std::string(100u << 20, 'x') + "\"}";
  EXPECT_NE(messageOf(huge).find("bytes long, more than the limit of 8388608"), std::string::npos);
  const std::string deep = "{\"a\":" + std::string(10000, '[') + std::string(10000, ']') + "}";
  EXPECT_NE(messageOf(deep).find("nested more than 64 levels deep"), std::string::npos);
  // These braces are never closed, yet the message is about depth and not syntax, so the depth
  // check comes before the parser.
  EXPECT_NE(messageOf(std::string(10000, '{')).find("nested more than 64"), std::string::npos);

  // The outer brace and 63 brackets make exactly 64 levels, the deepest nesting still accepted.
  EXPECT_EQ(messageOf("{\"a\":" + std::string(63, '[') + std::string(63, ']') + "}"), "accepted");
  CleanupParameters p;
  // Counted as nesting, the 1000 brackets would be far over the limit. The escaped quote must not
  // end the string either, or the brace after it would be taken for structure.
  updateCleanupParamsFromJSON(p, "{\"tzbase\": \"" + std::string(1000, '[') + "\\\"{\"}");
  EXPECT_EQ(p.tzbase, std::string(1000, '[') + "\"{");
}

TEST(UpdateFromJSON, ScalarConversions) {
  struct Case {
    const char *doc;
    int maxRestarts;
    bool doCanonical;
  };
  // Starting from maxRestarts 200 and doCanonical true.
  const Case cases[] = {
      {R"({"maxRestarts": 10})", 10, true},
      {R"({"maxRestarts": "10"})", 10, true},
      {R"({"maxRestarts": " 10 "})", 10, true},
      {R"({"maxRestarts": 10.5})", 200, true},
      {R"({"maxRestarts": 1e3})", 200, true},
      {R"({"maxRestarts": "many"})", 200, true},
      {R"({"maxRestarts": 99999999999})", 200, true},
      {R"({"maxRestarts": 7, "maxRestarts": 8})", 7, true},
      {R"({"doCanonical": false})", 200, false},
      {R"({"doCanonical": "false"})", 200, false},
      {R"({"doCanonical": 0})", 200, false},
      {R"({"doCanonical": "0"})", 200, false},
      {R"({"doCanonical": "no"})", 200, true},
      {R"({"doCanonical": 3})", 200, true},
      {R"({"doCanonical": {"a": 1}})", 200, true},
  };
  // Quoted and bare scalars convert alike, and the whole text has to fit the type: 10.5 and 1e3
  // are not read as integers, and 99999999999 exceeds the int range, so 200 stays. Of two equal
  // keys the first wins, giving 7. An object has no text of its own to convert, so doCanonical
  // stays true.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.doc);
    CleanupParameters p;
    updateCleanupParamsFromJSON(p, c.doc);
    EXPECT_EQ(p.maxRestarts, c.maxRestarts);
    EXPECT_EQ(p.doCanonical, c.doCanonical);
  }
}

TEST(UpdateFromJSON, EveryScalarKey) {
  CleanupParameters p;
  updateCleanupParamsFromJSON(p, R"({
    "tzbase": "/t", "normalizations": "n", "acidbaseFile": "a", "fragmentFile": "f",
    "tautomerTransforms": "t", "maxRestarts": 1, "preferOrganic": true, "doCanonical": false,
    "maxTautomers": 2, "maxTransforms": 3, "tautomerRemoveSp3Stereo": false,
    "tautomerRemoveBondStereo": false, "tautomerRemoveIsotopicHs": false,
    "tautomerReassignStereo": false, "chooserUseAtomCount": false,
    "chooserCountHeavyAtomsOnly": true, "tzbaseEnv": "x"})");
  EXPECT_EQ(p.tzbase, "/t");
  EXPECT_EQ(p.tzbaseEnv, CleanupParameters().tzbaseEnv);
  EXPECT_EQ(p.normalizations, "n");
  EXPECT_EQ(p.acidbaseFile, "a");
  EXPECT_EQ(p.fragmentFile, "f");
  EXPECT_EQ(p.tautomerTransforms, "t");
  EXPECT_EQ(p.maxRestarts, 1);
  EXPECT_TRUE(p.preferOrganic);
  EXPECT_FALSE(p.doCanonical);
  EXPECT_EQ(p.maxTautomers, 2);
  EXPECT_EQ(p.maxTransforms, 3);
  EXPECT_FALSE(p.tautomerRemoveSp3Stereo || p.tautomerRemoveBondStereo ||
               p.tautomerRemoveIsotopicHs || p.tautomerReassignStereo);
  // The document gives both chooser flags the opposite of their defaults, so a key that was read
  // would show here.
  EXPECT_TRUE(p.chooserUseAtomCount);          // no key
  EXPECT_FALSE(p.chooserCountHeavyAtomsOnly);  // no key
}

TEST(UpdateFromJSON, TextFieldsTakeTheLiteralText) {
  CleanupParameters p;
  updateCleanupParamsFromJSON(
      p, R"({"normalizations": null, "acidbaseFile": 50, "fragmentFile": true,
             "tautomerTransforms": [1, 2]})");
  // Scalars reach a text field as they are spelled in the document, so null becomes a four-letter
  // string. An array has children but no text of its own and reads as empty.
  EXPECT_EQ(p.normalizations, "null");
  EXPECT_EQ(p.acidbaseFile, "50");
  EXPECT_EQ(p.fragmentFile, "true");
  EXPECT_EQ(p.tautomerTransforms, "");
}

// A negative limit would turn into an effectively unlimited unsigned one.
TEST(UpdateFromJSON, NegativeLimitsAreRefusedWithAWarning) {
  for (const char *key : {"maxRestarts", "maxTautomers", "maxTransforms"}) {
    SCOPED_TRACE(key);
    // The quoted form is refused like the bare one, and -2147483648 still fits a 32-bit int, so it
    // is turned down for its sign and not for overflow.
    for (const char *value : {"-1", "\"-5\"", "-2147483648"}) {
      CleanupParameters p;
      const CleanupParameters ref;
      LogCapture warn(tzWarningLog);
      updateCleanupParamsFromJSON(p, std::string("{\"") + key + "\": " + value + "}");
      expectSameFields(p, ref);
      EXPECT_NE(warn.text().find(key), std::string::npos) << warn.text();
      EXPECT_NE(warn.text().find("negative"), std::string::npos) << warn.text();
    }
  }
  CleanupParameters p;
  // Zero is the lowest limit accepted.
  updateCleanupParamsFromJSON(p, R"({"maxTautomers": 0})");
  EXPECT_EQ(p.maxTautomers, 0);
}

TEST(UpdateFromJSON, TablesAppendRowsAndSkipIncompleteOnes) {
  CleanupParameters p;
  p.normalizationData = {{"old", "rule"}};
  LogCapture warn(tzWarningLog);
  const std::string doc = R"({
    "normalizationData": [{"name": "n1", "smarts": "s1"}, {"name": "n2"},
                          {"name": "n3", "smarts": "s3", "extra": "x"}],
    "fragmentData": [{"name": "f", "smarts": "[Na]"}],
    "acidbaseData": [{"name": "ab", "acid": "a", "base": "b"}, {"name": "ab2", "acid": "a"}],
    "tautomerTransformData": [{"name": "t", "smarts": "s"},
                              {"name": "t2", "smarts": "s2", "bonds": "=", "charges": "+-"},
                              {"name": "", "smarts": "s3"}]})";
  updateCleanupParamsFromJSON(p, doc);
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // The old row stays in front. n2 has no smarts and is dropped without stopping the rows after
  // it; the extra key of n3 is ignored.
  EXPECT_EQ(p.normalizationData, (Pairs{{"old", "rule"}, {"n1", "s1"}, {"n3", "s3"}}));
  EXPECT_EQ(p.fragmentData, (Pairs{{"f", "[Na]"}}));
  ASSERT_EQ(p.acidbaseData.size(), 1u);
  EXPECT_EQ(p.acidbaseData[0], std::make_tuple("ab", "a", "b"));
  ASSERT_EQ(p.tautomerTransformData.size(), 2u);
  // Bonds and charges may be missing and are then stored as empty strings, unlike name and smarts.
  EXPECT_EQ(p.tautomerTransformData[0], std::make_tuple("t", "s", "", ""));
  EXPECT_EQ(p.tautomerTransformData[1], std::make_tuple("t2", "s2", "=", "+-"));
  // One line for each dropped row: n2, ab2 and the tautomer row with an empty name. Comparing the
  // whole text also fixes the order in which the tables are read.
  EXPECT_EQ(warn.text(),
            " empty transformation name or SMARTS\n"
            " empty component in acidbaseData\n"
            " empty component in tautomerTransformData\n");

  // Rows are appended each time, never replaced.
  updateCleanupParamsFromJSON(p, R"({"fragmentData": [{"name": "f", "smarts": "[Na]"}]})");
  EXPECT_EQ(p.fragmentData, (Pairs{{"f", "[Na]"}, {"f", "[Na]"}}));
}

TEST(UpdateFromJSON, DocumentWithALimitAFlagAndARule) {
  CleanupParameters p;
  updateCleanupParamsFromJSON(
      p, R"({"maxRestarts": 50, "doCanonical": false, "normalizationData": [{"name": "Nitro to N+(O-)=O", "smarts": "[N,P,As,Sb;X3:1](=[O,S,Se,Te:2])=[O,S,Se,Te:3]>>[*+1:1]([*-1:2])=[*:3]"}]})");
  EXPECT_EQ(p.maxRestarts, 50);
  EXPECT_FALSE(p.doCanonical);
  // Has to be an ASSERT: the next line indexes the first row, which must exist.
  ASSERT_EQ(p.normalizationData.size(), 1u);
  EXPECT_EQ(p.normalizationData[0].first, "Nitro to N+(O-)=O");
}
