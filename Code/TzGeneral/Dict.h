//! Dict: the property dictionary of molecules, atoms and bonds.
//! Values are one of a fixed set of types so that they can be pickled.
//! Values set as computed are removed by clearComputed(). Each entry carries its own mark,
//! so that marking costs nothing on the heap (perception and writing mark a few values on
//! every molecule); the list of computed names reads under detail::computedPropName, as a
//! value of type vector<string> listed right after the first computed entry.
//! The entries live behind one pointer, null until the first is set: most atoms and bonds
//! carry none, and their dictionaries then cost one word to hold, copy and destroy.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "TzGeneral/Exceptions.h"

namespace Vorlan {

namespace detail {
//! Key under which a dictionary shows the names of its computed values.
inline const std::string computedPropName = "__computedProps";
}  // namespace detail

class Dict {
 public:
  using Value = std::variant<bool, int, unsigned int, std::int64_t, double, std::string,
                             std::vector<int>, std::vector<unsigned int>, std::vector<double>,
                             std::vector<std::string>>;
  struct Pair {
    std::string key;
    Value val;
    bool computed = false;  //!< clearComputed() removes it
  };

  Dict() = default;
  Dict(const Dict &other)
      : d_data(other.empty() ? nullptr : std::make_unique<std::vector<Pair>>(*other.d_data)) {}
  Dict &operator=(const Dict &other) {
    if (this == &other) return *this;
    if (other.empty()) {
      if (d_data) d_data->clear();
    } else if (d_data) {
      *d_data = *other.d_data;
    } else {
      d_data = std::make_unique<std::vector<Pair>>(*other.d_data);
    }
    return *this;
  }
  Dict(Dict &&) noexcept = default;
  Dict &operator=(Dict &&) noexcept = default;

  bool hasVal(const std::string &key) const {
    return find(key) != nullptr || (isComputedListKey(key) && anyComputed());
  }

  //! Sets (or replaces) a value; a value once set as computed stays computed. Setting
  //! computedPropName to a list of names marks exactly those values computed.
  template <class T>
  void setVal(const std::string &key, T val, bool computed = false) {
    assign(key, Value(std::move(val)), computed);
  }
  void setVal(const std::string &key, const char *val, bool computed = false) {
    setVal(key, std::string(val), computed);
  }

  //! Throws KeyErrorException when the key is absent, ValueErrorException on a type mismatch.
  template <class T>
  void getVal(const std::string &key, T &out) const {
    Value list;
    const Value *v = lookup(key, list);
    if (!v) throw KeyErrorException(key);
    out = convert<T>(*v, key);
  }
  template <class T>
  T getVal(const std::string &key) const {
    T out{};
    getVal(key, out);
    return out;
  }
  //! False (and `out` unchanged) when the key is absent.
  template <class T>
  bool getValIfPresent(const std::string &key, T &out) const {
    Value list;
    const Value *v = lookup(key, list);
    if (!v) return false;
    out = convert<T>(*v, key);
    return true;
  }

  //! Removes the value; clearing computedPropName unmarks every computed value.
  void clearVal(const std::string &key);
  void reset() {
    if (d_data) d_data->clear();
  }
  //! Removes every computed value.
  void clearComputed();
  //! Keys in insertion order, computedPropName after the first computed one.
  std::vector<std::string> keys() const;
  //! The entries as stored, each with its computed mark (no computedPropName entry).
  const std::vector<Pair> &getData() const { return d_data ? *d_data : noEntries(); }
  std::vector<Pair> &getData() { return entries(); }
  bool empty() const { return !d_data || d_data->empty(); }

  //! `pairs` with a computedPropName entry listing the computed ones inserted after the
  //! first of them (as keys() shows it), for writers of a form without computed marks.
  static std::vector<Pair> withComputedList(std::vector<Pair> pairs);
  //! The reverse: takes a computedPropName entry that holds a list of names out of `pairs`
  //! and marks exactly the entries it names computed.
  static void markFromComputedList(std::vector<Pair> &pairs);

 private:
  const Value *find(const std::string &key) const {
    for (const auto &p : getData())
      if (p.key == key) return &p.val;
    return nullptr;
  }
  // find(), and for computedPropName the list of names, made in `list`.
  const Value *lookup(const std::string &key, Value &list) const {
    if (const Value *v = find(key)) return v;
    if (!isComputedListKey(key) || !anyComputed()) return nullptr;
    list = computedNames(getData());
    return &list;
  }
  static const std::vector<Pair> &noEntries();
  std::vector<Pair> &entries() {
    if (!d_data) d_data = std::make_unique<std::vector<Pair>>();
    return *d_data;
  }
  static bool isComputedListKey(const std::string &key) { return key == detail::computedPropName; }
  bool anyComputed() const;
  static std::vector<std::string> computedNames(const std::vector<Pair> &pairs);
  void assign(const std::string &key, Value v, bool computed);
  //! Marks exactly the entries of `pairs` that `names` lists computed.
  static void markComputed(std::vector<Pair> &pairs, const std::vector<std::string> &names);

  template <class T>
  static T convert(const Value &v, const std::string &key) {
    if (const T *p = std::get_if<T>(&v)) return *p;
    if constexpr (std::is_arithmetic_v<T>) {
      T out{};
      bool ok = std::visit(
          [&out](const auto &x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_arithmetic_v<X>) {
              out = static_cast<T>(x);
              return true;
            } else {
              return false;
            }
          },
          v);
      if (ok) return out;
    }
    throw ValueErrorException("Property " + key + " has another type than the one asked for");
  }

  std::unique_ptr<std::vector<Pair>> d_data;
};

//! Base of everything that carries properties: molecules, atoms, bonds.
class TzProps {
 public:
  bool hasProp(const std::string &key) const { return d_props.hasVal(key); }
  template <class T>
  void setProp(const std::string &key, T val, bool computed = false) const {
    d_props.setVal(key, std::move(val), computed);
  }
  template <class T>
  void getProp(const std::string &key, T &out) const {
    d_props.getVal(key, out);
  }
  template <class T>
  T getProp(const std::string &key) const {
    return d_props.getVal<T>(key);
  }
  template <class T>
  bool getPropIfPresent(const std::string &key, T &out) const {
    return d_props.getValIfPresent(key, out);
  }
  void clearProp(const std::string &key) const { d_props.clearVal(key); }
  void clearComputedProps() const { d_props.clearComputed(); }
  std::vector<std::string> getPropList() const { return d_props.keys(); }
  Dict &getDict() const { return d_props; }

 protected:
  // Properties are annotations, not part of a graph's identity: const objects may carry them.
  mutable Dict d_props;
};

}  // namespace Vorlan
