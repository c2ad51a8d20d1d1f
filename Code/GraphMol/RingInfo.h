//! RingInfo: the rings of a molecule as atom lists and bond lists, plus per-atom and
//! per-bond ring counts. fastFindRings only marks membership (MEMBERSHIP_ONLY: every ring
//! bond lies on at least one listed cycle, sizes are not promised to be the smallest);
//! findSSSR fills the smallest set of smallest rings (SSSR); symmetrizeSSSR fills the full
//! list (SSSR plus symmetric rings).
#pragma once
#include <span>
#include <vector>

namespace Vorlan {

class RingInfo {
 public:
  enum class Kind { NONE, MEMBERSHIP_ONLY, SYMMETRIZED_SSSR, SSSR };
  using Ring = std::vector<int>;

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

  unsigned int numRings() const { return static_cast<unsigned int>(d_atomRings.size()); }
  const std::vector<Ring> &atomRings() const { return d_atomRings; }
  const std::vector<Ring> &bondRings() const { return d_bondRings; }
  unsigned int numAtomRings(unsigned int idx) const;
  unsigned int numBondRings(unsigned int idx) const;
  bool isAtomInRingOfSize(unsigned int idx, unsigned int size) const;
  bool isBondInRingOfSize(unsigned int idx, unsigned int size) const;
  //! 0 when the atom is in no ring.
  unsigned int minAtomRingSize(unsigned int idx) const;
  unsigned int minBondRingSize(unsigned int idx) const;
  //! Rings (indices into atomRings) that contain the atom.
  std::span<const int> atomMembers(unsigned int idx) const;
  std::span<const int> bondMembers(unsigned int idx) const;

 private:
  void checkInitialized() const;
  Kind d_kind = Kind::NONE;
  std::vector<Ring> d_atomRings, d_bondRings;
  // Ring memberships in compressed rows: the rings of atom i are
  // d_atomMembers[d_atomStart[i] .. d_atomStart[i+1]) in increasing order (same for bonds).
  std::vector<unsigned int> d_atomStart, d_bondStart;
  std::vector<int> d_atomMembers, d_bondMembers;
  unsigned int numAtomSlots() const { return d_atomStart.empty() ? 0 : static_cast<unsigned int>(d_atomStart.size() - 1); }
  unsigned int numBondSlots() const { return d_bondStart.empty() ? 0 : static_cast<unsigned int>(d_bondStart.size() - 1); }
  void rebuildMembers();
};

}  // namespace Vorlan
