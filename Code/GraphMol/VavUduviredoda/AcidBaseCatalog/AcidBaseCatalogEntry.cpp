#include "GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogEntry.h"

namespace Vorlan::VavUduviredoda {

AcidBaseCatalogEntry::~AcidBaseCatalogEntry() = default;

void AcidBaseCatalogEntry::toStream(std::ostream &ss) const {
  writeTail(ss);
}

void AcidBaseCatalogEntry::initFromStream(std::istream &ss) {
  setTail(readTail(ss));
}

}  // namespace Vorlan::VavUduviredoda
