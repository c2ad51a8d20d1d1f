//! The ring search behind fastFindRings, findSSSR and symmetrizeSSSR.
//! Works without recursion and in near-linear time on acyclic parts: degree-1 atoms are
//! stripped iteratively, bridges are found by an iterative DFS, and each ring system
//! (component of ring bonds) is solved on its own. A system with one independent cycle is
//! walked directly; larger systems get shortest-path cycle candidates (one BFS tree per
//! root, depth-limited and deepened only while rings are missing), deduplicated, sorted by
//! size and accepted greedily when independent over GF(2). The independence test first
//! looks for a bond no accepted ring covers and only falls back to elimination over a
//! dense bit basis (built lazily) when every bond is already covered.
//! Every cycle of a ring system with two or more independent cycles passes through an atom
//! with three or more ring bonds, so only those atoms serve as BFS roots. For the
//! symmetrized set, a bridged system (two SSSR rings sharing two or more bonds: norbornane,
//! adamantane, pinane, cyclodextrins) is searched again with every atom as a root for the
//! rings of up to eight atoms, so that equal-size alternatives are seen from all sides.
#pragma once
#include <vector>

namespace Vorlan {
class ROMol;
}

namespace Vorlan::detail {

//! The symmetrized set lists equal-size alternatives of a ring only up to this size.
//! Larger rings have alternatives in numbers that grow exponentially (a cyclodextrin's
//! macrocycle can pass each of its eight sugars two ways), and which of them a search meets
//! depends on the atom order, so macrocycles keep their SSSR ring only.
inline constexpr unsigned int kMaxSymmetricRingSize = 8;

enum class RingSearchMode {
  MEMBERSHIP,  //!< any cycle basis-quality set covering every ring bond
  SSSR,        //!< smallest set of smallest rings
  SYMMETRIZED  //!< SSSR plus the same-size rings (up to 8 atoms, or of a two-cycle
               //!< system) that could replace one of its rings
};

//! Rings in flat storage (reused between calls): ring i has atoms
//! atoms[offsets[i] .. offsets[i+1]) in ring order, and bonds at the same positions, bond j
//! joining atom j and atom j+1 (the last one closes the ring).
struct FoundRings {
  std::vector<int> atoms, bonds;
  std::vector<unsigned int> offsets{0};
  //! Number of SSSR rings (bonds - atoms + components, summed over fragments); the
  //! symmetric extras are interleaved with them.
  unsigned int numSSSR = 0;

  unsigned int numRings() const { return static_cast<unsigned int>(offsets.size() - 1); }
  void clear() {
    atoms.clear();
    bonds.clear();
    offsets.assign(1, 0);
    numSSSR = 0;
  }
  void close() { offsets.push_back(static_cast<unsigned int>(atoms.size())); }
};

//! Finds the rings of `mol`; dative bonds take part only with includeDativeBonds.
void findRings(const ROMol &mol, RingSearchMode mode, bool includeDativeBonds, FoundRings &out);

}  // namespace Vorlan::detail
