//! Rule catalogs. A catalog holds one parameter record (the parsed rules): its own copy,
//! or a record no one changes (a process-wide memo's) shared with other catalogs; and it
//! can hold a hierarchy of entries: a directed graph of vertices numbered
//! from 0 in the order they were added, each owning one entry, plus an order map from
//! each entry's order key to the vertices filed under it.
//!
//! Binary form (toStream), every number a 4-byte integer in native byte order:
//! 0xDEADBEEF, the version 1 0 0, the bit counter, the number of entries, the parameter
//! record's own form, every entry's form in vertex order, then for every vertex its
//! number of children followed by the children's indices.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TzGeneral/Invariant.h"
#include "TzGeneral/StreamOps.h"

namespace TzCatalog {

// Failed checks name this source and fixed lines, so that their reports stay the same
// whatever the layout of this header.
inline constexpr const char *catalogSourcePath = "Code/Catalogs/Catalog";

template <class entryType, class paramType>
class Catalog {
 public:
  Catalog() = default;
  Catalog(const Catalog &) = delete;
  Catalog &operator=(const Catalog &) = delete;
  virtual ~Catalog() = default;

  virtual std::string Serialize() const = 0;
  //! Takes ownership of `entry`; returns the index of its new vertex.
  virtual unsigned int addEntry(entryType *entry, bool assignBitId = true) = 0;
  virtual const entryType *getEntry(unsigned int idx) const = 0;
  virtual unsigned int getNumEntries() const = 0;
  //! Stores a copy of `params` (the caller keeps its own). A record can be set once.
  virtual void setCatalogParams(const paramType *params) {
    if (!params) Invar::raise("Pre-condition Violation", "bad parameter object", "params",
                              catalogSourcePath, 86);
    if (dp_cParams) Invar::raise("Pre-condition Violation",
                                 "A parameter object already exists on the catalog",
                                 "!dp_cParams", catalogSourcePath, 89);
    shareCatalogParams(std::make_shared<const paramType>(*params));
  }
  //! Shares `params` instead of copying it: the caller promises that no one changes the
  //! record while the catalog lives. A record can be set once.
  void shareCatalogParams(std::shared_ptr<const paramType> params) {
    if (!params) Invar::raise("Pre-condition Violation", "bad parameter object", "params",
                              catalogSourcePath, 86);
    if (dp_cParams) Invar::raise("Pre-condition Violation",
                                 "A parameter object already exists on the catalog",
                                 "!dp_cParams", catalogSourcePath, 89);
    dp_cParams = std::move(params);
  }

  //! The owned record, or null before one is set.
  const paramType *getCatalogParams() const { return dp_cParams.get(); }
  //! The next bit id addEntry hands out.
  unsigned int getFPLength() const { return d_fpLength; }

 protected:
  std::uint32_t d_fpLength = 0;
  std::shared_ptr<const paramType> dp_cParams;
};

template <class entryType, class paramType, class orderType>
class HierarchCatalog : public Catalog<entryType, paramType> {
 public:
  explicit HierarchCatalog(const paramType *params) { setCatalogParams(params); }
  explicit HierarchCatalog(std::shared_ptr<const paramType> params) {
    this->shareCatalogParams(std::move(params));
  }

  std::string Serialize() const override {
    std::ostringstream ss(std::ios_base::out | std::ios_base::binary);
    toStream(ss);
    return ss.str();
  }

  //! Files the entry under its getOrder() key; with assignBitId it takes the next bit id.
  unsigned int addEntry(entryType *entry, bool assignBitId = true) override {
    if (!entry) Invar::raise("Pre-condition Violation", "bad arguments", "entry",
                             catalogSourcePath, 307);
    std::unique_ptr<entryType> owned(entry);
    if (assignBitId) owned->setBitId(static_cast<int>(this->d_fpLength++));
    const auto idx = static_cast<unsigned int>(d_vertices.size());
    const auto order = static_cast<orderType>(owned->getOrder());
    d_vertices.push_back(Vertex{std::move(owned), {}});
    d_orderMap[order].push_back(idx);
    return idx;
  }

  const entryType *getEntry(unsigned int idx) const override {
    checkIndex(idx);
    return d_vertices[idx].entry.get();
  }

  unsigned int getNumEntries() const override {
    return static_cast<unsigned int>(d_vertices.size());
  }

  void setCatalogParams(const paramType *params) override {
    Catalog<entryType, paramType>::setCatalogParams(params);
  }

  //! Makes vertex `child` a child of vertex `parent`; both must exist.
  void addEdge(unsigned int parent, unsigned int child) {
    checkIndex(parent);
    checkIndex(child);
    d_vertices[parent].children.push_back(child);
  }
  //! The children of vertex `idx`, in the order the edges were added.
  const std::vector<unsigned int> &getDownEntryList(unsigned int idx) const {
    checkIndex(idx);
    return d_vertices[idx].children;
  }
  //! The vertices filed under `order`, in insertion order (empty when there are none).
  const std::vector<unsigned int> &getEntriesOfOrder(orderType order) const {
    static const std::vector<unsigned int> none;
    auto it = d_orderMap.find(order);
    return it == d_orderMap.end() ? none : it->second;
  }

  void toStream(std::ostream &ss) const {
    if (!this->getCatalogParams())
      Invar::raise("Pre-condition Violation", "NULL parameter object",
                   "this->getCatalogParams()", catalogSourcePath, 180);
    using TzStream::writeValue;
    writeValue<std::uint32_t>(ss, 0xDEADBEEF);
    writeValue<std::int32_t>(ss, 1);
    writeValue<std::int32_t>(ss, 0);
    writeValue<std::int32_t>(ss, 0);
    writeValue<std::uint32_t>(ss, this->d_fpLength);
    writeValue<std::uint32_t>(ss, getNumEntries());
    this->getCatalogParams()->toStream(ss);
    for (const auto &v : d_vertices) v.entry->toStream(ss);
    for (const auto &v : d_vertices) {
      writeValue<std::uint32_t>(ss, static_cast<std::uint32_t>(v.children.size()));
      for (unsigned int c : v.children) writeValue<std::uint32_t>(ss, c);
    }
  }

 private:
  struct Vertex {
    std::unique_ptr<entryType> entry;
    std::vector<unsigned int> children;
  };

  void checkIndex(unsigned int idx) const {
    if (idx >= getNumEntries())
      Invar::raise("Range Error", "idx",
                   std::to_string(idx) + " < " + std::to_string(getNumEntries()),
                   catalogSourcePath, 358);
  }

  std::vector<Vertex> d_vertices;
  std::map<orderType, std::vector<unsigned int>> d_orderMap;
};

}  // namespace TzCatalog
