#include "GraphMol/internal/KekuleSystem.h"

#include <algorithm>

#include "GraphMol/internal/canon_atom.h"

namespace Vorlan::detail {

namespace {

constexpr unsigned int NONE = ~0u;
// Bonds past which a system is neither tested bond by bond nor searched.
constexpr std::size_t kLargeSystem = 3000;

bool isDirected(const Bond &b) {
  return b.getBondDir() == Bond::ENDUPRIGHT || b.getBondDir() == Bond::ENDDOWNRIGHT;
}

bool isMultiple(Bond::BondType t) {
  return t == Bond::DOUBLE || t == Bond::TRIPLE || t == Bond::QUADRUPLE || t == Bond::AROMATIC ||
         (t >= Bond::QUINTUPLE && t <= Bond::FIVEANDAHALF);
}

// A double bond that may move: no defined stereo pins it.
bool isLooseDouble(const Bond &b) {
  return b.getBondType() == Bond::DOUBLE && !b.getIsAromatic() &&
         !Canon::detail::isDefinedBondStereo(b.getStereo());
}

}  // namespace

bool KekuleSystem::mayHaveMovableDoubleBonds(const ROMol &mol, const char *atomsInPlay,
                                             const char *bondsInPlay) {
  auto bondIn = [&](const Bond &b) {
    return (!bondsInPlay || bondsInPlay[b.getIdx()]) &&
           (!atomsInPlay || (atomsInPlay[b.getBeginAtomIdx()] && atomsInPlay[b.getEndAtomIdx()]));
  };
  // The atoms that may carry a moving double bond: aromatic ones, or one loose double
  // bond and no other multiple bond. Sets the partner of an atom with one loose double bond.
  auto isCandidate = [&](const Atom &a, unsigned int &partnerOut) {
    const unsigned int i = a.getIdx();
    partnerOut = NONE;
    if (atomsInPlay && !atomsInPlay[i]) return false;
    unsigned int doubles = 0, with = NONE;
    bool other = false;
    for (const AdjEntry &e : mol.atomAdjacency(i)) {
      const Bond *b = mol.getBondWithIdx(e.bond);
      if (!bondIn(*b)) continue;
      if (isLooseDouble(*b)) {
        ++doubles;
        with = e.atom;
      } else if (b->getBondType() != Bond::AROMATIC) {
        other |= isMultiple(b->getBondType());
      }
    }
    if (doubles == 1) partnerOut = with;
    return a.getIsAromatic() ? doubles <= 1 && !other : doubles == 1 && !other;
  };
  // A bond that a moving double bond may pass: single, aromatic or loose double, undirected.
  auto passable = [&](const Bond &b) {
    const Bond::BondType t = b.getBondType();
    return bondIn(b) && !isDirected(b) && (t == Bond::SINGLE || t == Bond::AROMATIC || isLooseDouble(b));
  };
  // The end `end` of a loose double bond `b` can lie on an alternating cycle only when it is a
  // candidate with a second passable bond to a candidate.
  auto mayContinue = [&](const Bond &b, unsigned int end) {
    unsigned int ignored;
    if (!isCandidate(*mol.getAtomWithIdx(end), ignored)) return false;
    for (const AdjEntry &e : mol.atomAdjacency(end)) {
      if (e.bond == b.getIdx()) continue;
      const Bond *next = mol.getBondWithIdx(e.bond);
      if (passable(*next) && isCandidate(*mol.getAtomWithIdx(e.atom), ignored)) return true;
    }
    return false;
  };
  const RingInfo *ri = mol.getRingInfo();
  const bool rings = ri->isInitialized();
  // A double bond moves along an alternating cycle, which holds a double bond outside the
  // aromatic rings unless all its atoms are aromatic. So a bond outside them that could
  // change is a double bond in a ring, or a single ring bond between two aromatic atoms
  // (the four-membered ring of biphenylene).
  auto mayChange = [&](const Bond &b) {
    const Bond::BondType t = b.getBondType();
    if (t != Bond::SINGLE && t != Bond::DOUBLE) return false;
    if (!bondIn(b) || (rings && ri->numBondRings(b.getIdx()) == 0)) return false;
    if (t == Bond::DOUBLE) return isLooseDouble(b);
    return !isDirected(b) && mol.getAtomWithIdx(b.getBeginAtomIdx())->getIsAromatic() &&
           mol.getAtomWithIdx(b.getEndAtomIdx())->getIsAromatic();
  };
  // Looked for first, and cheaply: most ring double bonds sit between saturated atoms.
  auto mayMove = [&](const Bond &b) {
    if (!mayChange(b)) return false;
    if (b.getBondType() != Bond::DOUBLE) return true;
    return mayContinue(b, b.getBeginAtomIdx()) && mayContinue(b, b.getEndAtomIdx());
  };
  auto bonds = mol.bonds();
  if (std::none_of(bonds.begin(), bonds.end(), [&](const Bond *b) { return mayMove(*b); })) return false;
  // The candidate atoms and the passable bonds among them. A double bond moves only along
  // a cycle of that graph: atoms left with fewer than two bonds drop out, and with them the
  // far end of their double bond, which is then fixed too; a bridge of what remains lies
  // on no cycle.
  const unsigned int n = mol.getNumAtoms();
  // The writer asks this for every molecule with ring double bonds: reused buffers.
  thread_local struct {
    std::vector<char> candidate, usable, bridge;
    std::vector<unsigned int> partner, degree, queue, disc, low;
  } scratch;
  std::vector<char> &candidate = scratch.candidate;
  std::vector<unsigned int> &partner = scratch.partner;
  candidate.resize(n);
  partner.resize(n);
  for (const Atom *a : mol.atoms()) candidate[a->getIdx()] = isCandidate(*a, partner[a->getIdx()]);
  // Bonds that may take part, fixed before any atom is pruned.
  std::vector<char> &usable = scratch.usable;
  std::vector<unsigned int> &degree = scratch.degree, &queue = scratch.queue;
  usable.assign(mol.getNumBonds(), 0);
  degree.assign(n, 0);
  queue.clear();
  for (const Bond *b : mol.bonds()) {
    if (!candidate[b->getBeginAtomIdx()] || !candidate[b->getEndAtomIdx()] || !passable(*b)) continue;
    usable[b->getIdx()] = 1;
    ++degree[b->getBeginAtomIdx()];
    ++degree[b->getEndAtomIdx()];
  }
  for (unsigned int i = 0; i < n; ++i) {
    if (candidate[i] && degree[i] < 2) queue.push_back(i);
  }
  while (!queue.empty()) {
    const unsigned int i = queue.back();
    queue.pop_back();
    if (!candidate[i]) continue;
    candidate[i] = 0;
    if (partner[i] != NONE && candidate[partner[i]]) queue.push_back(partner[i]);
    for (const AdjEntry &e : mol.atomAdjacency(i)) {
      if (usable[e.bond] && candidate[e.atom] && --degree[e.atom] < 2) queue.push_back(e.atom);
    }
  }
  auto inCore = [&](const Bond &b) { return candidate[b.getBeginAtomIdx()] && candidate[b.getEndAtomIdx()]; };
  if (std::none_of(bonds.begin(), bonds.end(), [&](const Bond *b) { return mayChange(*b) && inCore(*b); })) {
    return false;
  }
  // Bridges of the remaining graph, by an iterative depth-first search.
  std::vector<unsigned int> &disc = scratch.disc, &low = scratch.low;
  std::vector<char> &bridge = scratch.bridge;
  disc.assign(n, NONE);
  low.assign(n, 0);
  bridge.assign(mol.getNumBonds(), 0);
  struct Frame {
    unsigned int atom, viaBond, next;
  };
  thread_local std::vector<Frame> stack;
  stack.clear();
  unsigned int clock = 0;
  for (unsigned int root = 0; root < n; ++root) {
    if (!candidate[root] || disc[root] != NONE) continue;
    disc[root] = low[root] = clock++;
    stack.push_back({root, NONE, 0});
    while (!stack.empty()) {
      Frame &f = stack.back();
      const auto adj = mol.atomAdjacency(f.atom);
      if (f.next < adj.size()) {
        const AdjEntry &e = adj[f.next++];
        if (e.bond == f.viaBond || !usable[e.bond] || !candidate[e.atom]) continue;
        if (disc[e.atom] == NONE) {
          disc[e.atom] = low[e.atom] = clock++;
          stack.push_back({e.atom, e.bond, 0});
        } else {
          low[f.atom] = std::min(low[f.atom], disc[e.atom]);
        }
        continue;
      }
      const Frame done = f;
      stack.pop_back();
      if (stack.empty()) break;
      Frame &up = stack.back();
      low[up.atom] = std::min(low[up.atom], low[done.atom]);
      if (low[done.atom] > disc[up.atom]) bridge[done.viaBond] = 1;
    }
  }
  return std::any_of(bonds.begin(), bonds.end(),
                     [&](const Bond *b) { return mayChange(*b) && inCore(*b) && !bridge[b->getIdx()]; });
}

void KekuleSystem::build(const ROMol &mol, const char *atomsInPlay, const char *bondsInPlay) {
  const unsigned int n = mol.getNumAtoms();
  d_atoms.clear();
  d_edges.clear();
  d_flexible.clear();
  d_local.assign(n, NONE);
  auto bondIn = [&](unsigned int b) {
    const Bond *bond = mol.getBondWithIdx(b);
    return (!bondsInPlay || bondsInPlay[b]) &&
           (!atomsInPlay || (atomsInPlay[bond->getBeginAtomIdx()] && atomsInPlay[bond->getEndAtomIdx()]));
  };
  // Atoms with one loose double bond and no other multiple bond, and their partners.
  std::vector<unsigned int> partner(n, NONE);
  for (unsigned int i = 0; i < n; ++i) {
    if (atomsInPlay && !atomsInPlay[i]) continue;
    unsigned int doubles = 0, with = NONE;
    bool other = false;
    for (const AdjEntry &e : mol.atomAdjacency(i)) {
      if (!bondIn(e.bond)) continue;
      const Bond *b = mol.getBondWithIdx(e.bond);
      if (b->getBondType() == Bond::DOUBLE && !Canon::detail::isDefinedBondStereo(b->getStereo())) {
        ++doubles;
        with = e.atom;
      } else {
        other |= isMultiple(b->getBondType());
      }
    }
    if (doubles == 1 && !other) partner[i] = with;
  }
  for (unsigned int i = 0; i < n; ++i) {
    if (partner[i] != NONE && partner[partner[i]] == i) {
      d_local[i] = static_cast<unsigned int>(d_atoms.size());
      d_atoms.push_back(i);
    }
  }
  for (const Bond *b : mol.bonds()) {
    const unsigned int u = d_local[b->getBeginAtomIdx()], v = d_local[b->getEndAtomIdx()];
    if (u == NONE || v == NONE || !bondIn(b->getIdx()) || isDirected(*b)) continue;
    const Bond::BondType t = b->getBondType();
    if (t == Bond::SINGLE || t == Bond::DOUBLE) d_edges.push_back({u, v, b->getIdx()});
  }
  const auto na = static_cast<unsigned int>(d_atoms.size());
  d_mate.assign(na, NONE);
  for (unsigned int e = 0; e < d_edges.size(); ++e) {
    if (mol.getBondWithIdx(d_edges[e].bond)->getBondType() == Bond::DOUBLE) {
      d_mate[d_edges[e].u] = d_mate[d_edges[e].v] = e;
    }
  }
  dropForced();
}

// An atom left with one bond must keep its double bond there: it and its partner drop out,
// repeatedly. What remains lies on alternating cycles or between them; it is compacted.
void KekuleSystem::dropForced() {
  const auto na = static_cast<unsigned int>(d_atoms.size());
  std::vector<unsigned int> degree(na, 0), queue;
  for (const Edge &e : d_edges) {
    ++degree[e.u];
    ++degree[e.v];
  }
  std::vector<char> gone(na, 0);
  std::vector<std::vector<unsigned int>> edgesOf(na);
  for (unsigned int e = 0; e < d_edges.size(); ++e) {
    edgesOf[d_edges[e].u].push_back(e);
    edgesOf[d_edges[e].v].push_back(e);
  }
  for (unsigned int a = 0; a < na; ++a) {
    if (degree[a] < 2) queue.push_back(a);
  }
  auto drop = [&](unsigned int a) {
    gone[a] = 1;
    for (unsigned int e : edgesOf[a]) {
      unsigned int w = other(e, a);
      if (!gone[w] && --degree[w] < 2) queue.push_back(w);
    }
  };
  while (!queue.empty()) {
    const unsigned int a = queue.back();
    queue.pop_back();
    if (gone[a]) continue;
    drop(a);
    const unsigned int p = other(d_mate[a], a);
    if (!gone[p]) drop(p);
  }
  std::vector<unsigned int> newIndex(na, NONE);
  std::vector<unsigned int> atoms;
  for (unsigned int a = 0; a < na; ++a) {
    if (gone[a]) {
      d_local[d_atoms[a]] = NONE;
      continue;
    }
    newIndex[a] = static_cast<unsigned int>(atoms.size());
    d_local[d_atoms[a]] = newIndex[a];
    atoms.push_back(d_atoms[a]);
  }
  std::vector<Edge> edges;
  std::vector<unsigned int> mate(atoms.size(), NONE);
  for (unsigned int e = 0; e < d_edges.size(); ++e) {
    const Edge &x = d_edges[e];
    if (gone[x.u] || gone[x.v]) continue;
    if (d_mate[x.u] == e) mate[newIndex[x.u]] = mate[newIndex[x.v]] = static_cast<unsigned int>(edges.size());
    edges.push_back({newIndex[x.u], newIndex[x.v], x.bond});
  }
  d_atoms.swap(atoms);
  d_edges.swap(edges);
  d_mate.swap(mate);
  const auto n = static_cast<unsigned int>(d_atoms.size());
  d_adjStart.assign(n + 1, 0);
  for (const Edge &e : d_edges) {
    ++d_adjStart[e.u + 1];
    ++d_adjStart[e.v + 1];
  }
  for (unsigned int a = 0; a < n; ++a) d_adjStart[a + 1] += d_adjStart[a];
  d_adjEdge.resize(2 * d_edges.size());
  std::vector<unsigned int> fill(d_adjStart.begin(), d_adjStart.end() - 1);
  for (unsigned int e = 0; e < d_edges.size(); ++e) {
    d_adjEdge[fill[d_edges[e].u]++] = e;
    d_adjEdge[fill[d_edges[e].v]++] = e;
  }
  d_removed.assign(n, 0);
  d_edgeOut.assign(d_edges.size(), 0);
}

bool KekuleSystem::augment(unsigned int root, unsigned int skipEdge) {
  const auto n = static_cast<int>(d_atoms.size());
  d_matcher.reset(n);
  for (unsigned int e = 0; e < d_edges.size(); ++e) {
    const Edge &x = d_edges[e];
    if (e == skipEdge || d_edgeOut[e] || d_removed[x.u] || d_removed[x.v] || d_gone[x.u] || d_gone[x.v]) continue;
    d_matcher.addEdge(static_cast<int>(x.u), static_cast<int>(x.v));
  }
  d_matcher.finalize();
  for (unsigned int a = 0; a < d_atoms.size(); ++a) {
    if (d_removed[a] || d_gone[a] || d_seed[a] < 0) continue;
    d_matcher.setMate(static_cast<int>(a), d_seed[a]);
  }
  if (!d_matcher.augmentFrom(static_cast<int>(root))) return false;
  // Back to edges: the matcher's pairs among the atoms in play.
  for (unsigned int e = 0; e < d_edges.size(); ++e) {
    const Edge &x = d_edges[e];
    if (d_removed[x.u] || d_removed[x.v] || d_gone[x.u] || d_gone[x.v] || e == skipEdge || d_edgeOut[e]) continue;
    if (d_matcher.mate(static_cast<int>(x.u)) == static_cast<int>(x.v)) d_mate[x.u] = d_mate[x.v] = e;
  }
  return true;
}

bool KekuleSystem::matchWith(unsigned int e) {
  const Edge &x = d_edges[e];
  if (d_mate[x.u] == e) return true;
  // Without u and v, their partners are the only free atoms: join them by an alternating path.
  const unsigned int pu = other(d_mate[x.u], x.u), pv = other(d_mate[x.v], x.v);
  d_gone.assign(d_atoms.size(), 0);
  d_gone[x.u] = d_gone[x.v] = 1;
  d_seed.assign(d_atoms.size(), -1);
  for (unsigned int a = 0; a < d_atoms.size(); ++a) {
    if (d_gone[a] || a == pu || a == pv || d_removed[a]) continue;
    d_seed[a] = static_cast<int>(other(d_mate[a], a));
  }
  const std::vector<unsigned int> before = d_mate;
  if (!augment(pu, NONE)) {
    d_mate = before;
    return false;
  }
  d_mate[x.u] = d_mate[x.v] = e;
  return true;
}

bool KekuleSystem::matchWithout(unsigned int e) {
  const Edge &x = d_edges[e];
  d_gone.assign(d_atoms.size(), 0);
  d_seed.assign(d_atoms.size(), -1);
  for (unsigned int a = 0; a < d_atoms.size(); ++a) {
    if (a == x.u || a == x.v || d_removed[a]) continue;
    d_seed[a] = static_cast<int>(other(d_mate[a], a));
  }
  const std::vector<unsigned int> before = d_mate;
  if (!augment(x.u, e)) {
    d_mate = before;
    return false;
  }
  return true;
}

const std::vector<unsigned int> &KekuleSystem::flexibleBonds() {
  d_flexible.clear();
  // Each test below rebuilds a matching: on very large systems every bond counts as
  // flexible instead, which is still a property of the molecule alone.
  if (d_edges.size() > kLargeSystem) {
    for (const Edge &e : d_edges) d_flexible.push_back(e.bond);
    return d_flexible;
  }
  std::vector<char> flexible(d_edges.size(), 0), tested(d_edges.size(), 0);
  const std::vector<unsigned int> own = d_mate;
  auto markChanged = [&]() {
    for (unsigned int a = 0; a < d_atoms.size(); ++a) {
      if (d_mate[a] != own[a]) flexible[d_mate[a]] = flexible[own[a]] = 1;
    }
    d_mate = own;
  };
  // A double bond that can be avoided lies on an alternating cycle: all of it is flexible.
  for (unsigned int e = 0; e < d_edges.size(); ++e) {
    if (own[d_edges[e].u] != e || flexible[e]) continue;
    if (matchWithout(e)) markChanged();
  }
  // A single bond is flexible when some placement makes it double.
  for (unsigned int e = 0; e < d_edges.size(); ++e) {
    if (own[d_edges[e].u] == e || flexible[e] || tested[e]) continue;
    tested[e] = 1;
    if (matchWith(e)) markChanged();
  }
  for (unsigned int e = 0; e < d_edges.size(); ++e) {
    if (flexible[e]) d_flexible.push_back(d_edges[e].bond);
  }
  return d_flexible;
}

// Oracle calls the search of place() may make before it keeps the best placement found.
constexpr unsigned int kSearchBudget = 4096;

unsigned int KekuleSystem::costlyLowerBound() {
  unsigned int free = 0;
  d_matcher.reset(static_cast<int>(d_atoms.size()));
  for (unsigned int e = 0; e < d_edges.size(); ++e) {
    const Edge &x = d_edges[e];
    if (d_edgeOut[e] || d_isCostly[e] || d_removed[x.u] || d_removed[x.v]) continue;
    d_matcher.addEdge(static_cast<int>(x.u), static_cast<int>(x.v));
  }
  d_matcher.finalize();
  for (unsigned int a = 0; a < d_atoms.size(); ++a) {
    if (d_removed[a]) continue;
    if (!d_matcher.augmentFrom(static_cast<int>(a))) ++free;
  }
  return free / 2;
}

void KekuleSystem::search(std::size_t i, unsigned int count) {
  if (d_budget == 0) return;
  --d_budget;
  if (d_found && count + costlyLowerBound() >= d_bestCount) return;
  while (i < d_costly.size()) {
    const Edge &x = d_edges[d_costly[i]];
    if (!d_removed[x.u] && !d_removed[x.v] && !d_edgeOut[d_costly[i]]) break;
    ++i;
  }
  if (i == d_costly.size()) {
    // Strictly fewer: among equal counts the first found, single before double, stays.
    if (!d_found || count < d_bestCount) {
      d_found = true;
      d_bestCount = count;
      d_bestMate = d_mate;
    }
    return;
  }
  const unsigned int e = d_costly[i];
  const Edge &x = d_edges[e];
  const std::vector<unsigned int> before = d_mate;
  if (d_mate[x.u] != e || matchWithout(e)) {
    d_edgeOut[e] = 1;
    search(i + 1, count);
    d_edgeOut[e] = 0;
    d_mate = before;
  }
  if (matchWith(e)) {
    d_removed[x.u] = d_removed[x.v] = 1;
    search(i + 1, count + 1);
    d_removed[x.u] = d_removed[x.v] = 0;
    d_mate = before;
  }
}

void KekuleSystem::place(const std::vector<unsigned int> &costly, const std::vector<unsigned int> &others,
                         std::vector<char> &isDouble) {
  std::vector<unsigned int> edgeOf;  // molecule bond -> edge
  for (unsigned int e = 0; e < d_edges.size(); ++e) {
    if (edgeOf.size() <= d_edges[e].bond) edgeOf.resize(d_edges[e].bond + 1, NONE);
    edgeOf[d_edges[e].bond] = e;
  }
  auto edgesOf = [&](const std::vector<unsigned int> &bonds) {
    std::vector<unsigned int> out;
    for (unsigned int b : bonds) {
      if (b < edgeOf.size() && edgeOf[b] != NONE) out.push_back(edgeOf[b]);
    }
    return out;
  };
  d_removed.assign(d_atoms.size(), 0);
  d_edgeOut.assign(d_edges.size(), 0);
  d_costly = edgesOf(costly);
  d_isCostly.assign(d_edges.size(), 0);
  for (unsigned int e : d_costly) d_isCostly[e] = 1;
  // With every bond of the system costly, all placements have the same count; a very large
  // system is not searched. Then the costly bonds are taken in turn, single when they can be.
  const bool searched = d_costly.size() < d_edges.size() && d_edges.size() <= kLargeSystem;
  d_found = false;
  if (searched) {
    d_budget = kSearchBudget;
    search(0, 0);
  }
  if (d_found) {
    // The costly bonds are settled: double where the best matching has them, else out.
    d_mate = d_bestMate;
    for (unsigned int e : d_costly) {
      const Edge &x = d_edges[e];
      if (d_mate[x.u] == e) {
        d_removed[x.u] = d_removed[x.v] = 1;
      } else {
        d_edgeOut[e] = 1;
      }
    }
  } else {
    for (unsigned int e : d_costly) {
      const Edge &x = d_edges[e];
      if (d_removed[x.u] || d_removed[x.v] || d_edgeOut[e]) continue;
      if (d_mate[x.u] != e || matchWithout(e)) {
        d_edgeOut[e] = 1;
      } else {
        d_removed[x.u] = d_removed[x.v] = 1;
      }
    }
  }
  for (unsigned int e : edgesOf(others)) {
    const Edge &x = d_edges[e];
    if (d_removed[x.u] || d_removed[x.v] || d_edgeOut[e]) continue;
    if (matchWith(e)) {
      d_removed[x.u] = d_removed[x.v] = 1;
    } else {
      d_edgeOut[e] = 1;
    }
  }
  d_removed.assign(d_atoms.size(), 0);
  d_edgeOut.assign(d_edges.size(), 0);
  fillDoubles(isDouble);
}

void KekuleSystem::bonds(std::vector<unsigned int> &out) const {
  out.clear();
  for (const Edge &e : d_edges) out.push_back(e.bond);
}

void KekuleSystem::fillDoubles(std::vector<char> &isDouble) const {
  for (unsigned int e = 0; e < d_edges.size(); ++e) {
    const unsigned int b = d_edges[e].bond;
    if (isDouble.size() <= b) isDouble.resize(b + 1, 0);
    isDouble[b] = d_mate[d_edges[e].u] == e;
  }
}

}  // namespace Vorlan::detail
