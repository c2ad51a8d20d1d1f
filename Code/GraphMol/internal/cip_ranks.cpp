#include "GraphMol/internal/cip_ranks.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Vorlan::detail {

namespace {

// Average masses of the elements where an unlabelled atom meets labelled isotopes in
// practice; for the others an unlabelled atom ranks below every labelled one.
double averageMass(unsigned int z) {
  switch (z) {
    case 1: return 1.008;
    case 5: return 10.81;
    case 6: return 12.011;
    case 7: return 14.007;
    case 8: return 15.999;
    case 9: return 18.998;
    case 14: return 28.085;
    case 15: return 30.974;
    case 16: return 32.06;
    case 17: return 35.45;
    case 34: return 78.97;
    case 35: return 79.904;
    case 53: return 126.904;
    default: return 0.0;
  }
}

// Flat node graph: graph atoms first, then counted H and duplicates, which have only
// their parent as neighbour.
struct NodeGraph {
  std::vector<long> primary;    // 100 x atomic number (duplicates of aromatic atoms: the mean)
  std::vector<long> secondary;  // 1000 x mass
  std::vector<unsigned int> offsets;
  std::vector<unsigned int> nbrs;
};

bool contributesBondOrder(Bond::BondType t) {
  return t != Bond::ZERO && t != Bond::IONIC && t != Bond::HYDROGEN;
}

unsigned int duplicateCount(Bond::BondType t) {
  switch (t) {
    case Bond::DOUBLE: return 1;
    case Bond::TRIPLE: return 2;
    case Bond::QUADRUPLE: return 3;
    default: return 0;
  }
}

long massKey(const Atom &a) {
  if (a.getIsotope()) return static_cast<long>(a.getIsotope()) * 1000;
  return std::lround(averageMass(a.getAtomicNum()) * 1000.0);
}

// Calls emit(primary, secondary) for each child of atom i: its counted H first, then the
// duplicates of its multiple bonds, then the Kekulé duplicate of an aromatic atom.
template <class Emit>
void forEachChild(const ROMol &mol, unsigned int i, Emit emit) {
  const Atom *a = mol.getAtomWithIdx(i);
  for (unsigned int k = a->getTotalNumHs(false); k > 0; --k) emit(100L, std::lround(1.008 * 1000));
  double nonAromaticOrder = 0;
  unsigned int aromaticBonds = 0;
  long aromaticZSum = 0;
  for (const AdjEntry &e : mol.atomAdjacency(i)) {
    const Bond *b = mol.getBondWithIdx(e.bond);
    const Atom *other = mol.getAtomWithIdx(e.atom);
    if (b->getBondType() == Bond::AROMATIC) {
      ++aromaticBonds;
      aromaticZSum += other->getAtomicNum();
      continue;
    }
    if (!contributesBondOrder(b->getBondType())) continue;
    nonAromaticOrder += b->getValenceContrib(a);
    for (unsigned int k = duplicateCount(b->getBondType()); k > 0; --k) {
      emit(100L * other->getAtomicNum(), massKey(*other));
    }
  }
  // The Kekulé double bond of an aromatic atom: what its valence leaves after the other
  // bonds and one order per aromatic bond.
  if (aromaticBonds) {
    int left = a->getExplicitValence() - static_cast<int>(a->getNumExplicitHs()) -
               static_cast<int>(std::lround(nonAromaticOrder)) - static_cast<int>(aromaticBonds);
    if (left > 0) emit(std::lround(100.0 * static_cast<double>(aromaticZSum) / aromaticBonds), 0L);
  }
}

NodeGraph buildNodes(const ROMol &mol) {
  const unsigned int n = mol.getNumAtoms();
  NodeGraph g;
  std::vector<unsigned int> numChildren(n, 0);
  unsigned int total = n;
  for (unsigned int i = 0; i < n; ++i) {
    forEachChild(mol, i, [&](long, long) { ++numChildren[i]; });
    total += numChildren[i];
  }
  g.primary.resize(total);
  g.secondary.resize(total);
  g.offsets.assign(total + 1, 0);
  for (unsigned int i = 0; i < n; ++i) {
    g.offsets[i + 1] = static_cast<unsigned int>(mol.atomAdjacency(i).size()) + numChildren[i];
  }
  for (unsigned int v = n; v < total; ++v) g.offsets[v + 1] = 1;
  std::partial_sum(g.offsets.begin(), g.offsets.end(), g.offsets.begin());
  g.nbrs.resize(g.offsets.back());
  unsigned int next = n;
  for (unsigned int i = 0; i < n; ++i) {
    const Atom *a = mol.getAtomWithIdx(i);
    g.primary[i] = 100L * a->getAtomicNum();
    g.secondary[i] = massKey(*a);
    unsigned int pos = g.offsets[i];
    for (const AdjEntry &e : mol.atomAdjacency(i)) g.nbrs[pos++] = e.atom;
    forEachChild(mol, i, [&](long p, long s) {
      g.primary[next] = p;
      g.secondary[next] = s;
      g.nbrs[g.offsets[next]] = i;
      g.nbrs[pos++] = next++;
    });
  }
  return g;
}

// A node's rank is the position where its class starts in `order`, which is kept sorted by
// rank: splitting a class then never moves any other class, so only tied classes are touched.
class Partition {
 public:
  explicit Partition(const NodeGraph &g)
      : d_g(g), d_ranks(g.primary.size(), 0), d_order(g.primary.size()), d_nbrRanks(g.nbrs.size()) {
    std::iota(d_order.begin(), d_order.end(), 0u);
  }

