// The process-wide memo of rule records, with the two records the standardizers share.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include <sys/stat.h>

#include "Catalogs/CatalogParamsMemo.h"
#include "GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogParams.h"
#include "GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogEntry.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TzGeneral/Exceptions.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using namespace Vorlan::VavUduviredoda::test_support;
using TransformMemo = TzCatalog::CatalogParamsMemo<TransformCatalogParams, std::string>;
using AcidBaseMemo = TzCatalog::CatalogParamsMemo<AcidBaseCatalogParams, std::string>;
using AcidBaseDataMemo = TzCatalog::CatalogParamsMemo<AcidBaseCatalogParams, std::vector<AcidBaseRow>>;

TEST(RuleMemo, AFileIsReadOnce) {
  ScratchDir dir;
  const std::string path = dir.write("norm.txt", "a\t[C:1]=[O:2]>>[C:1][O:2]\n");
  const TransformCatalogParams &first = TransformMemo::get(path);
  EXPECT_EQ(first.getNumTransformations(), 1u);
  std::filesystem::remove(path);
  const TransformCatalogParams &second = TransformMemo::get(path);
  EXPECT_EQ(&second, &first);
  // A catalog takes its own deep copy.
  const TransformCatalog cat(&second);
  EXPECT_NE(cat.getCatalogParams()->getTransformation(0), first.getTransformation(0));
}

TEST(RuleMemo, AFailedBuildLeavesNoEntry) {
  ScratchDir dir;
  const std::string path = dir.path("later.txt");
  EXPECT_THROW(AcidBaseMemo::get(path), BadFileException);
  dir.write("later.txt", "-CO2H\tC(=O)[OH]\tC(=O)[O-]\n");
  EXPECT_EQ(AcidBaseMemo::get(path).getNumPairs(), 1u);
}

// A long line once made the load stop early and the memo kept the short record.
TEST(RuleMemo, LongLinesGiveTheWholeRecord) {
  ScratchDir dir;
  const std::string path =
      dir.write("long.txt", std::string(700, 'n') + "\tC[OH]\tC[O-]\nphenol\tc[OH]\tc[O-]\n");
  EXPECT_EQ(AcidBaseMemo::get(path).getNumPairs(), 2u);
}

// A FIFO is refused at once, so the memo's lock is not held by a blocked read.
TEST(RuleMemo, AFifoDoesNotBlockTheMemo) {
  ScratchDir dir;
  const std::string fifo = dir.path("pairs.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(AcidBaseMemo::get(fifo), BadFileException);
  std::thread other([] { EXPECT_EQ(AcidBaseMemo::get("").getNumPairs(), 33u); });
  other.join();
}

TEST(RuleMemo, RuleListsAreComparedByContent) {
  const std::vector<AcidBaseRow> rows{{"phenol", "c[OH]", "c[O-]"}};
  const AcidBaseCatalogParams &a = AcidBaseDataMemo::get(rows);
  const AcidBaseCatalogParams &b = AcidBaseDataMemo::get(std::vector<AcidBaseRow>{{"phenol", "c[OH]", "c[O-]"}});
  EXPECT_EQ(&a, &b);
  const AcidBaseCatalogParams &c = AcidBaseDataMemo::get(std::vector<AcidBaseRow>{{"phenol ", "c[OH]", "c[O-]"}});
  EXPECT_NE(&a, &c);
}
