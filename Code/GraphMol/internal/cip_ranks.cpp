#include "GraphMol/internal/cip_ranks.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace Vorlan::detail {

namespace {

// 1000 x the average masses of the elements where an unlabelled atom meets labelled isotopes
// in practice; for the others an unlabelled atom ranks below every labelled one.
long averageMassKey(unsigned int z) {
  switch (z) {
    case 1: return 1008;
    case 5: return 10810;
    case 6: return 12011;
    case 7: return 14007;
    case 8: return 15999;
    case 9: return 18998;
    case 14: return 28085;
    case 15: return 30974;
    case 16: return 32060;
    case 17: return 35450;
    case 34: return 78970;
    case 35: return 79904;
    case 53: return 126904;
    default: return 0;
  }
}

// Flat node graph: graph atoms first, then counted H and duplicates, which have only
// their parent as neighbour. The counted H of one atom are alike for ever, so they are one
// node, listed among the atom's neighbours once per H.
struct NodeGraph {
  std::vector<int> primary;     // 100 x atomic number (duplicates of aromatic atoms: the mean)
  std::vector<long> secondary;  // 1000 x mass
  std::vector<unsigned int> offsets;
  std::vector<unsigned int> nbrs;
};

struct ChildKey {
  int primary;
  long secondary;
};

constexpr int hydrogenKey = 100;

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

int primaryKey(const Atom &a) { return 100 * static_cast<int>(a.getAtomicNum()); }

long massKey(const Atom &a) {
  if (a.getIsotope()) return static_cast<long>(a.getIsotope()) * 1000;
  return averageMassKey(a.getAtomicNum());
}

// Calls emit(ChildKey) for each child of atom i: its counted H first, then the duplicates of
// its multiple bonds, then the Kekulé duplicate of an aromatic atom.
template <class Emit>
void forEachChild(const ROMol &mol, unsigned int i, unsigned int numHs, Emit emit) {
  const Atom *a = mol.getAtomWithIdx(i);
  for (unsigned int k = numHs; k > 0; --k) emit(ChildKey{hydrogenKey, averageMassKey(1)});
  unsigned int twiceNonAromaticOrder = 0;
  unsigned int aromaticBonds = 0;
  int aromaticZSum = 0;
  for (const AdjEntry &e : mol.atomAdjacency(i)) {
    const Bond *b = mol.getBondWithIdx(e.bond);
    if (b->getBondType() == Bond::AROMATIC) {
      ++aromaticBonds;
      aromaticZSum += static_cast<int>(mol.getAtomWithIdx(e.atom)->getAtomicNum());
      continue;
    }
    if (!contributesBondOrder(b->getBondType())) continue;
    twiceNonAromaticOrder += b->getTwiceValenceContribAt(i);
    // Single bonds, the most common, need nothing of the atom at the other end.
    const unsigned int duplicates = duplicateCount(b->getBondType());
    if (!duplicates) continue;
    const Atom &other = *mol.getAtomWithIdx(e.atom);
    for (unsigned int k = duplicates; k > 0; --k) emit(ChildKey{primaryKey(other), massKey(other)});
  }
  // The Kekulé double bond of an aromatic atom: what its valence leaves after the other
  // bonds (rounded half up) and one order per aromatic bond.
  if (aromaticBonds) {
    int left = a->getExplicitValence() - static_cast<int>(a->getNumExplicitHs()) -
               static_cast<int>((twiceNonAromaticOrder + 1) / 2) - static_cast<int>(aromaticBonds);
    // 100 x the mean atomic number, rounded half up.
    const int n = static_cast<int>(aromaticBonds);
    if (left > 0) emit(ChildKey{(200 * aromaticZSum + n) / (2 * n), 0});
  }
}

// Fills g (whose vectors are reused between calls).
void buildNodes(const ROMol &mol, NodeGraph &g, std::vector<unsigned int> &numChildren,
                std::vector<unsigned int> &numHs, std::vector<ChildKey> &children) {
  const unsigned int n = mol.getNumAtoms();
  numChildren.assign(n, 0);
  numHs.resize(n);
  children.clear();
  for (unsigned int i = 0; i < n; ++i) {
    numHs[i] = mol.getAtomWithIdx(i)->getTotalNumHs(false);
    forEachChild(mol, i, std::min(numHs[i], 1u), [&](ChildKey c) {
      ++numChildren[i];
      children.push_back(c);
    });
  }
  const unsigned int total = n + static_cast<unsigned int>(children.size());
  g.primary.resize(total);
  g.secondary.resize(total);
  g.offsets.assign(total + 1, 0);
  for (unsigned int i = 0; i < n; ++i) {
    const unsigned int extraHs = numHs[i] > 1 ? numHs[i] - 1 : 0;
    g.offsets[i + 1] = static_cast<unsigned int>(mol.atomAdjacency(i).size()) + numChildren[i] + extraHs;
  }
  for (unsigned int v = n; v < total; ++v) g.offsets[v + 1] = 1;
  std::partial_sum(g.offsets.begin(), g.offsets.end(), g.offsets.begin());
  g.nbrs.resize(g.offsets.back());
  unsigned int next = n;
  for (unsigned int i = 0; i < n; ++i) {
    const Atom *a = mol.getAtomWithIdx(i);
    g.primary[i] = primaryKey(*a);
    g.secondary[i] = massKey(*a);
    unsigned int pos = g.offsets[i];
    for (const AdjEntry &e : mol.atomAdjacency(i)) g.nbrs[pos++] = e.atom;
    for (unsigned int c = 0; c < numChildren[i]; ++c) {
      g.primary[next] = children[next - n].primary;
      g.secondary[next] = children[next - n].secondary;
      g.nbrs[g.offsets[next]] = i;
      // Counted H come first among the children.
      const unsigned int copies = c == 0 && numHs[i] > 0 ? numHs[i] : 1;
      for (unsigned int k = 0; k < copies; ++k) g.nbrs[pos++] = next;
      ++next;
    }
  }
}

// Sets of nodes, each to be ranked apart within itself (CSR).
struct Groups {
  std::vector<unsigned int> starts, nodes;
};

// A list of up to eight entries below 0xffff packed 16 bits each, first entry highest:
// comparing keys compares the lists, with 0 past the end of a shorter list.
struct ListKey {
  std::uint64_t high, low;
  bool operator==(const ListKey &) const = default;
  bool operator<(const ListKey &o) const { return high != o.high ? high < o.high : low < o.low; }
};

constexpr unsigned int maxKeyEntries = 8;

// Entries r[0..k) in descending order, inserting x as entry k.
template <class T>
void insertDescending(T *r, unsigned int k, const T &x) {
  for (; k > 0 && r[k - 1] < x; --k) r[k] = r[k - 1];
  r[k] = x;
}

inline ListKey packKey(const std::uint64_t (&r)[maxKeyEntries]) {
  return ListKey{(r[0] << 48) | (r[1] << 32) | (r[2] << 16) | r[3],
                 (r[4] << 48) | (r[5] << 32) | (r[6] << 16) | r[7]};
}

// Buffers kept between calls so that ranking a molecule allocates nothing once they are big
// enough.
struct Workspace {
  NodeGraph g;
  std::vector<unsigned int> numChildren;
  std::vector<unsigned int> numHs;
  std::vector<ChildKey> children;
  std::vector<int> ranks;
  std::vector<unsigned int> order;
  std::vector<int> nbrRanks;
  std::vector<unsigned int> changed;
  std::vector<unsigned int> classEnd;  // per class start in `order`: where the class ends
  std::vector<unsigned int> mark;      // per class start: the round it was last queued for
  std::vector<unsigned int> work, next;
  std::vector<std::pair<unsigned int, unsigned int>> pieces;
  std::vector<unsigned int> pos, head, count, link, touched, reps, below, above;
  std::vector<ListKey> keys;
  std::vector<ListKey> firstRound;
  Groups watched;
};

// A node's rank is the position where its class starts in `order`, which is kept sorted by
// rank: splitting a class then never moves any other class, so only tied classes are touched.
class Partition {
 public:
  explicit Partition(Workspace &w) : d_g(w.g), d_w(w) {
    const size_t total = d_g.primary.size();
    d_w.ranks.assign(total, 0);
    d_w.order.resize(total);
    std::iota(d_w.order.begin(), d_w.order.end(), 0u);
    d_w.nbrRanks.resize(d_g.nbrs.size());
    d_w.classEnd.resize(total);
    d_w.mark.assign(total, 0);
    d_w.pos.resize(total);
    d_w.head.resize(total);
    d_w.count.resize(total);
    d_w.link.resize(total);
    d_w.touched.assign(total, 0);
    unsigned int maxDegree = 0;
    for (size_t v = 0; v < total; ++v) maxDegree = std::max(maxDegree, d_g.offsets[v + 1] - d_g.offsets[v]);
    d_useKeys = total < 0xffff && maxDegree <= maxKeyEntries;
    if (d_useKeys) d_w.keys.resize(total);
  }

