//! Canonical atom ranking: ranks that depend only on the molecule, never on its atom order.
//! The SMILES writer walks atoms in this order, so equal molecules give equal text.
#pragma once
#include <vector>

#include "GraphMol/ROMol.h"

namespace Vorlan::Canon {

//! Fills `ranks` (one entry per atom) with canonical ranks from 0. Atoms start from their
//! invariants (degree, element, isotope, charge, H count, ring bonds, aromaticity, radicals,
//! atom map) and are refined by their neighbours' ranks and bond orders. With
//! includeChirality, tetrahedral centres and stereo double bonds enter as their parity
//! relative to the neighbours' ranks. With breakTies every rank is distinct (symmetric atoms
//! are told apart in a way that does not depend on the input order); without it, atoms that
//! could not be told apart share the lowest rank of their class.
//! Reads the property cache when it is filled, computes H counts on the fly otherwise.
void rankMolAtoms(const ROMol &mol, std::vector<unsigned int> &ranks, bool breakTies = true,
                  bool includeChirality = true, bool includeIsotopes = true,
                  bool includeAtomMaps = true);

//! The same ranking restricted to the atoms with atomsInPlay[i] set and the bonds among them
//! (only those with bondsInPlay[b] set when given). Atoms out of play get rank numAtoms.
//! Stereo of a centre enters only when all its neighbours are in play.
void rankFragmentAtoms(const ROMol &mol, std::vector<unsigned int> &ranks,
                       const std::vector<char> &atomsInPlay,
                       const std::vector<char> *bondsInPlay = nullptr, bool breakTies = true,
                       bool includeChirality = true, bool includeIsotopes = true,
                       bool includeAtomMaps = true);

}  // namespace Vorlan::Canon
