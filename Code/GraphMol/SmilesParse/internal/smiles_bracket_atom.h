//! The bracket atom of SMILES: [isotope symbol chirality Hcount charge :class].
#pragma once
#include <cstddef>
#include <string_view>

#include "GraphMol/Atom.h"
#include "GraphMol/SmilesParse/internal/smiles_error.h"

namespace Vorlan::SmilesInternal {

struct BracketAtom {
  int atomicNum = 0;  //!< 0 for '*'
  bool aromatic = false;
  unsigned int isotope = 0;
  unsigned int numHs = 0;
  int charge = 0;
  int mapNum = 0;
  //! '@' and @TH1 give CCW, '@@' and @TH2 CW, in the written neighbour order;
  //! @AL, @SP, @TB and @OH give their class with the number in `permutation`.
  Atom::ChiralType chiralTag = Atom::CHI_UNSPECIFIED;
  int permutation = 0;
};

//! Reads the bracket atom at text[pos] == '['. On success `pos` is just past the ']';
//! on failure `err` says what is wrong and where. Isotopes must fit 16 bits, H counts
//! 8 bits, charges lie within -127..127 and atom classes are non-negative ints.
bool readBracketAtom(std::string_view text, std::size_t &pos, BracketAtom &out, SyntaxError &err);

}  // namespace Vorlan::SmilesInternal
