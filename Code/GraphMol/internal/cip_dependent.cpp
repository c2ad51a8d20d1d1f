/*
 * Tells how a stereo element with two tied neighbours is backed by other marked atoms, using
 * breadth-first searches that never enter the element's own atom. backing() searches from one
 * neighbour first and needs the second search only when the branches are not joined. Both searches
 * reuse the same members.
 */
#include "GraphMol/internal/cip_dependent.h"

#include <algorithm>

namespace Vorlan::detail {

StereoDependency::StereoDependency(const ROMol &mol) : d_mol(mol), d_seen(mol.getNumAtoms(), 0) {}

bool StereoDependency::search(unsigned int from, unsigned int avoid, unsigned int target,
                              unsigned int partner, const std::vector<char> &elements) {
  // Outdates all earlier marks in d_seen without clearing it; it must precede the marking.
  ++d_stamp;
  d_found.clear();
  d_seen[avoid] = d_stamp;
  d_seen[from] = d_stamp;
  d_queue.assign(1, from);
  bool hit = false;
  while (!d_queue.empty()) {
    unsigned int v = d_queue.front();
    d_queue.pop_front();
    // No early exit on a hit: the ring test needs every reachable marked atom.
    hit |= v == target;
    if (elements[v] && v != partner) d_found.push_back(v);
    for (const AdjEntry &e : d_mol.atomAdjacency(v)) {
      if (d_seen[e.atom] != d_stamp) {
        d_seen[e.atom] = d_stamp;
        d_queue.push_back(e.atom);
      }
    }
  }
  return hit;
}

bool StereoDependency::shareRing(unsigned int a, unsigned int b) const {
  const RingInfo *ri = d_mol.getRingInfo();
  if (!ri->isInitialized()) return true;
  const auto &ra = ri->atomMembers(a);
  const auto &rb = ri->atomMembers(b);
  return std::any_of(ra.begin(), ra.end(),
                     [&](int r) { return std::find(rb.begin(), rb.end(), r) != rb.end(); });
}

StereoDependency::Backing StereoDependency::backing(unsigned int atom, unsigned int partner, unsigned int t0,
                                                    unsigned int t1, const std::vector<char> &elements) {
  if (search(t0, atom, t1, partner, elements)) {
    bool shared = std::any_of(d_found.begin(), d_found.end(), [&](unsigned int b) { return shareRing(atom, b); });
    return shared ? Backing::Ring : Backing::None;
  }
  if (d_found.empty()) return Backing::None;
  // Saves the first branch before the next search clears d_found.
  d_first.swap(d_found);
  search(t1, atom, atom, partner, elements);
  return d_found.empty() ? Backing::None : Backing::Branches;
}

}  // namespace Vorlan::detail