  //! Splits every class by a node key (a strict weak order within the class).
  template <class Less>
  void splitBy(Less less) {
    auto &pieces = d_w.pieces;
    pieces.clear();
    forEachTiedClass([&](unsigned int s, unsigned int e) {
      std::sort(d_w.order.begin() + s, d_w.order.begin() + e, less);
      pieces.emplace_back(s, e);
    });
    d_w.changed.clear();
    for (const auto &[s, e] : pieces) assignRanks(s, e, less);
  }

  //! Splits classes by their nodes' neighbour ranks, all classes of a round against the ranks
  //! of the round before, until nothing splits. A class is looked at again only when a
  //! neighbour of one of its nodes changed rank; since the nodes of a class had equal
  //! neighbour lists when it was last split, only those nodes need their lists rebuilt, the
  //! others keep the list of any one of them.
  //! With `fromChanged`, the partition was stable before the last splitBy, so only the classes
  //! next to the nodes that split moved can split.
  //! Returns true when it stopped early because the nodes of every watched group were in
  //! different classes: splitting never reorders classes, so their order is final from then on.
  bool refine(bool fromChanged, const Groups *watched) {
    const unsigned int total = static_cast<unsigned int>(d_w.order.size());
    std::vector<int> &ranks = d_w.ranks;
    std::vector<unsigned int> &order = d_w.order;
    std::vector<unsigned int> &classEnd = d_w.classEnd;
    std::vector<unsigned int> &work = d_w.work;
    std::vector<unsigned int> &next = d_w.next;
    std::vector<unsigned int> &pos = d_w.pos;
    std::vector<unsigned int> &head = d_w.head;      // per class: first touched node
    std::vector<unsigned int> &count = d_w.count;    // per class: number of touched nodes
    std::vector<unsigned int> &link = d_w.link;      // per node: next touched node of its class
    std::vector<unsigned int> &touched = d_w.touched;  // per node: round it was touched in
    std::vector<unsigned int> &reps = d_w.reps;      // per work class: untouched node or none
    constexpr unsigned int none = ~0u;
    for (unsigned int k = 0; k < total; ++k) pos[order[k]] = k;
    work.clear();
    for (unsigned int s = 0; s < total;) {
      unsigned int e = s + 1;
      while (e < total && ranks[order[e]] == ranks[order[s]]) ++e;
      classEnd[s] = e;
      if (e - s > 1 && !fromChanged) {
        work.push_back(s);
        count[s] = e - s;  // every node counts as touched
      }
      s = e;
    }
    if (fromChanged) queueTouched(work);
    while (!work.empty()) {
      if (watched && groupsApart(*watched)) return true;
      reps.resize(work.size());
      for (size_t wi = 0; wi < work.size(); ++wi) {
        const unsigned int s = work[wi], e = classEnd[s];
        reps[wi] = none;
        if (count[s] == e - s) {
          for (unsigned int k = s; k < e; ++k) fillNeighborRanks(order[k]);
          continue;
        }
        for (unsigned int v = head[s]; v != none; v = link[v]) fillNeighborRanks(v);
        for (unsigned int k = s;; ++k) {
          if (touched[order[k]] != d_round) {
            reps[wi] = order[k];
            break;
          }
        }
        fillNeighborRanks(reps[wi]);
      }
      d_w.changed.clear();
      for (size_t wi = 0; wi < work.size(); ++wi) {
        const unsigned int s = work[wi], e = classEnd[s];
        if (reps[wi] == none) {
          auto less = [&](unsigned int a, unsigned int b) { return compareLists(a, b) < 0; };
          std::sort(order.begin() + s, order.begin() + e, less);
          for (unsigned int k = s; k < e; ++k) pos[order[k]] = k;
          splitSorted(s, e, less);
        } else {
          splitTouched(s, e, head[s], reps[wi]);
        }
      }
      queueTouched(next);
      work.swap(next);
    }
    return false;
  }

