/*
 * Grows a matching one root at a time: findPath searches breadth-first for an alternating path to
 * an unmatched vertex, and augmentFrom flips the pairs along it. Calls to reset, addEdge and
 * finalize must come first, in that order, because the searches read only the adjacency that
 * finalize builds. d_match and d_blocked carry over between searches, while d_parent, d_base and
 * d_used are set afresh by each findPath.
 */
#include "GraphMol/internal/Matching.h"

namespace Vorlan::detail {

void BlossomMatcher::reset(int n) {
  d_n = n;
  d_eu.clear();
  d_ev.clear();
  d_match.assign(n, -1);
  d_blocked.assign(n, 0);
}

void BlossomMatcher::addEdge(int u, int v) {
  d_eu.push_back(u);
  d_ev.push_back(v);
}

void BlossomMatcher::finalize() {
  // Counts go one slot late so that the running sum gives start offsets: edges 0-1 and 0-2 on
  // three vertices give 0,2,1,1, then 0,2,3,4.
  d_start.assign(d_n + 1, 0);
  for (std::size_t i = 0; i < d_eu.size(); ++i) {
    ++d_start[d_eu[i] + 1];
    ++d_start[d_ev[i] + 1];
  }
  for (int i = 0; i < d_n; ++i) d_start[i + 1] += d_start[i];
  d_nbr.resize(2 * d_eu.size());
  d_queue.assign(d_start.begin(), d_start.end() - 1);  // fill positions
  for (std::size_t i = 0; i < d_eu.size(); ++i) {
    d_nbr[d_queue[d_eu[i]]++] = d_ev[i];
    d_nbr[d_queue[d_ev[i]]++] = d_eu[i];
  }
}

bool BlossomMatcher::augmentFrom(int root) {
  // A blocked root also returns true, though it stays unmatched.
  if (d_match[root] >= 0 || d_blocked[root]) return true;
  int v = findPath(root);
  if (v < 0) return false;
  while (v >= 0) {
    // The old mate must be read before it is overwritten. On root-a=b-v, v pairs with b, then a
    // with root, whose old mate -1 ends the loop.
    int pv = d_parent[v], ppv = d_match[pv];
    d_match[v] = pv;
    d_match[pv] = v;
    v = ppv;
  }
  return true;
}

int BlossomMatcher::lowestCommonAncestor(int a, int b) {
  d_onPath.assign(d_n, 0);
  while (true) {
    a = d_base[a];
    d_onPath[a] = 1;
    if (d_match[a] < 0) break;
    a = d_parent[d_match[a]];
  }
  while (true) {
    b = d_base[b];
    if (d_onPath[b]) return b;
    b = d_parent[d_match[b]];
  }
}

void BlossomMatcher::markPath(int v, int b, int child) {
  while (d_base[v] != b) {
    d_blossom[d_base[v]] = d_blossom[d_base[d_match[v]]] = 1;
    // Points the parent across the closing edge, so a path can later leave the odd cycle in either
    // direction.
    d_parent[v] = child;
    child = d_match[v];
    v = d_parent[d_match[v]];
  }
}

int BlossomMatcher::findPath(int root) {
  d_used.assign(d_n, 0);
  d_parent.assign(d_n, -1);
  d_base.resize(d_n);
  for (int i = 0; i < d_n; ++i) d_base[i] = i;
  d_queue.clear();
  d_used[root] = 1;
  d_queue.push_back(root);
  for (std::size_t qh = 0; qh < d_queue.size(); ++qh) {
    int v = d_queue[qh];
    for (int k = d_start[v]; k < d_start[v + 1]; ++k) {
      int to = d_nbr[k];
      if (d_blocked[to] || d_base[v] == d_base[to] || d_match[v] == to) continue;
      // True when `to` is already an outer vertex, at even distance from the root, so this edge
      // closes an odd cycle.
      if (to == root || (d_match[to] >= 0 && d_parent[d_match[to]] >= 0)) {
        int cur = lowestCommonAncestor(v, to);
        d_blossom.assign(d_n, 0);
        markPath(v, cur, to);
        markPath(to, cur, v);
        for (int i = 0; i < d_n; ++i) {
          if (d_blossom[d_base[i]]) {
            d_base[i] = cur;
            // Inner vertices of the contracted cycle become outer and must be scanned too, or
            // paths leaving through them would be missed.
            if (!d_used[i]) {
              d_used[i] = 1;
              d_queue.push_back(i);
            }
          }
        }
      } else if (d_parent[to] < 0) {
        d_parent[to] = v;
        if (d_match[to] < 0) return to;
        d_used[d_match[to]] = 1;
        d_queue.push_back(d_match[to]);
      }
    }
  }
  return -1;
}

}  // namespace Vorlan::detail
