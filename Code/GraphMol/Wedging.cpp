// Wedges for drawings: one wedge or hash bond per tetrahedral centre, chosen so that the
// drawing reads back (assignChiralTypesFromBondDirs) as the centre's tag.
#include <algorithm>
#include <array>
#include <vector>

#include "GraphMol/MolOps.h"
#include "GraphMol/internal/stereo_geometry.h"

namespace Vorlan::MolOps {

namespace {

bool isTetrahedral(const Atom &a) {
  return a.getChiralTag() == Atom::CHI_TETRAHEDRAL_CW || a.getChiralTag() == Atom::CHI_TETRAHEDRAL_CCW;
}

// Lower is better: a wedge reads most plainly on a bond to an atom that is no centre itself
// and lies outside rings, best a terminal one.
int wedgeCost(const ROMol &mol, const Bond &b, unsigned int centre) {
  const unsigned int other = b.getOtherAtomIdx(centre);
  const Atom *o = mol.getAtomWithIdx(other);
  int cost = 0;
  if (isTetrahedral(*o)) cost += 8;
  const RingInfo *ri = mol.getRingInfo();
  if (ri->isInitialized() && ri->numBondRings(b.getIdx())) cost += 4;
  if (mol.atomAdjacency(other).size() > 1) cost += 2;
  if (o->getAtomicNum() != 1) cost += 1;
  return cost;
}

}  // namespace

std::vector<WedgeBond> pickWedgeBonds(const ROMol &mol, const Conformer &conf) {
  std::vector<WedgeBond> wedges;
  std::vector<char> taken(mol.getNumBonds(), 0);
  std::array<signed char, 4> z{};
  struct Candidate {
    int cost;
    std::size_t position;
  };
  for (const Atom *a : mol.atoms()) {
    if (!isTetrahedral(*a)) continue;
    const unsigned int idx = a->getIdx();
    auto adj = mol.atomAdjacency(idx);
    if (adj.size() < 3 || adj.size() > 4) continue;
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < adj.size(); ++i) {
      const Bond *b = mol.getBondWithIdx(adj[i].bond);
      if (b->getBondType() != Bond::SINGLE || taken[adj[i].bond]) continue;
      candidates.push_back({wedgeCost(mol, *b, idx), i});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &x, const Candidate &y) { return x.cost < y.cost; });
    for (const Candidate &c : candidates) {
      z.fill(0);
      z[c.position] = 1;
      Atom::ChiralType drawn =
          detail::chiralTagFromDrawing(mol, conf, idx, std::span<const signed char>(z.data(), adj.size()));
      if (drawn == Atom::CHI_UNSPECIFIED) continue;
      const unsigned int bond = adj[c.position].bond;
      taken[bond] = 1;
      wedges.push_back({bond, idx, drawn == a->getChiralTag() ? Bond::BEGINWEDGE : Bond::BEGINDASH});
      break;
    }
  }
  return wedges;
}

}  // namespace Vorlan::MolOps