  const std::vector<int> &ranks() const { return d_w.ranks; }

 private:
  bool groupsApart(const Groups &groups) const {
    for (size_t g = 0; g + 1 < groups.starts.size(); ++g) {
      for (unsigned int i = groups.starts[g]; i < groups.starts[g + 1]; ++i) {
        for (unsigned int j = i + 1; j < groups.starts[g + 1]; ++j) {
          if (d_w.ranks[groups.nodes[i]] == d_w.ranks[groups.nodes[j]]) return false;
        }
      }
    }
    return true;
  }

  template <class Fn>
  void forEachTiedClass(Fn fn) {
    const unsigned int total = static_cast<unsigned int>(d_w.order.size());
    for (unsigned int s = 0; s < total;) {
      unsigned int e = s + 1;
      while (e < total && d_w.ranks[d_w.order[e]] == d_w.ranks[d_w.order[s]]) ++e;
      if (e - s > 1) fn(s, e);
      s = e;
    }
  }

  // Queues for the next round the tied classes holding a neighbour of a moved node, with those
  // neighbours as their touched nodes. A split class has one piece whose nodes do not count as
  // moved: a node none of whose neighbours moved sees at most a uniform renumbering of whole
  // classes, the same for every such node of its class, so those nodes keep equal lists and
  // only touched nodes can split off.
  void queueTouched(std::vector<unsigned int> &next) {
    constexpr unsigned int none = ~0u;
    ++d_round;
    next.clear();
    for (unsigned int v : d_w.changed) {
      for (unsigned int k = d_g.offsets[v]; k < d_g.offsets[v + 1]; ++k) {
        const unsigned int w = d_g.nbrs[k];
        if (d_w.touched[w] == d_round) continue;
        const unsigned int s = static_cast<unsigned int>(d_w.ranks[w]);
        if (d_w.classEnd[s] - s <= 1) continue;
        d_w.touched[w] = d_round;
        if (d_w.mark[s] != d_round) {
          d_w.mark[s] = d_round;
          next.push_back(s);
          d_w.head[s] = none;
          d_w.count[s] = 0;
        }
        d_w.link[w] = d_w.head[s];
        d_w.head[s] = w;
        ++d_w.count[s];
      }
    }
  }

