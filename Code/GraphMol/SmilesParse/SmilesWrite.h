//! Writing SMILES and SMARTS. Canonical output depends only on the molecule, never on
//! its atom order: equal molecules give equal text, different molecules different text.
#pragma once
#include <string>
#include <vector>

#include "GraphMol/ROMol.h"

namespace Vorlan {

struct SmilesWriteParams {
  bool doIsomericSmiles = true;  //!< write stereo and isotopes
  bool doKekule = false;         //!< write the Kekulé form instead of aromatic symbols
  bool canonical = true;         //!< canonical atom order; false keeps the input order
  bool allBondsExplicit = false;
  bool allHsExplicit = false;  //!< every atom in brackets with its H count
  bool doRandom = false;       //!< a random valid order (for tests of canonicalization)
  int rootedAtAtom = -1;       //!< start the output at this atom
  bool includeDativeBonds = true;
  bool ignoreAtomMapNumbers = false;
};

//! Writes the molecule. Canonical order starts each fragment at its lowest-ranked atom and
//! writes the fragments by that rank; canonical=false walks from atom 0 preferring lower
//! indices. Stereo is written from chiral tags and double-bond stereo (E/Z/cis/trans with
//! stereo atoms), never from bond directions left on the molecule. Sets the computed
//! properties _smilesAtomOutputOrder and _smilesBondOutputOrder (vector<unsigned int>).
//! @throws ValueErrorException for rootedAtAtom out of range; KekulizeException when
//! doKekule meets an aromatic system without a Kekulé form.
std::string MolToSmiles(const ROMol &mol, const SmilesWriteParams &params = {});
std::string MolToSmiles(const ROMol &mol, bool doIsomericSmiles, bool doKekule = false,
                        int rootedAtAtom = -1, bool canonical = true,
                        bool allBondsExplicit = false, bool allHsExplicit = false,
                        bool doRandom = false);
//! SMILES of the part of `mol` made of `atomsToUse` (and the bonds among them, or only
//! `bondsToUse` when given); symbols may replace the written atoms and bonds. Atoms keep
//! their own H counts (an atom cut from a neighbour is written in brackets), and equal parts
//! give equal text whatever molecule they come from. @throws ValueErrorException for an
//! index out of range or a symbol list of the wrong size.
std::string MolFragmentToSmiles(const ROMol &mol, const SmilesWriteParams &params,
                                const std::vector<int> &atomsToUse,
                                const std::vector<int> *bondsToUse = nullptr,
                                const std::vector<std::string> *atomSymbols = nullptr,
                                const std::vector<std::string> *bondSymbols = nullptr);

//! SMARTS of a query molecule (or of a plain molecule, atom by atom).
std::string MolToSmarts(const ROMol &mol, bool doIsomericSmarts = true);

}  // namespace Vorlan
