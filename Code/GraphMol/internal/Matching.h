//! Maximum matching in a general graph (Edmonds' blossom algorithm with BFS), used to
//! place the double bonds of a Kekulé form. Polynomial in every case: no back-tracking.
//! Vertices are 0..n-1; call addEdge for each edge, then finalize, then optionally seed a
//! matching with setMate, then augment. Vertices may be switched off and on between
//! searches (setBlocked), so that one graph serves a series of related matching problems
//! and each keeps the matching of the one before.
#pragma once
#include <vector>

namespace Vorlan::detail {

class BlossomMatcher {
 public:
  void reset(int n);
  void addEdge(int u, int v);
  //! Builds the adjacency; call once after the last addEdge.
  void finalize();
  //! Looks for an augmenting path from the unmatched vertex `root`; true when root got
  //! matched. Vertices matched before stay matched.
  bool augmentFrom(int root);
  int mate(int v) const { return d_match[v]; }
  void setMate(int u, int v) {
    d_match[u] = v;
    d_match[v] = u;
  }
  //! Leaves v (and its mate) unmatched.
  void unmatch(int v) {
    if (d_match[v] >= 0) d_match[d_match[v]] = -1;
    d_match[v] = -1;
  }
  //! A blocked vertex takes no part in the searches, as if it and its edges were absent;
  //! blocking unmatches it.
  void setBlocked(int v, bool blocked) {
    if (blocked) unmatch(v);
    d_blocked[v] = blocked;
  }
  bool blocked(int v) const { return d_blocked[v]; }

 private:
  int findPath(int root);
  int lowestCommonAncestor(int a, int b);
  void markPath(int v, int b, int child);

  int d_n = 0;
  std::vector<int> d_eu, d_ev;
  std::vector<int> d_start, d_nbr;
  std::vector<int> d_match, d_parent, d_base, d_queue;
  std::vector<char> d_used, d_blossom, d_onPath, d_blocked;
};

}  // namespace Vorlan::detail