  // Ranks for the sorted class [s, e) after its nodes' lists were all rebuilt; every piece but
  // the largest counts as moved.
  template <class Less>
  void splitSorted(unsigned int s, unsigned int e, Less less) {
    unsigned int bestStart = s, bestEnd = s;
    for (unsigned int p = s; p < e;) {
      unsigned int q = p + 1;
      while (q < e && !less(d_w.order[q - 1], d_w.order[q])) ++q;
      for (unsigned int k = p; k < q; ++k) d_w.ranks[d_w.order[k]] = static_cast<int>(p);
      d_w.classEnd[p] = q;
      if (q - p > bestEnd - bestStart) {
        bestStart = p;
        bestEnd = q;
      }
      p = q;
    }
    if (bestStart == s && bestEnd == e) return;
    for (unsigned int k = s; k < e; ++k) {
      if (k == bestStart) k = bestEnd;
      if (k >= e) break;
      d_w.changed.push_back(d_w.order[k]);
    }
  }

  void setClassEnds(unsigned int s, unsigned int e) {
    for (unsigned int p = s; p < e;) {
      unsigned int q = p + 1;
      while (q < e && d_w.ranks[d_w.order[q]] == d_w.ranks[d_w.order[p]]) ++q;
      d_w.classEnd[p] = q;
      p = q;
    }
  }

