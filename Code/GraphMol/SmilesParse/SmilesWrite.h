//! Writing SMILES and SMARTS. Canonical output depends only on the molecule, never on
//! its atom order or on which Kekulé form it is drawn in: equal molecules give equal text,
//! different molecules different text, and reading a written text back gives the molecule
//! again.
//!
//! Rules of the canonical form:
//! - Atoms are written in canonical rank order (Canon::rankMolAtoms), each fragment from its
//!   lowest-ranked atom, the fragments by that rank; ring-closure digits are reused
//!   lowest-first; stereo is written relative to the output order.
//! - Aromatic rings are written with lower-case symbols and show no Kekulé form.
//! - Double bonds outside the aromatic rings that another Kekulé form of the same molecule
//!   places elsewhere (a conjugated ring system that is not aromatic, such as an
//!   aza-annulene, a pentalene or a porphyrin drawn around a metal, or the rings around an
//!   aromatic core, as in biphenylene) are placed by the writer: as few of them double as
//!   any placement allows; among such placements, taking these bonds in the order of their
//!   atoms' ranks (the bond between the two lowest ranks first), each is single whenever it
//!   can be. They rank as one kind of bond, so the ranks do not depend on the drawing. With
//!   doKekule, the bonds of the aromatic rings are then placed in that order, each double
//!   whenever it can be. (The standard InChI treats such drawings as one molecule too.)
//! - Bonds without a SMILES symbol of their own (zero-order, ionic, hydrogen, three-centre,
//!   unspecified, quintuple and higher, fractional orders) are written '~', which
//!   SmilesToMol reads as a zero-order bond; they rank as zero-order bonds. The dative
//!   variants are written '->' or '<-' from the donor (or '-' without includeDativeBonds,
//!   with the H counts a reader of a single bond needs).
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

//! Writes the molecule, by the rules above when canonical; canonical=false walks from atom 0
//! preferring lower indices and writes the bonds as they are. Stereo is written from chiral tags and double-bond stereo (E/Z/cis/trans with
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
