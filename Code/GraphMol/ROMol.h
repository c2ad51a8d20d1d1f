//! ROMol: a molecule graph. Atoms and bonds are numbered from 0; a copy keeps the
//! numbering, properties, ring information, stereo and conformers.
//! Neighbour lists keep the order in which bonds were added (the adjacency order).
#pragma once
#include <algorithm>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <span>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "GraphMol/Atom.h"
#include "GraphMol/Bond.h"
#include "GraphMol/Conformer.h"
#include "GraphMol/RingInfo.h"
#include "TzGeneral/Dict.h"
#include "TzGeneral/Invariant.h"

namespace Vorlan {

namespace detail {
//! A read-only view of a span through a projection, for range-for loops over atoms,
//! bonds and neighbours without building a container.
template <class T, class Fn>
class MappedRange {
 public:
  MappedRange(std::span<const T> base, Fn fn) : d_base(base), d_fn(fn) {}
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using difference_type = std::ptrdiff_t;
    using value_type = std::invoke_result_t<const Fn &, const T &>;
    using reference = value_type;
    using pointer = void;
    iterator(const T *p, Fn fn) : d_p(p), d_fn(fn) {}
    value_type operator*() const { return d_fn(*d_p); }
    iterator &operator++() {
      ++d_p;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++d_p;
      return old;
    }
    bool operator==(const iterator &o) const { return d_p == o.d_p; }
    bool operator!=(const iterator &o) const { return d_p != o.d_p; }

   private:
    const T *d_p;
    Fn d_fn;
  };
  iterator begin() const { return iterator(d_base.data(), d_fn); }
  iterator end() const { return iterator(d_base.data() + d_base.size(), d_fn); }
  std::size_t size() const { return d_base.size(); }
  bool empty() const { return d_base.empty(); }

 private:
  std::span<const T> d_base;
  Fn d_fn;
};
//! Ends the life of an atom or bond of a molecule: one allocated on its own is deleted, one
//! built in its molecule's element block only destroyed (the molecule frees the block).
struct ElementDelete {
  template <class T>
  void operator()(T *p) const noexcept {
    if (p->d_inBlock) {
      p->T::~T();  // only plain atoms and bonds are built in a block
    } else {
      delete p;
    }
  }
};
}  // namespace detail

//! One entry of an atom's adjacency list: the neighbour and the bond to it.
struct AdjEntry {
  unsigned int atom;
  unsigned int bond;
};

//! One atom's adjacency list: up to four entries live inline (no heap use for ordinary
//! organic atoms), longer lists move to the heap.
class AdjRow {
 public:
  AdjRow() noexcept {}
  AdjRow(const AdjRow &o) { assign(o.begin(), o.end()); }
  AdjRow(AdjRow &&o) noexcept { steal(o); }
  AdjRow &operator=(const AdjRow &o) {
    if (this != &o) assign(o.begin(), o.end());
    return *this;
  }
  AdjRow &operator=(AdjRow &&o) noexcept {
    if (this != &o) {
      release();
      steal(o);
    }
    return *this;
  }
  ~AdjRow() { release(); }

  std::size_t size() const { return d_size; }
  bool empty() const { return d_size == 0; }
  const AdjEntry *data() const { return d_cap > kInline ? d_heap : d_inline; }
  AdjEntry *data() { return d_cap > kInline ? d_heap : d_inline; }
  const AdjEntry *begin() const { return data(); }
  const AdjEntry *end() const { return data() + d_size; }
  AdjEntry *begin() { return data(); }
  AdjEntry *end() { return data() + d_size; }
  const AdjEntry &operator[](std::size_t i) const { return data()[i]; }
  AdjEntry &operator[](std::size_t i) { return data()[i]; }
  operator std::span<const AdjEntry>() const { return std::span<const AdjEntry>(data(), d_size); }

