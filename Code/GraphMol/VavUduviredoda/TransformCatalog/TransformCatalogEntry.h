//! TransformCatalogEntry: a catalog entry owning one normalization reaction. Copies get
//! their own reaction and dictionary. Stream form: the reaction pickle, then bit id,
//! description length and description. The description query is left to the classes
//! that derive from it.
#pragma once
#include <memory>
#include <string>

#include "Catalogs/Catalog.h"
#include "Catalogs/CatalogEntry.h"
#include "Catalogs/CopyingPtr.h"
#include "GraphMol/ChemReactions/Reaction.h"
#include "GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogParams.h"

namespace Vorlan::VavUduviredoda {

class TransformCatalogEntry : public TzCatalog::CatalogEntry {
 public:
  TransformCatalogEntry() = default;
  TransformCatalogEntry(const TransformCatalogEntry &) = default;
  TransformCatalogEntry &operator=(const TransformCatalogEntry &) = default;
  ~TransformCatalogEntry() override;

  //! Order key in a catalog: always 0.
  unsigned int getOrder() const { return 0; }
  const ChemicalReaction *getTransform() const { return dp_transform.get(); }
  void setTransform(std::unique_ptr<ChemicalReaction> rxn) { dp_transform = std::move(rxn); }

  //! @throws Invar::Invariant when the entry has no reaction.
  void toStream(std::ostream &ss) const override;
  //! Reads a new reaction, bit id and description. Damaged input throws (the pickle's
  //! error, or std::runtime_error("failed to read from stream")) and leaves the entry
  //! unchanged.
  void initFromStream(std::istream &ss) override;

 protected:
  TzCatalog::CopyingPtr<ChemicalReaction> dp_transform;
};

using TransformCatalog =
    TzCatalog::HierarchCatalog<TransformCatalogEntry, TransformCatalogParams, int>;

}  // namespace Vorlan::VavUduviredoda
