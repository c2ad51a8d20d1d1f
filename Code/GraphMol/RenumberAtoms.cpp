/*
 * Builds a copy of a molecule with its atoms in a given order, and makes repeatable shuffled
 * orders from a seed. renumberAtoms first inverts the order into an old-to-new table, then adds
 * atoms and bonds, translating bond ends and stereo atoms through that table. Chiral tags are
 * corrected once the bonds are in, because the correction compares finished adjacency lists.
 * Conformers are copied last, and the source molecule is only read.
 */
#include <algorithm>
#include <numeric>
#include <random>
#include <string>

#include "GraphMol/MolOps.h"
#include "TzGeneral/Exceptions.h"

namespace Vorlan::MolOps {

std::unique_ptr<ROMol> renumberAtoms(const ROMol &mol, const std::vector<unsigned int> &newOrder) {
  unsigned int n = mol.getNumAtoms();
  if (newOrder.size() != n) {
    throw ValueErrorException("renumberAtoms: the new order has " + std::to_string(newOrder.size()) +
                              " entries for " + std::to_string(n) + " atoms");
  }
  // The value n marks an old atom that has no new place yet, so one test catches a repeated entry.
  // For the order 2, 0, 1 the table becomes 1, 2, 0.
  std::vector<unsigned int> oldToNew(n, n);
  for (unsigned int i = 0; i < n; ++i) {
    unsigned int old = newOrder[i];
    if (old >= n || oldToNew[old] != n) {
      throw ValueErrorException("renumberAtoms: the new order is not a permutation (entry " +
                                std::to_string(i) + " is " + std::to_string(old) + ")");
    }
    oldToNew[old] = i;
  }
  auto res = std::make_unique<RWMol>();
  res->getDict() = mol.getDict();
  for (unsigned int i = 0; i < n; ++i) res->addAtom(*mol.getAtomWithIdx(newOrder[i]));

  // Bonds go in by their new lower atom index, which reshuffles every adjacency list.
  std::vector<unsigned int> bondOrder(mol.getNumBonds());
  for (unsigned int b = 0; b < bondOrder.size(); ++b) bondOrder[b] = b;
  auto key = [&](unsigned int b) {
    const Bond *bond = mol.getBondWithIdx(b);
    unsigned int x = oldToNew[bond->getBeginAtomIdx()], y = oldToNew[bond->getEndAtomIdx()];
    return std::make_pair(std::min(x, y), std::max(x, y));
  };
  std::sort(bondOrder.begin(), bondOrder.end(),
            [&](unsigned int a, unsigned int b) { return key(a) < key(b); });
  for (unsigned int b : bondOrder) {
    std::unique_ptr<Bond> nb = mol.getBondWithIdx(b)->copy();
    nb->setBeginAtomIdx(oldToNew[nb->getBeginAtomIdx()]);
    nb->setEndAtomIdx(oldToNew[nb->getEndAtomIdx()]);
    // Stereo atoms are atom indices too; negative or out-of-range entries stay as they are.
    for (int &s : nb->getStereoAtoms()) {
      if (s >= 0 && static_cast<unsigned int>(s) < n) s = static_cast<int>(oldToNew[s]);
    }
    res->addBond(std::move(nb));
  }

  // A tag refers to the adjacency order: flip it when the new order is an odd permutation
  // of the old one (a counted H or lone pair stays last in both).
  for (unsigned int i = 0; i < n; ++i) {
    Atom *atom = res->getAtomWithIdx(i);
    if (atom->getChiralTag() != Atom::CHI_TETRAHEDRAL_CW &&
        atom->getChiralTag() != Atom::CHI_TETRAHEDRAL_CCW) {
      continue;
    }
    // The old neighbours in their old order but under their new numbers, so that both lists can be
    // compared. With 5, 2, 7 before and 2, 5, 7 after, one pair is inverted, which is odd, so the
    // tag flips.
    std::vector<unsigned int> before;
    for (const AdjEntry &e : mol.atomAdjacency(newOrder[i])) before.push_back(oldToNew[e.atom]);
    unsigned int inversions = 0;
    auto after = res->atomAdjacency(i);
    for (unsigned int x = 0; x < after.size(); ++x) {
      for (unsigned int y = x + 1; y < after.size(); ++y) {
        auto px = std::find(before.begin(), before.end(), after[x].atom) - before.begin();
        auto py = std::find(before.begin(), before.end(), after[y].atom) - before.begin();
        inversions += px > py;
      }
    }
    if (inversions & 1u) atom->invertChirality();
  }

  for (const auto &conf : mol.conformers()) {
    auto c = std::make_unique<Conformer>(n);
    c->setId(conf->getId());
    c->set3D(conf->is3D());
    for (unsigned int i = 0; i < n; ++i) c->setAtomPos(i, conf->getAtomPos(newOrder[i]));
    res->addConformer(std::move(c), false);
  }
  return res;
}

std::vector<unsigned int> randomAtomOrder(unsigned int numAtoms, std::uint32_t seed) {
  std::vector<unsigned int> order(numAtoms);
  std::iota(order.begin(), order.end(), 0u);
  // Fisher-Yates on the engine's raw output: std::shuffle may differ between libraries.
  std::mt19937 rng(seed);
  // Position i - 1 is settled by a draw from the i places not settled yet; lengths 0 and 1 draw
  // nothing.
  for (unsigned int i = numAtoms; i > 1; --i) std::swap(order[i - 1], order[rng() % i]);
  return order;
}

}  // namespace Vorlan::MolOps
