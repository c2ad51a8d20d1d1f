//! The order in which the SMILES writer visits atoms: one depth-first walk per fragment,
//! neighbours taken by ascending rank; bonds left out of the walk become ring closures.
#pragma once
#include <vector>

#include "GraphMol/ROMol.h"

namespace Vorlan::SmilesWriteInternal {

inline constexpr unsigned int NO_ATOM = ~0u;

struct RingEntry {
  unsigned int bond;
  unsigned int partner;
  bool opens;  //!< this atom is written first and carries the bond symbol
};

struct Traversal {
  std::vector<unsigned int> atomOrder;   //!< atoms in output order
  std::vector<unsigned int> fragStarts;  //!< positions in atomOrder where fragments start
  std::vector<unsigned int> pos;         //!< by atom: position in atomOrder, NO_ATOM if not written
  std::vector<unsigned int> parent;      //!< by atom: NO_ATOM at fragment starts
  std::vector<unsigned int> parentBond;
  std::vector<char> bondWritten;         //!< by bond
  //! By atom (CSR): children in output order.
  std::vector<unsigned int> childStart, children;
  //! By atom (CSR): ring closures in written order, closings first.
  std::vector<unsigned int> ringStart;
  std::vector<RingEntry> rings;

  unsigned int numChildren(unsigned int a) const { return childStart[a + 1] - childStart[a]; }
};

//! Walks the atoms in play (all when null) over the bonds in play (all between atoms in play
//! when null). Fragments start at their lowest-ranked atom, the one of rootedAtAtom first.
void buildTraversal(const ROMol &mol, const char *atomsInPlay, const char *bondsInPlay,
                    const std::vector<unsigned int> &ranks, int rootedAtAtom, Traversal &t);

}  // namespace Vorlan::SmilesWriteInternal
