/*
 * Tests the transform table, its text loaders, the parameter record and the stream form of an
 * entry. The loader tests feed short texts through readText and compare rule names in order, while
 * the record and entry tests compare reaction pointers to tell a deep copy from a shared one.
 * Expected errors are checked by message, and for invariants also by source path and line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogEntry.h"
#include "GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogParams.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/types.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using namespace Vorlan::VavUduviredoda::test_support;

namespace {

// Has to match the path that the parameter record passes when it raises an invariant.
const char *const sourcePath = "Code/GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogParams";

std::string nameOf(const ChemicalReaction &r) {
  return r.getProp<std::string>(common_properties::_Name);
}

using Rules = std::vector<std::shared_ptr<ChemicalReaction>>;

Rules readText(const std::string &text, int nToRead = -1) {
  std::istringstream ss(text);
  return readTransformations(ss, nToRead);
}

std::vector<std::string> namesOf(const Rules &rules) {
  std::vector<std::string> names;
  for (const auto &r : rules) names.push_back(nameOf(*r));
  return names;
}

// Supplies the description query that the base class leaves open, so that an entry can be created
// here.
struct Entry : TransformCatalogEntry {
  std::string getDescription() const override { return d_descrip; }
};

}  // namespace

TEST(TransformCatalogParams, BuiltInTable) {
  const TransformCatalogParams params("");
  ASSERT_EQ(params.getNumTransformations(), 22u);
  std::vector<std::string> expected;
  for (const auto &row : defaults::defaultNormalizations) expected.push_back(row.first);
  // Several built-in rules share a name, so the whole ordered list is compared rather than single
  // lookups.
  EXPECT_EQ(namesOf(params.getTransformations()), expected);
  EXPECT_EQ(nameOf(*params.getTransformation(0)), "Nitro to N+(O-)=O");
  EXPECT_EQ(nameOf(*params.getTransformation(21)), "Charge recombination");
  for (const auto &r : params.getTransformations()) {
    EXPECT_EQ(r->getNumReactantTemplates(), 1u);
    EXPECT_EQ(r->getNumProductTemplates(), 1u);
    EXPECT_LE(r->getProducts()[0]->getNumAtoms(), r->getReactants()[0]->getNumAtoms());
  }
  EXPECT_EQ(params.Serialize(), "22\n");
  // The file-name constructor sets no type text, unlike the default constructor.
  EXPECT_EQ(params.getTypeStr(), "");
  // Valid indices run from 0 to 21, so 22 is the first one refused.
  expectInvariant([&] { params.getTransformation(22); }, "Range Error", "fid", "22 < 22",
                  sourcePath, 63);
}

TEST(TransformCatalogParams, CatalogBinaryForm) {
  const TransformCatalogParams params("");
  const TransformCatalog cat(&params);
  EXPECT_EQ(cat.getNumEntries(), 0u);
  // The explicit length 24 is needed because the literal contains zero bytes, at which a plain C
  // string would end. The record's own text, the count and a newline, follows those bytes.
  EXPECT_EQ(cat.Serialize(),
            std::string("\xEF\xBE\xAD\xDE\x01\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 24) + "22\n");
}

TEST(TransformCatalogParams, DefaultRecordCopiesAndPreparation) {
  TransformCatalogParams empty;
  EXPECT_EQ(empty.getTypeStr(), "Transform Catalog Parameters");
  EXPECT_EQ(empty.Serialize(), "0\n");
  std::istringstream ss;
  expectInvariant([&] { empty.initFromStream(ss); }, "Incomplete Code",
                  "This routine is still under development", "not implemented", sourcePath, 88);
  expectInvariant([&] { empty.initFromString(""); }, "Incomplete Code",
                  "This routine is still under development", "not implemented", sourcePath, 92);

  const TransformCatalogParams builtIn("");
  const TransformCatalogParams copy(builtIn);
  for (unsigned int i = 0; i < 22; ++i) {
    // Different addresses with equal names show that the copy constructor cloned each reaction.
    EXPECT_NE(copy.getTransformation(i), builtIn.getTransformation(i));
    EXPECT_EQ(nameOf(*copy.getTransformation(i)), nameOf(*builtIn.getTransformation(i)));
  }
  // Assignment copies the shared pointers, so both records now point to the same reactions.
  empty = builtIn;
  EXPECT_EQ(empty.getTransformation(3), builtIn.getTransformation(3));

  // Preparing the copy must not reach the source, which holds only while the two share no
  // reaction.
  copy.initializeTransforms();
  for (const auto &r : copy.getTransformations()) EXPECT_TRUE(r->isInitialized());
  EXPECT_FALSE(builtIn.getTransformation(0)->isInitialized());  // the source is untouched
}

TEST(TransformLoaders, TextFormat) {
  const std::string nitro = "[N,P,As,Sb;X3:1](=[O,S,Se,Te:2])=[O,S,Se,Te:3]>>[*+1:1]([*-1:2])=[*:3]";
  EXPECT_TRUE(readText("").empty());
  EXPECT_TRUE(readText("// one\n\n//two\n").empty());

  // One text covers a comment, spaces inside names, a run of tabs, an ignored third field and a
  // zero byte inside a line. The zero byte is added as its own std::string, because inside a
  // literal it would cut the text short.
  const std::string text = "// transforms\n"
                           "Nitro to N+(O-)=O\t" + nitro + "\n"
                           "a b\t\tC C>>C.C\tignored\n"
                           "cut\tC>>C" + std::string(1, '\0') + "garbage\n"
                           "last\t[C:1]=[O:2]>>[C:1][O:2]\n";
  const Rules rules = readText(text);
  EXPECT_EQ(namesOf(rules), (std::vector<std::string>{"NitrotoN+(O-)=O", "ab", "cut", "last"}));
  EXPECT_EQ(rules[1]->getNumProductTemplates(), 2u);  // "C C>>C.C" lost its space
  // The limit of 2 still yields two rules although the first line is a comment, since skipped
  // lines are not counted.
  EXPECT_EQ(namesOf(readText(text, 2)), (std::vector<std::string>{"NitrotoN+(O-)=O", "ab"}));

  // Not a comment: the line is not trimmed, so it is a rule without SMARTS.
  EXPECT_ANY_THROW(readText(" //x\n"));
  EXPECT_EQ(thrownMessage<ValueErrorException>([] { readText("bad\tC(>>C\n"); }),
            "Failed parsing reaction SMARTS: C(>>C");

  // The vector loader keeps the name as given.
  const Rules kept = readTransformations({{"Nitro to N+(O-)=O", nitro}});
  EXPECT_EQ(nameOf(*kept[0]), "Nitro to N+(O-)=O");
  std::istringstream bad;
  // The stream is broken before any read, so the error must come from the stream check and not
  // from a rule.
  bad.setstate(std::ios::badbit);
  EXPECT_EQ(thrownMessage<BadFileException>([&] { readTransformations(bad, -1); }),
            "Bad stream contents.");
}

TEST(TransformCatalogEntry, StreamForm) {
  Entry e;
  EXPECT_EQ(e.getBitId(), -1);
  EXPECT_EQ(e.getOrder(), 0u);
  // Templates of plain molecules: the entry's form does not depend on the query kind.
  auto rxn = std::make_unique<ChemicalReaction>();
  // release() gives up the parser's ownership, and the shared pointer takes it over.
  rxn->addReactantTemplate(ROMOL_SPTR(SmilesToMol("CC=O").release()));
  rxn->addProductTemplate(ROMOL_SPTR(SmilesToMol("CCO").release()));
  e.setTransform(std::move(rxn));
  e.setBitId(4);
  e.setDescription("pyridine oxide");
  const std::string bytes = e.Serialize();

  Entry back;
  back.initFromString(bytes);
  ASSERT_NE(back.getTransform(), nullptr);
  EXPECT_EQ(back.getTransform()->getNumReactantTemplates(), 1u);
  EXPECT_EQ(back.getBitId(), 4);
  EXPECT_EQ(back.getDescription(), "pyridine oxide");

  const ChemicalReaction *before = back.getTransform();
  // The cuts keep just the first two bytes, then drop 16 bytes, then one. The description has 14
  // characters, so dropping 16 also removes two bytes in front of it, and dropping one loses only
  // its last character.
  for (std::size_t cut : {std::size_t{2}, bytes.size() - 16, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_ANY_THROW(back.initFromString(bytes.substr(0, cut)));
    // The same address after a failed read shows that the old reaction was neither replaced nor
    // rebuilt.
    EXPECT_EQ(back.getTransform(), before);
    EXPECT_EQ(back.getBitId(), 4);
  }
  const Entry copy(back);
  EXPECT_NE(copy.getTransform(), back.getTransform());
  EXPECT_EQ(copy.getDescription(), "pyridine oxide");
}
