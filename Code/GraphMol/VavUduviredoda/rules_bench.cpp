// What a standardizer pays for its rules: parsing a built-in table from scratch, and the
// memo lookup plus the catalog's own copy that every later construction pays.
#include <benchmark/benchmark.h>

#include "Catalogs/CatalogParamsMemo.h"
#include "GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogEntry.h"
#include "GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogEntry.h"
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogEntry.h"
#include "GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogEntry.h"

using namespace Vorlan::VavUduviredoda;

template <class Params>
static void BM_ParseBuiltInTable(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(Params(""));
}
BENCHMARK(BM_ParseBuiltInTable<TransformCatalogParams>);
BENCHMARK(BM_ParseBuiltInTable<AcidBaseCatalogParams>);
BENCHMARK(BM_ParseBuiltInTable<FragmentCatalogParams>);
BENCHMARK(BM_ParseBuiltInTable<TautomerCatalogParams>);

template <class Catalog, class Params>
static void BM_MemoLookupAndCatalogCopy(benchmark::State &state) {
  for (auto _ : state) {
    const Catalog cat(&TzCatalog::CatalogParamsMemo<Params, std::string>::get(""));
    benchmark::DoNotOptimize(cat.getCatalogParams());
  }
}
BENCHMARK(BM_MemoLookupAndCatalogCopy<TransformCatalog, TransformCatalogParams>);
BENCHMARK(BM_MemoLookupAndCatalogCopy<AcidBaseCatalog, AcidBaseCatalogParams>);

BENCHMARK_MAIN();
