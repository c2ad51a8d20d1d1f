#include "GraphMol/SmilesParse/internal/smiles_writer_traversal.h"

#include <algorithm>

namespace Vorlan::SmilesWriteInternal {

namespace {

struct Pending {
  unsigned int atom, from, bond;
};

// Scratch buffers live per thread: the writer runs thousands of times per molecule. They are
// reached once per call (a thread-local access costs a call in position-independent code).
struct Scratch {
  std::vector<unsigned int> adjStart, starts, fill;
  std::vector<AdjEntry> adj;
  std::vector<char> tree;
  std::vector<Pending> stack;
};

Scratch &scratch() {
  thread_local Scratch s;
  return s;
}

}  // namespace

void buildTraversal(const ROMol &mol, const char *atomsInPlay, const char *bondsInPlay,
                    const std::vector<unsigned int> &ranks, int rootedAtAtom, Traversal &t) {
  unsigned int n = mol.getNumAtoms(), nb = mol.getNumBonds();
  auto atomIn = [atomsInPlay](unsigned int a) { return !atomsInPlay || atomsInPlay[a]; };
  auto bondIn = [&](const AdjEntry &e, unsigned int a) {
    return atomIn(a) && atomIn(e.atom) && (!bondsInPlay || bondsInPlay[e.bond]);
  };

  Scratch &sc = scratch();
  std::vector<unsigned int> &adjStart = sc.adjStart, &starts = sc.starts, &fill = sc.fill;
  std::vector<AdjEntry> &adj = sc.adj;
  std::vector<char> &tree = sc.tree;
  std::vector<Pending> &stack = sc.stack;

  // Neighbours in play, sorted by rank (by insertion: an atom has a handful of them).
  adjStart.assign(n + 1, 0);
  adj.resize(2 * static_cast<size_t>(nb));
  unsigned int used = 0;
  for (unsigned int a = 0; a < n; ++a) {
    if (atomIn(a)) {
      const unsigned int first = used;
      for (const AdjEntry &e : mol.atomAdjacency(a)) {
        if (!bondIn(e, a)) continue;
        unsigned int j = used++;
        for (; j > first && ranks[adj[j - 1].atom] > ranks[e.atom]; --j) adj[j] = adj[j - 1];
        adj[j] = e;
      }
    }
    adjStart[a + 1] = used;
  }

  starts.clear();
  if (rootedAtAtom >= 0) starts.push_back(static_cast<unsigned int>(rootedAtAtom));
  for (unsigned int a = 0; a < n; ++a) {
    if (atomIn(a)) starts.push_back(a);
  }
  auto byRank = [&ranks](unsigned int x, unsigned int y) { return ranks[x] < ranks[y]; };
  auto firstStart = starts.begin() + (rootedAtAtom >= 0 ? 1 : 0);
  // Input order (ranks by index) is sorted already.
  if (!std::is_sorted(firstStart, starts.end(), byRank)) std::sort(firstStart, starts.end(), byRank);

  t.atomOrder.clear();
  t.fragStarts.clear();
  t.pos.assign(n, NO_ATOM);
  t.parent.assign(n, NO_ATOM);
  t.parentBond.assign(n, NO_ATOM);
  t.bondWritten.assign(nb, 0);
  tree.assign(nb, 0);
  stack.clear();
  for (unsigned int s : starts) {
    if (t.pos[s] != NO_ATOM) continue;
    t.fragStarts.push_back(static_cast<unsigned int>(t.atomOrder.size()));
    stack.push_back({s, NO_ATOM, NO_ATOM});
    while (!stack.empty()) {
      Pending p = stack.back();
      stack.pop_back();
      if (t.pos[p.atom] != NO_ATOM) continue;
      t.pos[p.atom] = static_cast<unsigned int>(t.atomOrder.size());
      t.atomOrder.push_back(p.atom);
      t.parent[p.atom] = p.from;
      t.parentBond[p.atom] = p.bond;
      if (p.bond != NO_ATOM) tree[p.bond] = 1;
      for (unsigned int k = adjStart[p.atom + 1]; k-- > adjStart[p.atom];) {
        if (t.pos[adj[k].atom] == NO_ATOM) stack.push_back({adj[k].atom, p.atom, adj[k].bond});
      }
    }
  }

  // Children, in output order.
  t.childStart.assign(n + 1, 0);
  for (unsigned int a : t.atomOrder) {
    if (t.parent[a] != NO_ATOM) ++t.childStart[t.parent[a] + 1];
  }
  for (unsigned int a = 0; a < n; ++a) t.childStart[a + 1] += t.childStart[a];
  t.children.resize(t.childStart[n]);
  fill.assign(t.childStart.begin(), t.childStart.end() - 1);
  for (unsigned int a : t.atomOrder) {
    if (t.parent[a] != NO_ATOM) t.children[fill[t.parent[a]]++] = a;
  }

  // Ring closures: every bond in play left out of the tree.
  t.ringStart.assign(n + 1, 0);
  for (unsigned int a = 0; a < n; ++a) {
    for (unsigned int k = adjStart[a]; k < adjStart[a + 1]; ++k) {
      t.bondWritten[adj[k].bond] = 1;
      if (!tree[adj[k].bond]) ++t.ringStart[a + 1];
    }
  }
  for (unsigned int a = 0; a < n; ++a) t.ringStart[a + 1] += t.ringStart[a];
  t.rings.resize(t.ringStart[n]);
  for (unsigned int a = 0; a < n; ++a) {
    unsigned int f = t.ringStart[a];
    for (unsigned int k = adjStart[a]; k < adjStart[a + 1]; ++k) {
      if (tree[adj[k].bond]) continue;
      t.rings[f++] = {adj[k].bond, adj[k].atom, t.pos[a] < t.pos[adj[k].atom]};
    }
    if (f - t.ringStart[a] < 2) continue;
    std::sort(t.rings.begin() + t.ringStart[a], t.rings.begin() + f,
              [&t](const RingEntry &x, const RingEntry &y) {
                if (x.opens != y.opens) return !x.opens;
                return t.pos[x.partner] < t.pos[y.partner];
              });
  }
}

}  // namespace Vorlan::SmilesWriteInternal
