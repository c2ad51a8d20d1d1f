//! Stereo in written SMILES: @/@@ relative to the output order, and the / \ marks that
//! fix each stereo double bond.
#pragma once
#include <cstdint>
#include <vector>

#include "GraphMol/ROMol.h"
#include "GraphMol/SmilesParse/internal/smiles_writer_traversal.h"

namespace Vorlan::SmilesWriteInternal {

//! "@", "@@" for a tetrahedral centre as written, null when the atom has no tag that can
//! be written (no tetrahedral tag, a neighbour left out, or not three or four connections).
const char *writtenChirality(const ROMol &mol, unsigned int atom, unsigned int totalHs,
                             const Traversal &t);

//! dirs[bond]: +1 '/', -1 '\\' read from the bond's first written atom to its second, 0 for
//! none. Marks one single bond on each side of every written stereo double bond, reusing
//! marks shared along conjugated chains. `types`: the written bond types where they differ
//! from the molecule's (null: none does).
void assignDoubleBondDirections(const ROMol &mol, const Traversal &t, const Bond::BondType *types,
                                std::vector<std::int8_t> &dirs);

}  // namespace Vorlan::SmilesWriteInternal
