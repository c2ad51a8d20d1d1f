//! FragmentCatalogEntry: a catalog entry owning one fragment pattern molecule, filed in
//! a catalog under the molecule's bond count. Copies get their own molecule and
//! dictionary. Stream form: the molecule pickle, then bit id, description length and
//! description. The description query is left to the classes that derive from it.
#pragma once
#include <memory>
#include <string>

#include "Catalogs/Catalog.h"
#include "Catalogs/CatalogEntry.h"
#include "Catalogs/CopyingPtr.h"
#include "GraphMol/ROMol.h"
#include "GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogParams.h"

namespace Vorlan::VavUduviredoda {

class FragmentCatalogEntry : public TzCatalog::CatalogEntry {
 public:
  FragmentCatalogEntry() = default;
  FragmentCatalogEntry(const FragmentCatalogEntry &) = default;
  FragmentCatalogEntry &operator=(const FragmentCatalogEntry &) = default;
  ~FragmentCatalogEntry() override;

  //! Order key in a catalog: the number of bonds of the molecule (0 without one).
  unsigned int getOrder() const;
  const ROMol *getMol() const { return dp_mol.get(); }
  void setMol(std::unique_ptr<ROMol> mol) { dp_mol = std::move(mol); }

  //! @throws Invar::Invariant when the entry has no molecule.
  void toStream(std::ostream &ss) const override;
  //! Reads a new molecule, bit id and description. Damaged input throws (the pickle's
  //! error, or std::runtime_error("failed to read from stream")) and leaves the entry
  //! unchanged.
  void initFromStream(std::istream &ss) override;

 protected:
  TzCatalog::CopyingPtr<ROMol> dp_mol;
};

using FragmentCatalog = TzCatalog::HierarchCatalog<FragmentCatalogEntry, FragmentCatalogParams, int>;

}  // namespace Vorlan::VavUduviredoda
