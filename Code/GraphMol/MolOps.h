//! MolOps: whole-molecule operations: sanitization and its steps, rings, hydrogens,
//! fragments, charge and stereo. Each operation documents what it reads and writes.
#pragma once
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "GraphMol/RWMol.h"
#include "GraphMol/SanitException.h"

namespace Vorlan::MolOps {

enum SanitizeFlags : unsigned int {
  SANITIZE_NONE = 0x0,
  SANITIZE_CLEANUP = 0x1,
  SANITIZE_PROPERTIES = 0x2,
  SANITIZE_SYMMRINGS = 0x4,
  SANITIZE_KEKULIZE = 0x8,
  SANITIZE_FINDRADICALS = 0x10,
  SANITIZE_SETAROMATICITY = 0x20,
  SANITIZE_SETCONJUGATION = 0x40,
  SANITIZE_SETHYBRIDIZATION = 0x80,
  SANITIZE_CLEANUPCHIRALITY = 0x100,
  SANITIZE_ADJUSTHS = 0x200,
  SANITIZE_ALL = 0xFFFFFFF,
};

//! Runs every step. @throws MolSanitizeException (or a subclass) naming the atom.
void sanitizeMol(RWMol &mol);
//! Runs the steps of `sanitizeOps` in order; on failure `operationThatFailed` holds the
//! flag of the step that threw, and the exception propagates.
void sanitizeMol(RWMol &mol, unsigned int &operationThatFailed,
                 unsigned int sanitizeOps = SANITIZE_ALL);

//! Step 0x1: rewrites neutral five-valent N=O (nitro) as [N+][O-] and hypervalent
//! halogen oxides as charge-separated forms.
void cleanUp(RWMol &mol);
//! Turns aromatic bonds into single/double. With markAtomsBonds the aromatic flags of atoms
//! and bonds are cleared; without it they stay set. @throws KekulizeException.
void Kekulize(RWMol &mol, bool markAtomsBonds = true, unsigned int maxBackTracks = 100);
//! Step 0x10: radical electrons on atoms whose valence leaves electrons unpaired.
void assignRadicals(RWMol &mol);
//! Step 0x20: Hückel aromaticity on rings and fused systems; needs ring information.
int setAromaticity(RWMol &mol);
void setConjugation(ROMol &mol);
void setHybridization(ROMol &mol);
//! Step 0x100: drops chiral tags on atoms that cannot be tetrahedral centres.
void cleanupChirality(RWMol &mol);
//! Step 0x200: explicit H on aromatic N (and similar) that need one to keep their valence.
void adjustHs(RWMol &mol);

//! Marks ring membership only (quick); ring sizes may not be the smallest.
void fastFindRings(const ROMol &mol);
//! Smallest set of smallest rings; fills the ring information. Returns the ring count.
int findSSSR(const ROMol &mol, std::vector<std::vector<int>> *res = nullptr,
             bool includeDativeBonds = false);
//! SSSR plus the rings symmetric to them (all six faces of cubane); fills the ring info.
int symmetrizeSSSR(ROMol &mol, bool includeDativeBonds = false);

//! Removes hydrogen graph atoms except those that carry meaning (isotope, charge, no
//! neighbour, bonded to H, two or more neighbours, defining double-bond geometry).
void removeHs(RWMol &mol, bool implicitOnly = false, bool updateExplicitCount = false,
              bool sanitize = true);
std::unique_ptr<ROMol> removeHs(const ROMol &mol, bool implicitOnly = false,
                                bool updateExplicitCount = false, bool sanitize = true);
//! Hydrogen graph atoms for every implicit and explicit H count (for writers and tests).
void addHs(RWMol &mol);

//! Fragment number of each atom; fragments are numbered by their lowest atom index.
unsigned int getMolFrags(const ROMol &mol, std::vector<int> &mapping);
//! Atom lists of the fragments, each in ascending atom order.
unsigned int getMolFrags(const ROMol &mol, std::vector<std::vector<int>> &frags);
//! The fragments as molecules (atoms in ascending source order).
std::vector<boost::shared_ptr<ROMol>> getMolFrags(
    const ROMol &mol, bool sanitizeFrags = true, std::vector<int> *frags = nullptr,
    std::vector<std::vector<int>> *fragsMolAtomMapping = nullptr, bool copyConformers = true);

//! Sum of the atoms' formal charges.
int getFormalCharge(const ROMol &mol);

//! Finds real stereocentres and stereo double bonds, removes tags that are not real when
//! cleanIt is set, turns bond directions into E/Z, writes _CIPCode and sets _StereochemDone.
//! Does nothing when _StereochemDone is set and force is not. Atoms get _CIPRank (larger is
//! higher priority) whenever the molecule has stereo input or flagPossibleStereoCenters is
//! set; the flag also marks untagged atoms that could be centres with _ChiralityPossible.
//! Centres and double bonds that are stereo only relative to others (ring cis/trans) keep
//! their tag or get STEREOCIS/STEREOTRANS, without a CIP label.
void assignStereochemistry(ROMol &mol, bool cleanIt = false, bool force = false,
                           bool flagPossibleStereoCenters = false);
//! Clears every chiral tag, bond stereo, bond direction and CIP label.
void removeStereochemistry(ROMol &mol);
//! From the stereo of double bonds (E/Z/CIS/TRANS with stereo atoms), sets ENDUPRIGHT and
//! ENDDOWNRIGHT on their neighbouring single bonds so that the directions describe the same
//! geometry; conjugated double bonds sharing a single bond get one consistent direction on it.
void setDoubleBondNeighborDirections(ROMol &mol);

//! A copy whose atom i is atom newOrder[i] of `mol` (newOrder must be a permutation of the
//! atom indices, else ValueErrorException). Bonds keep their begin and end atoms but are
//! added in a new order, so adjacency orders change; tetrahedral tags are fixed to keep
//! each centre's geometry, stereo atoms and conformers follow the new numbering. Ring
//! information is left empty and molecule properties are copied unchanged.
std::unique_ptr<ROMol> renumberAtoms(const ROMol &mol, const std::vector<unsigned int> &newOrder);

}  // namespace Vorlan::MolOps
