//! Maximum matching in a general graph (Edmonds' blossom algorithm with BFS), used to
//! place the double bonds of a Kekulé form. Polynomial in every case: no back-tracking.
//! Vertices are 0..n-1; call addEdge for each edge, then finalize, then optionally seed a
//! matching with setMate, then augment.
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

 private:
  int findPath(int root);
  int lowestCommonAncestor(int a, int b);
  void markPath(int v, int b, int child);

  int d_n = 0;
  std::vector<int> d_eu, d_ev;
  std::vector<int> d_start, d_nbr;
  std::vector<int> d_match, d_parent, d_base, d_queue;
  std::vector<char> d_used, d_blossom, d_onPath;
};

}  // namespace Vorlan::detail
