//! Turns tetrahedral tags read in SMILES neighbour order into the stored convention.
//!
//! In the text a tag refers to the written order of the centre's neighbours: the
//! preceding atom, then the H counted in its brackets, then its ring-closure digits in
//! written order, then its branches and the following atom. A centre with no preceding
//! atom puts its H first. A three-connected centre without H has a lone pair, which
//! takes the place an H would take. The molecule stores tags against the adjacency
//! order with the counted H (or lone pair) last, so the tag is inverted whenever the two
//! orders differ by an odd permutation.
#pragma once
#include <cstdint>
#include <span>

#include "GraphMol/RWMol.h"

namespace Vorlan::SmilesInternal {

//! Where each bond stands in its two atoms' written neighbour order. Keys are twice the
//! byte offset of what the text writes for the bond at that atom: the neighbour atom, or
//! the ring-closure digit; the bond to the preceding atom has twice the centre's offset.
struct BondKeys {
  std::uint32_t atBegin;
  std::uint32_t atEnd;
};

//! A tetrahedral centre and twice the byte offset where its atom starts.
struct ChiralCentre {
  unsigned int atom;
  std::uint32_t startKey;
};

//! Fixes the parity of each centre; `keys` is indexed by bond. Centres that do not have
//! four neighbours (H and lone pair included) keep their tag for sanitization to judge.
void storeTetrahedralParities(RWMol &mol, std::span<const ChiralCentre> centres,
                              std::span<const BondKeys> keys);

}  // namespace Vorlan::SmilesInternal
