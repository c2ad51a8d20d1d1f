//! AcidBaseCatalogEntry: a catalog entry holding one acid-base pair, shared with its
//! copies. Its stream form carries no pair: bit id, description length, description.
//! The description query is left to the classes that derive from it.
#pragma once
#include <memory>
#include <string>

#include "Catalogs/Catalog.h"
#include "Catalogs/CatalogEntry.h"
#include "GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogParams.h"

namespace Vorlan::VavUduviredoda {

class AcidBaseCatalogEntry : public TzCatalog::CatalogEntry {
 public:
  AcidBaseCatalogEntry() = default;
  AcidBaseCatalogEntry(const AcidBaseCatalogEntry &) = default;
  AcidBaseCatalogEntry &operator=(const AcidBaseCatalogEntry &) = default;
  ~AcidBaseCatalogEntry() override;

  //! Order key in a catalog: always 0.
  unsigned int getOrder() const { return 0; }
  const std::shared_ptr<const AcidBasePair> &getPair() const { return d_pair; }
  void setPair(std::shared_ptr<const AcidBasePair> pair) { d_pair = std::move(pair); }

  void toStream(std::ostream &ss) const override;
  //! Reads bit id and description; the pair is kept. A damaged stream throws
  //! std::runtime_error("failed to read from stream") and leaves the entry unchanged.
  void initFromStream(std::istream &ss) override;

 protected:
  std::shared_ptr<const AcidBasePair> d_pair;
};

using AcidBaseCatalog = TzCatalog::HierarchCatalog<AcidBaseCatalogEntry, AcidBaseCatalogParams, int>;

}  // namespace Vorlan::VavUduviredoda
