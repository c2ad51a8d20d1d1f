//! The text of one atom or one bond in written SMILES.
#pragma once
#include <string>

#include "GraphMol/Atom.h"
#include "GraphMol/Bond.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"

namespace Vorlan::SmilesWriteInternal {

//! What the writer knows about an atom beyond the atom itself.
struct AtomTokenInput {
  unsigned int totalHs = 0;
  //! Twice the sum of the written bonds' valence contributions (aromatic 1.5 counts 3).
  unsigned int twiceBondValence = 0;
  //! "@", "@@" or null.
  const char *chirality = nullptr;
  //! Written with its lower-case aromatic symbol.
  bool aromatic = false;
};

//! True when the element has a lower-case symbol a reader accepts (in brackets).
inline bool hasAromaticSymbol(unsigned int atomicNum) {
  switch (atomicNum) {
    case 5: case 6: case 7: case 8: case 15: case 16: case 33: case 34: case 52:
      return true;
    default:
      return false;
  }
}

//! True when the atom is written with its lower-case symbol.
inline bool writtenAromatic(const Atom &atom) {
  return atom.getIsAromatic() && hasAromaticSymbol(atom.getAtomicNum());
}

//! Appends the atom: bare organic-subset symbol when a reader would infer exactly its H
//! count from the default valence, else the bracket form [isotope symbol chirality H charge :map].
void appendAtomToken(std::string &out, const Atom &atom, const AtomTokenInput &in,
                     const SmilesWriteParams &params);

//! Appends the bond symbol, written as `type`, between an atom written first and one written
//! second. `fromBegin`: the first atom is the bond's begin atom. `dir`: +1 '/', -1 '\\' (read from
//! the first atom to the second), 0 none. `bothAromatic`: both atoms are written lower-case.
void appendBondToken(std::string &out, const Bond &bond, Bond::BondType type, bool fromBegin, int dir,
                     bool bothAromatic, const SmilesWriteParams &params);

}  // namespace Vorlan::SmilesWriteInternal
