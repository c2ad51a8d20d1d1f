//! Small atom facts shared by the canonical ranking and the SMILES writer.
#pragma once
#include "GraphMol/Atom.h"

namespace Vorlan::Canon::detail {

//! Explicit + implicit H on the atom, from the property cache when it is filled, computed on
//! the fly (without touching the const atom) when it is not.
inline unsigned int totalHs(const Atom &atom) {
  if (!atom.needsUpdatePropertyCache()) return atom.getTotalNumHs(false);
  return atom.getNumExplicitHs() +
         static_cast<unsigned int>(atom.computeImplicitValence(atom.computeExplicitValence()));
}

//! True for the tetrahedral tags the ranking and the writer understand (CW / CCW).
inline bool isTetrahedralTag(Atom::ChiralType t) {
  return t == Atom::CHI_TETRAHEDRAL_CW || t == Atom::CHI_TETRAHEDRAL_CCW;
}

//! True for double-bond stereo that fixes a geometry (Z, E, cis, trans).
inline bool isDefinedBondStereo(Bond::BondStereo s) { return s >= Bond::STEREOZ; }

//! Cis-like stereo: the two stereo atoms on the same side.
inline bool isCisStereo(Bond::BondStereo s) {
  return s == Bond::STEREOZ || s == Bond::STEREOCIS;
}

}  // namespace Vorlan::Canon::detail
