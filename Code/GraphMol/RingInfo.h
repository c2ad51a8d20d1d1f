//! RingInfo: the rings of a molecule as atom lists and bond lists, plus per-atom and
//! per-bond ring counts. fastFindRings only marks membership (MEMBERSHIP_ONLY: every ring
//! bond lies on at least one listed cycle, sizes are not promised to be the smallest);
//! findSSSR fills the smallest set of smallest rings (SSSR); symmetrizeSSSR fills the full
//! list (SSSR plus symmetric rings).
//!
//! Rings and the ring counts are kept in one flat block (one allocation per molecule, however
//! many rings, and none while there are no rings): ringAtoms(r) and ringBonds(r) read it directly. atomRings() and bondRings() give the same
//! rings as nested lists, built on their first call; that call may come from several
//! threads at once on a shared const molecule.
#pragma once
#include <atomic>
#include <mutex>
#include <span>
#include <vector>

namespace Vorlan {

class RingInfo {
 public:
  enum class Kind { NONE, MEMBERSHIP_ONLY, SYMMETRIZED_SSSR, SSSR };
  using Ring = std::vector<int>;

  RingInfo() = default;
  RingInfo(const RingInfo &other) { copyFrom(other); }
  RingInfo &operator=(const RingInfo &other) {
    if (this != &other) copyFrom(other);
    return *this;
  }

  bool isInitialized() const { return d_kind != Kind::NONE; }
  Kind kind() const { return d_kind; }
  //! Empties the lists and prepares counters for a molecule of this size.
  void initialize(Kind kind, unsigned int numAtoms, unsigned int numBonds);
  void reset();
  //! Adds one ring, given as atoms in ring order and the bonds between them.
  void addRing(const Ring &atoms, const Ring &bonds);
  //! Replaces the content with `numRings` rings in flat form: ring i has atoms
  //! atoms[offsets[i] .. offsets[i+1]) in ring order and the bonds at the same positions.
  void setRings(Kind kind, unsigned int numAtoms, unsigned int numBonds, const int *atoms, const int *bonds,
                const unsigned int *offsets, unsigned int numRings);

  unsigned int numRings() const { return d_numRings; }
  //! Atoms of ring r in ring order (precondition: r < numRings()).
  std::span<const int> ringAtoms(unsigned int r) const {
    return std::span<const int>(d_rows.data() + d_ringItemsPos + 2 * ringStart(r), ringSize(r));
  }
  //! Bonds of ring r: bond i joins atom i and atom i+1, the last one closes the ring.
  std::span<const int> ringBonds(unsigned int r) const {
    return std::span<const int>(d_rows.data() + d_ringItemsPos + 2 * ringStart(r) + ringSize(r), ringSize(r));
  }
  unsigned int ringSize(unsigned int r) const { return ringStart(r + 1) - ringStart(r); }
  //! The rings as nested lists (ring r is ringAtoms(r), ringBonds(r)).
  const std::vector<Ring> &atomRings() const {
    ensureLists();
    return d_atomRings;
  }
  const std::vector<Ring> &bondRings() const {
    ensureLists();
    return d_bondRings;
  }
  //! Inline: aromaticity, conjugation and the matchers ask this for every atom and bond.
  unsigned int numAtomRings(unsigned int idx) const {
    checkInitialized();
    return idx < d_numAtoms ? static_cast<unsigned int>(d_rows[idx + 1] - d_rows[idx]) : 0;
  }
  unsigned int numBondRings(unsigned int idx) const {
    checkInitialized();
    const int *start = d_rows.data() + bondStartPos();
    return idx < d_numBonds ? static_cast<unsigned int>(start[idx + 1] - start[idx]) : 0;
  }
  bool isAtomInRingOfSize(unsigned int idx, unsigned int size) const;
  bool isBondInRingOfSize(unsigned int idx, unsigned int size) const;
  //! 0 when the atom is in no ring.
  unsigned int minAtomRingSize(unsigned int idx) const;
  unsigned int minBondRingSize(unsigned int idx) const;
  //! Rings (indices into atomRings) that contain the atom.
  std::span<const int> atomMembers(unsigned int idx) const;
  std::span<const int> bondMembers(unsigned int idx) const;

 private:
  void checkInitialized() const {
    if (d_kind == Kind::NONE) [[unlikely]]
      raiseNotInitialized();
  }
  [[noreturn]] static void raiseNotInitialized();
  unsigned int bondStartPos() const { return d_numAtoms + 1; }
  unsigned int ringStart(unsigned int r) const { return static_cast<unsigned int>(d_rows[d_ringStartsPos + r]); }
  std::span<const int> members(unsigned int startPos, unsigned int idx) const;
  //! Lays out `numRings` rings given in flat form (as setRings takes them) and their member
  //! rows in d_rows, for the current atom and bond counts.
  void store(const int *atoms, const int *bonds, const unsigned int *offsets, unsigned int numRings);
  void copyFrom(const RingInfo &other);
  //! Drops the nested lists after a change of the rings.
  void forgetLists();
  void ensureLists() const {
    if (!d_listsReady.load(std::memory_order_acquire)) [[unlikely]]
      buildLists();
  }
  void buildLists() const;

  Kind d_kind = Kind::NONE;
  unsigned int d_numAtoms = 0, d_numBonds = 0, d_numRings = 0;
  // One block holds everything (empty until initialized):
  // - ring memberships in compressed rows: d_numAtoms + 1 atom row starts, d_numBonds + 1
  //   bond row starts, then the entries. The starts are positions in d_rows; the rings of
  //   atom i are d_rows[d_rows[i] .. d_rows[i+1]) in increasing order (bond rows likewise
  //   after bondStartPos());
  // - from d_ringStartsPos, d_numRings + 1 ring starts s(r);
  // - from d_ringItemsPos, the rings: ring r holds the 2 n items from 2 s(r), n its size:
  //   its atoms, then its bonds.
  unsigned int d_ringStartsPos = 0, d_ringItemsPos = 0;
  std::vector<int> d_rows;
  // The nested lists, filled by the first reader that asks for them.
  mutable std::vector<Ring> d_atomRings, d_bondRings;
  mutable std::atomic<bool> d_listsReady{true};
  mutable std::mutex d_listsMutex;
};

}  // namespace Vorlan
