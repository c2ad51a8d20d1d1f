//! Small helpers shared by the sanitization, ring and hydrogen code.
#pragma once
#include <vector>

#include "GraphMol/Atom.h"
#include "GraphMol/Bond.h"
#include "GraphMol/RingInfo.h"

namespace Vorlan::detail {

//! The four dative bond types: they join atoms without making a ring or a π system.
inline bool isDativeType(Bond::BondType t) {
  return t == Bond::DATIVE || t == Bond::DATIVEONE || t == Bond::DATIVEL || t == Bond::DATIVER;
}

//! Computes the atom's valences (non-strict) only when they are not known yet.
inline void ensurePropertyCache(Atom &a) {
  if (a.needsUpdatePropertyCache()) a.updatePropertyCache(false);
}

//! Flags, in one pass over the ring lists, the items that lie on a listed ring: the same
//! answer as numAtomRings(i) > 0 (from atomRings) or numBondRings(i) > 0 (from bondRings),
//! without a call for each item.
inline void markRingMembers(const std::vector<RingInfo::Ring> &rings, unsigned int count,
                            std::vector<char> &inRing) {
  inRing.assign(count, 0);
  for (const RingInfo::Ring &ring : rings)
    for (int x : ring)
      if (static_cast<unsigned int>(x) < count) inRing[x] = 1;
}

}  // namespace Vorlan::detail