  void moveTo(unsigned int v, unsigned int k) {
    const unsigned int u = d_w.order[k], from = d_w.pos[v];
    d_w.order[k] = v;
    d_w.pos[v] = k;
    d_w.order[from] = u;
    d_w.pos[u] = from;
  }

  // Splits the class [s, e) whose touched nodes are listed from `first` and whose other nodes
  // all have the neighbour list of `rep`: touched nodes below it go to the front, those above
  // it to the back, each part sorted; the equal ones stay with the untouched block.
  void splitTouched(unsigned int s, unsigned int e, unsigned int first, unsigned int rep) {
    constexpr unsigned int none = ~0u;
    auto &below = d_w.below;
    auto &above = d_w.above;
    below.clear();
    above.clear();
    for (unsigned int v = first; v != none; v = d_w.link[v]) {
      int c = compareLists(v, rep);
      if (c < 0) below.push_back(v);
      else if (c > 0) above.push_back(v);
    }
    if (below.empty() && above.empty()) return;
    auto less = [&](unsigned int a, unsigned int b) { return compareLists(a, b) < 0; };
    std::sort(below.begin(), below.end(), less);
    std::sort(above.begin(), above.end(), less);
    const unsigned int a = static_cast<unsigned int>(below.size());
    const unsigned int b = static_cast<unsigned int>(above.size());
    for (unsigned int i = 0; i < a; ++i) moveTo(below[i], s + i);
    for (unsigned int i = 0; i < b; ++i) moveTo(above[i], e - b + i);
    // The untouched block is the one that does not count as moved.
    unsigned int start = s;
    for (unsigned int k = s; k < s + a; ++k) {
      if (k > s && less(d_w.order[k - 1], d_w.order[k])) start = k;
      d_w.ranks[d_w.order[k]] = static_cast<int>(start);
      d_w.changed.push_back(d_w.order[k]);
    }
    const unsigned int mid = s + a;
    if (a > 0) {
      for (unsigned int k = mid; k < e - b; ++k) d_w.ranks[d_w.order[k]] = static_cast<int>(mid);
    }
    start = mid;
    for (unsigned int k = e - b; k < e; ++k) {
      if (k == e - b || less(d_w.order[k - 1], d_w.order[k])) start = k;
      d_w.ranks[d_w.order[k]] = static_cast<int>(start);
      d_w.changed.push_back(d_w.order[k]);
    }
    setClassEnds(s, mid);
    d_w.classEnd[mid] = e - b;
    setClassEnds(e - b, e);
  }

  // New ranks for the sorted range [s, e); appends the nodes whose rank changed to
  // d_w.changed. The keys compared never read ranks, so ranks may change while the range is
  // walked.
  template <class Less>
  void assignRanks(unsigned int s, unsigned int e, Less less) {
    unsigned int start = s;
    for (unsigned int k = s + 1; k < e; ++k) {
      if (less(d_w.order[k - 1], d_w.order[k])) start = k;
      if (start == s) continue;
      d_w.ranks[d_w.order[k]] = static_cast<int>(start);
      d_w.changed.push_back(d_w.order[k]);
    }
  }

