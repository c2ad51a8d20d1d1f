//! TautomerCatalogParams: the parsed tautomer rules of an enumerator, in rule order.
//! Every transform owns its query molecule, so copies never share molecules.
#pragma once
#include <istream>
#include <string>
#include <vector>

#include "Catalogs/CatalogParams.h"
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogUtils.h"
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerTransform.h"

namespace Vorlan::VavUduviredoda {

class TautomerCatalogParams : public TzCatalog::CatalogParams {
 public:
  //! Type text "Tautomer Catalog Parameters", no rules.
  TautomerCatalogParams();
  //! An empty name loads defaults::defaultTautomerTransforms, any other the named file.
  explicit TautomerCatalogParams(const std::string &tautomerFile);
  explicit TautomerCatalogParams(const std::vector<TautomerRow> &data);
  TautomerCatalogParams(const TautomerCatalogParams &) = default;
  TautomerCatalogParams &operator=(const TautomerCatalogParams &) = default;
  ~TautomerCatalogParams() override;

  const std::vector<TautomerTransform> &getTransforms() const { return d_transforms; }
  //! A copy of rule number fid.
  //! @throws Invar::Invariant ("Range Error") unless fid < getTransforms().size().
  TautomerTransform getTransform(unsigned int fid) const;

  //! Writes the number of rules in decimal and "\n".
  void toStream(std::ostream &ss) const override;
  std::string Serialize() const override;
  //! Not supported: raise the "Incomplete Code" invariant.
  void initFromStream(std::istream &ss) override;
  void initFromString(const std::string &text) override;

 private:
  std::vector<TautomerTransform> d_transforms;
};

}  // namespace Vorlan::VavUduviredoda
