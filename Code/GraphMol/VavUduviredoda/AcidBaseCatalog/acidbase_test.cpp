/*
 * Checks the acid-base pair loaders, the parameter object built on them and the stream form of a
 * catalog entry. Rules reach the loaders as the built-in table, as text in a string stream or as
 * rows, and the results are compared mostly by the names stored on the molecules. Failures are
 * checked by exception type and message text.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogEntry.h"
#include "GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogParams.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/types.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using namespace Vorlan::VavUduviredoda::test_support;

namespace {

const char *const sourcePath = "Code/GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogParams";

std::string nameOf(const ROMol &mol) { return mol.getProp<std::string>(common_properties::_Name); }

std::vector<std::string> namesOf(const std::vector<AcidBasePair> &pairs) {
  std::vector<std::string> names;
  for (const auto &[acid, base] : pairs) {
    // Tests that list names also check here that both molecules of a pair carry the same one; only
    // the acid's name is returned.
    EXPECT_EQ(nameOf(*acid), nameOf(*base));
    names.push_back(nameOf(*acid));
  }
  return names;
}

std::vector<AcidBasePair> readText(const std::string &text, int nToRead = -1) {
  std::istringstream ss(text);
  return readPairs(ss, nToRead);
}

// The entry class leaves its description query to the classes derived from it.
struct Entry : AcidBaseCatalogEntry {
  std::string getDescription() const override { return d_descrip; }
};

}  // namespace

TEST(AcidBaseCatalogParams, BuiltInTable) {
  const AcidBaseCatalogParams params("");
  // A fatal check, since getPair(17) and getPair(32) below would throw on a shorter table.
  ASSERT_EQ(params.getNumPairs(), 33u);
  std::vector<std::string> expected;
  for (const auto &row : defaults::defaultAcidBasePairs) expected.push_back(std::get<0>(row));
  EXPECT_EQ(namesOf(params.getPairs()), expected);
  EXPECT_EQ(expected.front(), "-OSO3H");
  EXPECT_EQ(nameOf(*params.getPair(17).first), "SH (aliphatic)");
  EXPECT_EQ(nameOf(*params.getPair(32).second), "sp3-carbon hydrogen");
  EXPECT_EQ(params.getPair(32).second->getNumAtoms(), 1u);
  EXPECT_EQ(params.Serialize(), "33\n");
  EXPECT_EQ(params.getTypeStr(), "");
  // The last valid index is 32; 33 is the first that fails fid < getNumPairs().
  expectInvariant([&] { params.getPair(33); }, "Range Error", "fid", "33 < 33", sourcePath, 56);
}

TEST(AcidBaseCatalogParams, DefaultRecordAndCopies) {
  AcidBaseCatalogParams empty;
  EXPECT_EQ(empty.getNumPairs(), 0u);
  EXPECT_EQ(empty.getTypeStr(), "AcidBase Catalog Parameters");
  EXPECT_EQ(empty.Serialize(), "0\n");
  expectInvariant([&] { empty.initFromString("x"); }, "Incomplete Code",
                  "This routine is still under development", "not implemented", sourcePath, 85);
  std::istringstream ss("x");
  expectInvariant([&] { empty.initFromStream(ss); }, "Incomplete Code",
                  "This routine is still under development", "not implemented", sourcePath, 81);

  const AcidBaseCatalogParams builtIn("");
  const AcidBaseCatalogParams copy(builtIn);
  EXPECT_EQ(copy.getPair(0).first.get(), builtIn.getPair(0).first.get());  // shared molecules
  // Assignment replaces the type text along with the pairs: the default object's text gives way to
  // the empty one of a loaded table.
  empty = builtIn;
  EXPECT_EQ(empty.getNumPairs(), 33u);
  EXPECT_EQ(empty.getTypeStr(), "");
}

TEST(AcidBaseLoaders, TextFormat) {
  const std::string text =
      "// acid-base pairs\n"
      "\n"
      "  // an indented comment: lines are trimmed first\n"
      "-CO2H\t\tC(=O)[OH]\tC(=O)[O-]\textra field\n"
      "SH (aliphatic)\tC[SH]\tC[S-]  \n"
      "phenol\tc [OH]\tc[O-]\n";
  const auto pairs = readText(text);
  EXPECT_EQ(namesOf(pairs), (std::vector<std::string>{"-CO2H", "SH(aliphatic)", "phenol"}));
  EXPECT_EQ(pairs[2].first->getNumAtoms(), 2u);  // "c [OH]" loses its space

  // The limit counts pairs, not lines: two comments and a blank line come before the first pair,
  // so two pairs take five lines.
  EXPECT_EQ(namesOf(readText(text, 2)), (std::vector<std::string>{"-CO2H", "SH(aliphatic)"}));
  EXPECT_TRUE(readText(text, 0).empty());
  EXPECT_TRUE(readText("").empty());
  EXPECT_TRUE(readText("// only\n\n//comments\n").empty());

  // The vector loader takes the texts as they are.
  const auto kept = readPairs(std::vector<AcidBaseRow>{{"SH (aliphatic)", "C[SH]", "C[S-]"}});
  EXPECT_EQ(nameOf(*kept[0].first), "SH (aliphatic)");
}

TEST(AcidBaseLoaders, Errors) {
  EXPECT_EQ(thrownMessage<ValueErrorException>([] { readText("bad\tC(\tC\n"); }),
            "Failed parsing acid SMARTS: C(");
  // The acid C parses, so the error comes from the base; in the case above the acid fails first
  // and the base is never tried.
  EXPECT_EQ(thrownMessage<ValueErrorException>([] { readText("bad\tC\t[C\n"); }),
            "Failed parsing base SMARTS: [C");
  EXPECT_EQ(thrownMessage<BadFileException>([] { AcidBaseCatalogParams p("/no/such/pairs.txt"); }),
            "Bad input file /no/such/pairs.txt");
  // The text is a valid pair, so only the bad bit set below can cause the exception.
  std::istringstream bad("x\tC\tC\n");
  bad.setstate(std::ios::badbit);
  EXPECT_EQ(thrownMessage<BadFileException>([&] { readPairs(bad, -1); }), "Bad stream contents.");
}

TEST(AcidBaseCatalogEntry, StreamForm) {
  Entry e;
  EXPECT_EQ(e.getBitId(), -1);
  EXPECT_EQ(e.getOrder(), 0u);
  // Seven bytes are one short of the eight accepted below, and the failed read must leave the id
  // at -1.
  EXPECT_EQ(thrownMessage<std::runtime_error>([&] { e.initFromString("1234567"); }),
            "failed to read from stream");
  EXPECT_EQ(e.getBitId(), -1);
  // The explicit length is needed because a plain literal would end at its first zero byte, giving
  // one byte instead of eight.
  e.initFromString(std::string("\x05\0\0\0\0\0\0\0", 8));
  EXPECT_EQ(e.getBitId(), 5);

  const AcidBaseCatalogParams builtIn("");
  // getPair returns the pair by value, so the entry holds its own pair object, whose molecules are
  // shared with builtIn.
  e.setPair(std::make_shared<const AcidBasePair>(builtIn.getPair(0)));
  e.setDescription("pair");
  Entry back;
  back.initFromString(e.Serialize());
  EXPECT_EQ(back.getBitId(), 5);
  EXPECT_EQ(back.getDescription(), "pair");
  EXPECT_EQ(back.getPair(), nullptr);  // the stream carries no pair
  const Entry copy(e);
  EXPECT_EQ(copy.getPair(), e.getPair());  // copies share the pair
  EXPECT_EQ(copy.Serialize(), e.Serialize());
}
