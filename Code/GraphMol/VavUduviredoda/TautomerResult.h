//! The result of a tautomer enumeration: the distinct tautomers keyed by their canonical
//! SMILES, in ascending byte order of the key, with positional access, the reason the run
//! stopped and the atoms and bonds that any rule changed.
//!
//! Molecules are shared between a result and its copies (Boost shared pointers); a finished
//! result is read-only through this interface and may be read by several threads at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <boost/dynamic_bitset.hpp>
#include <boost/shared_ptr.hpp>

#include "GraphMol/ROMol.h"

namespace Vorlan::VavUduviredoda {

class TautomerEnumerator;
namespace detail {
class TautomerRun;
}

//! Why an enumeration stopped.
enum class TautomerEnumeratorStatus : std::int32_t {
  Completed = 0,
  MaxTautomersReached = 1,
  MaxTransformsReached = 2,
  Canceled = 3,
};

//! "completed", "max tautomers reached", "max transforms reached", "canceled".
const char *tautomerEnumeratorStatusText(TautomerEnumeratorStatus status);

//! One tautomer of an enumeration. Copies share the molecules.
struct Tautomer {
  //! The tautomer, sanitized (aromatic form).
  ROMOL_SPTR molecule;
  //! A Kekulé copy of it, the form the rules are matched against.
  ROMOL_SPTR kekulizedMolecule;
  //! Set bits of the result's modified-atom and modified-bond sets when the record was made
  //! or last re-keyed: the record's stereo was reconciled against that many bits.
  std::size_t modifiedAtomCount = 0;
  std::size_t modifiedBondCount = 0;
  //! All rules have been tried on it (or a stopped pass went past it).
  bool processed = false;

  Tautomer() = default;
  Tautomer(ROMOL_SPTR mol, ROMOL_SPTR kekulized, std::size_t atomCount, std::size_t bondCount)
      : molecule(std::move(mol)),
        kekulizedMolecule(std::move(kekulized)),
        modifiedAtomCount(atomCount),
        modifiedBondCount(bondCount) {}
};

using SmilesTautomerMap = std::map<std::string, Tautomer>;

class TautomerEnumeratorResult {
 public:
  //! Walks the tautomers in key order; dereferencing gives the molecule handle.
  class const_iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = ROMOL_SPTR;
    using difference_type = std::ptrdiff_t;
    using pointer = const ROMOL_SPTR *;
    using reference = const ROMOL_SPTR &;

    const_iterator() = default;
    explicit const_iterator(SmilesTautomerMap::const_iterator it) : d_it(it) {}
    reference operator*() const { return d_it->second.molecule; }
    pointer operator->() const { return &d_it->second.molecule; }
    const_iterator &operator++() {
      ++d_it;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++d_it;
      return old;
    }
    const_iterator &operator--() {
      --d_it;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator old = *this;
      --d_it;
      return old;
    }
    bool operator==(const const_iterator &o) const { return d_it == o.d_it; }
    bool operator!=(const const_iterator &o) const { return d_it != o.d_it; }

   private:
    SmilesTautomerMap::const_iterator d_it;
  };

  //! No tautomers, status Completed, empty bit sets.
  TautomerEnumeratorResult() = default;
  //! Copies share the molecules and build their own position index.
  TautomerEnumeratorResult(const TautomerEnumeratorResult &other);
  TautomerEnumeratorResult &operator=(const TautomerEnumeratorResult &other);
  TautomerEnumeratorResult(TautomerEnumeratorResult &&other);
  TautomerEnumeratorResult &operator=(TautomerEnumeratorResult &&other);
  ~TautomerEnumeratorResult() = default;

  const_iterator begin() const { return const_iterator(d_tautomers.begin()); }
  const_iterator end() const { return const_iterator(d_tautomers.end()); }
  std::size_t size() const { return d_tautomers.size(); }
  bool empty() const { return d_tautomers.empty(); }

  //! The molecule at position `pos` of the position index (key order).
  //! @throws Invar::Invariant ("Pre-condition Violation", "index out of bounds") unless pos
  //! is below the number of indexed entries. Inside a callback the index covers every
  //! tautomer found so far (a running enumeration rebuilds it on the first such call after
  //! a change, on its own thread; a finished result's index is always complete).
  const ROMOL_SPTR &at(std::size_t pos) const;
  const ROMOL_SPTR &operator[](std::size_t pos) const { return at(pos); }
  std::vector<ROMOL_SPTR> operator()() const { return tautomers(); }
  //! The molecules, in key order.
  std::vector<ROMOL_SPTR> tautomers() const;
  //! The keys (canonical SMILES), in ascending byte order.
  std::vector<std::string> smiles() const;
  const SmilesTautomerMap &smilesTautomerMap() const { return d_tautomers; }
  TautomerEnumeratorStatus status() const { return d_status; }
  //! One bit per atom (bond) of the input molecule: set for every atom (bond) a rule changed.
  const boost::dynamic_bitset<> &modifiedAtoms() const { return d_modifiedAtoms; }
  const boost::dynamic_bitset<> &modifiedBonds() const { return d_modifiedBonds; }

 private:
  friend class TautomerEnumerator;
  friend class detail::TautomerRun;
  //! Appends one iterator per map entry, in map order; callers start on an empty index.
  void fillTautomersItVec() const;
  //! Empties the index and fills it again.
  void rebuildTautomersItVec() const {
    d_tautomersItVec.clear();
    fillTautomersItVec();
    d_indexStale = false;
  }

  SmilesTautomerMap d_tautomers;
  //! Rebuilt on demand while an enumeration changes the map: a run that inserts a tautomer
  //! marks it stale instead of rebuilding it for every callback that never reads it.
  mutable std::vector<SmilesTautomerMap::const_iterator> d_tautomersItVec;
  mutable bool d_indexStale = false;
  TautomerEnumeratorStatus d_status = TautomerEnumeratorStatus::Completed;
  //! Each tautomer a run made, in the order it made them, with the one it was made from
  //! (null for the first). A hint for scoring a tautomer against its parent, from which it
  //! differs least: an entry may name a molecule no longer in the map (dropped by a sweep)
  //! or one made later at the same address, so readers check it against the map.
  std::vector<std::pair<const ROMol *, const ROMol *>> d_lineage;
  boost::dynamic_bitset<> d_modifiedAtoms;
  boost::dynamic_bitset<> d_modifiedBonds;
};

}  // namespace Vorlan::VavUduviredoda
