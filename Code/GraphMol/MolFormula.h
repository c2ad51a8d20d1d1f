//! Molecular formulas in the Hill system.
#pragma once
#include <string>

#include "GraphMol/ROMol.h"

namespace Vorlan::MolOps {

//! The Hill formula of `mol`: with carbon present, C first, then H, then the other
//! elements alphabetically; without carbon, every element alphabetically ("ClH").
//! A count of 1 is not written. Hydrogens are counted whether they are graph atoms,
//! counted in brackets or implicit; isotopes count under their element ([2H] is H).
//! Dummy atoms are written last as "*". An empty molecule gives "".
//! With includeCharge the net formal charge follows: "C2H3O2-", "C6H16N2+2"; nothing for 0.
//! Precondition: the property cache is up to date (a sanitized molecule).
std::string calcHillFormula(const ROMol &mol, bool includeCharge = false);

}  // namespace Vorlan::MolOps
