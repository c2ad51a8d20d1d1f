#include "GraphMol/ROMol.h"

#include <atomic>
#include <new>
#include <string>
#include <typeinfo>

#include "TzGeneral/Exceptions.h"
#include "TzGeneral/Invariant.h"

namespace Vorlan {

ROMol::ROMol(const ROMol &other, bool quickCopy, int confId) { copyFrom(other, quickCopy, confId); }

ROMol &ROMol::operator=(const ROMol &other) {
  if (this != &other) copyFrom(other, false, -1);
  return *this;
}

ROMol::ROMol(ROMol &&other) noexcept
    : TzProps(std::move(other)),
      d_elementBlock(std::move(other.d_elementBlock)),
      d_atoms(std::move(other.d_atoms)),
      d_bonds(std::move(other.d_bonds)),
      d_adj(std::move(other.d_adj)),
      dp_ringInfo(std::move(other.dp_ringInfo)),
      d_confs(std::move(other.d_confs)) {
  other.dp_ringInfo = std::make_unique<RingInfo>();
  rebindOwnership();
}

ROMol &ROMol::operator=(ROMol &&other) noexcept {
  if (this == &other) return *this;
  d_props = std::move(other.d_props);
  d_atoms = std::move(other.d_atoms);
  d_bonds = std::move(other.d_bonds);
  // Only now that the atoms and bonds it held are gone.
  d_elementBlock = std::move(other.d_elementBlock);
  d_adj = std::move(other.d_adj);
  dp_ringInfo = std::move(other.dp_ringInfo);
  d_confs = std::move(other.d_confs);
  other.dp_ringInfo = std::make_unique<RingInfo>();
  other.d_atoms.clear();
  other.d_bonds.clear();
  other.d_adj.clear();
  rebindOwnership();
  return *this;
}

ROMol::~ROMol() = default;

namespace {

// Whether every element is a plain object of the base class (no query atom or bond).
template <class T>
bool allPlain(const std::vector<std::unique_ptr<T, detail::ElementDelete>> &v) {
  for (const auto &p : v)
    if (typeid(*p) != typeid(T)) return false;
  return true;
}

}  // namespace

void ROMol::copyFrom(const ROMol &other, bool quickCopy, int confId) {
  // Assigned a molecule with as many plain atoms and bonds (a tautomer, a reaction product
  // of the same graph), the atoms and bonds already here take the other's values: no
  // allocation, the same result.
  // They keep their owner and index; one edit is noted for all of them below. Otherwise
  // every element is copied afresh, whatever was assigned before the first pair that is not
  // plain. One pass over both sides.
  auto assignPlainInPlace = [](const auto &to, const auto &from) {
    using T = std::remove_reference_t<decltype(*to.front())>;
    if (to.size() != from.size()) return false;
    for (std::size_t i = 0; i < to.size(); ++i) {
      if (typeid(*to[i]) != typeid(T) || typeid(*from[i]) != typeid(T)) return false;
      to[i]->assignInPlace(*from[i]);
    }
    return true;
  };
  if (!assignPlainInPlace(d_atoms, other.d_atoms) || !assignPlainInPlace(d_bonds, other.d_bonds))
    copyElements(other);
  d_adj = other.d_adj;
  d_confs.clear();
  if (quickCopy) {
    d_props.reset();
    dp_ringInfo = std::make_unique<RingInfo>();
    for (auto &a : d_atoms) a->getDict().reset();
    for (auto &b : d_bonds) b->getDict().reset();
  } else {
    d_props = other.d_props;
    if (dp_ringInfo) {
      *dp_ringInfo = *other.dp_ringInfo;
    } else {
      dp_ringInfo = std::make_unique<RingInfo>(*other.dp_ringInfo);
    }
    for (const auto &c : other.d_confs) {
      if (confId < 0 || c->getId() == static_cast<unsigned int>(confId)) {
        d_confs.push_back(std::make_unique<Conformer>(*c));
      }
    }
  }
  noteEdit();
}

// Plain atoms and bonds are built side by side in one block; query atoms and bonds (and
// other derived types) are copied one by one. Either way each copy is owned by this
// molecule and numbered as the original.
void ROMol::copyElements(const ROMol &other) {
  d_atoms.clear();
  d_bonds.clear();
  d_elementBlock.reset();
  const std::size_t numAtoms = other.d_atoms.size(), numBonds = other.d_bonds.size();
  d_atoms.reserve(numAtoms);
  d_bonds.reserve(numBonds);
  if (numAtoms + numBonds > 0 && allPlain(other.d_atoms) && allPlain(other.d_bonds)) {
    static_assert(sizeof(Atom) % alignof(Bond) == 0, "bonds follow the atoms in the block");
    static_assert(alignof(Atom) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ &&
                  alignof(Bond) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    d_elementBlock.reset(new std::byte[numAtoms * sizeof(Atom) + numBonds * sizeof(Bond)]);
    auto *atomSlots = reinterpret_cast<Atom *>(d_elementBlock.get());
    auto *bondSlots = reinterpret_cast<Bond *>(d_elementBlock.get() + numAtoms * sizeof(Atom));
    for (unsigned int i = 0; i < numAtoms; ++i)
      d_atoms.emplace_back(::new (static_cast<void *>(atomSlots + i)) Atom(*other.d_atoms[i], this, i));
    for (unsigned int i = 0; i < numBonds; ++i)
      d_bonds.emplace_back(::new (static_cast<void *>(bondSlots + i)) Bond(*other.d_bonds[i], this, i));
    return;
  }
  for (unsigned int i = 0; i < numAtoms; ++i) {
    d_atoms.emplace_back(other.d_atoms[i]->copy().release());
    d_atoms.back()->setOwningMol(this);
    d_atoms.back()->setIdx(i);
  }
  for (unsigned int i = 0; i < numBonds; ++i) {
    d_bonds.emplace_back(other.d_bonds[i]->copy().release());
    d_bonds.back()->setOwningMol(this);
    d_bonds.back()->setIdx(i);
  }
}

std::uint64_t ROMol::newId() {
  static std::atomic<std::uint64_t> s_next{1};
  return s_next.fetch_add(1, std::memory_order_relaxed);
}

void ROMol::rebindOwnership() {
  noteEdit();
  for (unsigned int i = 0; i < d_atoms.size(); ++i) {
    d_atoms[i]->setOwningMol(this);
    d_atoms[i]->setIdx(i);
  }
  for (unsigned int i = 0; i < d_bonds.size(); ++i) {
    d_bonds[i]->setOwningMol(this);
    d_bonds[i]->setIdx(i);
  }
}

void ROMol::raiseIndexRange(unsigned int idx, unsigned int size) {
  ::Invar::raise("Range Error", "idx", std::to_string(idx) + " < " + std::to_string(size),
                 __FILE__, __LINE__);
}

unsigned int ROMol::getNumHeavyAtoms() const {
  unsigned int n = 0;
  for (const auto &a : d_atoms)
    if (a->getAtomicNum() != 1) ++n;
  return n;
}

Bond *ROMol::getBondBetweenAtoms(unsigned int a, unsigned int b) {
  return const_cast<Bond *>(static_cast<const ROMol *>(this)->getBondBetweenAtoms(a, b));
}

const Bond *ROMol::getBondBetweenAtoms(unsigned int a, unsigned int b) const {
  URANGE_CHECK(a, getNumAtoms());
  URANGE_CHECK(b, getNumAtoms());
  // Scan the shorter list: metal centres can have many neighbours.
  if (d_adj[a].size() > d_adj[b].size()) std::swap(a, b);
  for (const auto &e : d_adj[a])
    if (e.atom == b) return d_bonds[e.bond].get();
  return nullptr;
}

const Conformer &ROMol::getConformer(int id) const {
  if (d_confs.empty()) throw ValueErrorException("Molecule has no conformer");
  if (id < 0) return *d_confs.front();
  for (const auto &c : d_confs)
    if (c->getId() == static_cast<unsigned int>(id)) return *c;
  throw ValueErrorException("No conformer with id " + std::to_string(id));
}

Conformer &ROMol::getConformer(int id) {
  return const_cast<Conformer &>(static_cast<const ROMol *>(this)->getConformer(id));
}

unsigned int ROMol::addConformer(std::unique_ptr<Conformer> conf, bool assignId) {
  PRECONDITION(conf, "null conformer");
  PRECONDITION(conf->getNumAtoms() == getNumAtoms(), "Number of atom mismatch");
  if (assignId) {
    unsigned int next = 0;
    for (const auto &c : d_confs) next = std::max(next, c->getId() + 1);
    conf->setId(next);
  }
  unsigned int id = conf->getId();
  d_confs.push_back(std::move(conf));
  return id;
}

bool ROMol::needsUpdatePropertyCache() const {
  for (const auto &a : d_atoms)
    if (a->needsUpdatePropertyCache()) return true;
  return false;
}

namespace {

// Twice the sum of the bond valence contributions at every atom, in one pass over the bonds
// in order: each bond is read once, not once from each end.
const std::vector<unsigned int> &twiceBondValences(const std::vector<ROMol::OwnedBond> &bonds,
                                                   std::size_t numAtoms) {
  thread_local std::vector<unsigned int> sums;
  sums.assign(numAtoms, 0);
  unsigned int *sum = sums.data();
  for (const auto &b : bonds) {
    const unsigned int begin = b->getBeginAtomIdx(), end = b->getEndAtomIdx();
    sum[begin] += b->getTwiceValenceContribAt(begin);
    sum[end] += b->getTwiceValenceContribAt(end);
  }
  return sums;
}

}  // namespace

void ROMol::updatePropertyCache(bool strict) {
  const unsigned int *twice = twiceBondValences(d_bonds, d_atoms.size()).data();
  for (std::size_t i = 0; i < d_atoms.size(); ++i) d_atoms[i]->updatePropertyCacheFromBonds(twice[i], strict);
}

void ROMol::updateStalePropertyCaches() {
  if (!needsUpdatePropertyCache()) return;
  const unsigned int *twice = twiceBondValences(d_bonds, d_atoms.size()).data();
  for (std::size_t i = 0; i < d_atoms.size(); ++i) {
    if (d_atoms[i]->needsUpdatePropertyCache()) d_atoms[i]->updatePropertyCacheFromBonds(twice[i], false);
  }
}

void ROMol::clearComputedProps(bool includeRings) const {
  if (includeRings) dp_ringInfo->reset();
  d_props.clearComputed();
  // Most atoms and bonds carry no properties at all.
  for (const auto &a : d_atoms)
    if (!a->getDict().empty()) a->clearComputedProps();
  for (const auto &b : d_bonds)
    if (!b->getDict().empty()) b->clearComputedProps();
}

}  // namespace Vorlan
