// Molfile parities: atom parities number the neighbours by atom index with hydrogens
// highest; parity 1 (odd) means that, with the highest-numbered neighbour pointing away,
// the other three run clockwise in increasing order. A chiral tag reads the neighbours in
// adjacency order with a counted H last, so the two differ by the parity of the sort.
#include <array>
#include <limits>

#include "GraphMol/FileParsers/internal/MolFileContent.h"

namespace Vorlan::MolFileInternal {

namespace {

// Hydrogen atoms number after every heavy atom, among themselves by index.
unsigned int numberingKey(const ROMol &mol, unsigned int atom) {
  return mol.getAtomWithIdx(atom)->getAtomicNum() == 1 ? atom + (1u << 30) : atom;
}

// True when sorting the neighbours by numbering key is an odd permutation of the
// adjacency order.
bool oddSort(const ROMol &mol, unsigned int atom) {
  auto adj = mol.atomAdjacency(atom);
  unsigned int inversions = 0;
  for (std::size_t i = 0; i < adj.size(); ++i) {
    for (std::size_t j = i + 1; j < adj.size(); ++j) {
      inversions += numberingKey(mol, adj[i].atom) > numberingKey(mol, adj[j].atom);
    }
  }
  return inversions % 2;
}

Atom::ChiralType opposite(Atom::ChiralType t) {
  return t == Atom::CHI_TETRAHEDRAL_CW ? Atom::CHI_TETRAHEDRAL_CCW : Atom::CHI_TETRAHEDRAL_CW;
}

}  // namespace

Atom::ChiralType tagFromParity(const ROMol &mol, unsigned int atom, int parity) {
  if (parity != 1 && parity != 2) return Atom::CHI_UNSPECIFIED;
  // On the sorted order (the counted H last in both conventions), odd is clockwise.
  Atom::ChiralType sorted = parity == 1 ? Atom::CHI_TETRAHEDRAL_CW : Atom::CHI_TETRAHEDRAL_CCW;
  return oddSort(mol, atom) ? opposite(sorted) : sorted;
}

int parityFromTag(const ROMol &mol, unsigned int atom) {
  Atom::ChiralType t = mol.getAtomWithIdx(atom)->getChiralTag();
  if (t != Atom::CHI_TETRAHEDRAL_CW && t != Atom::CHI_TETRAHEDRAL_CCW) return 0;
  Atom::ChiralType sorted = oddSort(mol, atom) ? opposite(t) : t;
  return sorted == Atom::CHI_TETRAHEDRAL_CW ? 1 : 2;
}

int doubleBondReference(const ROMol &mol, unsigned int end, unsigned int other) {
  int best = -1;
  unsigned int bestKey = std::numeric_limits<unsigned int>::max();
  for (const AdjEntry &e : mol.atomAdjacency(end)) {
    if (e.atom == other) continue;
    unsigned int key = numberingKey(mol, e.atom);
    if (key < bestKey) {
      bestKey = key;
      best = static_cast<int>(e.atom);
    }
  }
  return best;
}

}  // namespace Vorlan::MolFileInternal
