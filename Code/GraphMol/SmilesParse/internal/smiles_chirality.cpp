/*
 * Compares each centre's written neighbour order with its stored order and inverts the tag when
 * they differ by an odd permutation. It needs the bonds and hydrogen counts already in the
 * molecule.
 */
#include "GraphMol/SmilesParse/internal/smiles_chirality.h"

namespace Vorlan::SmilesInternal {

void storeTetrahedralParities(RWMol &mol, std::span<const ChiralCentre> centres,
                              std::span<const BondKeys> keys) {
  for (const ChiralCentre &c : centres) {
    Atom *atom = mol.getAtomWithIdx(c.atom);
    auto adj = mol.atomAdjacency(c.atom);
    unsigned int degree = static_cast<unsigned int>(adj.size());
    unsigned int hs = atom->getNumExplicitHs();
    bool withH = degree == 3 && hs == 1;
    bool withLonePair = degree == 3 && hs == 0;
    if (!(degree == 4 && hs == 0) && !withH && !withLonePair) continue;

    // Written-order keys in stored order: adjacency first, the H or lone pair last.
    std::uint32_t order[4];
    for (unsigned int i = 0; i < degree; ++i) {
      const BondKeys &k = keys[adj[i].bond];
      order[i] = mol.getBondWithIdx(adj[i].bond)->getBeginAtomIdx() == c.atom ? k.atBegin : k.atEnd;
    }
    // Bond keys are even, so this odd key sorts right after the preceding atom and before all
    // later neighbours.
    if (degree == 3) order[3] = c.startKey + 1;

    // The parity of the inversions is that of the permutation: keys 0, 6, 4, 3 hold three, so the
    // tag flips.
    unsigned int inversions = 0;
    for (unsigned int i = 0; i < 4; ++i) {
      for (unsigned int j = i + 1; j < 4; ++j) inversions += order[i] > order[j];
    }
    if (inversions % 2) atom->invertChirality();
  }
}

}  // namespace Vorlan::SmilesInternal
