// Feeds arbitrary bytes to the rule text loaders and the JSON update: any input may be
// refused with an exception, none may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogUtils.h"
#include "GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogUtils.h"
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogUtils.h"
#include "GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogUtils.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
  std::istringstream in(text);
  namespace vs = Vorlan::VavUduviredoda;
  try {
    switch (data[0] % 5) {
      case 0: vs::readTransformations(in, -1); break;
      case 1: vs::readPairs(in, -1); break;
      case 2: vs::readFuncGroups(in, -1); break;
      case 3: vs::readTautomers(in, -1); break;
      default: {
        vs::CleanupParameters params;
        vs::updateCleanupParamsFromJSON(params, text);
        vs::readTautomers(params.tautomerTransformData);
      }
    }
  } catch (const std::exception &) {
    // Refusing bad input is the expected outcome.
  }
  return 0;
}
