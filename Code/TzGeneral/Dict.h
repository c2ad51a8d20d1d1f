//! Dict: the property dictionary of molecules, atoms and bonds.
//! Values are one of a fixed set of types so that they can be pickled.
//! Keys listed under detail::computedPropName are "computed" properties,
//! which clearComputedProps() removes.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "TzGeneral/Exceptions.h"

namespace Vorlan {

namespace detail {
//! Key of the list of computed property names kept by a dictionary.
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
  };

  bool hasVal(const std::string &key) const { return find(key) != nullptr; }

  //! Sets (or replaces) a value; computed values are also listed under computedPropName.
  template <class T>
  void setVal(const std::string &key, T val, bool computed = false) {
    assign(key, Value(std::move(val)));
    if (computed) markComputed(key);
  }
  void setVal(const std::string &key, const char *val, bool computed = false) {
    setVal(key, std::string(val), computed);
  }

  //! Throws KeyErrorException when the key is absent, ValueErrorException on a type mismatch.
  template <class T>
  void getVal(const std::string &key, T &out) const {
    const Value *v = find(key);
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
    const Value *v = find(key);
    if (!v) return false;
    out = convert<T>(*v, key);
    return true;
  }

  void clearVal(const std::string &key);
  void reset() { d_data.clear(); }
  //! Removes every computed property and the list of them.
  void clearComputed();
  //! Keys in insertion order (the computed-names list included when present).
  std::vector<std::string> keys() const;
  const std::vector<Pair> &getData() const { return d_data; }
  std::vector<Pair> &getData() { return d_data; }
  bool empty() const { return d_data.empty(); }

 private:
  const Value *find(const std::string &key) const {
    for (const auto &p : d_data)
      if (p.key == key) return &p.val;
    return nullptr;
  }
  void assign(const std::string &key, Value v);
  void append(Pair p);
  void markComputed(const std::string &key);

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

  std::vector<Pair> d_data;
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