  //! Splits every class by a node key (a strict weak order within the class).
  template <class Less>
  void splitBy(Less less) {
    std::vector<std::pair<unsigned int, unsigned int>> pieces;
    forEachTiedClass([&](unsigned int s, unsigned int e) {
      std::sort(d_order.begin() + s, d_order.begin() + e, less);
      pieces.emplace_back(s, e);
    });
    for (const auto &[s, e] : pieces) assignRanks(s, e, less);
  }

  //! Splits classes by their nodes' neighbour ranks, all classes of a round against the ranks
  //! of the round before, until nothing splits. A class is looked at again only when a
  //! neighbour of one of its nodes changed rank.
  void refine() {
    std::vector<std::pair<unsigned int, unsigned int>> tied, next;
    forEachTiedClass([&](unsigned int s, unsigned int e) { tied.emplace_back(s, e); });
    std::vector<char> dirty(d_ranks.size(), 1);
    auto isDirty = [&](unsigned int s, unsigned int e) {
      for (unsigned int k = s; k < e; ++k) {
        if (dirty[d_order[k]]) return true;
      }
      return false;
    };
    while (!tied.empty()) {
      next.clear();
      d_work.clear();
      for (const auto &range : tied) (isDirty(range.first, range.second) ? d_work : next).push_back(range);
      if (d_work.empty()) return;
      for (const auto &[s, e] : d_work) {
        for (unsigned int k = s; k < e; ++k) fillNeighborRanks(d_order[k]);
      }
      std::fill(dirty.begin(), dirty.end(), 0);
      for (const auto &[s, e] : d_work) {
        auto less = [&](unsigned int a, unsigned int b) { return compareLists(a, b) < 0; };
        std::sort(d_order.begin() + s, d_order.begin() + e, less);
        for (unsigned int v : assignRanks(s, e, less)) {
          for (unsigned int k = d_g.offsets[v]; k < d_g.offsets[v + 1]; ++k) dirty[d_g.nbrs[k]] = 1;
        }
        // The pieces that still tie stay for later rounds.
        for (unsigned int p = s; p < e;) {
          unsigned int q = p + 1;
          while (q < e && d_ranks[d_order[q]] == d_ranks[d_order[p]]) ++q;
          if (q - p > 1) next.emplace_back(p, q);
          p = q;
        }
      }
      tied.swap(next);
    }
  }

  const std::vector<int> &ranks() const { return d_ranks; }

 private:
  template <class Fn>
  void forEachTiedClass(Fn fn) {
    const unsigned int total = static_cast<unsigned int>(d_order.size());
    for (unsigned int s = 0; s < total;) {
      unsigned int e = s + 1;
      while (e < total && d_ranks[d_order[e]] == d_ranks[d_order[s]]) ++e;
      if (e - s > 1) fn(s, e);
      s = e;
    }
  }

  // New ranks for the sorted range [s, e); returns the nodes whose rank changed. The keys
  // compared never read ranks, so ranks may change while the range is walked.
  template <class Less>
  const std::vector<unsigned int> &assignRanks(unsigned int s, unsigned int e, Less less) {
    d_changed.clear();
    unsigned int start = s;
    for (unsigned int k = s + 1; k < e; ++k) {
      if (less(d_order[k - 1], d_order[k])) start = k;
      if (start == s) continue;
      d_ranks[d_order[k]] = static_cast<int>(start);
      d_changed.push_back(d_order[k]);
    }
    return d_changed;
  }

  void fillNeighborRanks(unsigned int v) {
    const unsigned int b = d_g.offsets[v], e = d_g.offsets[v + 1];
    for (unsigned int k = b; k < e; ++k) d_nbrRanks[k] = d_ranks[d_g.nbrs[k]];
    std::sort(d_nbrRanks.begin() + b, d_nbrRanks.begin() + e, std::greater<int>());
  }

  // Descending lists; a shorter list has phantom atoms (lowest) at its end.
  int compareLists(unsigned int a, unsigned int b) const {
    unsigned int ia = d_g.offsets[a], ea = d_g.offsets[a + 1];
    unsigned int ib = d_g.offsets[b], eb = d_g.offsets[b + 1];
    for (; ia < ea && ib < eb; ++ia, ++ib) {
      if (d_nbrRanks[ia] != d_nbrRanks[ib]) return d_nbrRanks[ia] < d_nbrRanks[ib] ? -1 : 1;
    }
    if (ia < ea) return 1;
    if (ib < eb) return -1;
    return 0;
  }

  const NodeGraph &d_g;
  std::vector<int> d_ranks;
  std::vector<unsigned int> d_order;
  std::vector<int> d_nbrRanks;
  std::vector<unsigned int> d_changed;
  std::vector<std::pair<unsigned int, unsigned int>> d_work;
};

}  // namespace

CipRanking computeCipRanks(const ROMol &mol) {
  const NodeGraph g = buildNodes(mol);
  Partition part(g);
  part.splitBy([&](unsigned int a, unsigned int b) { return g.primary[a] < g.primary[b]; });
  part.refine();
  // Mass only separates what atomic numbers left tied.
  part.splitBy([&](unsigned int a, unsigned int b) { return g.secondary[a] < g.secondary[b]; });
  part.refine();
  const std::vector<int> &ranks = part.ranks();

  CipRanking res;
  const unsigned int n = mol.getNumAtoms();
  res.atomRanks.assign(ranks.begin(), ranks.begin() + n);
  res.hydrogenRanks.assign(n, -1);
  for (unsigned int i = 0; i < n; ++i) {
    // Counted H come first among an atom's children.
    unsigned int firstChild = g.offsets[i] + static_cast<unsigned int>(mol.atomAdjacency(i).size());
    if (mol.getAtomWithIdx(i)->getTotalNumHs(false) > 0) res.hydrogenRanks[i] = ranks[g.nbrs[firstChild]];
  }
  return res;
}

}  // namespace Vorlan::detail
