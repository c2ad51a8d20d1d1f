//! Where two tautomers of one molecule differ, as a substructure query can see it, and how far
//! from a matched atom a query reads. Private to the tautomer code: the rule screen and the
//! scoring of a whole enumeration use it.
//!
//! Tautomers share atoms, bonds and their numbering; when they also share their rings, a
//! match that holds none of the atoms listed by readablyChangedAtoms (nor any atom within a
//! query's reach of them) is a match of both or of neither.
#pragma once
#include <limits>
#include <vector>

#include "GraphMol/ROMol.h"

namespace Vorlan::VavUduviredoda::detail {

//! The reach of a query whose recursive parts can read atoms at any distance.
inline constexpr unsigned int kUnboundedReach = std::numeric_limits<unsigned int>::max();

//! How far from the atom it is matched to a query atom of `query` reads through its recursive
//! queries: 0 without any, kUnboundedReach when one of them falls apart.
unsigned int queryReach(const ROMol &query);

//! Whether `mol` has atoms of every element that some atom of `query` insists on; when not,
//! neither it nor any other tautomer of it has a match.
bool hasFixedElements(const ROMol &query, const ROMol &mol);

//! Whether the two have the same graph (atom and bond counts, bond ends) and the same rings.
bool sameGraphAndRings(const ROMol &mol, const ROMol &other);

//! Scratch of the functions below, kept by the caller so that they allocate nothing once warm.
struct DifferenceScratch {
  std::vector<char> seen;
};

//! Writes to `out`, ascending, the atoms of `mol` whose state a query atom can read
//! (element, isotope, charge, H counts, valences, flags, hybridization, radicals) differs
//! from `other`'s, the ends of the bonds whose type, flags or direction differ, and the
//! neighbours of atoms whose aromatic flag differs (neighbour counts by kind read it).
//! The two must have the same graph.
void readablyChangedAtoms(const ROMol &mol, const ROMol &other, std::vector<unsigned int> &out,
                          DifferenceScratch &scratch);

//! Writes to `out` the atoms of `atoms` and those within `hops` bonds of them.
void atomsWithin(const ROMol &mol, const std::vector<unsigned int> &atoms, unsigned int hops,
                 std::vector<unsigned int> &out, DifferenceScratch &scratch);

}  // namespace Vorlan::VavUduviredoda::detail
