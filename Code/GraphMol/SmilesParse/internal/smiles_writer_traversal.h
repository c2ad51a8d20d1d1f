//! The order in which the SMILES writer visits atoms: one depth-first walk per fragment,
//! neighbours taken by ascending rank; bonds left out of the walk become ring closures.
#pragma once
#include <vector>

#include "GraphMol/ROMol.h"

namespace Vorlan::SmilesWriteInternal {

inline constexpr unsigned int NO_ATOM = ~0u;

//! A ring-closure bond: opened at the atom written first, closed at the one written second.
struct RingEntry {
  unsigned int bond;
  unsigned int opener, closer;
  unsigned int nextOpened;  //!< next ring the opener opens (index in rings), NO_ATOM at the end
};

//! Where a written atom sits in the walk. Lists are linked through indices so that the walk
//! fills them as it goes.
struct TreeNode {
  unsigned int parent;      //!< NO_ATOM at fragment starts
  unsigned int parentBond;  //!< NO_ATOM at fragment starts
  unsigned int firstChild, lastChild, nextSibling;  //!< children in output order
  //! The rings this atom closes: rings[firstClosed, firstClosed + numClosed), by partner position.
  unsigned int firstClosed, numClosed;
  //! The rings this atom opens, by partner position (a list through RingEntry::nextOpened).
  unsigned int firstOpened, lastOpened;
};

struct Traversal {
  std::vector<unsigned int> atomOrder;   //!< atoms in output order
  std::vector<unsigned int> fragStarts;  //!< positions in atomOrder where fragments start
  std::vector<unsigned int> pos;         //!< by atom: position in atomOrder, NO_ATOM if not written
  std::vector<char> bondWritten;         //!< by bond
  std::vector<TreeNode> nodes;           //!< by atom, filled for written atoms only
  std::vector<RingEntry> rings;          //!< by closing atom's position

  //! Calls f(ring, opens) for each ring closure at `atom` in written order: the rings it
  //! closes, then the ones it opens.
  template <class F>
  void forEachRing(unsigned int atom, F &&f) const {
    const TreeNode &nd = nodes[atom];
    for (unsigned int k = nd.firstClosed; k < nd.firstClosed + nd.numClosed; ++k) f(rings[k], false);
    for (unsigned int k = nd.firstOpened; k != NO_ATOM; k = rings[k].nextOpened) f(rings[k], true);
  }
};

//! Walks the atoms in play (all when null) over the bonds in play (all between atoms in play
//! when null). Fragments start at their lowest-ranked atom, the one of rootedAtAtom first;
//! null ranks stand for the input order (rank = index). Precondition: the atoms in play have
//! distinct ranks below the atom count.
void buildTraversal(const ROMol &mol, const char *atomsInPlay, const char *bondsInPlay,
                    const std::vector<unsigned int> *ranks, int rootedAtAtom, Traversal &t);

}  // namespace Vorlan::SmilesWriteInternal
