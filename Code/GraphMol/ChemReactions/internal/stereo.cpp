/*
 * Decides whether a tetrahedral tag must flip after a centre's neighbours were reordered or
 * exchanged. slotsOf brings a neighbour list into four slots. fixTetrahedralTag puts newcomers
 * into vacated slots, then compares both orders and flips the tag when the permutation between
 * them is odd.
 */
#include "GraphMol/ChemReactions/internal/stereo.h"

#include <algorithm>

namespace Vorlan::detail {

NeighbourSlots slotsOf(const int *ids, unsigned int degree) {
  NeighbourSlots s{kNoSlot, kNoSlot, kNoSlot, kNoSlot};
  if (degree < 3 || degree > 4) return s;
  for (unsigned int i = 0; i < degree; ++i) s[i] = ids[i];
  if (degree == 3) s[3] = kImplicit;
  return s;
}

void fixTetrahedralTag(Atom &atom, NeighbourSlots before, const NeighbourSlots &after) {
  Atom::ChiralType tag = atom.getChiralTag();
  if (tag != Atom::CHI_TETRAHEDRAL_CW && tag != Atom::CHI_TETRAHEDRAL_CCW) return;
  if (before[0] == kNoSlot || after[0] == kNoSlot) return;
  // Newcomers fill the slots of neighbours that left, then the implicit one.
  for (int id : after) {
    if (std::find(before.begin(), before.end(), id) != before.end()) continue;
    auto slot = std::find(before.begin(), before.end(), kGone);
    if (slot == before.end()) slot = std::find(before.begin(), before.end(), kImplicit);
    if (slot == before.end()) return;
    *slot = id;
  }
  // `before` must now be a permutation of `after`; its parity decides.
  int perm[4];
  for (int i = 0; i < 4; ++i) {
    auto it = std::find(after.begin(), after.end(), before[i]);
    if (it == after.end()) return;
    perm[i] = static_cast<int>(it - after.begin());
  }
  // With before {5, 7, 9, -2} and after {7, 5, 9, -2}, perm is 1, 0, 2, 3: one inversion, so the
  // tag flips.
  int inversions = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) inversions += perm[i] > perm[j];
  if (inversions % 2) atom.invertChirality();
}

}  // namespace Vorlan::detail
