//! FragmentCatalogParams: the parsed fragment patterns of a fragment remover, in rule
//! order. The copy constructor copies every pattern molecule; assignment shares them.
#pragma once
#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Catalogs/CatalogParams.h"
#include "GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogUtils.h"

namespace Vorlan::VavUduviredoda {

class FragmentCatalogParams : public TzCatalog::CatalogParams {
 public:
  //! Type text "Fragment Catalog Parameters", no patterns.
  FragmentCatalogParams();
  //! An empty name loads the 61 built-in patterns, any other the named rule file.
  explicit FragmentCatalogParams(const std::string &fragmentFile);
  //! Every pattern of the stream.
  explicit FragmentCatalogParams(std::istream &inStream);
  explicit FragmentCatalogParams(const std::vector<std::pair<std::string, std::string>> &data);
  FragmentCatalogParams(const FragmentCatalogParams &other);
  FragmentCatalogParams &operator=(const FragmentCatalogParams &) = default;
  ~FragmentCatalogParams() override;

  unsigned int getNumFuncGroups() const { return static_cast<unsigned int>(d_funcGroups.size()); }
  const std::vector<std::shared_ptr<ROMol>> &getFuncGroups() const { return d_funcGroups; }
  //! Pattern number fid, still owned by the record.
  //! @throws Invar::Invariant ("Range Error") unless fid < getNumFuncGroups().
  const ROMol *getFuncGroup(unsigned int fid) const;

  //! Writes the number of patterns in decimal and "\n".
  void toStream(std::ostream &ss) const override;
  std::string Serialize() const override;
  //! Not supported: raise the "Incomplete Code" invariant.
  void initFromStream(std::istream &ss) override;
  void initFromString(const std::string &text) override;

 private:
  std::vector<std::shared_ptr<ROMol>> d_funcGroups;
};

}  // namespace Vorlan::VavUduviredoda