  void fillNeighborRanks(unsigned int v) {
    const unsigned int b = d_g.offsets[v], e = d_g.offsets[v + 1];
    if (d_useKeys) {
      // The descending list packed 16 bits per entry, rank + 1 with 0 for the phantom atoms
      // past its end: comparing keys compares the lists.
      const unsigned int n = e - b;
      const unsigned int *nb = d_g.nbrs.data() + b;
      const int *rk = d_w.ranks.data();
      if (n == 1) {
        d_w.keys[v] = ListKey{static_cast<std::uint64_t>(rk[nb[0]] + 1) << 48, 0};
        return;
      }
      std::uint64_t r[maxKeyEntries] = {};
      for (unsigned int k = 0; k < n; ++k) insertDescending(r, k, static_cast<std::uint64_t>(rk[nb[k]]) + 1);
      d_w.keys[v] = packKey(r);
      return;
    }
    int *out = d_w.nbrRanks.data();
    for (unsigned int k = b; k < e; ++k) out[k] = d_w.ranks[d_g.nbrs[k]];
    // Short lists: insertion sort, descending.
    for (unsigned int k = b + 1; k < e; ++k) {
      int x = out[k];
      unsigned int j = k;
      for (; j > b && out[j - 1] < x; --j) out[j] = out[j - 1];
      out[j] = x;
    }
  }

  // Descending lists; a shorter list has phantom atoms (lowest) at its end.
  int compareLists(unsigned int a, unsigned int b) const {
    if (d_useKeys) {
      const ListKey ka = d_w.keys[a], kb = d_w.keys[b];
      if (ka.high != kb.high) return ka.high < kb.high ? -1 : 1;
      return ka.low < kb.low ? -1 : ka.low > kb.low ? 1 : 0;
    }
    const int *r = d_w.nbrRanks.data();
    unsigned int ia = d_g.offsets[a], ea = d_g.offsets[a + 1];
    unsigned int ib = d_g.offsets[b], eb = d_g.offsets[b + 1];
    for (; ia < ea && ib < eb; ++ia, ++ib) {
      if (r[ia] != r[ib]) return r[ia] < r[ib] ? -1 : 1;
    }
    if (ia < ea) return 1;
    if (ib < eb) return -1;
    return 0;
  }

  const NodeGraph &d_g;
  Workspace &d_w;
  unsigned int d_round = 0;
  bool d_useKeys = false;
};

// The watched groups: for each `decide` atom, its neighbours (atom(v)) and, when it has counted
// H, one of them (hydrogen(i)); endGroup() after each atom.
template <class OnAtom, class OnHydrogen, class EndGroup>
void forEachWatched(const ROMol &mol, const std::vector<unsigned int> &decide, OnAtom atom, OnHydrogen hydrogen,
                    EndGroup endGroup) {
  for (unsigned int i : decide) {
    for (const AdjEntry &e : mol.atomAdjacency(i)) atom(e.atom);
    if (mol.getAtomWithIdx(i)->getTotalNumHs(false) > 0) hydrogen(i);
    endGroup();
  }
}

// The first rounds of refinement need no node graph: round one orders nodes by their primary
// key, then by the descending list of their neighbours' primary keys; round two by that, then
// by the descending list of their neighbours' round-one places. Most molecules with stereo
// have their watched groups ranked apart by then.

// A node's round-one place packed as a list: its primary key, then its neighbours', each plus
// one; false when it has more than seven neighbours.
bool firstRoundKey(const ROMol &mol, unsigned int i, ListKey &key) {
  const Atom *a = mol.getAtomWithIdx(i);
  std::uint64_t r[maxKeyEntries] = {static_cast<std::uint64_t>(primaryKey(*a)) + 1};
  unsigned int k = 0;
  auto add = [&](int p) {
    if (k < maxKeyEntries - 1) insertDescending(r + 1, k, static_cast<std::uint64_t>(p) + 1);
    ++k;
  };
  for (const AdjEntry &e : mol.atomAdjacency(i)) add(primaryKey(*mol.getAtomWithIdx(e.atom)));
  forEachChild(mol, i, a->getTotalNumHs(false), [&](ChildKey c) { add(c.primary); });
  key = packKey(r);
  return k < maxKeyEntries;
}

// The round-one place of a child (its parent is its only neighbour).
ListKey firstRoundChildKey(int primary, const Atom &parent) {
  std::uint64_t r[maxKeyEntries] = {static_cast<std::uint64_t>(primary) + 1,
                                    static_cast<std::uint64_t>(primaryKey(parent)) + 1};
  return packKey(r);
}

// A node's round-two place: its round-one place, then its neighbours' in descending order.
struct SecondRoundKey {
  ListKey self;
  unsigned int size = 0;
  ListKey nbrs[maxKeyEntries - 1];

