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

NodeGraph buildNodes(const ROMol &mol) {
  const unsigned int n = mol.getNumAtoms();
  NodeGraph g;
  // Children (counted H, duplicates) of each graph atom: (primary, secondary) keys.
  std::vector<std::vector<std::pair<long, long>>> children(n);
  for (unsigned int i = 0; i < n; ++i) {
    const Atom *a = mol.getAtomWithIdx(i);
    unsigned int nh = a->getTotalNumHs(false);
    for (unsigned int k = 0; k < nh; ++k) children[i].emplace_back(100, std::lround(1.008 * 1000));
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
        children[i].emplace_back(100L * other->getAtomicNum(), massKey(*other));
      }
    }
    // The Kekulé double bond of an aromatic atom: what its valence leaves after the
    // other bonds and one order per aromatic bond.
    if (aromaticBonds) {
      int left = a->getExplicitValence() - static_cast<int>(a->getNumExplicitHs()) -
                 static_cast<int>(std::lround(nonAromaticOrder)) - static_cast<int>(aromaticBonds);
      if (left > 0) {
        long meanZ = std::lround(100.0 * static_cast<double>(aromaticZSum) / aromaticBonds);
        children[i].emplace_back(meanZ, 0);
      }
    }
  }
  unsigned int total = n;
  for (const auto &c : children) total += static_cast<unsigned int>(c.size());
  g.primary.resize(total);
  g.secondary.resize(total);
  g.offsets.assign(total + 1, 0);
  // Degrees first, then fill.
  for (unsigned int i = 0; i < n; ++i) {
    g.offsets[i + 1] = static_cast<unsigned int>(mol.atomAdjacency(i).size() + children[i].size());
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
    for (const auto &[p, s] : children[i]) {
      g.primary[next] = p;
      g.secondary[next] = s;
      g.nbrs[g.offsets[next]] = i;
      g.nbrs[pos++] = next++;
    }
  }
  return g;
}

// Dense ranks from sort keys; returns the number of classes.
template <class Less, class Equal>
unsigned int denseRanks(std::vector<unsigned int> &order, std::vector<int> &ranks, Less less,
                        Equal equal) {
  std::sort(order.begin(), order.end(), less);
  std::vector<int> fresh(ranks.size());
  int r = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    if (k > 0 && !equal(order[k - 1], order[k])) ++r;
    fresh[order[k]] = r;
  }
  ranks.swap(fresh);
  return order.empty() ? 0 : static_cast<unsigned int>(r + 1);
}

// Splits classes by neighbour ranks until the partition is stable.
void refine(const NodeGraph &g, std::vector<int> &ranks, unsigned int classes) {
  const unsigned int total = static_cast<unsigned int>(ranks.size());
  std::vector<int> nbrRanks(g.nbrs.size());
  std::vector<unsigned int> order(total);
  auto cmpLists = [&](unsigned int a, unsigned int b) {
    // Descending lists; a shorter list has phantom atoms (lowest) at its end.
    unsigned int ia = g.offsets[a], ea = g.offsets[a + 1];
    unsigned int ib = g.offsets[b], eb = g.offsets[b + 1];
    for (; ia < ea && ib < eb; ++ia, ++ib) {
      if (nbrRanks[ia] != nbrRanks[ib]) return nbrRanks[ia] < nbrRanks[ib] ? -1 : 1;
    }
    if (ia < ea) return 1;
    if (ib < eb) return -1;
    return 0;
  };
  while (classes < total) {
    for (unsigned int v = 0; v < total; ++v) {
      for (unsigned int k = g.offsets[v]; k < g.offsets[v + 1]; ++k) nbrRanks[k] = ranks[g.nbrs[k]];
      std::sort(nbrRanks.begin() + g.offsets[v], nbrRanks.begin() + g.offsets[v + 1],
                std::greater<int>());
    }
    std::iota(order.begin(), order.end(), 0u);
    unsigned int fresh = denseRanks(
        order, ranks,
        [&](unsigned int a, unsigned int b) {
          if (ranks[a] != ranks[b]) return ranks[a] < ranks[b];
          return cmpLists(a, b) < 0;
        },
        [&](unsigned int a, unsigned int b) { return ranks[a] == ranks[b] && cmpLists(a, b) == 0; });
    if (fresh == classes) break;
    classes = fresh;
  }
}

}  // namespace

CipRanking computeCipRanks(const ROMol &mol) {
  const NodeGraph g = buildNodes(mol);
  const unsigned int total = static_cast<unsigned int>(g.primary.size());
  std::vector<int> ranks(total, 0);
  std::vector<unsigned int> order(total);
  std::iota(order.begin(), order.end(), 0u);
  unsigned int classes = denseRanks(
      order, ranks, [&](unsigned int a, unsigned int b) { return g.primary[a] < g.primary[b]; },
      [&](unsigned int a, unsigned int b) { return g.primary[a] == g.primary[b]; });
  refine(g, ranks, classes);
  // Mass only separates what atomic numbers left tied.
  std::iota(order.begin(), order.end(), 0u);
  std::vector<int> byNumber = ranks;
  classes = denseRanks(
      order, ranks,
      [&](unsigned int a, unsigned int b) {
        if (byNumber[a] != byNumber[b]) return byNumber[a] < byNumber[b];
        return g.secondary[a] < g.secondary[b];
      },
      [&](unsigned int a, unsigned int b) {
        return byNumber[a] == byNumber[b] && g.secondary[a] == g.secondary[b];
      });
  refine(g, ranks, classes);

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
