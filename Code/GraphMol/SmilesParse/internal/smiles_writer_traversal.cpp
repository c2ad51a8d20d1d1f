#include "GraphMol/SmilesParse/internal/smiles_writer_traversal.h"

#include <algorithm>

#include "TzGeneral/Invariant.h"

namespace Vorlan::SmilesWriteInternal {

namespace {

struct Pending {
  unsigned int atom, from, bond;
};

// Scratch buffers live per thread: the writer runs thousands of times per molecule. They are
// reached once per call (a thread-local access costs a call in position-independent code).
struct Scratch {
  std::vector<unsigned int> byRank;
  std::vector<Pending> stack;
};

Scratch &scratch() {
  thread_local Scratch s;
  return s;
}

// Walks over the bonds marked written. One pass over each atom's bonds records its place in
// the tree, its ring closures and the neighbours still to visit. The buffers are sized up
// front (each bond waits on the stack or closes a ring at most once), so the walk writes
// through plain pointers.
class Walker {
 public:
  Walker(const ROMol &mol, const std::vector<unsigned int> *ranks, Traversal &t, Pending *stack)
      : d_mol(mol), d_ranks(ranks ? ranks->data() : nullptr), d_written(t.bondWritten.data()),
        d_pos(t.pos.data()), d_nodes(t.nodes.data()), d_order(t.atomOrder.data()),
        d_rings(t.rings.data()), d_stack(stack), d_fragStarts(t.fragStarts) {}

  unsigned int numWritten() const { return d_numWritten; }
  unsigned int numRings() const { return d_numRings; }

  void walkFrom(unsigned int start) {
    if (d_pos[start] != NO_ATOM) return;
    d_fragStarts.push_back(d_numWritten);
    unsigned int top = 0;
    d_stack[top++] = {start, NO_ATOM, NO_ATOM};
    while (top) {
      Pending p = d_stack[--top];
      if (d_pos[p.atom] == NO_ATOM) top = visit(p, top);
    }
  }

 private:
  unsigned int rankOf(unsigned int a) const { return d_ranks ? d_ranks[a] : a; }

  // Most atoms have a few neighbours to order, handled inline; a hub (a metal with thousands
  // of ligands) goes to std::sort, so that the walk stays n log n.
  template <class T, class Before>
  static void sortShort(T *first, T *last, Before before) {
    // An empty range may come as two null pointers, which must not be stepped from.
    if (last - first < 2) return;
    if (last - first > 8) {
      std::sort(first, last, before);
      return;
    }
    for (T *i = first + 1; i < last; ++i) {
      T x = *i;
      T *j = i;
      for (; j > first && before(x, *(j - 1)); --j) *j = *(j - 1);
      *j = x;
    }
  }

  // Returns the new stack size.
  unsigned int visit(const Pending &p, unsigned int top) {
    const unsigned int a = p.atom;
    const unsigned int firstClosed = d_numRings;
    d_pos[a] = d_numWritten;
    d_order[d_numWritten++] = a;
    d_nodes[a] = {p.from, p.bond, NO_ATOM, NO_ATOM, NO_ATOM, firstClosed, 0, NO_ATOM, NO_ATOM};
    if (p.from != NO_ATOM) {
      TreeNode &parent = d_nodes[p.from];
      if (parent.lastChild == NO_ATOM) parent.firstChild = a;
      else d_nodes[parent.lastChild].nextSibling = a;
      parent.lastChild = a;
    }
    // Neighbours written already close rings here (kept by their position); the others wait
    // on the stack with the lowest rank on top. Neighbours are distinct atoms, so both keys
    // are distinct and any sort gives the one order.
    const unsigned int base = top;
    for (const AdjEntry &e : d_mol.atomAdjacency(a)) {
      if (e.bond == p.bond || !d_written[e.bond]) continue;
      if (d_pos[e.atom] == NO_ATOM) d_stack[top++] = {e.atom, a, e.bond};
      else d_rings[d_numRings++] = {e.bond, e.atom, a, NO_ATOM};
    }
    sortShort(d_stack + base, d_stack + top,
              [this](const Pending &x, const Pending &y) { return rankOf(x.atom) > rankOf(y.atom); });
    sortShort(d_rings + firstClosed, d_rings + d_numRings,
              [this](const RingEntry &x, const RingEntry &y) { return d_pos[x.opener] < d_pos[y.opener]; });
    d_nodes[a].numClosed = d_numRings - firstClosed;
    // This atom comes after every opener so far: appending keeps their lists by position.
    for (unsigned int k = firstClosed; k < d_numRings; ++k) {
      TreeNode &opener = d_nodes[d_rings[k].opener];
      if (opener.lastOpened == NO_ATOM) opener.firstOpened = k;
      else d_rings[opener.lastOpened].nextOpened = k;
      opener.lastOpened = k;
    }
    return top;
  }

  const ROMol &d_mol;
  const unsigned int *d_ranks;
  const char *d_written;
  unsigned int *d_pos;
  TreeNode *d_nodes;
  unsigned int *d_order;
  RingEntry *d_rings;
  Pending *d_stack;
  std::vector<unsigned int> &d_fragStarts;
  unsigned int d_numWritten = 0, d_numRings = 0;
};

}  // namespace

void buildTraversal(const ROMol &mol, const char *atomsInPlay, const char *bondsInPlay,
                    const std::vector<unsigned int> *ranks, int rootedAtAtom, Traversal &t) {
  unsigned int n = mol.getNumAtoms(), nb = mol.getNumBonds();
  Scratch &sc = scratch();
  t.atomOrder.resize(n);
  t.fragStarts.clear();
  t.pos.assign(n, NO_ATOM);
  if (t.nodes.size() < n) t.nodes.resize(n);
  t.rings.resize(nb);
  if (sc.stack.size() < nb + 1) sc.stack.resize(nb + 1);
  auto atomIn = [atomsInPlay](unsigned int a) { return !atomsInPlay || atomsInPlay[a]; };
  if (!atomsInPlay && !bondsInPlay) {
    t.bondWritten.assign(nb, 1);
  } else {
    t.bondWritten.resize(nb);
    for (const Bond *b : mol.bonds()) {
      unsigned int i = b->getIdx();
      t.bondWritten[i] = atomIn(b->getBeginAtomIdx()) && atomIn(b->getEndAtomIdx()) &&
                         (!bondsInPlay || bondsInPlay[i]);
    }
  }

  Walker walker(mol, ranks, t, sc.stack.data());
  if (rootedAtAtom >= 0) walker.walkFrom(static_cast<unsigned int>(rootedAtAtom));
  if (!ranks) {
    for (unsigned int a = 0; a < n; ++a) {
      if (atomIn(a)) walker.walkFrom(a);
    }
  } else {
    // Fragments start in rank order: inverting the ranks sorts the atoms by them.
    std::vector<unsigned int> &byRank = sc.byRank;
    byRank.assign(n, NO_ATOM);
    for (unsigned int a = 0; a < n; ++a) {
      if (!atomIn(a)) continue;
      unsigned int r = (*ranks)[a];
      PRECONDITION(r < n && byRank[r] == NO_ATOM,
                   "ranks of the atoms in play must be distinct and below the atom count");
      byRank[r] = a;
    }
    for (unsigned int a : byRank) {
      if (a != NO_ATOM) walker.walkFrom(a);
    }
  }
  t.atomOrder.resize(walker.numWritten());
  t.rings.resize(walker.numRings());
}

}  // namespace Vorlan::SmilesWriteInternal
