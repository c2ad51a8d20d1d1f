//! MolOps: whole-molecule operations: sanitization and its steps, rings, hydrogens,
//! fragments, charge and stereo. Each operation documents what it reads and writes.
#pragma once
#include <cstdint>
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
//! Runs the steps of `sanitizeOps` in order: clean-up, strict property cache, symmetrized
//! rings, Kekulé form (aromatic flags cleared), radicals, aromaticity on that Kekulé form,
//! conjugation, hybridization, chirality clean-up, H adjustment. On failure
//! `operationThatFailed` holds the flag of the step that threw and the exception
//! propagates; on success it is SANITIZE_NONE.
void sanitizeMol(RWMol &mol, unsigned int &operationThatFailed,
                 unsigned int sanitizeOps = SANITIZE_ALL);
//! The same, but with keepRings the ring information already on the molecule is kept rather
//! than found again (the ring steps then reuse it). Only for a caller that knows it is
//! current: no atom or bond was added or removed and no bond became or stopped being dative
//! since it was found (bond orders, H counts, charges and flags may have changed).
void sanitizeMol(RWMol &mol, unsigned int &operationThatFailed, unsigned int sanitizeOps,
                 bool keepRings);

//! Step 0x1: rewrites neutral five-valent N=O (nitro) as [N+][O-] and hypervalent
//! halogen oxides as charge-separated forms.
void cleanUp(RWMol &mol);
//! Turns aromatic bonds into single/double. With markAtomsBonds the aromatic flags of atoms
//! and bonds are cleared; without it they stay set. Aromatic bonds outside every ring become
//! single. The double bonds are placed by a maximum matching (never exponential), so
//! maxBackTracks is accepted for compatibility and has no effect.
//! @throws AtomKekulizeException for an aromatic atom outside every ring,
//! KekulizeException (listing the atoms of the failing aromatic system) when no Kekulé
//! form exists; the molecule is unchanged then.
void Kekulize(RWMol &mol, bool markAtomsBonds = true, unsigned int maxBackTracks = 100);
//! Step 0x10: radical electrons on bracket atoms (no implicit H) of non-metals with fixed
//! valences: the nearest allowed valence minus the explicit one ([C] 4, [CH3] 1, [O] 2).
void assignRadicals(RWMol &mol);
//! Step 0x20: Hückel aromaticity (4n+2) on the Kekulé form, for single rings and for
//! envelopes of up to six ortho-fused rings (azulene, indolizine). Kekulizes first when
//! aromatic bonds are present and finds symmetrized rings when none are known. Marks atoms,
//! and the bonds of aromatic rings (type AROMATIC). Returns the number of aromatic rings.
int setAromaticity(RWMol &mol);
//! Marks bonds in alternating systems and next to lone-pair donors as conjugated.
void setConjugation(ROMol &mol);
//! S/SP/SP2/SP3/SP3D/SP3D2 from σ neighbours plus lone pairs; aromatic atoms and first-row
//! lone pairs next to a conjugated bond (amide N, enol ether O) are SP2.
void setHybridization(ROMol &mol);
//! Step 0x100: drops tetrahedral tags on atoms that cannot be centres: fewer than three
//! neighbours plus H, or SP/SP2 hybridized.
void cleanupChirality(RWMol &mol);
//! Step 0x200: H of aromatic atoms that a valence computed from aromatic bonds would lose
//! ([nH] of pyrrole) become explicit counts.
void adjustHs(RWMol &mol);

//! Marks ring membership (every ring bond lies on a listed cycle); dative bonds excluded.
void fastFindRings(const ROMol &mol);
//! Smallest set of smallest rings (bonds - atoms + components rings per fragment); fills the
//! ring information and, when `res` is given, the rings as atom lists. Returns the count.
int findSSSR(const ROMol &mol, std::vector<std::vector<int>> *res = nullptr,
             bool includeDativeBonds = false);
//! SSSR plus the same-size rings that could replace one of its rings (all six faces of
//! cubane, four of adamantane), up to eight atoms; fills the ring info and returns the
//! number of rings.
int symmetrizeSSSR(ROMol &mol, bool includeDativeBonds = false);

