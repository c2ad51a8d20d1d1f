//! The double bonds of a Kekulé form that could stand elsewhere. In a conjugated system each
//! atom carries exactly one double bond; any other perfect matching of those atoms over the
//! same bonds is another Kekulé form of the same molecule (same atoms, bonds, valences and
//! H counts), and the standard InChI treats them as one. The SMILES writer places such
//! double bonds itself, and MolOps::kekuleForms lists the forms.
#pragma once
#include <vector>

#include "GraphMol/ROMol.h"
#include "GraphMol/internal/Matching.h"

namespace Vorlan::detail {

class KekuleSystem {
 public:
  //! False when `mol` (in aromatic or Kekulé form) surely has no bond outside its aromatic
  //! rings that is double in one Kekulé form and single in another; cheap, for the writer to
  //! skip the rest. Only atoms and bonds in play count (all when null).
  static bool mayHaveMovableDoubleBonds(const ROMol &mol, const char *atomsInPlay, const char *bondsInPlay);

  //! Reads the Kekulé form `mol` (no aromatic bond types) over the atoms and bonds in play
  //! (all when null): the atoms with exactly one double bond and no other multiple bond,
  //! whose double bond has no defined stereo and joins two such atoms, and the undirected
  //! single and double bonds among them. Atoms whose double bond cannot move are dropped.
  void build(const ROMol &mol, const char *atomsInPlay = nullptr, const char *bondsInPlay = nullptr);
  //! No double bond can move.
  bool empty() const { return d_edges.empty(); }
  //! The bonds (molecule indices) of the system: where its double bonds may stand.
  void bonds(std::vector<unsigned int> &out) const;
  //! The bonds (molecule indices) that are double in some Kekulé forms and single in others;
  //! on systems of more than a few thousand bonds, every bond of the system.
  const std::vector<unsigned int> &flexibleBonds();
  //! Chooses a placement (bonds by molecule index): as few of the `costly` bonds double as any
  //! placement allows; among such placements, the `costly` bonds taken in turn are single
  //! whenever they can be; then the `others` taken in turn are double whenever they can be.
  //! Every flexible bond should be in one of the lists. Sets isDouble[b] for every bond of the
  //! system. The search is bounded, and systems of more than a few thousand bonds are not
  //! searched (their costly bonds are only taken in turn, single when they can be); either
  //! way the result depends only on the system and the two lists.
  void place(const std::vector<unsigned int> &costly, const std::vector<unsigned int> &others,
             std::vector<char> &isDouble);
  //! Calls f(isDouble) for each placement (isDouble as in place), the molecule's own first,
  //! at most maxForms times.
  template <class F>
  void forEachPlacement(unsigned int maxForms, F &&f);

 private:
  struct Edge {
    unsigned int u, v, bond;  // local atom indices, molecule bond index
  };
  unsigned int other(unsigned int e, unsigned int x) const { return d_edges[e].u == x ? d_edges[e].v : d_edges[e].u; }
  void dropForced();
  // A perfect matching of the atoms not removed, over the edges not removed, that contains
  // edge `e`, replacing d_mate; false (d_mate kept) when there is none.
  bool matchWith(unsigned int e);
  // A perfect matching without edge `e` (which is in d_mate), replacing d_mate; false when
  // there is none.
  bool matchWithout(unsigned int e);
  // Runs the matcher from `root` over the atoms not removed and the edges not removed,
  // leaving out `skipEdge` and the atoms marked in d_gone; seeds it with d_mate.
  bool augment(unsigned int root, unsigned int skipEdge);
  void fillDoubles(std::vector<char> &isDouble) const;
  // The fewest costly double bonds any perfect matching of the atoms not removed needs: the
  // atoms a maximum matching over the other edges leaves over, halved.
  unsigned int costlyLowerBound();
  // Branch and bound over d_costly[i..], `count` costly double bonds chosen so far.
  void search(std::size_t i, unsigned int count);

  std::vector<unsigned int> d_atoms;          // local -> molecule atom
  std::vector<unsigned int> d_local;          // molecule atom -> local, or ~0u
  std::vector<Edge> d_edges;
  std::vector<unsigned int> d_adjStart, d_adjEdge;  // local atom -> its edges
  std::vector<unsigned int> d_mate;           // local atom -> its double-bond edge
  std::vector<char> d_removed, d_edgeOut, d_gone;
  std::vector<unsigned int> d_flexible;
  std::vector<int> d_seed;
  // The search of place().
  std::vector<unsigned int> d_costly, d_bestMate;  // costly edges in order; best matching
  std::vector<char> d_isCostly;                      // by edge
  unsigned int d_bestCount = 0, d_budget = 0;
  bool d_found = false;
  BlossomMatcher d_matcher;
};

template <class F>
void KekuleSystem::forEachPlacement(unsigned int maxForms, F &&f) {
  std::vector<char> isDouble;
  if (!maxForms) return;
  fillDoubles(isDouble);
  f(static_cast<const std::vector<char> &>(isDouble));
  if (maxForms == 1 || d_atoms.empty()) return;
  // Depth-first over the lowest unmatched atom's edges, with an explicit stack.
  const std::vector<unsigned int> own = d_mate;
  const auto n = static_cast<unsigned int>(d_atoms.size());
  std::vector<unsigned int> mate(n, ~0u);
  struct Frame {
    unsigned int atom, next;
  };
  std::vector<Frame> stack;
  unsigned int forms = 1;
  auto lowestFree = [&]() {
    for (unsigned int a = 0; a < n; ++a) {
      if (mate[a] == ~0u) return a;
    }
    return n;
  };
  stack.push_back({lowestFree(), d_adjStart[lowestFree()]});
  while (!stack.empty() && forms < maxForms) {
    Frame &fr = stack.back();
    if (fr.next == d_adjStart[fr.atom + 1]) {
      stack.pop_back();
      if (!stack.empty()) {
        Frame &up = stack.back();
        const unsigned int e = d_adjEdge[up.next - 1];
        mate[up.atom] = mate[other(e, up.atom)] = ~0u;
      }
      continue;
    }
    const unsigned int e = d_adjEdge[fr.next++];
    const unsigned int w = other(e, fr.atom);
    if (mate[w] != ~0u) continue;
    mate[fr.atom] = mate[w] = e;
    const unsigned int next = lowestFree();
    if (next < n) {
      stack.push_back({next, d_adjStart[next]});
      continue;
    }
    // Every atom matched: a placement, unless it is the molecule's own.
    bool same = true;
    for (unsigned int a = 0; a < n && same; ++a) same = mate[a] == own[a];
    if (!same) {
      d_mate = mate;
      fillDoubles(isDouble);
      f(static_cast<const std::vector<char> &>(isDouble));
      ++forms;
    }
    mate[fr.atom] = mate[w] = ~0u;
  }
  d_mate = own;
}

}  // namespace Vorlan::detail