  void reserve(std::size_t n) {
    if (n <= d_cap) return;
    auto *fresh = new AdjEntry[n];
    const unsigned int size = d_size;
    std::copy(begin(), end(), fresh);
    release();
    d_heap = fresh;
    d_cap = static_cast<unsigned int>(n);
    d_size = size;
  }
  void push_back(const AdjEntry &e) {
    if (d_size == d_cap) reserve(2 * static_cast<std::size_t>(d_cap));
    data()[d_size++] = e;
  }
  void clear() { d_size = 0; }
  template <class It>
  void assign(It first, It last) {
    clear();
    reserve(static_cast<std::size_t>(std::distance(first, last)));
    for (; first != last; ++first) data()[d_size++] = *first;
  }

 private:
  static constexpr unsigned int kInline = 4;
  void release() noexcept {
    if (d_cap > kInline) delete[] d_heap;
    d_cap = kInline;
    d_size = 0;
  }
  void steal(AdjRow &o) noexcept {
    d_size = o.d_size;
    d_cap = o.d_cap;
    if (o.d_cap > kInline) {
      d_heap = o.d_heap;
    } else {
      std::copy(o.d_inline, o.d_inline + o.d_size, d_inline);
    }
    o.d_cap = kInline;
    o.d_size = 0;
  }

  unsigned int d_size = 0;
  unsigned int d_cap = kInline;
  union {
    AdjEntry d_inline[kInline];
    AdjEntry *d_heap;
  };
};

class ROMol : public TzProps {
 public:
  using OwnedAtom = std::unique_ptr<Atom, detail::ElementDelete>;
  using OwnedBond = std::unique_ptr<Bond, detail::ElementDelete>;

  ROMol() : dp_ringInfo(std::make_unique<RingInfo>()) {}
  //! Full copy. quickCopy drops properties, conformers and ring information;
  //! confId >= 0 copies only that conformer.
  ROMol(const ROMol &other, bool quickCopy = false, int confId = -1);
  ROMol &operator=(const ROMol &other);
  ROMol(ROMol &&other) noexcept;
  ROMol &operator=(ROMol &&other) noexcept;
  virtual ~ROMol();

  unsigned int getNumAtoms() const { return static_cast<unsigned int>(d_atoms.size()); }
  //! Atoms other than hydrogen (dummies count as heavy).
  unsigned int getNumHeavyAtoms() const;
  //! With onlyHeavy false, bonds to H atoms count too (they do either way: H atoms in the
  //! graph own real bonds); the flag is kept for callers that pass it.
  unsigned int getNumBonds(bool onlyHeavy = true) const {
    return static_cast<unsigned int>(d_bonds.size());
  }

  //! An index out of range is a "Range Error" invariant failure.
  Atom *getAtomWithIdx(unsigned int idx) {
    if (idx >= getNumAtoms()) raiseIndexRange(idx, getNumAtoms());
    return d_atoms[idx].get();
  }
  const Atom *getAtomWithIdx(unsigned int idx) const {
    if (idx >= getNumAtoms()) raiseIndexRange(idx, getNumAtoms());
    return d_atoms[idx].get();
  }
  Bond *getBondWithIdx(unsigned int idx) {
    if (idx >= getNumBonds()) raiseIndexRange(idx, getNumBonds());
    return d_bonds[idx].get();
  }
  const Bond *getBondWithIdx(unsigned int idx) const {
    if (idx >= getNumBonds()) raiseIndexRange(idx, getNumBonds());
    return d_bonds[idx].get();
  }
  //! Null when the two atoms are not bonded.
  Bond *getBondBetweenAtoms(unsigned int a, unsigned int b);
  const Bond *getBondBetweenAtoms(unsigned int a, unsigned int b) const;

