/*
 * Tells how far a query reads from a matched atom and which atoms of two equally numbered
 * molecules it could see differently. A caller confirms sameGraphAndRings first, because
 * readablyChangedAtoms pairs atoms and bonds by index without checking. atomsWithin can then widen
 * that list by the distance queryReach gives. Both list builders overwrite the scratch marks at
 * their start, so nothing carries over between calls.
 */
#include "GraphMol/VavUduviredoda/internal/TautomerDifference.h"

#include <algorithm>
#include <bitset>

#include "GraphMol/QueryAtom.h"

namespace Vorlan::VavUduviredoda::detail {
namespace {

// Declared ahead because treeReach and subqueryReach call each other, one round for each level of
// nested recursive queries.
unsigned int subqueryReach(const ROMol &query);

// How far from the atom it is asked about a query tree reads through its recursive leaves.
unsigned int treeReach(const Queries::AtomNode &node) {
  if (node.logic == Queries::Logic::Leaf) {
    if (node.prim != Queries::AtomPrim::Recursive || !node.query) return 0;
    return subqueryReach(*node.query);
  }
  unsigned int reach = 0;
  // The node's logic does not matter here: whichever child reads farthest sets the bound, and
  // kUnboundedReach, the largest value, wins over the rest.
  for (const Queries::AtomNode &c : node.children) reach = std::max(reach, treeReach(c));
  return reach;
}

// For the sub-query of a recursive leaf, rooted at its first atom: the farthest atom plus what
// that atom's own recursive leaves read; unbounded when the sub-query falls apart.
unsigned int subqueryReach(const ROMol &query) {
  const unsigned int n = query.getNumAtoms();
  if (n == 0) return 0;
  // Breadth-first search from atom 0. An entry still at kUnboundedReach is an atom not reached
  // yet, so dist also serves as the visited mark.
  std::vector<unsigned int> dist(n, kUnboundedReach), queue{0};
  dist[0] = 0;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    for (const AdjEntry &e : query.atomAdjacency(queue[head])) {
      if (dist[e.atom] != kUnboundedReach) continue;
      dist[e.atom] = dist[queue[head]] + 1;
      queue.push_back(e.atom);
    }
  }
  // An atom with no path from atom 0 could match anywhere in the molecule, so no distance bounds
  // it.
  if (queue.size() != n) return kUnboundedReach;
  unsigned int reach = 0;
  for (const Atom *a : query.atoms()) {
    if (!a->hasQuery()) continue;
    const unsigned int inner = treeReach(static_cast<const QueryAtom *>(a)->getQuery());
    // Must return before the addition below, where unsigned arithmetic would wrap: 1 +
    // kUnboundedReach is 0.
    if (inner == kUnboundedReach) return kUnboundedReach;
    // In a chain of three query atoms whose last has a recursive leaf of reach 1, that atom gives
    // 2 + 1 = 3.
    reach = std::max(reach, dist[a->getIdx()] + inner);
  }
  return reach;
}

// Whether a query atom can tell the two atoms apart (chirality aside: tautomers are matched
// and scored without it).
bool readablyDifferent(const Atom &a, const Atom &b) {
  return a.getAtomicNum() != b.getAtomicNum() || a.getIsotope() != b.getIsotope() ||
         a.getFormalCharge() != b.getFormalCharge() || a.getNumExplicitHs() != b.getNumExplicitHs() ||
         a.getNoImplicit() != b.getNoImplicit() || a.getCachedExplicitValence() != b.getCachedExplicitValence() ||
         a.getCachedImplicitValence() != b.getCachedImplicitValence() || a.getIsAromatic() != b.getIsAromatic() ||
         a.getHybridization() != b.getHybridization() || a.getNumRadicalElectrons() != b.getNumRadicalElectrons();
}

// The bond counterpart. Begin and end atoms are not compared, as the callers' molecules share
// their graph.
bool readablyDifferent(const Bond &a, const Bond &b) {
  return a.getBondType() != b.getBondType() || a.getIsAromatic() != b.getIsAromatic() ||
         a.getIsConjugated() != b.getIsConjugated() || a.getBondDir() != b.getBondDir();
}

}  // namespace

// Distances between the query's own atoms do not count: those atoms are part of the match itself,
// so only recursive leaves read beyond it.
unsigned int queryReach(const ROMol &query) {
  unsigned int reach = 0;
  for (const Atom *a : query.atoms()) {
    if (a->hasQuery()) reach = std::max(reach, treeReach(static_cast<const QueryAtom *>(a)->getQuery()));
  }
  return reach;
}

