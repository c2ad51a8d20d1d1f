//! Small helpers shared by the sanitization, ring and hydrogen code.
#pragma once
#include <vector>

#include "GraphMol/Atom.h"
#include "GraphMol/Bond.h"
#include "GraphMol/PeriodicTable.h"
#include "GraphMol/RingInfo.h"

namespace Vorlan {
class RWMol;
}

namespace Vorlan::detail {

//! Hybridization, chirality clean-up and H adjustment, each when asked, in one pass over the
//! atoms. Each step reads and writes one atom alone (its own bonds are left as they are), so
//! this gives what setHybridization, cleanupChirality and adjustHs give run one after another.
void finishAtoms(RWMol &mol, bool hybridization, bool chirality, bool hydrogens);

//! The four dative bond types: they join atoms without making a ring or a π system.
inline bool isDativeType(Bond::BondType t) {
  return t == Bond::DATIVE || t == Bond::DATIVEONE || t == Bond::DATIVEL || t == Bond::DATIVER;
}

//! Computes the atom's valences (non-strict) only when they are not known yet.
inline void ensurePropertyCache(Atom &a) {
  if (a.needsUpdatePropertyCache()) a.updatePropertyCache(false);
}

//! What the reader's kekulizer makes of an aromatic atom whose bonds, with every aromatic
//! ring bond single, plus its H and radicals come to `base`: the bonds its smallest allowed
//! valence holding `base` still wants (0 when complete: it takes no double bond), -1 when
//! `base` is above every valence, kAnyValence for dummies and elements without a fixed
//! valence (they take a double bond or not). Shared by kekulization and aromaticity
//! perception, so that no atom is perceived aromatic whose double bond the kekulizer would
//! not restore.
inline constexpr int kAnyValence = -2;
inline int kekuleValenceGap(const Atom &a, int base) {
  const std::vector<int> &valences =
      PeriodicTable::getTable()->getValenceList(a.getAtomicNum(), a.getFormalCharge());
  if (a.getAtomicNum() == 0 || valences.front() < 0) return kAnyValence;
  return hydrogensToFill(base, valences);
}

//! Flags, in one pass over the rings, the bonds that lie on a listed ring: the same answer
//! as numBondRings(i) > 0, without a call for each bond.
inline void flagRingBonds(const RingInfo &rings, unsigned int numBonds, std::vector<char> &inRing) {
  inRing.assign(numBonds, 0);
  for (unsigned int r = 0; r < rings.numRings(); ++r)
    for (int b : rings.ringBonds(r))
      if (static_cast<unsigned int>(b) < numBonds) inRing[b] = 1;
}

}  // namespace Vorlan::detail
