/*
 * Checks the tautomer rule tables, their loaders, the copying of rules and the byte form of
 * catalog entries. Rules reach a parameter record as tab-separated text, in-memory rows or JSON
 * settings; the checks hold these routes to the same shape errors and pin down where text and rows
 * treat spaces differently. Error messages are compared literally, some by their opening words
 * only, so rewording one breaks a check here. Copies are judged by comparing query pointers,
 * because equal names would not reveal that two rules share one molecule.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogEntry.h"
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogParams.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/types.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using namespace Vorlan::VavUduviredoda::test_support;

namespace {

const char *const sourcePath = "Code/GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogParams";

// Needs a rule that holds a query: the name is a property of the query molecule, so a default-made
// rule, whose queryMol is null, has none to read.
std::string nameOf(const TautomerTransform &t) {
  return t.queryMol->getProp<std::string>(common_properties::_Name);
}

// The default limit of -1 reads the text to its end, while 0 reads no rule.
std::vector<TautomerTransform> readText(const std::string &text, int nToRead = -1) {
  std::istringstream ss(text);
  return readTautomers(ss, nToRead);
}

std::vector<std::string> namesOf(const std::vector<TautomerTransform> &rules) {
  std::vector<std::string> names;
  for (const auto &r : rules) names.push_back(nameOf(r));
  return names;
}

struct Entry : TautomerCatalogEntry {
  std::string getDescription() const override { return d_descrip; }
};

using BT = Bond::BondType;

}  // namespace

TEST(TautomerCatalogParams, BuiltInTables) {
  const TautomerCatalogParams params("");
  ASSERT_EQ(params.getTransforms().size(), 37u);
  std::vector<std::string> expected;
  // Order is compared as well as content, because the fixed positions 10, 33 and 36 used below
  // would shift if a row were inserted before them.
  for (const auto &row : defaults::defaultTautomerTransforms) expected.push_back(std::get<0>(row));
  EXPECT_EQ(namesOf(params.getTransforms()), expected);
  const TautomerTransform last = params.getTransform(36);
  EXPECT_EQ(nameOf(last), "phosphonic acid r");
  EXPECT_EQ(last.bondTypes, (std::vector<BT>{Bond::SINGLE}));
  const TautomerTransform isocyanide = params.getTransform(33);
  EXPECT_EQ(nameOf(isocyanide), "isocyanide f");
  EXPECT_EQ(isocyanide.bondTypes, (std::vector<BT>{Bond::TRIPLE}));
  EXPECT_EQ(isocyanide.charges, (std::vector<int>{-1, 1}));
  // The trailing space belongs to the name: table rows keep their spaces, unlike names read from
  // text.
  EXPECT_EQ(nameOf(params.getTransform(10)), "1,3 aromatic heteroatom H shift ");
  EXPECT_EQ(params.Serialize(), "37\n");
  EXPECT_EQ(params.getTypeStr(), "");
  // With 37 rules the valid positions are 0 to 36, so 37 is the first one refused. The reported
  // expression carries the values compared, not the variable names.
  expectInvariant([&] { params.getTransform(37); }, "Range Error", "fid", "37 < 37", sourcePath,
                  55);

  const TautomerCatalogParams v1(defaults::defaultTautomerTransformsv1);
  ASSERT_EQ(v1.getTransforms().size(), 36u);
  for (const auto &t : v1.getTransforms()) EXPECT_NE(nameOf(t), "special imine r2");
}

TEST(TautomerCatalogParams, DefaultRecordAndCopies) {
  TautomerCatalogParams empty;
  EXPECT_TRUE(empty.getTransforms().empty());
  EXPECT_EQ(empty.getTypeStr(), "Tautomer Catalog Parameters");
  std::istringstream ss;
  // Neither reader restores a record, and Serialize writes just the rule count, so a parameter
  // record cannot make a round trip through its serialized form.
  expectInvariant([&] { empty.initFromStream(ss); }, "Incomplete Code",
                  "This routine is still under development", "not implemented", sourcePath, 70);
  expectInvariant([&] { empty.initFromString(""); }, "Incomplete Code",
                  "This routine is still under development", "not implemented", sourcePath, 74);

  const TautomerCatalogParams builtIn("");
  TautomerCatalogParams copy(builtIn);
  // Different addresses show that the copy made its own query molecule, so the two records do not
  // depend on each other's lifetime.
  EXPECT_NE(copy.getTransforms()[0].queryMol.get(), builtIn.getTransforms()[0].queryMol.get());
  empty = builtIn;
  EXPECT_NE(empty.getTransforms()[0].queryMol.get(), builtIn.getTransforms()[0].queryMol.get());
  EXPECT_EQ(namesOf(empty.getTransforms()), namesOf(builtIn.getTransforms()));

  TautomerCatalog cat(&builtIn);
  EXPECT_EQ(cat.getCatalogParams()->getTransforms().size(), 37u);
}

TEST(TautomerCodes, BondAndChargeCodes) {
  EXPECT_EQ(stringToBondType("#:"), (std::vector<BT>{Bond::TRIPLE, Bond::AROMATIC}));
  // An unknown bond symbol is skipped without an error: "=x-" gives two codes, not three. The
  // charge parser is strict instead and throws on a symbol it does not know, a space included.
  EXPECT_EQ(stringToBondType("=x-"), (std::vector<BT>{Bond::DOUBLE, Bond::SINGLE}));
  EXPECT_TRUE(stringToBondType("").empty());
  EXPECT_EQ(stringToCharge("+-0"), (std::vector<int>{1, -1, 0}));
  EXPECT_EQ(thrownMessage<ValueErrorException>([] { stringToCharge("+ -"); }),
            "Charge symbol not recognised.");
}

TEST(TautomerLoaders, TextFormat) {
  // The capture must exist before the text is read, or the warning about the malformed line would
  // be missed.
  LogCapture warn(tzWarningLog);
  // The lines cover the reader's cases in turn: a comment starting in the first column, a blank
  // line, an indented "//" that is data with too few fields, a plain rule, a rule with doubled and
  // trailing tabs and stray spaces, and a rule with a name and SMARTS only.
  const std::string text =
      "// tautomer rules\n"
      "\n"
      "  // not a comment: one field\n"
      "name\t[C]=[O]\t=\t+-\n"
      "1,5 aromatic heteroatom H shift r\t\t[C] =[O]\t= x\t+ -\t\n"
      "keto\t[CX4!H0]-[C]=[O]\n";
  const auto rules = readText(text);
  EXPECT_EQ(warn.text(), "Invalid line:   // not a comment: one field\n");
  EXPECT_EQ(namesOf(rules),
            (std::vector<std::string>{"name", "1,5aromaticheteroatomHshiftr", "keto"}));
  EXPECT_EQ(rules[0].bondTypes, (std::vector<BT>{Bond::DOUBLE}));
  EXPECT_EQ(rules[0].charges, (std::vector<int>{1, -1}));
  EXPECT_EQ(rules[1].bondTypes, (std::vector<BT>{Bond::DOUBLE}));
  // The charge field "+ -" would throw if it reached the parser unchanged, so this result shows
  // that the text loader removes spaces first. Doubled tabs also count as one separator, or the
  // SMARTS field would be empty.
  EXPECT_EQ(rules[1].charges, (std::vector<int>{1, -1}));
  EXPECT_TRUE(rules[2].bondTypes.empty() && rules[2].charges.empty());

  EXPECT_TRUE(readText(text, 0).empty());
  // The limit counts accepted rules, not lines: the comment, the blank line and the malformed line
  // come first, yet two rules are still returned.
  EXPECT_EQ(namesOf(readText(text, 2)),
            (std::vector<std::string>{"name", "1,5aromaticheteroatomHshiftr"}));
  EXPECT_TRUE(readText("").empty());

  // The vector loader edits nothing, so the space reaches the charge parser.
  EXPECT_EQ(thrownMessage<ValueErrorException>([] {
              readTautomers(std::vector<TautomerRow>{{"n", "[C]=[O]", "=", "+ -"}});
            }),
            "Charge symbol not recognised.");
  EXPECT_EQ(nameOf(readTautomers(std::vector<TautomerRow>{{"a b", "[C]=[O]", "", ""}})[0]), "a b");
}

TEST(TautomerLoaders, OneBadRuleFailsTheLoad) {
  // The third of four rules has an unclosed bracket. The two good rules before it are not
  // returned, because the exception ends the whole load.
  EXPECT_EQ(thrownMessage<ValueErrorException>(
                [] { readText("a\t[C]=[O]\nb\t[C]=[O]\nc\t[C]=[O\nd\t[C]=[O]\n"); }),
            "cannot parse tautomer SMARTS: [C]=[O");
  EXPECT_EQ(thrownMessage<ValueErrorException>([] { readText("a\t[C]=[O]\t=\t+x\n"); }),
            "Charge symbol not recognised.");
  std::istringstream bad;
  // The stream is broken before any reading, which must raise an error rather than pass for a
  // source with no rules.
  bad.setstate(std::ios::badbit);
  EXPECT_EQ(thrownMessage<BadFileException>([&] { readTautomers(bad, -1); }),
            "Bad stream contents.");
}

// A rule whose lists are shorter than its query, or whose query has no donor and
// acceptor pair, is refused when it is built, whatever the source.
TEST(TautomerLoaders, RuleShapeIsCheckedAtLoad) {
  // Each message is the expected start of the error text. The three-atom query has two bonds, so
  // "=" is one bond code short; the last row supplies both bond codes so that the check gets as
  // far as its two charges for three atoms.
  const struct {
    TautomerRow row;
    const char *message;
  } cases[] = {
      {{"oneAtom", "[C!H0]", "", ""}, "tautomer rule \"oneAtom\": the query has 1 atom(s)"},
      {{"shortBonds", "[C!H0]-[C]=[O]", "=", ""},
       "tautomer rule \"shortBonds\": 1 bond code(s) for 2 query bonds"},
      {{"shortCharges", "[C!H0]-[C]=[O]", "-=", "+-"},
       "tautomer rule \"shortCharges\": 2 charge code(s) for 3 query atoms"},
  };
  for (const auto &c : cases) {
    const std::string &name = std::get<0>(c.row);
    SCOPED_TRACE(name);
    // The parameter is generic because each lambda passed in has its own type. Only the start of
    // the message is compared, so the text after it may vary.
    auto check = [&](auto load) {
      const std::string msg = thrownMessage<ValueErrorException>(load);
      EXPECT_EQ(msg.rfind(c.message, 0), 0u) << msg;
    };
    check([&] { readTautomers(std::vector<TautomerRow>{c.row}); });
    // The row is joined with tabs to take the text route. Its name holds no spaces, so the loader
    // leaves it unchanged and the same expected message applies.
    check([&] {
      readText(std::get<0>(c.row) + "\t" + std::get<1>(c.row) + "\t" + std::get<2>(c.row) +
               "\t" + std::get<3>(c.row) + "\n");
    });
    // JSON rows are stored as they are; the record built from them refuses the rule.
    CleanupParameters p;
    // The values are pasted into the JSON without escaping, which works because no row contains a
    // quote or a backslash. A new row with either would need escaping here.
    updateCleanupParamsFromJSON(p, "{\"tautomerTransformData\": [{\"name\": \"" + name +
                                       "\", \"smarts\": \"" + std::get<1>(c.row) +
                                       "\", \"bonds\": \"" + std::get<2>(c.row) +
                                       "\", \"charges\": \"" + std::get<3>(c.row) + "\"}]}");
    ASSERT_EQ(p.tautomerTransformData.size(), 1u);
    check([&] { TautomerCatalogParams params(p.tautomerTransformData); });
  }
  // Longer lists, and exact ones, are fine.
  EXPECT_EQ(readTautomers(std::vector<TautomerRow>{{"ok", "[C!H0]-[C]=[O]", "=-=", "0+-0"}}).size(),
            1u);
}

TEST(TautomerTransform, CopiesOwnTheirQuery) {
  const TautomerCatalogParams params("");
  // This rule has both bond and charge codes, so a copy that dropped either list would show. The
  // reference points into params, which must stay alive while it is used.
  const TautomerTransform &src = params.getTransforms()[33];
  TautomerTransform copy(src);
  EXPECT_NE(copy.queryMol.get(), src.queryMol.get());
  EXPECT_EQ(nameOf(copy), nameOf(src));
  EXPECT_EQ(copy.charges, src.charges);
  TautomerTransform none;
  // Assigning a rule without a query has to clear the target's query and lists, not keep the old
  // ones or follow the null pointer.
  copy = none;
  EXPECT_EQ(copy.queryMol, nullptr);
  EXPECT_TRUE(copy.bondTypes.empty());
  copy = copy;
  EXPECT_EQ(copy.queryMol, nullptr);
  // Assignment gives the target its own query and lists; a self-assignment keeps them.
  copy = src;
  EXPECT_NE(copy.queryMol.get(), src.queryMol.get());
  EXPECT_EQ(nameOf(copy), nameOf(src));
  EXPECT_EQ(copy.bondTypes, src.bondTypes);
  const ROMol *held = copy.queryMol.get();
  const TautomerTransform &self = copy;
  // Here the rule does hold a query. An assignment that released the target's molecule before
  // copying the source would destroy the very object it reads, so the address must stay the same.
  copy = self;
  EXPECT_EQ(copy.queryMol.get(), held);
  EXPECT_EQ(copy.charges, src.charges);
}

TEST(TautomerCatalogEntry, StreamForm) {
  Entry e;
  e.setBitId(3);
  // The explicit length keeps the embedded zero byte; without it the string would end after "ab".
  e.setDescription(std::string("ab\0cd", 5));
  e.setTransform(std::make_unique<TautomerTransform>(TautomerCatalogParams("").getTransform(0)));
  const std::string bytes = e.Serialize();
  // The 13 bytes are the id 3 in four bytes, the length 5 in four bytes, both low byte first, and
  // the five description bytes. The rule is not written.
  EXPECT_EQ(bytes, std::string("\x03\0\0\0\x05\0\0\0ab\0cd", 13));

  Entry back;
  back.initFromString(bytes);
  EXPECT_EQ(back.getBitId(), 3);
  EXPECT_EQ(back.getDescription(), "ab");  // up to the first zero byte
  ASSERT_NE(back.getTransform(), nullptr);
  EXPECT_EQ(back.getTransform()->queryMol, nullptr);

  // A damaged stream leaves everything as it was, the rule included.
  const TautomerTransform *before = e.getTransform();
  // Ten bytes hold the full eight-byte header but only two of the five description bytes, so the
  // failure comes after the id and length could already be read.
  EXPECT_THROW(e.initFromString(bytes.substr(0, 10)), std::runtime_error);
  EXPECT_EQ(e.getTransform(), before);
  EXPECT_EQ(e.getBitId(), 3);

  const Entry copy(e);
  // Both levels are compared: the copy needs its own rule object and, inside it, its own query
  // molecule.
  EXPECT_NE(copy.getTransform(), e.getTransform());
  EXPECT_NE(copy.getTransform()->queryMol.get(), e.getTransform()->queryMol.get());
  EXPECT_EQ(copy.getOrder(), 0u);
}
