//! CatalogParams: the base of every rule catalog's parameter record (its parsed rules).
//! It holds the record's type text; the derived records add their rule lists.
#pragma once
#include <istream>
#include <ostream>
#include <string>

namespace TzCatalog {

class CatalogParams {
 public:
  CatalogParams() = default;
  CatalogParams(const CatalogParams &) = default;
  CatalogParams &operator=(const CatalogParams &) = default;
  virtual ~CatalogParams();

  virtual void toStream(std::ostream &ss) const = 0;
  virtual std::string Serialize() const = 0;
  virtual void initFromStream(std::istream &ss) = 0;
  virtual void initFromString(const std::string &text) = 0;

  const std::string &getTypeStr() const { return d_typeStr; }
  void setTypeStr(const std::string &typeStr) { d_typeStr = typeStr; }

 private:
  std::string d_typeStr;
};

}  // namespace TzCatalog
