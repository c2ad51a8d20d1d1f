//! TransformCatalogParams: the parsed normalization transforms of a normalizer, in rule
//! order. The copy constructor copies every reaction, so a copy shares none with its
//! source; assignment shares them.
#pragma once
#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Catalogs/CatalogParams.h"
#include "GraphMol/ChemReactions/Reaction.h"
#include "GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogUtils.h"

namespace Vorlan::VavUduviredoda {

class TransformCatalogParams : public TzCatalog::CatalogParams {
 public:
  //! Type text "Transform Catalog Parameters", no transforms.
  TransformCatalogParams();
  //! An empty name loads the 22 built-in transforms, any other the named rule file.
  explicit TransformCatalogParams(const std::string &transformFile);
  //! Every transform of the stream.
  explicit TransformCatalogParams(std::istream &transformFile);
  explicit TransformCatalogParams(const std::vector<std::pair<std::string, std::string>> &data);
  TransformCatalogParams(const TransformCatalogParams &other);
  TransformCatalogParams &operator=(const TransformCatalogParams &) = default;
  ~TransformCatalogParams() override;

  unsigned int getNumTransformations() const {
    return static_cast<unsigned int>(d_transformations.size());
  }
  const std::vector<std::shared_ptr<ChemicalReaction>> &getTransformations() const {
    return d_transformations;
  }
  //! Transform number fid, still owned by the record.
  //! @throws Invar::Invariant ("Range Error") unless fid < getNumTransformations().
  const ChemicalReaction *getTransformation(unsigned int fid) const;
  //! Prepares every transform for matching. It changes the reactions the record points
  //! to, so call it only on a record no other thread reads (a standardizer's own copy).
  void initializeTransforms() const;

  //! Writes the number of transforms in decimal and "\n".
  void toStream(std::ostream &ss) const override;
  std::string Serialize() const override;
  //! Not supported: raise the "Incomplete Code" invariant.
  void initFromStream(std::istream &ss) override;
  void initFromString(const std::string &text) override;

 private:
  std::vector<std::shared_ptr<ChemicalReaction>> d_transformations;
};

}  // namespace Vorlan::VavUduviredoda
