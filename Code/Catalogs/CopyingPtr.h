//! CopyingPtr: the owning pointer of a catalog entry's payload. Unlike std::unique_ptr it
//! can be copied, and a copy owns a new object made by T's copy constructor (null stays
//! null), so classes holding one keep the default copy operations.
#pragma once
#include <memory>
#include <utility>

namespace TzCatalog {

template <class T>
class CopyingPtr {
 public:
  CopyingPtr() = default;
  CopyingPtr(std::nullptr_t) {}
  CopyingPtr(std::unique_ptr<T> p) : d_p(std::move(p)) {}
  CopyingPtr(const CopyingPtr &other) : d_p(other.d_p ? std::make_unique<T>(*other.d_p) : nullptr) {}
  CopyingPtr &operator=(const CopyingPtr &other) {
    if (this != &other) CopyingPtr(other).swap(*this);
    return *this;
  }
  CopyingPtr(CopyingPtr &&) noexcept = default;
  CopyingPtr &operator=(CopyingPtr &&) noexcept = default;

  T *get() const { return d_p.get(); }
  T *operator->() const { return d_p.get(); }
  T &operator*() const { return *d_p; }
  explicit operator bool() const { return static_cast<bool>(d_p); }
  friend bool operator==(const CopyingPtr &p, std::nullptr_t) { return !p.d_p; }
  void swap(CopyingPtr &other) noexcept { d_p.swap(other.d_p); }

 private:
  std::unique_ptr<T> d_p;
};

}  // namespace TzCatalog
