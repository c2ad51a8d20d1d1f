/*
 * Checks the fragment patterns from loading to cataloguing: the built-in table, the copy rules of
 * the parameter record, the text and pair loaders, and the stream form of an entry. Small helpers
 * feed a text to the stream loader and read the names back, so a test can compare whole lists at
 * once. Exact messages and the reported source location are part of the expectations, so rewording
 * an error breaks tests here.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogEntry.h"
#include "GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogParams.h"
#include "GraphMol/VavUduviredoda/FragmentCatalog/internal/FragmentDefaults.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/types.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using namespace Vorlan::VavUduviredoda::test_support;

namespace {

const char *const sourcePath = "Code/GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogParams";

std::string prop(const ROMol &mol, const std::string &key) { return mol.getProp<std::string>(key); }

std::vector<std::shared_ptr<ROMol>> readText(const std::string &text, int nToRead = -1) {
  std::istringstream ss(text);
  return readFuncGroups(ss, nToRead);
}

std::vector<std::string> namesOf(const std::vector<std::shared_ptr<ROMol>> &mols) {
  std::vector<std::string> names;
  for (const auto &m : mols) names.push_back(prop(*m, common_properties::_Name));
  return names;
}

// The base leaves getDescription to its subclasses, so a minimal one is needed to create entries;
// it returns the stored text, which lets the tests see what a stream read restored.
struct Entry : FragmentCatalogEntry {
  std::string getDescription() const override { return d_descrip; }
};

}  // namespace

TEST(FragmentCatalogParams, BuiltInTable) {
  const FragmentCatalogParams params("");
  ASSERT_EQ(params.getNumFuncGroups(), 61u);
  for (unsigned int i = 0; i < 61; ++i) {
    SCOPED_TRACE(i);
    // Comparing index by index also shows that loading keeps the order of the table.
    EXPECT_EQ(prop(*params.getFuncGroup(i), common_properties::_Name),
              defaults::defaultFragments[i].first);
    EXPECT_EQ(prop(*params.getFuncGroup(i), common_properties::_fragSMARTS),
              defaults::defaultFragments[i].second);
  }
  EXPECT_EQ(prop(*params.getFuncGroup(0), common_properties::_Name), "hydrogen");
  EXPECT_EQ(prop(*params.getFuncGroup(0), common_properties::_fragSMARTS), "[H]");
  EXPECT_EQ(prop(*params.getFuncGroup(60), common_properties::_Name), "xylene");
  EXPECT_EQ(params.Serialize(), "61\n");
  // Only the default constructor sets a type text; the one taking a file name leaves it empty.
  EXPECT_EQ(params.getTypeStr(), "");
  // Indices 0 to 60 are valid, so 61 is the first one that must raise.
  expectInvariant([&] { params.getFuncGroup(61); }, "Range Error", "fid", "61 < 61", sourcePath,
                  60);
}

TEST(FragmentCatalogParams, DefaultRecordAndCopies) {
  FragmentCatalogParams empty;
  EXPECT_EQ(empty.getNumFuncGroups(), 0u);
  EXPECT_EQ(empty.getTypeStr(), "Fragment Catalog Parameters");
  std::istringstream ss;
  expectInvariant([&] { empty.initFromStream(ss); }, "Incomplete Code",
                  "This routine is still under development", "not implemented", sourcePath, 84);
  expectInvariant([&] { empty.initFromString(""); }, "Incomplete Code",
                  "This routine is still under development", "not implemented", sourcePath, 88);

  const FragmentCatalogParams builtIn("");
  const FragmentCatalogParams copy(builtIn);
  EXPECT_NE(copy.getFuncGroup(5), builtIn.getFuncGroup(5));  // its own molecules
  EXPECT_EQ(prop(*copy.getFuncGroup(5), common_properties::_Name), "lithium");
  empty = builtIn;
  EXPECT_EQ(empty.getFuncGroup(5), builtIn.getFuncGroup(5));  // shared molecules
}

TEST(FragmentLoaders, TextFormat) {
  const std::string text =
      "// salts\n"
      "   // indented comment, trimmed first\n"
      "\n"
      "methyl amine\t[#6]-[#7]\n"
      "acetone\t\t[#6]-[#6] (-[#6])=[#8]\tignored third field\n"
      "  sodium\t[Na]  \n";
  const auto mols = readText(text);
  EXPECT_EQ(namesOf(mols), (std::vector<std::string>{"methyl amine", "acetone", "sodium"}));
  // The space inside the SMARTS is gone, and the doubled tab before it made no empty field.
  EXPECT_EQ(prop(*mols[1], common_properties::_fragSMARTS), "[#6]-[#6](-[#6])=[#8]");
  // Three skipped lines precede the first pattern, so getting two names shows that they do not use
  // up the limit of 2.
  EXPECT_EQ(namesOf(readText(text, 2)), (std::vector<std::string>{"methyl amine", "acetone"}));
  EXPECT_TRUE(readText("").empty());

  // The valid sodium row does not help: the throw leaves the caller without a list.
  EXPECT_EQ(thrownMessage<ValueErrorException>([] { readText("sodium\t[Na]\nsulfate\n"); }),
            "no SMARTS found in input: sulfate");
  EXPECT_EQ(thrownMessage<ValueErrorException>([] { readText("bad\t[Na\n"); }),
            "Failed parsing fragment SMARTS: [Na");
}

TEST(FragmentLoaders, VectorLoaderUsesTheTextsAsGiven) {
  const std::vector<std::pair<std::string, std::string>> data{{" acetone ", "[#6]-[#6](-[#6])=[#8]"},
                                                              {"x", "[#6] -[#6]"}};
  try {
    const auto mols = readFuncGroups(data);
    EXPECT_EQ(prop(*mols[0], common_properties::_Name), " acetone ");
    EXPECT_EQ(prop(*mols[1], common_properties::_fragSMARTS), "[#6] -[#6]");
  } catch (const ValueErrorException &e) {
    // Whether the parser takes the space is its own business; the space must reach it.
    EXPECT_STREQ(e.what(), "Failed parsing fragment SMARTS: [#6] -[#6]");
  }
}

TEST(FragmentCatalogEntry, OrderAndStreamForm) {
  const FragmentCatalogParams params("");
  FragmentCatalog cat(&params);
  auto *e = new Entry;
  e->setMol(SmilesToMol("CC(C)=O"));  // the pickle holds plain molecules
  e->setDescription("acetone");
  // Acetone has two C-C bonds and one C=O bond between its heavy atoms, hence order 3.
  EXPECT_EQ(e->getOrder(), 3u);
  EXPECT_EQ(cat.addEntry(e), 0u);
  EXPECT_EQ(cat.getEntriesOfOrder(3), (std::vector<unsigned int>{0}));
  EXPECT_EQ(cat.getEntry(0)->getBitId(), 0);

  const std::string bytes = e->Serialize();
  Entry back;
  back.initFromString(bytes);
  ASSERT_NE(back.getMol(), nullptr);
  EXPECT_EQ(back.getMol()->getNumAtoms(), 4u);
  EXPECT_EQ(back.getBitId(), 0);
  EXPECT_EQ(back.getDescription(), "acetone");

  // A damaged stream leaves the entry as it was, molecule included.
  const ROMol *before = back.getMol();
  // A cut at 3 breaks the pickle itself. The description has 7 characters, so dropping 8 bytes
  // removes it and the last byte of its length, while dropping 1 loses only the final letter.
  for (std::size_t cut : {std::size_t{3}, bytes.size() - 8, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_ANY_THROW(back.initFromString(bytes.substr(0, cut)));
    EXPECT_EQ(back.getMol(), before);
    EXPECT_EQ(back.getDescription(), "acetone");
  }

  const Entry copy(back);
  EXPECT_NE(copy.getMol(), back.getMol());
  // Equal bytes show that the copy carries the same molecule, bit id and description, although its
  // molecule is a separate object.
  EXPECT_EQ(copy.Serialize(), bytes);
}
