/*
 * Saves and restores an entry through the shared tail helpers; reading swaps any rule it held for
 * an empty one.
 */
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogEntry.h"

namespace Vorlan::VavUduviredoda {

TautomerCatalogEntry::~TautomerCatalogEntry() = default;

void TautomerCatalogEntry::toStream(std::ostream &ss) const {
  writeTail(ss);
}

void TautomerCatalogEntry::initFromStream(std::istream &ss) {
  // Parsed into a local first, so a throw leaves the entry untouched.
  Tail tail = readTail(ss);
  if (auto nul = tail.descr.find('\0'); nul != std::string::npos) tail.descr.resize(nul);
  dp_transform = std::make_unique<TautomerTransform>();
  setTail(std::move(tail));
}

}  // namespace Vorlan::VavUduviredoda
