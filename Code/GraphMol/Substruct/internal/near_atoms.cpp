/*
 * Walks a molecule breadth-first from a set of atoms and keeps the result for later searches to
 * extend. walkFor finds or restarts a walk, then within adds whole layers until the radius is
 * covered. within does not check its molecule, which must be the unedited one given to reset.
 */
#include "GraphMol/Substruct/internal/near_atoms.h"

#include <algorithm>

#include "GraphMol/QueryAtom.h"

namespace Vorlan::SubstructInternal {

void NearAtoms::reset(const ROMol &mol, const std::vector<unsigned int> &touching) {
  const unsigned int nm = mol.getNumAtoms();
  if (d_touched.size() < nm) {
    d_touched.resize(nm, 0);
    d_reached.resize(nm, 0);
  }
  if (++d_mark == 0) {
    // Rarely: the marks would collide with those of old walks.
    std::fill(d_touched.begin(), d_touched.end(), 0);
    std::fill(d_reached.begin(), d_reached.end(), 0);
    // Zero stays reserved for entries never marked, as resize fills them.
    d_mark = 1;
  }
  d_molStamp = mol.editStamp();
  d_touching = touching;
  d_atoms.clear();
  d_codes.clear();
  for (unsigned int a : touching) {
    if (a >= nm || d_touched[a] == d_mark) continue;
    d_touched[a] = d_reached[a] = d_mark;
    d_atoms.push_back(a);
    d_codes.push_back(atomCode(*mol.getAtomWithIdx(a)));
  }
  d_layerEnd.assign(1, d_atoms.size());
  d_closed = d_atoms.empty();
}

std::size_t NearAtoms::within(const ROMol &mol, unsigned int radius) {
  while (d_layerEnd.size() <= radius && !d_closed) {
    // Only the outermost layer is expanded: in a chain 0-1-2-3 from atom 0, radius 2 grows
    // d_layerEnd from {1} to {1, 2, 3}.
    const std::size_t begin = d_layerEnd.size() > 1 ? d_layerEnd[d_layerEnd.size() - 2] : 0;
    const std::size_t end = d_layerEnd.back();
    for (std::size_t i = begin; i < end; ++i) {
      for (const AdjEntry &e : mol.atomAdjacency(d_atoms[i])) {
        if (d_reached[e.atom] == d_mark) continue;
        d_reached[e.atom] = d_mark;
        d_atoms.push_back(e.atom);
        d_codes.push_back(atomCode(*mol.getAtomWithIdx(e.atom)));
      }
    }
    if (d_atoms.size() == end) {
      d_closed = true;
    } else {
      d_layerEnd.push_back(d_atoms.size());
    }
  }
  return d_layerEnd[std::min<std::size_t>(radius, d_layerEnd.size() - 1)];
}

NearAtoms &NearAtomsCache::walkFor(const ROMol &mol, const std::vector<unsigned int> &touching) {
  if (!d_walks[d_last].isFor(mol, touching)) {
    // On a miss the other slot is tried, then overwritten, so the walk used last survives.
    d_last ^= 1;
    if (!d_walks[d_last].isFor(mol, touching)) d_walks[d_last].reset(mol, touching);
  }
  return d_walks[d_last];
}

}  // namespace Vorlan::SubstructInternal
