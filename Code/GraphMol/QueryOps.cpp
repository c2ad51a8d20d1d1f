/*
 * Evaluates query trees against atoms and bonds, derives facts from the trees alone, and converts
 * them to and from bytes. Atom tests have two routes that share atomPrimHolds(): evaluate()
 * recurses over the tree, while AtomProgram lays the leaves out once as steps with jumps and run()
 * follows them. Bond tests have the recursive route alone. Recursive leaves go to the caller's
 * cache or, without one, to a search function held in a process-wide atomic, which must be
 * installed first.
 */
#include "GraphMol/QueryOps.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <istream>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>

#include "GraphMol/Atom.h"
#include "GraphMol/Bond.h"
#include "GraphMol/QueryAtom.h"
#include "GraphMol/QueryBond.h"
#include "GraphMol/ROMol.h"
#include "TzGeneral/Invariant.h"

namespace Vorlan::Queries {

namespace {

// An atom as the primitives read it: its molecule is looked up once per evaluation, and
// only by the primitives that need it (a lone atom still answers the others).
class AtomView {
 public:
  explicit AtomView(const Atom &atom) : d_atom(atom) {}
  const Atom &atom() const { return d_atom; }
  const ROMol &mol() {
    if (!d_mol) d_mol = &d_atom.getOwningMol();
    return *d_mol;
  }
  std::span<const AdjEntry> neighbours() { return mol().atomAdjacency(d_atom.getIdx()); }