  //! Neighbours and bonds of an atom in adjacency order; the fast form for hot loops.
  std::span<const AdjEntry> atomAdjacency(unsigned int idx) const { return d_adj[idx]; }
  //! Neighbour atom indices in adjacency order.
  auto getAtomNeighbors(const Atom *atom) const {
    return detail::MappedRange(atomAdjacency(atom->getIdx()), [](const AdjEntry &e) { return e.atom; });
  }
  //! Bonds of an atom in adjacency order.
  auto getAtomBonds(const Atom *atom) const {
    const auto *bonds = &d_bonds;
    return detail::MappedRange(atomAdjacency(atom->getIdx()),
                               [bonds](const AdjEntry &e) { return (*bonds)[e.bond].get(); });
  }
  auto atoms() const {
    return detail::MappedRange(std::span<const OwnedAtom>(d_atoms), [](const OwnedAtom &a) { return a.get(); });
  }
  auto bonds() const {
    return detail::MappedRange(std::span<const OwnedBond>(d_bonds), [](const OwnedBond &b) { return b.get(); });
  }

  RingInfo *getRingInfo() const { return dp_ringInfo.get(); }

  unsigned int getNumConformers() const { return static_cast<unsigned int>(d_confs.size()); }
  //! id -1 is the first conformer; throws ValueErrorException when there is none.
  const Conformer &getConformer(int id = -1) const;
  Conformer &getConformer(int id = -1);
  //! Takes ownership; assignId gives the next free id. Returns the id.
  unsigned int addConformer(std::unique_ptr<Conformer> conf, bool assignId = false);
  void clearConformers() { d_confs.clear(); }
  const std::vector<std::unique_ptr<Conformer>> &conformers() const { return d_confs; }

  //! Names the present state of the atoms and bonds: an id no other molecule has had, and a
  //! count raised by every edit of them (an atom or bond added, removed or replaced, bonds
  //! reordered, the whole graph reassigned, an element, charge, isotope, aromatic flag, bond
  //! type or query set on one of them). Caches of facts worked out from a molecule (search
  //! plans) key on it instead of checking the molecule again.
  struct EditStamp {
    std::uint64_t id = 0;
    std::uint64_t edits = 0;
    bool operator==(const EditStamp &) const = default;
  };
  EditStamp editStamp() const { return {d_id, d_edits}; }
  //! Called by every edit path listed above.
  void noteEdit() { ++d_edits; }

  bool needsUpdatePropertyCache() const;
  //! Atom::updatePropertyCache for every atom, in atom order (strict: the first atom above
  //! its valence throws, the atoms before it are updated).
  void updatePropertyCache(bool strict = true);
  //! Fills, without the strict check, the cache of every atom whose cache is not computed.
  void updateStalePropertyCaches();
  //! Drops computed properties of the molecule, atoms and bonds (and the rings).
  void clearComputedProps(bool includeRings = true) const;

 protected:
  // The failure of the index checks above, out of line so that the accessors stay small
  // in the loops that call them.
  [[noreturn]] static void raiseIndexRange(unsigned int idx, unsigned int size);
  void copyFrom(const ROMol &other, bool quickCopy, int confId);
  void copyElements(const ROMol &other);
  void rebindOwnership();

  // The storage of the atoms and bonds a copy builds: one allocation for all of them instead
  // of one each, freed after the last of them (atoms and bonds are declared after it).
  std::unique_ptr<std::byte[]> d_elementBlock;
  std::vector<OwnedAtom> d_atoms;
  std::vector<OwnedBond> d_bonds;
  std::vector<AdjRow> d_adj;
  std::unique_ptr<RingInfo> dp_ringInfo;
  std::vector<std::unique_ptr<Conformer>> d_confs;

 private:
  static std::uint64_t newId();
  // Fresh for every molecule made, copies and moves included.
  std::uint64_t d_id = newId();
  std::uint64_t d_edits = 0;
};

//! Molecules handed around in lists (reaction products, fragments) are shared.
using ROMOL_SPTR = boost::shared_ptr<ROMol>;

}  // namespace Vorlan
