//! CatalogParamsMemo: a process-wide table from a key (a rule file name, or a rule list
//! compared by content) to the parameter record built from it, so that each rule source
//! is read and parsed at most once per process.
//!
//! Each <Record, Key> pair has one table, guarded by its own recursive mutex that is held
//! for the whole lookup, a first build included: concurrent first uses of a key build the
//! record once while the other callers wait. A build that throws leaves no entry, so a
//! later lookup of that key tries again. Entries stay until the process ends and their
//! records are never changed, so the returned reference stays valid.
#pragma once
#include <memory>
#include <mutex>
#include <unordered_map>

#include <boost/container_hash/hash.hpp>

namespace TzCatalog {

template <class Record, class Key>
class CatalogParamsMemo {
 public:
  //! The record built by Record(key), building it on first use.
  static const Record &get(const Key &key) { return *share(key); }
  //! The same record, held for as long as the caller keeps it.
  static std::shared_ptr<const Record> share(const Key &key) {
    Table &t = table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    auto it = t.records.find(key);
    if (it == t.records.end()) {
      auto built = std::make_shared<const Record>(key);
      it = t.records.emplace(key, std::move(built)).first;
    }
    return it->second;
  }

 private:
  struct Table {
    std::recursive_mutex mutex;
    std::unordered_map<Key, std::shared_ptr<const Record>, boost::hash<Key>> records;
  };
  static Table &table() {
    static Table t;
    return t;
  }
};

}  // namespace TzCatalog