 private:
  const Atom &d_atom;
  const ROMol *d_mol = nullptr;
};

// Derived values come from the atom's property cache; an atom whose cache is stale (a
// reaction product, an unsanitized molecule) gets them computed on the spot, unstored.
int explicitValence(const Atom &a) {
  return a.needsUpdatePropertyCache() ? a.computeExplicitValence() : a.getExplicitValence();
}
int implicitHs(const Atom &a) {
  // The implicit count is worked out from an explicit valence, so a stale atom has both computed
  // here rather than mixing a fresh value with a cached one.
  return a.needsUpdatePropertyCache() ? a.computeImplicitValence(a.computeExplicitValence())
                                      : a.getImplicitValence();
}

const RingInfo &ringsOf(AtomView &v, const char *what) {
  // Ring data is not computed on demand as valences are. A missing ring list is a failure and not
  // "no rings", which would let a ring count of 0 hold for every atom.
  const RingInfo *ri = v.mol().getRingInfo();
  PRECONDITION(ri->isInitialized(),
               std::string("ring primitive ") + what +
                   " needs the molecule's ring information (symmetrizeSSSR or fastFindRings)");
  return *ri;
}

int ringBondCount(AtomView &v) {
  const RingInfo &ri = ringsOf(v, "x");
  int n = 0;
  // The comparison adds at most 1 per bond, so a fusion bond shared by two rings still counts
  // once.
  for (const AdjEntry &e : v.neighbours()) n += ri.numBondRings(e.bond) > 0;
  return n;
}

int heteroNeighbours(AtomView &v, bool aliphaticOnly) {
  const ROMol &mol = v.mol();
  int n = 0;
  for (const AdjEntry &e : v.neighbours()) {
    const Atom *nb = mol.getAtomWithIdx(e.atom);
    unsigned int z = nb->getAtomicNum();
    // A neighbour with atomic number 0 counts as well, since only carbon and hydrogen are left out
    // by number.
    if (z != 6 && z != 1 && !(aliphaticOnly && nb->getIsAromatic())) ++n;
  }
  return n;
}

int hNeighbours(AtomView &v) {
  const ROMol &mol = v.mol();
  int n = 0;
  for (const AdjEntry &e : v.neighbours()) n += mol.getAtomWithIdx(e.atom)->getAtomicNum() == 1;
  return n;
}

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

bool ringSizeInRange(AtomView &v, int lo, int hi) {
  const RingInfo &ri = ringsOf(v, "r");
  // One ring in range is enough: an atom in a 5-ring and a 6-ring passes both 5..5 and 6..6.
  for (int r : ri.atomMembers(v.atom().getIdx())) {
    if (inRange(static_cast<int>(ri.ringSize(r)), lo, hi)) return true;
  }
  return false;
}

// One atom primitive; `leaf` is the tree's leaf (a recursive leaf's sub-query and the key
// of its cached answers).
inline bool atomPrimHolds(AtomPrim prim, int lo, int hi, const AtomNode &leaf, AtomView &v, RecursionCache *cache) {
  const Atom &a = v.atom();
  switch (prim) {
    case AtomPrim::True:
    case AtomPrim::Chirality:
      return true;
    case AtomPrim::AtomicNum:
      return static_cast<int>(a.getAtomicNum()) == lo;
    case AtomPrim::Element:
      return static_cast<int>(a.getAtomicNum()) == lo && a.getIsAromatic() == (hi == 1);
    case AtomPrim::Aromatic:
      return a.getIsAromatic();
    case AtomPrim::Aliphatic:
      return !a.getIsAromatic();
    case AtomPrim::Isotope:
      return inRange(static_cast<int>(a.getIsotope()), lo, hi);
    case AtomPrim::Charge:
      return inRange(a.getFormalCharge(), lo, hi);
    // The four counts below differ in which hydrogens they take in. A carbon bonded to another
    // carbon and to one hydrogen atom, with two implicit hydrogens besides, has Degree 2,
    // TotalDegree 4, TotalHs 3 and ImplicitHs 2.
    case AtomPrim::Degree:
      return inRange(static_cast<int>(v.neighbours().size()), lo, hi);
    case AtomPrim::TotalDegree:
      return inRange(static_cast<int>(v.neighbours().size() + a.getNumExplicitHs()) + implicitHs(a), lo, hi);
    case AtomPrim::TotalHs:
      return inRange(static_cast<int>(a.getNumExplicitHs()) + implicitHs(a) + hNeighbours(v), lo, hi);
    case AtomPrim::ImplicitHs:
      return inRange(static_cast<int>(a.getNumExplicitHs()) + implicitHs(a), lo, hi);
    case AtomPrim::Valence:
      return inRange(explicitValence(a) + implicitHs(a), lo, hi);
    case AtomPrim::RingCount:
      return inRange(static_cast<int>(ringsOf(v, "R").numAtomRings(a.getIdx())), lo, hi);
    case AtomPrim::InRing:
      return ringsOf(v, "R").numAtomRings(a.getIdx()) > 0;
    case AtomPrim::RingSize:
      return ringSizeInRange(v, lo, hi);
    case AtomPrim::RingBonds:
      return inRange(ringBondCount(v), lo, hi);
    case AtomPrim::HeteroNbrs:
      return inRange(heteroNeighbours(v, false), lo, hi);
    case AtomPrim::AliphaticHeteroNbrs:
      return inRange(heteroNeighbours(v, true), lo, hi);
    case AtomPrim::Hybridization:
      // The atom's enumerator is one above the number in the query, so a leaf with lo 2 is
      // compared with enumerator value 3.
      return static_cast<int>(a.getHybridization()) == lo + 1;
    case AtomPrim::Recursive: {
      if (cache) return cache->matchRecursive(leaf, a);
      // Without a cache each test loads the installed function and starts a search of its own, so
      // a missing installation shows up here, at the first such leaf reached.
      RecursiveSearch fn = getRecursiveSearch();
      PRECONDITION(fn, "recursive SMARTS needs the substructure library (VorlanSubstructMatch)");
      return fn(*leaf.query, a);
    }
  }
  return false;
}

bool leafHolds(const AtomNode &n, AtomView &v, RecursionCache *cache) {
  return atomPrimHolds(n.prim, n.lo, n.hi, n, v, cache);
}

bool leafHolds(const BondNode &n, const Bond &b) {
  switch (n.prim) {
    case BondPrim::True:
      return true;
    case BondPrim::Order:
      return static_cast<int>(b.getBondType()) == n.lo;
    case BondPrim::SingleOrAromatic:
      return b.getBondType() == Bond::SINGLE || b.getBondType() == Bond::AROMATIC;
    case BondPrim::Direction:
      return b.getBondType() == Bond::SINGLE;
    case BondPrim::InRing: {
      const RingInfo *ri = b.getOwningMol().getRingInfo();
      PRECONDITION(ri->isInitialized(),
                   "ring bond primitive @ needs the molecule's ring information (symmetrizeSSSR or "
                   "fastFindRings)");
      return ri->numBondRings(b.getIdx()) > 0;
    }
  }
  return false;
}

// Or stops at the first child that holds and And at the first that fails, so later leaves may go
// untested, along with their ring or recursion preconditions. AtomProgram keeps the same order and
// must go on doing so. The arguments are handed down as lvalues, which lets one AtomView keep its
// looked-up molecule for the whole walk.
template <class NodeT, class... Args>
bool evalNode(const NodeT &n, Args &&...args) {
  bool res;
  switch (n.logic) {
    case Logic::Leaf:
      res = leafHolds(n, args...);
      break;
    case Logic::Or:
      res = false;
      for (const NodeT &c : n.children) {
        if (evalNode(c, args...)) {
          res = true;
          break;
        }
      }
      break;
    default:  // And, LowAnd
      res = true;
      for (const NodeT &c : n.children) {
        if (!evalNode(c, args...)) {
          res = false;
          break;
        }
      }
      break;
  }
  // Inequality of two bools flips the result exactly when the node is negated. It applies to empty
  // nodes too: a negated empty And fails.
  return res != n.negated;
}

// Negation is ignored on the way down, because a negated leaf reads the same data as a plain one.
template <class NodeT, class Pred>
bool anyLeaf(const NodeT &n, Pred pred) {
  if (n.logic == Logic::Leaf) return pred(n);
  for (const NodeT &c : n.children) {
    if (anyLeaf(c, pred)) return true;
  }
  return false;
}

// The leaves that must hold for the tree to hold: reached through and-nodes only.
template <class NodeT, class Fn>
void forEachRequiredLeaf(const NodeT &n, Fn fn) {
  // A leaf under a negation need not hold, so the subtree is passed over whole, even where two
  // negations would cancel out.
  if (n.negated) return;
  if (n.logic == Logic::Leaf) {
    fn(n);
  } else if (n.logic != Logic::Or || n.children.size() == 1) {
    // An Or gets here only with a single child, which is then as binding as a child of an And.
    for (const NodeT &c : n.children) forEachRequiredLeaf(c, fn);
  }
}

// Children are compared in stored order, so [C,N] and [N,C] differ though they accept the same
// atoms. Sub-queries are compared by pointer: two recursive leaves are equal when they share one
// molecule object, not when their molecules look alike. A false result therefore does not prove
// that two queries differ in meaning.
template <class NodeT>
bool sameNode(const NodeT &a, const NodeT &b) {
  if (a.logic != b.logic || a.prim != b.prim || a.negated != b.negated || a.lo != b.lo ||
      a.hi != b.hi || a.children.size() != b.children.size() || a.query != b.query) {
    return false;
  }
  for (size_t i = 0; i < a.children.size(); ++i) {
    if (!sameNode(a.children[i], b.children[i])) return false;
  }
  return true;
}

// Atomic because one thread may install the function while another evaluates. It is null until
// setRecursiveSearch() is called.
std::atomic<RecursiveSearch> g_recursiveSearch{nullptr};

// Binary tree form. Pickled trees come from outside: depth and counts are bounded.
constexpr int maxTreeDepth = 64;
constexpr std::uint32_t maxChildren = 1u << 16;

// The low byte goes first whatever the machine's byte order: 258 becomes 2, 1, 0, 0. Shifting an
// unsigned copy writes a negative value as its two's complement bits, -1 as four bytes of 255.
void writeI32(std::ostream &os, std::int32_t v) {
  unsigned char b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  os.write(reinterpret_cast<const char *>(b), 4);
}
void writeU8(std::ostream &os, std::uint8_t v) { os.put(static_cast<char>(v)); }

[[noreturn]] void damaged(std::istream &is, const std::string &what) {
  // tellg() returns -1 while the fail bit is set, as it is after a short read, so the state is
  // cleared before the position is taken.
  is.clear();
  throw std::runtime_error("damaged query tree: " + what + " at byte " +
                           std::to_string(static_cast<long long>(is.tellg())));
}
std::uint8_t readU8(std::istream &is) {
  // The result stays an int until the test, because byte 255 narrowed to a char could not be told
  // from end of file.
  int c = is.get();
  if (c == std::char_traits<char>::eof()) damaged(is, "unexpected end of data");
  return static_cast<std::uint8_t>(c);
}
std::int32_t readI32(std::istream &is) {
  unsigned char b[4];
  if (!is.read(reinterpret_cast<char *>(b), 4)) damaged(is, "unexpected end of data");
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

// A node takes 15 bytes (operator, primitive and negation flag, then lo, hi and child count),
// followed by its children in order and, for a recursive leaf, the sub-query molecule. Nothing in
// the stream labels the fields, so this order and the one in readNode() must change together.
template <class NodeT>
void writeNode(const NodeT &n, std::ostream &os, MolWriter writeMol) {
  writeU8(os, static_cast<std::uint8_t>(n.logic));
  writeU8(os, static_cast<std::uint8_t>(n.prim));
  writeU8(os, n.negated ? 1 : 0);
  writeI32(os, n.lo);
  writeI32(os, n.hi);
  writeI32(os, static_cast<std::int32_t>(n.children.size()));
  for (const NodeT &c : n.children) writeNode(c, os, writeMol);
  if constexpr (std::is_same_v<NodeT, AtomNode>) {
    if (n.prim == AtomPrim::Recursive && n.logic == Logic::Leaf) {
      PRECONDITION(n.query && writeMol, "recursive query without a sub-query or a writer");
      writeMol(*n.query, os);
    }
  }
}

template <class NodeT>
NodeT readNode(std::istream &is, MolReader readMol, int depth) {
  // The root has depth 0, so 65 levels are accepted. Testing before anything is read bounds the
  // recursion that a damaged stream can cause.
  if (depth > maxTreeDepth) damaged(is, "query tree nested too deeply");
  NodeT n;
  std::uint8_t logic = readU8(is);
  if (logic > static_cast<std::uint8_t>(Logic::LowAnd)) damaged(is, "unknown query operator");
  n.logic = static_cast<Logic>(logic);
  std::uint8_t prim = readU8(is);
  // The limit is the last enumerator of each enum. A primitive added after it needs this limit
  // raised, or its trees could be written but not read back.
  constexpr std::uint8_t maxPrim = std::is_same_v<NodeT, AtomNode>
                                       ? static_cast<std::uint8_t>(AtomPrim::Recursive)
                                       : static_cast<std::uint8_t>(BondPrim::Direction);
  if (prim > maxPrim) damaged(is, "unknown query primitive");
  n.prim = static_cast<decltype(n.prim)>(prim);
  std::uint8_t neg = readU8(is);
  if (neg > 1) damaged(is, "bad negation flag");
  n.negated = neg == 1;
  n.lo = readI32(is);
  n.hi = readI32(is);
  auto count = static_cast<std::uint32_t>(readI32(is));
  // A negative count has become a huge unsigned one and fails the first test. The second test
  // demands that a leaf has no children and that an And or Or has at least one.
  if (count > maxChildren || (n.logic == Logic::Leaf) != (count == 0)) damaged(is, "bad child count");
  n.children.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) n.children.push_back(readNode<NodeT>(is, readMol, depth + 1));
  if constexpr (std::is_same_v<NodeT, AtomNode>) {
    if (n.prim == AtomPrim::Recursive && n.logic == Logic::Leaf) {
      if (!readMol) damaged(is, "recursive query without a molecule reader");
      n.query = readMol(is);
    }
  }
  return n;
}

}  // namespace

bool evaluate(const AtomNode &node, const Atom &atom, RecursionCache *cache) {
  // The view belongs to this call alone, so threads that evaluate one tree at once do not share
  // the molecule pointer it fills in.
  AtomView view(atom);
  return evalNode(node, view, cache);
}

namespace {

// Both answers sit at the very top of the number range, above the step indices, so a single
// comparison with kReject tells an answer from a jump.
constexpr std::uint32_t kAccept = ~std::uint32_t{0};
constexpr std::uint32_t kReject = kAccept - 1;

// Steps a subtree takes: one per leaf; an empty and/or is one constant step.
std::uint32_t stepCount(const AtomNode &n) {
  if (n.logic == Logic::Leaf || n.children.empty()) return 1;
  std::uint32_t count = 0;
  for (const AtomNode &c : n.children) count += stepCount(c);
  return count;
}

}  // namespace

// The vector gets its final size first, since place() writes steps by index and never grows it.
AtomProgram::AtomProgram(const AtomNode &root) : d_steps(stepCount(root)) { place(root, 0, kAccept, kReject); }

// Writes the steps of `n` from index `at` on, given where to go when it holds and when it fails.
// For (A or B) and C, the Or gets onTrue 2 and onFalse kReject. A at 0 then goes to 2 or 1, B at 1
// to 2 or kReject, and C at 2 to kAccept or kReject. Inner nodes leave no step of their own unless
// they are empty, as they live on in the jumps.
void AtomProgram::place(const AtomNode &n, std::uint32_t at, std::uint32_t onTrue, std::uint32_t onFalse) {
  // Swapping the exits is the whole negation: in !(A or B) either leaf holding leads to the outer
  // failure exit, at no extra step.
  if (n.negated) std::swap(onTrue, onFalse);
  if (n.logic == Logic::Leaf) {
    d_steps[at] = Step{n.prim, n.lo, n.hi, onTrue, onFalse, &n};
    return;
  }
  if (n.children.empty()) {
    // An empty and holds, an empty or fails.
    const std::uint32_t to = n.logic == Logic::Or ? onFalse : onTrue;
    d_steps[at] = Step{AtomPrim::True, 0, 0, to, to, &n};
    return;
  }
  for (std::size_t i = 0; i < n.children.size(); ++i) {
    const AtomNode &c = n.children[i];
    // The child fills the steps from `at` up to next - 1, so `next` is where its following sibling
    // starts.
    const std::uint32_t next = at + stepCount(c);
    const bool last = i + 1 == n.children.size();
    if (n.logic == Logic::Or) {
      place(c, at, onTrue, last ? onFalse : next);
    } else {
      place(c, at, last ? onTrue : next, onFalse);
    }
    at = next;
  }
}

// Jumps lead only to later steps or to an answer, so the loop ends after at most one test per
// step.
bool AtomProgram::run(const Atom &atom, RecursionCache *cache) const {
  AtomView view(atom);
  const Step *steps = d_steps.data();
  std::uint32_t at = 0;
  for (;;) {
    const Step &s = steps[at];
    at = atomPrimHolds(s.prim, s.lo, s.hi, *s.leaf, view, cache) ? s.onTrue : s.onFalse;
    if (at >= kReject) return at == kAccept;
  }
}

bool evaluate(const BondNode &node, const Bond &bond) { return evalNode(node, bond); }

bool needsRingInfo(const AtomNode &node) {
  return anyLeaf(node, [](const AtomNode &n) {
    switch (n.prim) {
      case AtomPrim::RingCount:
      case AtomPrim::InRing:
      case AtomPrim::RingSize:
      case AtomPrim::RingBonds:
        return true;
      case AtomPrim::Recursive: {
        // The sub-query is searched in the same molecule, so its ring needs count as those of this
        // tree. Deeper nesting is covered too, as the atom queries looked at here may hold
        // recursive leaves themselves.
        for (const Atom *a : n.query->atoms()) {
          if (a->hasQuery() && needsRingInfo(static_cast<const QueryAtom &>(*a).getQuery())) return true;
        }
        for (const Bond *b : n.query->bonds()) {
          if (b->hasQuery() && needsRingInfo(static_cast<const QueryBond &>(*b).getQuery())) return true;
        }
        return false;
      }
      default:
        return false;
    }
  });
}

bool needsRingInfo(const BondNode &node) {
  return anyLeaf(node, [](const BondNode &n) { return n.prim == BondPrim::InRing; });
}

bool hasRecursion(const AtomNode &node) {
  return anyLeaf(node, [](const AtomNode &n) { return n.prim == AtomPrim::Recursive; });
}

bool needsPropertyCache(const AtomNode &node) {
  return anyLeaf(node, [](const AtomNode &n) {
    return n.prim == AtomPrim::TotalDegree || n.prim == AtomPrim::TotalHs ||
           n.prim == AtomPrim::ImplicitHs || n.prim == AtomPrim::Valence;
  });
}

bool sameTree(const AtomNode &a, const AtomNode &b) { return sameNode(a, b); }
bool sameTree(const BondNode &a, const BondNode &b) { return sameNode(a, b); }

// If several required leaves name an element, the last one visited sets the value, so #6 and #7
// together report 7. `value` is left alone when none is found, and `aromatic` stays -1 if only
// AtomicNum leaves are.
bool fixedAtomicNum(const AtomNode &node, int &value, int *aromatic) {
  bool found = false;
  if (aromatic) *aromatic = -1;
  forEachRequiredLeaf(node, [&](const AtomNode &n) {
    if (n.prim == AtomPrim::AtomicNum || n.prim == AtomPrim::Element) {
      value = n.lo;
      found = true;
      if (aromatic && n.prim == AtomPrim::Element) *aromatic = n.hi;
    }
  });
  return found;
}

// An Or is limited only when each branch is, since one open branch lets in other elements. An And
// is limited as soon as one child is, and its limited children are intersected. So [C,N] and-ed
// with a charge test gives {6, 7}, while [C,a] gives false. A negated node reports no limit rather
// than the complement. A true result with an empty set means the and-ed limits exclude each other.
bool allowedAtomicNums(const AtomNode &node, std::bitset<256> &allowed) {
  if (node.negated) return false;
  if (node.logic == Logic::Leaf) {
    if (node.prim != AtomPrim::AtomicNum && node.prim != AtomPrim::Element) return false;
    // '#n' is a range lo..hi; an element symbol keeps its aromatic flag in hi.
    const int hi = node.prim == AtomPrim::AtomicNum ? node.hi : node.lo;
    allowed.reset();
    // The ends are clamped to the bitset's 0..255, because set() throws on a position outside it.
    for (int z = std::max(node.lo, 0); z <= std::min(hi, 255); ++z) allowed.set(static_cast<std::size_t>(z));
    return true;
  }
  std::bitset<256> part;
  if (node.logic == Logic::Or) {
    std::bitset<256> any;
    for (const AtomNode &c : node.children) {
      if (!allowedAtomicNums(c, part)) return false;
      any |= part;
    }
    allowed = any;
    return !node.children.empty();
  }
  bool known = false;
  std::bitset<256> every;
  // All bits set leaves the first intersection unchanged; `known` tells this start value from a
  // real limit.
  every.set();
  for (const AtomNode &c : node.children) {
    if (allowedAtomicNums(c, part)) {
      every &= part;
      known = true;
    }
  }
  if (known) allowed = every;
  return known;
}

void CodeSet::clear() { std::fill(std::begin(words), std::end(words), 0); }
void CodeSet::fill() { std::fill(std::begin(words), std::end(words), ~std::uint64_t{0}); }
bool CodeSet::full() const {
  return std::all_of(std::begin(words), std::end(words), [](std::uint64_t w) { return w == ~std::uint64_t{0}; });
}

namespace {

// Half of the 16 words is 8 words, or 512 codes, so the charge bit (512) alone picks the half.
constexpr unsigned int kHalfWords = CodeSet::kWords / 2;  // the codes of neutral atoms, then charged

// Sets the codes of one element (both aromatic flags, or only the one given), charged or not.
void setElement(CodeSet &codes, int z, int aromatic) {
  // A number above 255 would spill into the aromatic and charge bits, so it sets no code. Nitrogen
  // with aromatic 1 gives 263 (7 + 256) and 775 (512 more).
  if (z < 0 || z > 255) return;
  for (unsigned int flag = 0; flag < 2; ++flag) {
    if (aromatic >= 0 && static_cast<int>(flag) != aromatic) continue;
    codes.set(static_cast<std::uint16_t>(z | flag << 8));
    codes.set(static_cast<std::uint16_t>(z | flag << 8 | 512));
  }
}

void setFlag(CodeSet &codes, unsigned int flag) {
  for (unsigned int z = 0; z < 256; ++z) {
    codes.set(static_cast<std::uint16_t>(z | flag << 8));
    codes.set(static_cast<std::uint16_t>(z | flag << 8 | 512));
  }
}

void fillHalf(CodeSet &codes, unsigned int half) {
  std::fill_n(codes.words + half * kHalfWords, kHalfWords, ~std::uint64_t{0});
}

void combine(CodeSet &into, const CodeSet &part, bool isOr) {
  for (unsigned int i = 0; i < CodeSet::kWords; ++i) into.words[i] = isOr ? into.words[i] | part.words[i] : into.words[i] & part.words[i];
}

}  // namespace

// Bounds the accepted atoms from two sides: `possible` may hold too many codes and `certain` too
// few. A charge of exactly 1 makes all charged codes possible but none certain, since the code
// does not say which charge it is. The two outputs must be separate objects, because they are
// filled side by side.
void acceptedCodes(const AtomNode &node, CodeSet &possible, CodeSet &certain) {
  possible.clear();
  certain.clear();
  if (node.logic == Logic::Leaf) {
    // The code tests of atomPrimHolds decide; other primitives leave every code possible
    // and none certain.
    switch (node.prim) {
      case AtomPrim::True:
      case AtomPrim::Chirality: possible.fill(); certain.fill(); break;
      case AtomPrim::AtomicNum: setElement(possible, node.lo, -1); certain = possible; break;
      case AtomPrim::Element: setElement(possible, node.lo, node.hi == 1 ? 1 : 0); certain = possible; break;
      case AtomPrim::Aromatic: setFlag(possible, 1); certain = possible; break;
      case AtomPrim::Aliphatic: setFlag(possible, 0); certain = possible; break;
      case AtomPrim::Charge:
        // A neutral atom passes when the range holds 0; a charged one may pass unless the
        // range is only 0.
        if (node.lo <= 0 && node.hi >= 0) fillHalf(possible, 0);
        // Copied before the charged half is added, so `certain` gets the neutral codes at most.
        certain = possible;
        if (node.lo != 0 || node.hi != 0) fillHalf(possible, 1);
        break;
      default:
        possible.fill();
        break;
    }
  } else {
    // And (LowAnd): what every child lets through; Or: what some child does.
    const bool isOr = node.logic == Logic::Or;
    // Intersecting has to start from full sets and joining from empty ones. An empty And thus
    // keeps every code and an empty Or none, which agrees with evaluation.
    if (!isOr) {
      possible.fill();
      certain.fill();
    }
    CodeSet partPossible, partCertain;
    for (const AtomNode &c : node.children) {
      acceptedCodes(c, partPossible, partCertain);
      combine(possible, partPossible, isOr);
      combine(certain, partCertain, isOr);
    }
  }
  if (node.negated) {
    // Not: certain where the tree is impossible, possible where it is not certain.
    for (unsigned int i = 0; i < CodeSet::kWords; ++i) {
      // The old word is kept because the next line overwrites it. For "not charge 1", possible was
      // the charged half and certain was empty, so every code becomes possible and the neutral
      // half certain.
      const std::uint64_t wasPossible = possible.words[i];
      possible.words[i] = ~certain.words[i];
      certain.words[i] = ~wasPossible;
    }
  }
}

// A range fixes a value only when its ends meet: D2 is 2..2 and gives 2, while the open D{2-}
// gives nothing.
bool fixedValue(const AtomNode &node, AtomPrim prim, int &value) {
  bool found = false;
  forEachRequiredLeaf(node, [&](const AtomNode &n) {
    if (n.prim == prim && n.lo == n.hi) {
      value = n.lo;
      found = true;
    }
  });
  return found;
}

// An Order leaf is tested by lo alone, so there are no range ends to compare as in fixedValue().
// SingleOrAromatic fixes nothing, as it admits two types.
bool fixedBondOrder(const BondNode &node, int &type) {
  bool found = false;
  forEachRequiredLeaf(node, [&](const BondNode &n) {
    if (n.prim == BondPrim::Order) {
      type = n.lo;
      found = true;
    }
  });
  return found;
}

void writeTree(const AtomNode &node, std::ostream &os, MolWriter writeMol) { writeNode(node, os, writeMol); }
void writeTree(const BondNode &node, std::ostream &os) { writeNode(node, os, nullptr); }
AtomNode readAtomTree(std::istream &is, MolReader readMol) { return readNode<AtomNode>(is, readMol, 0); }
BondNode readBondTree(std::istream &is) { return readNode<BondNode>(is, nullptr, 0); }

// The function is replaced for the whole process. Storing null makes recursive leaves evaluated
// without a cache fail their precondition again.
void setRecursiveSearch(RecursiveSearch fn) { g_recursiveSearch.store(fn); }
RecursiveSearch getRecursiveSearch() { return g_recursiveSearch.load(); }

}  // namespace Vorlan::Queries
