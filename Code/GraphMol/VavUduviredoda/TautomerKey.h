//! A tautomer-insensitive identity key: one representative structure for all tautomers of
//! a molecule, and its canonical SMILES as the key. Separate from the canonical tautomer
//! (Tautomer.h), whose rules and scores it does not use.
//!
//! What counts as tautomerism here: moving hydrogens, with the double bonds that go with
//! them, within one conjugated system of the heavy-atom skeleton, while every atom keeps
//! its element, charge, isotope and valence (its hydrogens plus bond orders). A hydrogen
//! may sit on the sites of a system:
//! - neutral N, O, S, Se and Te in their ordinary valence (amine and imine N, hydroxy and
//!   oxo O, thiol and thione S);
//! - carbons with at most one heteroatom neighbour that are two bonds (a 1,3-shift: keto–
//!   enol, imine–enamine, nitro–aci-nitro) or four bonds (a 1,5-shift) away from a hetero
//!   site along atoms that may carry a double bond; a carbon with two heteroatom neighbours
//!   (the carbon of an acid, ester or amide) passes a hydrogen to a carbon only inside a ring
//!   (lactams, lactones, cyclic ureides), so open-chain acids and amides keep the stereo of
//!   their alpha carbon. A carbon site is sp3 with one hydrogen more or sp2 with one double
//!   bond more (never an allene or ynol).
//! Two placements are tautomers when one step or a chain of steps leads from one to the
//! other, each step moving one hydrogen from a site to another site such that a Kekulé form
//! remains, with a heteroatom at one end at least: heteroatom 1,3-, 1,5-, 1,7- and longer
//! shifts of any length through the system (amide–imidic acid, lactam–lactim, the
//! prototropic shifts of heteroaromatic rings, through a ring or a chain), and the
//! carbon shifts above. Hydrogens move between two carbons only through a heteroatom, so
//! alkenes that differ in where their double bond sits (1- and 2-butene) stay apart.
//!
//! Never merged: different formulas or net charges (an acid and its conjugate base);
//! different heavy-atom skeletons, charges on an atom, or isotopes (isotopologues; a
//! deuterium or tritium drawn as an atom stays where it is); molecules whose difference is
//! not the placement of hydrogens and double bonds within one conjugated system; stereo
//! away from mobile positions (R and S 2-butanol, E and Z 2-butene). Charge-separated
//! forms (zwitterions) are not moved to neutral ones: charges stay on their atoms.
//!
//! Dropped from the key: tetrahedral stereo at a site whose hydrogen count differs between
//! the forms, and the E/Z stereo of a double bond that is single in some form. Stereo
//! elsewhere, isotopes and charges are kept.
//!
//! Method: the forms of a conjugated system are never listed. One perfect matching of its
//! double bonds decides whether some placement of its hydrogens gives chosen sites chosen
//! counts, so the representative fixes one site after the other: hydrogens go to carbons
//! outside aromatizable rings first (keto before enol, imine before enamine), then to
//! nitrogens (an amine before its imine, a lactam before its lactim), then to O, S, Se and
//! Te, N-oxides, and last to carbons of rings that may be aromatic (a phenol before its
//! cyclohexadienone); ties go by canonical ranks of the molecule with its mobile hydrogens
//! and double bonds taken away. Its double bonds are placed by those ranks too. So the key is
//! the same for every tautomer, atom order and Kekulé drawing, and its time grows with the
//! size of the systems, not with the number of their forms.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "GraphMol/RWMol.h"

namespace Vorlan::VavUduviredoda {

//! One conjugated system with more than one form: some of its sites hold hydrogens in one
//! form and not in another.
struct TautomerKeyRegion {
  std::vector<unsigned int> atoms;        //!< the system, by atom index of the input
  std::vector<unsigned int> mobileAtoms;  //!< the sites whose hydrogen count differs between forms
  unsigned int hydrogens = 0;             //!< hydrogens on the mobile sites
};

struct TautomerKey {
  std::unique_ptr<RWMol> structure;  //!< the representative, sanitized, stereo assigned
  std::string key;                   //!< its canonical SMILES
  std::vector<TautomerKeyRegion> regions;
};

//! The tautomer key of `mol`, a sanitized molecule (explicit hydrogen atoms that carry no
//! meaning should be removed first, as cleanup does). The structure keeps the input's atom
//! numbering.
//! Each region is written to tzInfoLog as "Tautomer region: " and its describeRegions text.
//! @throws what sanitizing the representative throws (a fault of the key, never expected).
TautomerKey tautomerKey(const ROMol &mol);

//! The regions of a key as one line: "N1 O3 C5: 1 H; ..." (element and atom index
//! of each mobile atom, from 0 as in the toolkit's messages), empty when there is none.
std::string describeRegions(const ROMol &mol, const std::vector<TautomerKeyRegion> &regions);

}  // namespace Vorlan::VavUduviredoda