  bool operator==(const SecondRoundKey &o) const {
    return self == o.self && size == o.size && std::equal(nbrs, nbrs + size, o.nbrs);
  }
  bool operator<(const SecondRoundKey &o) const {
    if (self != o.self) return self < o.self;
    return std::lexicographical_compare(nbrs, nbrs + size, o.nbrs, o.nbrs + o.size);
  }
};

// firstKey(atom, key) gives an atom's round-one place; false when it does not fit.
template <class FirstKey>
bool secondRoundKey(const ROMol &mol, unsigned int i, FirstKey firstKey, SecondRoundKey &key) {
  const Atom *a = mol.getAtomWithIdx(i);
  key.size = 0;
  bool fits = firstKey(i, key.self);
  for (const AdjEntry &e : mol.atomAdjacency(i)) {
    ListKey k{};
    fits = fits && firstKey(e.atom, k);
    insertDescending(key.nbrs, key.size++, k);
  }
  forEachChild(mol, i, a->getTotalNumHs(false),
               [&](ChildKey c) { insertDescending(key.nbrs, key.size++, firstRoundChildKey(c.primary, *a)); });
  return fits;
}

template <class Key>
bool groupsApart(const std::vector<Key> &keys, const std::vector<size_t> &groupEnds) {
  size_t start = 0;
  for (size_t end : groupEnds) {
    for (size_t a = start; a < end; ++a) {
      for (size_t b = a + 1; b < end; ++b) {
        if (keys[a] == keys[b]) return false;
      }
    }
    start = end;
  }
  return true;
}

// Ranks by key order: equal keys, equal ranks.
template <class Key>
void ranksByKey(const std::vector<Key> &keys, std::vector<int> &ranks) {
  thread_local std::vector<unsigned int> order;
  order.resize(keys.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](unsigned int a, unsigned int b) { return keys[a] < keys[b]; });
  ranks.resize(keys.size());
  for (size_t k = 0; k < order.size(); ++k) {
    const bool tied = k > 0 && !(keys[order[k - 1]] < keys[order[k]]);
    ranks[order[k]] = tied ? ranks[order[k - 1]] : static_cast<int>(k);
  }
}

// Ranks the watched nodes by their place after round one or two when that ranks every group
// apart; false otherwise. Other atoms get rank 0 and no hydrogen rank.
bool rankedByFirstRounds(const ROMol &mol, const std::vector<unsigned int> &decide, CipRanking &res) {
  thread_local std::vector<ListKey> first;
  thread_local std::vector<SecondRoundKey> second;
  thread_local std::vector<size_t> groupEnds;
  thread_local std::vector<int> ranks;
  thread_local std::vector<ListKey> atomKeys;
  thread_local std::vector<char> atomKeyState;  // 0 not computed, 1 fits, 2 does not
  atomKeys.resize(mol.getNumAtoms());
  atomKeyState.assign(mol.getNumAtoms(), 0);
  auto firstKey = [&](unsigned int v, ListKey &k) {
    if (!atomKeyState[v]) atomKeyState[v] = firstRoundKey(mol, v, atomKeys[v]) ? 1 : 2;
    k = atomKeys[v];
    return atomKeyState[v] == 1;
  };
  first.clear();
  groupEnds.clear();
  bool fits = true;
  forEachWatched(
      mol, decide,
      [&](unsigned int v) {
        ListKey k{};
        fits = fits && firstKey(v, k);
        first.push_back(k);
      },
      [&](unsigned int i) { first.push_back(firstRoundChildKey(hydrogenKey, *mol.getAtomWithIdx(i))); },
      [&] { groupEnds.push_back(first.size()); });
  if (!fits) return false;
  if (groupsApart(first, groupEnds)) {
    ranksByKey(first, ranks);
  } else {
    second.resize(first.size());
    size_t m = 0;
    forEachWatched(
        mol, decide,
        [&](unsigned int v) { fits = fits && secondRoundKey(mol, v, firstKey, second[m++]); },
        [&](unsigned int i) {
          SecondRoundKey &k = second[m];
          k.self = first[m++];
          k.size = 1;
          fits = fits && firstKey(i, k.nbrs[0]);
        },
        [] {});
    if (!fits || !groupsApart(second, groupEnds)) return false;
    ranksByKey(second, ranks);
  }
  const unsigned int n = mol.getNumAtoms();
  res.atomRanks.assign(n, 0);
  res.hydrogenRanks.assign(n, -1);
  size_t m = 0;
  forEachWatched(
      mol, decide, [&](unsigned int v) { res.atomRanks[v] = ranks[m++]; },
      [&](unsigned int i) { res.hydrogenRanks[i] = ranks[m++]; }, [] {});
  return true;
}

