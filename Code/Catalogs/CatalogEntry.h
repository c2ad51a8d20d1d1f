//! CatalogEntry: the base of every rule catalog entry. An entry carries a bit id, a
//! property dictionary and a description, and the classes derived from it a payload.
//! Copies get their own dictionary. The description query stays abstract here; a
//! concrete entry type supplies it.
#pragma once
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "TzGeneral/Dict.h"

namespace TzCatalog {

class CatalogEntry {
 public:
  CatalogEntry() = default;
  CatalogEntry(const CatalogEntry &) = default;
  CatalogEntry &operator=(const CatalogEntry &) = default;
  virtual ~CatalogEntry();

  virtual std::string getDescription() const = 0;
  virtual void toStream(std::ostream &ss) const = 0;
  //! The bytes toStream writes, through a string stream.
  virtual std::string Serialize() const;
  virtual void initFromStream(std::istream &ss) = 0;
  //! Reads `text` through a string stream with initFromStream.
  virtual void initFromString(const std::string &text);

  int getBitId() const { return d_bitId; }
  void setBitId(int id) { d_bitId = id; }
  Vorlan::Dict &getDict() { return d_props; }
  const Vorlan::Dict &getDict() const { return d_props; }
  void setDescription(const std::string &text) { d_descrip = text; }

 protected:
  //! The tail every entry stream form ends with: bit id, description length and
  //! description bytes, the numbers as 4-byte signed integers in native byte order.
  struct Tail {
    std::int32_t bitId;
    std::string descr;
  };
  void writeTail(std::ostream &ss) const;
  //! A short read, or a length that is negative or longer than what the stream holds,
  //! throws std::runtime_error("failed to read from stream"). Nothing of the entry is
  //! changed, so a reader can commit the tail with its payload once every read succeeded.
  static Tail readTail(std::istream &ss);
  void setTail(Tail tail) {
    d_bitId = tail.bitId;
    d_descrip = std::move(tail.descr);
  }

  std::int32_t d_bitId = -1;
  Vorlan::Dict d_props;
  std::string d_descrip;
};

}  // namespace TzCatalog
