//! CIP-style priorities of the atoms of a molecule, for stereo perception.
//!
//! The ranking works on a digraph-like node set: every graph atom, one node per hydrogen
//! counted on an atom, and duplicate nodes for multiple bonds (a double bond A=B gives A a
//! duplicate of B and B one of A; an aromatic atom with a double bond in its Kekulé form gets
//! one duplicate whose atomic number is the mean over its aromatic neighbours). Nodes are
//! refined iteratively: first by atomic number, each round splitting a class by the
//! descending list of its neighbours' ranks, compared position by position with a missing
//! entry as a phantom atom below everything; once atomic numbers are exhausted, mass breaks
//! the remaining ties (an unlabelled atom takes the element's average mass) and refinement
//! runs again. This matches the sphere-by-sphere exploration of the hierarchical digraph for
//! the molecules met in practice; it does not apply the rules for like/unlike pairs.
#pragma once
#include <vector>

#include "GraphMol/ROMol.h"

namespace Vorlan::detail {

struct CipRanking {
  //! Per graph atom; a larger rank is a higher priority. Equal ranks are equal priority.
  std::vector<int> atomRanks;
  //! Per graph atom: the rank of the hydrogens counted on it, -1 when it has none.
  std::vector<int> hydrogenRanks;
};

//! Lone pairs rank below every atom.
inline constexpr int lonePairRank = -1;

//! Needs the property cache (H counts, explicit valences) of every atom. With `decide`, the
//! ranking stops as soon as the neighbours and counted H of each listed atom rank apart from
//! one another; their order is then final, but the ranks of other atoms mean nothing (they may
//! tie, or be 0 with no hydrogen rank). When they never rank apart, the ranking is complete,
//! as it always is without `decide`.
CipRanking computeCipRanks(const ROMol &mol, const std::vector<unsigned int> *decide = nullptr);
//! The same into `out`, whose storage is reused (perception ranks every molecule read).
void computeCipRanks(const ROMol &mol, const std::vector<unsigned int> *decide, CipRanking &out);

}  // namespace Vorlan::detail
