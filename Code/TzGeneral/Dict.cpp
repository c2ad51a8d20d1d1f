#include "TzGeneral/Dict.h"

#include <algorithm>

namespace Vorlan {

namespace {
// A molecule gets its few properties written one after another (stereo perception, then
// the writer's output orders, each listed as computed too): room for them at the first.
constexpr std::size_t kFirstRoom = 4;
}  // namespace

void Dict::append(Pair p) {
  if (d_data.capacity() == 0) d_data.reserve(kFirstRoom);
  d_data.push_back(std::move(p));
}

void Dict::assign(const std::string &key, Value v) {
  for (auto &p : d_data) {
    if (p.key == key) {
      p.val = std::move(v);
      return;
    }
  }
  append(Pair{key, std::move(v)});
}

void Dict::markComputed(const std::string &key) {
  for (auto &p : d_data) {
    if (p.key == detail::computedPropName) {
      auto &names = std::get<std::vector<std::string>>(p.val);
      if (std::find(names.begin(), names.end(), key) == names.end()) names.push_back(key);
      return;
    }
  }
  std::vector<std::string> names;
  names.reserve(kFirstRoom);
  names.push_back(key);
  append(Pair{detail::computedPropName, std::move(names)});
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
