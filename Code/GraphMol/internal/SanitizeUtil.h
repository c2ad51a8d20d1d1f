//! Small helpers shared by the sanitization, ring and hydrogen code.
#pragma once
#include "GraphMol/Atom.h"
#include "GraphMol/Bond.h"

namespace Vorlan::detail {

//! The four dative bond types: they join atoms without making a ring or a π system.
inline bool isDativeType(Bond::BondType t) {
  return t == Bond::DATIVE || t == Bond::DATIVEONE || t == Bond::DATIVEL || t == Bond::DATIVER;
}

//! Computes the atom's valences (non-strict) only when they are not known yet.
inline void ensurePropertyCache(Atom &a) {
  if (a.needsUpdatePropertyCache()) a.updatePropertyCache(false);
}

}  // namespace Vorlan::detail
