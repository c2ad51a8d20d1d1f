//! TautomerCatalogEntry: a catalog entry owning one tautomer rule. Copies get their own
//! rule and dictionary. Its stream form carries no rule: bit id, description length,
//! description. The description query is left to the classes that derive from it.
#pragma once
#include <memory>
#include <string>

#include "Catalogs/Catalog.h"
#include "Catalogs/CatalogEntry.h"
#include "Catalogs/CopyingPtr.h"
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogParams.h"
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerTransform.h"

namespace Vorlan::VavUduviredoda {

class TautomerCatalogEntry : public TzCatalog::CatalogEntry {
 public:
  TautomerCatalogEntry() = default;
  TautomerCatalogEntry(const TautomerCatalogEntry &) = default;
  TautomerCatalogEntry &operator=(const TautomerCatalogEntry &) = default;
  ~TautomerCatalogEntry() override;

  //! Order key in a catalog: always 0.
  unsigned int getOrder() const { return 0; }
  const TautomerTransform *getTransform() const { return dp_transform.get(); }
  void setTransform(std::unique_ptr<TautomerTransform> t) { dp_transform = std::move(t); }

  void toStream(std::ostream &ss) const override;
  //! Reads bit id and description (up to its first zero byte) and gives the entry a new,
  //! empty rule. A damaged stream throws std::runtime_error("failed to read from
  //! stream") and leaves the entry unchanged.
  void initFromStream(std::istream &ss) override;

 protected:
  TzCatalog::CopyingPtr<TautomerTransform> dp_transform;
};

using TautomerCatalog = TzCatalog::HierarchCatalog<TautomerCatalogEntry, TautomerCatalogParams, int>;

}  // namespace Vorlan::VavUduviredoda