bool hasFixedElements(const ROMol &query, const ROMol &mol) {
  std::bitset<256> present;
  for (const Atom *a : mol.atoms()) present.set(a->getAtomicNum() & 0xFFu);
  for (const Atom *q : query.atoms()) {
    // A value outside 0 to 255 rules nothing out. A query atom fixed to 7 rejects a molecule
    // holding only elements 6 and 8.
    const int z = q->hasQuery() ? static_cast<const QueryAtom *>(q)->summary().atomicNum
                                : static_cast<int>(q->getAtomicNum());
    if (z >= 0 && z < 256 && !present.test(static_cast<std::size_t>(z))) return false;
  }
  return true;
}

// The comparison is by position: a bond stored as 1-0 instead of 0-1, or the same rings listed in
// another order, counts as different.
bool sameGraphAndRings(const ROMol &mol, const ROMol &other) {
  if (mol.getNumAtoms() != other.getNumAtoms() || mol.getNumBonds() != other.getNumBonds()) return false;
  for (unsigned int i = 0, n = mol.getNumBonds(); i < n; ++i) {
    const Bond &a = *mol.getBondWithIdx(i), &b = *other.getBondWithIdx(i);
    if (a.getBeginAtomIdx() != b.getBeginAtomIdx() || a.getEndAtomIdx() != b.getEndAtomIdx()) return false;
  }
  const RingInfo &r = *mol.getRingInfo(), &s = *other.getRingInfo();
  if (r.isInitialized() != s.isInitialized()) return false;
  if (!r.isInitialized() || &r == &s) return true;
  // The flat ring storage, read in place: the nested lists would be built for every call.
  if (r.numRings() != s.numRings()) return false;
  for (unsigned int k = 0, n = r.numRings(); k < n; ++k) {
    if (!std::ranges::equal(r.ringAtoms(k), s.ringAtoms(k)) || !std::ranges::equal(r.ringBonds(k), s.ringBonds(k)))
      return false;
  }
  return true;
}

void readablyChangedAtoms(const ROMol &mol, const ROMol &other, std::vector<unsigned int> &out,
                          DifferenceScratch &scratch) {
  const unsigned int n = mol.getNumAtoms();
  scratch.seen.assign(n, 0);
  for (unsigned int i = 0; i < n; ++i) {
    const Atom &a = *mol.getAtomWithIdx(i), &p = *other.getAtomWithIdx(i);
    if (!readablyDifferent(a, p)) continue;
    scratch.seen[i] = 1;
    if (a.getIsAromatic() != p.getIsAromatic()) {
      for (const AdjEntry &e : mol.atomAdjacency(i)) scratch.seen[e.atom] = 1;
    }
  }
  for (const Bond *b : mol.bonds()) {
    if (readablyDifferent(*b, *other.getBondWithIdx(b->getIdx()))) {
      scratch.seen[b->getBeginAtomIdx()] = 1;
      scratch.seen[b->getEndAtomIdx()] = 1;
    }
  }
  // Collecting from the marks by index gives ascending order and lists an atom once, however many
  // differences marked it.
  out.clear();
  for (unsigned int i = 0; i < n; ++i) {
    if (scratch.seen[i]) out.push_back(i);
  }
}

void atomsWithin(const ROMol &mol, const std::vector<unsigned int> &atoms, unsigned int hops,
                 std::vector<unsigned int> &out, DifferenceScratch &scratch) {
  scratch.seen.assign(mol.getNumAtoms(), 0);
  out = atoms;
  for (unsigned int a : out) scratch.seen[a] = 1;
  std::size_t begin = 0;
  for (unsigned int h = 0; h < hops; ++h) {
    // The end is fixed before the layer is expanded, since out grows meanwhile. In the chain
    // 0-1-2-3-4 starting from atom 2, one hop adds 1 and 3, and a second adds 0 and 4.
    const std::size_t end = out.size();
    for (std::size_t i = begin; i < end; ++i) {
      for (const AdjEntry &e : mol.atomAdjacency(out[i])) {
        if (scratch.seen[e.atom]) continue;
        scratch.seen[e.atom] = 1;
        out.push_back(e.atom);
      }
    }
    begin = end;
  }
}

}  // namespace Vorlan::VavUduviredoda::detail
