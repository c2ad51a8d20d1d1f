//! RWMol: the editable molecule. Removing an atom renumbers the atoms and bonds after
//! it; inside a batch edit, removals are only recorded and every index stays valid
//! until commitBatchEdit() applies them all at once.
#pragma once
#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "GraphMol/ROMol.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/Invariant.h"

namespace Vorlan {

class RWMol : public ROMol {
 public:
  RWMol() = default;
  RWMol(const ROMol &other, bool quickCopy = false, int confId = -1)
      : ROMol(other, quickCopy, confId) {}
  RWMol(const RWMol &other) : ROMol(other) {}
  RWMol &operator=(const RWMol &other) {
    ROMol::operator=(other);
    return *this;
  }
  RWMol(RWMol &&) noexcept = default;
  RWMol &operator=(RWMol &&) noexcept = default;

  //! Makes room for this many atoms and bonds in all, so that building a molecule of a known
  //! size does not regrow its tables.
  void reserve(unsigned int numAtoms, unsigned int numBonds) {
    d_atoms.reserve(numAtoms);
    d_adj.reserve(numAtoms);
    d_bonds.reserve(numBonds);
  }
  //! Adds a copy of the atom (a query atom stays a query atom); returns its index.
  unsigned int addAtom(const Atom &atom);
  unsigned int addAtom(std::unique_ptr<Atom> atom);
  //! Adds a new atom of this element; returns its index.
  unsigned int addAtom(unsigned int atomicNum = 0) { return addAtom(std::make_unique<Atom>(atomicNum)); }
  //! Adds a bond and returns its index; throws ValueErrorException for a bond from an atom
  //! to itself, an atom index out of range or a second bond between the same atoms.
  unsigned int addBond(unsigned int begin, unsigned int end, Bond::BondType type = Bond::UNSPECIFIED);
  //! Adds a copy of the bond between its begin and end atoms; returns its index.
  unsigned int addBond(const Bond &bond);
  unsigned int addBond(std::unique_ptr<Bond> bond);
  //! addBond without its checks, for builders that already know the two ends are different
  //! atoms of this molecule with no bond between them yet (the SMILES reader, which checks
  //! ring closures itself: a bond to the atom just read cannot be a second one).
  unsigned int addBondUnchecked(std::unique_ptr<Bond> bond) {
    auto idx = static_cast<unsigned int>(d_bonds.size());
    unsigned int begin = bond->getBeginAtomIdx(), end = bond->getEndAtomIdx();
    bond->setOwningMol(this);
    bond->setIdx(idx);
    d_bonds.push_back(OwnedBond(bond.release()));
    d_adj[begin].push_back(AdjEntry{end, idx});
    d_adj[end].push_back(AdjEntry{begin, idx});
    noteEdit();
    if (d_inBatch) d_bondsToRemove.push_back(0);
    return idx;
  }
  //! Replaces the atom at idx (its bonds stay); the new atom keeps the index.
  void replaceAtom(unsigned int idx, const Atom &atom);
  void replaceBond(unsigned int idx, const Bond &bond);

  void removeAtom(unsigned int idx);
  void removeAtom(Atom *atom) { removeAtom(atom->getIdx()); }
  void removeBond(unsigned int begin, unsigned int end);
  //! Appends every atom and bond of `other` (numbered after the existing ones).
  void insertMol(const ROMol &other);
  //! Puts the bonds of atom `idx` in the adjacency order `bondOrder`, which must list each of
  //! the atom's bonds once (else ValueErrorException). Chiral tags are left as they are: this
  //! is for restoring a saved order (pickles, fragment copies), not for reordering.
  void setAtomBondOrder(unsigned int idx, std::span<const unsigned int> bondOrder) {
    URANGE_CHECK(idx, getNumAtoms());
    AdjRow &row = d_adj[idx];
    std::vector<AdjEntry> byBond(row.begin(), row.end());
    std::sort(byBond.begin(), byBond.end(),
              [](const AdjEntry &x, const AdjEntry &y) { return x.bond < y.bond; });
    std::vector<char> used(byBond.size(), 0);
    std::vector<AdjEntry> fresh;
    fresh.reserve(row.size());
    for (unsigned int b : bondOrder) {
      auto it = std::lower_bound(byBond.begin(), byBond.end(), b,
                                 [](const AdjEntry &e, unsigned int v) { return e.bond < v; });
      if (it == byBond.end() || it->bond != b || used[it - byBond.begin()]) break;
      used[it - byBond.begin()] = 1;
      fresh.push_back(*it);
    }
    if (fresh.size() != row.size() || bondOrder.size() != row.size()) {
      throw ValueErrorException("Bond order for atom " + std::to_string(idx) +
                                " is not a permutation of its bonds");
    }
    row.assign(fresh.begin(), fresh.end());
    noteEdit();
  }

  void beginBatchEdit();
  //! Applies the recorded removals: bonds first, then atoms, highest index first.
  void commitBatchEdit();
  void rollbackBatchEdit();
  bool isInBatchEdit() const { return d_inBatch; }

 private:
  void removeBondNow(unsigned int bondIdx);
  void removeAtomNow(unsigned int idx);

  bool d_inBatch = false;
  std::vector<char> d_atomsToRemove, d_bondsToRemove;
};

}  // namespace Vorlan
