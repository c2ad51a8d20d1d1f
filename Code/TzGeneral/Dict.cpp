/*
 * Writes, clears and lists the entries of a Dict, held as a vector searched by key behind a
 * pointer that may be null. The computed mark sits on each entry, and the list of computed names
 * is built from those marks when asked for. assign() and clearVal() therefore turn a write or
 * removal of that list into a change of marks.
 */
#include "TzGeneral/Dict.h"

#include <algorithm>

namespace Vorlan {

namespace {
// A molecule gets its few properties written one after another (stereo perception, then
// the writer's output orders): room for them at the first.
constexpr std::size_t kFirstRoom = 4;

bool isComputed(const Dict::Pair &p) { return p.computed; }
}  // namespace

const std::vector<Dict::Pair> &Dict::noEntries() {
  static const std::vector<Pair> none;
  return none;
}

void Dict::assign(const std::string &key, Value v, bool computed) {
  if (isComputedListKey(key)) {
    if (const auto *names = std::get_if<std::vector<std::string>>(&v)) {
      // With no entries the names are dropped: a value set later under one of them is not marked
      // by this call.
      if (d_data) markComputed(*d_data, *names);
      return;
    }
  }
  std::vector<Pair> &data = entries();
  for (auto &p : data) {
    if (p.key == key) {
      p.val = std::move(v);
      p.computed |= computed;
      return;
    }
  }
  if (data.capacity() == 0) data.reserve(kFirstRoom);
  data.push_back(Pair{key, std::move(v), computed});
}

void Dict::markComputed(std::vector<Pair> &pairs, const std::vector<std::string> &names) {
  for (auto &p : pairs) p.computed = std::find(names.begin(), names.end(), p.key) != names.end();
}

bool Dict::anyComputed() const { return std::ranges::any_of(getData(), isComputed); }

std::vector<std::string> Dict::computedNames(const std::vector<Pair> &pairs) {
  std::vector<std::string> names;
  for (const auto &p : pairs)
    if (p.computed) names.push_back(p.key);
  return names;
}

void Dict::clearVal(const std::string &key) {
  if (!d_data) return;
  // assign() stores a value of another type under the list's key as a plain entry; that one is
  // erased below like any other and the marks stay.
  if (isComputedListKey(key) && !find(key)) {
    for (auto &p : *d_data) p.computed = false;
    return;
  }
  std::erase_if(*d_data, [&key](const Pair &p) { return p.key == key; });
}

void Dict::clearComputed() {
  if (d_data) std::erase_if(*d_data, isComputed);
}

std::vector<std::string> Dict::keys() const {
  std::vector<std::string> out;
  const std::vector<Pair> &data = getData();
  // One more for the list's key, which has no entry of its own.
  out.reserve(data.size() + 1);
  bool listed = false;
  for (const auto &p : data) {
    out.push_back(p.key);
    if (p.computed && !listed) {
      out.push_back(detail::computedPropName);
      listed = true;
    }
  }
  return out;
}

std::vector<Dict::Pair> Dict::withComputedList(std::vector<Pair> pairs) {
  auto first = std::find_if(pairs.begin(), pairs.end(), isComputed);
  if (first == pairs.end()) return pairs;
  std::vector<std::string> names = computedNames(pairs);
  // The names were gathered before this insert, which may move the entries and invalidates
  // `first`.
  pairs.insert(first + 1, Pair{detail::computedPropName, std::move(names), false});
  return pairs;
}

void Dict::markFromComputedList(std::vector<Pair> &pairs) {
  auto list = std::find_if(pairs.begin(), pairs.end(), [](const Pair &p) { return isComputedListKey(p.key); });
  if (list == pairs.end()) return;
  const auto *names = std::get_if<std::vector<std::string>>(&list->val);
  if (!names) return;
  // `names` points into the list's own entry, so the marks must be set before that entry is
  // erased.
  markComputed(pairs, *names);
  pairs.erase(list);
}

}  // namespace Vorlan
