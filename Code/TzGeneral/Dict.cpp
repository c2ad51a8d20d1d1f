#include "TzGeneral/Dict.h"

#include <algorithm>

namespace Vorlan {

void Dict::assign(const std::string &key, Value v) {
  for (auto &p : d_data) {
    if (p.key == key) {
      p.val = std::move(v);
      return;
    }
  }
  d_data.push_back(Pair{key, std::move(v)});
}

void Dict::markComputed(const std::string &key) {
  for (auto &p : d_data) {
    if (p.key == detail::computedPropName) {
      auto &names = std::get<std::vector<std::string>>(p.val);
      if (std::find(names.begin(), names.end(), key) == names.end()) names.push_back(key);
      return;
    }
  }
  d_data.push_back(Pair{detail::computedPropName, std::vector<std::string>{key}});
}

void Dict::clearVal(const std::string &key) {
  std::erase_if(d_data, [&key](const Pair &p) { return p.key == key; });
}

void Dict::clearComputed() {
  std::vector<std::string> names;
  if (!getValIfPresent(detail::computedPropName, names)) return;
  std::erase_if(d_data, [&names](const Pair &p) {
    return p.key == detail::computedPropName ||
           std::find(names.begin(), names.end(), p.key) != names.end();
  });
}

std::vector<std::string> Dict::keys() const {
  std::vector<std::string> out;
  out.reserve(d_data.size());
  for (const auto &p : d_data) out.push_back(p.key);
  return out;
}

}  // namespace Vorlan
