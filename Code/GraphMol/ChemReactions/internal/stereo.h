//! Keeping tetrahedral tags right when a reaction changes a centre's neighbour list.
#pragma once
#include <array>

#include "GraphMol/Atom.h"

namespace Vorlan::detail {

//! A centre's neighbours in stored order, four slots: neighbour ids (any numbering the
//! caller uses consistently), kGone for a neighbour that left, kImplicit for the implicit
//! H or lone pair (last when there are three neighbours).
using NeighbourSlots = std::array<int, 4>;
inline constexpr int kGone = -1;
inline constexpr int kImplicit = -2;
inline constexpr int kNoSlot = -3;  //!< fewer than three neighbours: nothing to fix

//! Slots for `degree` neighbours listed in `ids` (in adjacency order).
NeighbourSlots slotsOf(const int *ids, unsigned int degree);

//! Fixes the tag of `atom` from its neighbour slots before and after the edit. A new
//! neighbour takes the place of one that left (or of the implicit H), so a substitution
//! keeps its sense; unchanged neighbourhoods keep their geometry exactly. Tags of atoms
//! whose neighbourhood cannot be related that way are left as they are.
void fixTetrahedralTag(Atom &atom, NeighbourSlots before, const NeighbourSlots &after);

}  // namespace Vorlan::detail