//! Removes hydrogen graph atoms except those that carry meaning (isotope, charge, atom map,
//! no neighbour, bonded to H, two or more neighbours, the only geometry reference of a
//! double bond). A removed H goes to its neighbour's explicit count with
//! updateExplicitCount, or when the neighbour takes no implicit H, is a stereo centre or
//! would otherwise lose it; chiral parity and double-bond references move with it.
//! implicitOnly removes only H that addHs made. Ring information is kept.
void removeHs(RWMol &mol, bool implicitOnly = false, bool updateExplicitCount = false,
              bool sanitize = true);
std::unique_ptr<ROMol> removeHs(const ROMol &mol, bool implicitOnly = false,
                                bool updateExplicitCount = false, bool sanitize = true);
//! Hydrogen graph atoms for every implicit and explicit H count, appended and bonded last
//! so chiral tags stay valid (for writers and tests).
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
//! Does nothing when _StereochemDone is set and force is not. flagPossibleStereoCenters also
//! marks untagged atoms that could be centres with _ChiralityPossible.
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

//! Tetrahedral tags from a 2D drawing: an atom with a wedge (BEGINWEDGE, towards the viewer)
//! or hash (BEGINDASH) bond starting at it gets the tag its drawn geometry gives; one with an
//! "either" bond (UNKNOWN) starting at it, or drawn too flat to decide, gets none. Other
//! atoms keep their tags. Run assignStereochemistry(mol, true, true) afterwards: it drops the
//! tags of atoms that are no centres.
void assignChiralTypesFromBondDirs(ROMol &mol, const Conformer &conf);
//! Tetrahedral tags from 3D positions, for every atom with three or four graph neighbours
//! (none for an atom with an "either" bond starting at it, or a flat one); then run
//! assignStereochemistry(mol, true, true) as above.
void assignChiralTypesFrom3D(ROMol &mol, const Conformer &conf);
//! Double-bond geometry from 2D or 3D positions: STEREOCIS or STEREOTRANS with a substituent
//! of each end as stereo atoms; STEREOANY when the bond is marked EITHERDOUBLE, touches an
//! "either" single bond, or its substituents lie on its axis (or, in 3D, are twisted about
//! a right angle apart). Bonds with an end that has no substituent, or only two plain H
//! atoms, are left; run
//! assignStereochemistry(mol, true, true) afterwards to keep only real stereo bonds.
void assignDoubleBondStereoFromCoords(ROMol &mol, const Conformer &conf);

//! One wedge of a drawing: `bond` drawn from `atom` (its narrow end) with `dir`
//! (BEGINWEDGE or BEGINDASH).
struct WedgeBond {
  unsigned int bond;
  unsigned int atom;
  Bond::BondDir dir;
};
//! One wedge or hash per tetrahedral centre of a 2D drawing, on a single bond that no other
//! centre's wedge uses, chosen so that assignChiralTypesFromBondDirs reads the centre's tag
//! back; bonds to atoms that are no centre and lie outside rings come first. A centre
//! whose bonds all draw too flat gets none.
std::vector<WedgeBond> pickWedgeBonds(const ROMol &mol, const Conformer &conf);

//! A copy whose atom i is atom newOrder[i] of `mol` (newOrder must be a permutation of the
//! atom indices, else ValueErrorException). Bonds keep their begin and end atoms but are
//! added in a new order, so adjacency orders change; tetrahedral tags are fixed to keep
//! each centre's geometry, stereo atoms and conformers follow the new numbering. Ring
//! information is left empty and molecule properties are copied unchanged.
std::unique_ptr<ROMol> renumberAtoms(const ROMol &mol, const std::vector<unsigned int> &newOrder);
//! A random permutation of 0..numAtoms-1 for renumberAtoms, the same for a seed on every
//! platform and standard library (for tests that an output does not depend on atom order).
std::vector<unsigned int> randomAtomOrder(unsigned int numAtoms, std::uint32_t seed);

//! The Kekulé forms of `mol`: every way of placing the double bonds of its conjugated
//! systems, aromatic or not, over the same atoms and bonds, each atom keeping its one double
//! bond (double bonds with defined stereo stay where they are). The form Kekulize finds comes
//! first; at most maxForms. Each form is a copy in Kekulé form with the aromatic flags
//! cleared, not sanitized: sanitizing it gives the molecule back, in that drawing.
//! @throws KekulizeException when an aromatic system of `mol` has no Kekulé form.
std::vector<std::unique_ptr<RWMol>> kekuleForms(const ROMol &mol, unsigned int maxForms = 64);

}  // namespace Vorlan::MolOps
