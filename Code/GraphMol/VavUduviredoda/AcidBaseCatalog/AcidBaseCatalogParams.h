//! AcidBaseCatalogParams: the parsed acid-base pairs of a reionizer, in rule order.
//! Copies share the pair molecules, which are never changed after loading.
#pragma once
#include <istream>
#include <string>
#include <vector>

#include "Catalogs/CatalogParams.h"
#include "GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogUtils.h"

namespace Vorlan::VavUduviredoda {

class AcidBaseCatalogParams : public TzCatalog::CatalogParams {
 public:
  //! Type text "AcidBase Catalog Parameters", no pairs.
  AcidBaseCatalogParams();
  //! An empty name loads the built-in table, any other the named rule file.
  explicit AcidBaseCatalogParams(const std::string &acidBaseFile);
  //! Every pair of the stream.
  explicit AcidBaseCatalogParams(std::istream &acidBaseFile);
  explicit AcidBaseCatalogParams(const std::vector<AcidBaseRow> &data);
  AcidBaseCatalogParams(const AcidBaseCatalogParams &) = default;
  AcidBaseCatalogParams &operator=(const AcidBaseCatalogParams &) = default;
  ~AcidBaseCatalogParams() override;

  unsigned int getNumPairs() const { return static_cast<unsigned int>(d_pairs.size()); }
  const std::vector<AcidBasePair> &getPairs() const { return d_pairs; }
  //! @throws Invar::Invariant ("Range Error") unless fid < getNumPairs().
  AcidBasePair getPair(unsigned int fid) const;

  //! Writes the number of pairs in decimal and "\n".
  void toStream(std::ostream &ss) const override;
  std::string Serialize() const override;
  //! Not supported: raise the "Incomplete Code" invariant.
  void initFromStream(std::istream &ss) override;
  void initFromString(const std::string &text) override;

 private:
  std::vector<AcidBasePair> d_pairs;
};

}  // namespace Vorlan::VavUduviredoda
