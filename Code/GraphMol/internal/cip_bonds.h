//! Double-bond stereo: from the directions of neighbouring single bonds to E/Z, and back.
#pragma once
#include <vector>

#include "GraphMol/ROMol.h"
#include "GraphMol/internal/cip_ranks.h"

namespace Vorlan::detail {

//! A double bond with known geometry where an end carries two substituents of equal rank: it
//! is stereo only when other stereo elements break the tie, which the caller decides.
struct DependentBond {
  unsigned int bond;
  unsigned int ref[2];  //!< substituents of the begin and end atom the geometry refers to
  bool cis;
  unsigned int numTiedEnds;
  unsigned int tiedEnd[2];     //!< atoms of the bond whose substituents tie
  unsigned int tiedSubs[2][2];
  bool kept = true;
};

//! ENDUPRIGHT or ENDDOWNRIGHT.
inline bool isDirection(Bond::BondDir d) { return d == Bond::ENDUPRIGHT || d == Bond::ENDDOWNRIGHT; }

//! False when the double bond `dbl` can get no stereo whatever its ends hold: it has no stored
//! stereo and not both of its ends carry a directed single (or aromatic) bond.
bool mayCarryStereo(const ROMol &mol, const Bond &dbl);

//! Sets STEREOE/STEREOZ with CIP-preferred stereo atoms on every double bond whose geometry is
//! fixed, by ENDUPRIGHT/ENDDOWNRIGHT directions on the bonds at both ends or, when those are
//! absent, by stereo already on the bond (CIS/TRANS/E/Z with stereo atoms). A double bond
//! qualifies when each end carries one substituent (and a lone pair) or two substituents of
//! different rank, and it lies in no ring smaller than eight atoms. Bonds that qualify but for
//! an end with tied substituents are returned, untouched. With cleanIt, bonds that cannot be
//! stereo lose their stereo.
struct DoubleBondPerception {
  std::vector<unsigned int> defined;  //!< bonds given E/Z
  std::vector<DependentBond> dependent;
};
DoubleBondPerception perceiveDoubleBonds(ROMol &mol, const CipRanking &cip, bool cleanIt);

//! Sets STEREOCIS/STEREOTRANS on the kept dependent bonds; with cleanIt clears the dropped
//! ones and removes directions that fix no stereo bond.
void finishDoubleBonds(ROMol &mol, const std::vector<DependentBond> &dependent, bool cleanIt);

//! Writes ENDUPRIGHT/ENDDOWNRIGHT on the single bonds (aromatic ones at ends that have none) around
//! every double bond with defined stereo so that reading them back gives the same stereo;
//! conjugated double bonds that share a single bond get one consistent direction on it.
void setNeighborDirections(ROMol &mol);

//! Length of the smallest ring through the bond (0 when it is in none), from the ring
//! information when it holds the smallest rings, else by breadth-first search; rings longer
//! than `limit` give 0.
unsigned int smallestRingThroughBond(const ROMol &mol, unsigned int bondIdx, unsigned int limit);

}  // namespace Vorlan::detail