// Round-one places of every node, packed: its primary key, then its neighbours' in descending
// order, each plus one. Sorting by them orders the nodes as splitting by primary keys and
// refining once does. False when some node has more than seven neighbours.
bool firstRoundPlaces(const NodeGraph &g, std::vector<ListKey> &places) {
  const unsigned int total = static_cast<unsigned int>(g.primary.size());
  places.resize(total);
  for (unsigned int v = 0; v < total; ++v) {
    const unsigned int b = g.offsets[v], e = g.offsets[v + 1];
    if (e - b >= maxKeyEntries) return false;
    std::uint64_t r[maxKeyEntries] = {static_cast<std::uint64_t>(g.primary[v]) + 1};
    for (unsigned int k = b; k < e; ++k) {
      insertDescending(r + 1, k - b, static_cast<std::uint64_t>(g.primary[g.nbrs[k]]) + 1);
    }
    places[v] = packKey(r);
  }
  return true;
}

}  // namespace

CipRanking computeCipRanks(const ROMol &mol, const std::vector<unsigned int> *decide) {
  CipRanking res;
  computeCipRanks(mol, decide, res);
  return res;
}

void computeCipRanks(const ROMol &mol, const std::vector<unsigned int> *decide, CipRanking &res) {
  if (decide && rankedByFirstRounds(mol, *decide, res)) return;
  thread_local Workspace ws;
  buildNodes(mol, ws.g, ws.numChildren, ws.numHs, ws.children);
  const NodeGraph &g = ws.g;
  const unsigned int n = mol.getNumAtoms();
  // Counted H come first among an atom's children.
  auto firstHydrogen = [&](unsigned int i) {
    return g.nbrs[g.offsets[i] + static_cast<unsigned int>(mol.atomAdjacency(i).size())];
  };
  Groups *watched = nullptr;
  if (decide) {
    watched = &ws.watched;
    watched->starts.assign(1, 0);
    watched->nodes.clear();
    forEachWatched(
        mol, *decide, [&](unsigned int v) { watched->nodes.push_back(v); },
        [&](unsigned int i) { watched->nodes.push_back(firstHydrogen(i)); },
        [&] { watched->starts.push_back(static_cast<unsigned int>(watched->nodes.size())); });
  }
  Partition part(ws);
  // Refinement goes on from round one, or from the primary keys alone when a node has too
  // many neighbours to pack its place.
  if (firstRoundPlaces(g, ws.firstRound)) {
    part.splitBy([&](unsigned int a, unsigned int b) { return ws.firstRound[a] < ws.firstRound[b]; });
  } else {
    part.splitBy([&](unsigned int a, unsigned int b) { return g.primary[a] < g.primary[b]; });
  }
  if (!part.refine(false, watched)) {
    // Mass only separates what atomic numbers left tied.
    part.splitBy([&](unsigned int a, unsigned int b) { return g.secondary[a] < g.secondary[b]; });
    part.refine(true, nullptr);
  }
  const std::vector<int> &ranks = part.ranks();
  res.atomRanks.assign(ranks.begin(), ranks.begin() + n);
  res.hydrogenRanks.assign(n, -1);
  for (unsigned int i = 0; i < n; ++i) {
    if (ws.numHs[i] > 0) res.hydrogenRanks[i] = ranks[firstHydrogen(i)];
  }
}

}  // namespace Vorlan::detail
