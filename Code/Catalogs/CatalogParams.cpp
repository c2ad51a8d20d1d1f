/*
 * Gives the record base's virtual destructor its one out-of-line definition.
 */
#include "Catalogs/CatalogParams.h"

namespace TzCatalog {

CatalogParams::~CatalogParams() = default;

}  // namespace TzCatalog
