//! The query trees behind query atoms and bonds (SMARTS). A tree is immutable once
//! built, so copies of query atoms share it and one query may be evaluated from many
//! threads at once. Evaluation never allocates; the tree depth is bounded by the SMARTS
//! operator levels, recursive queries ($(...)) are handed to the matcher's cache.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <bitset>
#include <vector>

namespace Vorlan {

class Atom;
class Bond;
class ROMol;

namespace Queries {

//! How a node combines its children. AND is the high-precedence '&' (and the implicit
//! and), LOWAND the low-precedence ';'; both evaluate the same, the writer keeps them apart.
enum class Logic : std::uint8_t { Leaf = 0, And = 1, Or = 2, LowAnd = 3 };

//! Atom primitives. Numeric primitives test lo <= value <= hi.
enum class AtomPrim : std::uint8_t {
  True = 0,          //!< '*': every atom
  AtomicNum = 1,     //!< '#n'
  Element = 2,       //!< element symbol: atomic number lo, aromatic when hi == 1, aliphatic when 0
  Aromatic = 3,      //!< 'a'
  Aliphatic = 4,     //!< 'A'
  Isotope = 5,       //!< mass prefix; 0 is "no isotope"
  Charge = 6,        //!< '+n' '-n'
  Degree = 7,        //!< 'D': graph neighbours, H atoms included
  TotalDegree = 8,   //!< 'X': all connections, every H included
  TotalHs = 9,       //!< 'H': counted H plus H neighbour atoms
  ImplicitHs = 10,   //!< 'h': H that are not graph atoms (implicit plus bracket count)
  Valence = 11,      //!< 'v': total valence
  RingCount = 12,    //!< 'R<n>': number of ring-list rings holding the atom
  InRing = 13,       //!< bare 'R', 'r', 'x': in some ring
  RingSize = 14,     //!< 'r<n>': member of a ring of size n (lo..hi)
  RingBonds = 15,    //!< 'x': ring bonds at the atom
  HeteroNbrs = 16,   //!< 'z': neighbours that are not C or H
  AliphaticHeteroNbrs = 17,  //!< 'Z': aliphatic neighbours that are not C or H
  Chirality = 18,    //!< '@' '@@': always true here; the matcher checks chirality after a match
  Hybridization = 19,  //!< '^n': 0 s, 1 sp, 2 sp2, 3 sp3, 4 sp3d, 5 sp3d2
  Recursive = 20,    //!< '$(...)': the atom is the first atom of a match of the sub-query
};

//! Bond primitives.
enum class BondPrim : std::uint8_t {
  True = 0,              //!< '~'
  Order = 1,             //!< '-' '=' '#' '$' ':' and '->': bond type lo
  SingleOrAromatic = 2,  //!< unwritten bond
  InRing = 3,            //!< '@'
  Direction = 4,         //!< '/' (lo = 1) '\\' (lo = 2): a single bond; direction not tested
};

//! The upper end of a range written open, as in D{2-}.
inline constexpr int kOpenRangeHi = 1 << 20;

//! One node of a tree. Leaves test one primitive; inner nodes combine their children.
//! `negated` inverts the node's result ('!').
template <class Prim>
struct Node {
  Logic logic = Logic::Leaf;
  Prim prim{};
  bool negated = false;
  int lo = 0;
  int hi = 0;
  std::vector<Node> children;
  //! The sub-query of an AtomPrim::Recursive leaf (a query molecule, first atom is the root).
  std::shared_ptr<const ROMol> query;

  static Node leaf(Prim p, int lo = 0, int hi = 0, bool negated = false) {
    Node n;
    n.prim = p;
    n.lo = lo;
    n.hi = hi;
    n.negated = negated;
    return n;
  }
  //! a `how` b; a child with the same logic (and no negation) is flattened into the result.
  //! A left operand that already has this logic takes the right one in place, so a chain
  //! of n operators is built in O(n).
  static Node combine(Logic how, Node a, Node b) {
    if (a.logic == how && !a.negated) {
      if (b.logic == how && !b.negated) {
        for (Node &c : b.children) a.children.push_back(std::move(c));
      } else {
        a.children.push_back(std::move(b));
      }
      return a;
    }
    Node out;
    out.logic = how;
    for (Node *part : {&a, &b}) {
      if (part->logic == how && !part->negated) {
        for (Node &c : part->children) out.children.push_back(std::move(c));
      } else {
        out.children.push_back(std::move(*part));
      }
    }
    return out;
  }
};

using AtomNode = Node<AtomPrim>;
using BondNode = Node<BondPrim>;

//! The per-call state of a substructure search that recursive queries need: the matcher
//! answers "is `atom` the root of a match of `node.query`" once per atom and keeps it.
class RecursionCache {
 public:
  virtual ~RecursionCache() = default;
  virtual bool matchRecursive(const AtomNode &node, const Atom &atom) = 0;
};

//! Evaluates an atom query. Derived values (H counts, valence) need the molecule's property
//! cache, ring primitives its ring information; reading them before that is an invariant
//! failure. `cache` may be null: recursive leaves then run a fresh search each time.
bool evaluate(const AtomNode &node, const Atom &atom, RecursionCache *cache);
bool evaluate(const BondNode &node, const Bond &bond);

//! An atom query flattened for fast evaluation: its leaves in the order evaluate() visits
//! them, each naming the leaf to test next when it holds and when it fails (or the answer),
//! so that evaluating is one loop without recursion that tests the same leaves in the same
//! order as evaluate(), and so gives the same answers and runs the same recursive searches.
//! It points into the tree it was made from, which must outlive it.
class AtomProgram {
 public:
  AtomProgram() = default;
  explicit AtomProgram(const AtomNode &root);
  //! evaluate(root, atom, cache). Precondition: made from a tree.
  bool run(const Atom &atom, RecursionCache *cache) const;

 private:
  struct Step {
    AtomPrim prim;
    int lo;
    int hi;
    std::uint32_t onTrue;  // the next step, or one of the two answers
    std::uint32_t onFalse;
    const AtomNode *leaf;
  };
  void place(const AtomNode &n, std::uint32_t at, std::uint32_t onTrue, std::uint32_t onFalse);
  std::vector<Step> d_steps;
};

//! What the ring primitives need: R, r, x and bare ring tests read the ring list.
bool needsRingInfo(const AtomNode &node);
bool needsRingInfo(const BondNode &node);
//! True when the tree (or a sub-query) holds a recursive leaf.
bool hasRecursion(const AtomNode &node);
//! True when the tree reads derived values that need the property cache (H, h, X, v).
bool needsPropertyCache(const AtomNode &node);

//! Structural equality (used for query-against-query matching and tests).
bool sameTree(const AtomNode &a, const AtomNode &b);
bool sameTree(const BondNode &a, const BondNode &b);

//! The single value a primitive must take for the tree to hold, when the tree fixes one
//! through and-ed leaves (not under an OR or a negation): element, charge, isotope, H
//! count. False when the tree leaves it open. `aromatic` (may be null) reports the
//! aromatic flag an Element leaf demands (-1 when none).
bool fixedAtomicNum(const AtomNode &node, int &value, int *aromatic = nullptr);
//! The atomic numbers the tree can accept when its element leaves limit them: an element,
//! an OR of elements ([Li,Na,K]), an AND holding either. False when the element is left
//! open (a negation, or an OR with a branch that names no element).
bool allowedAtomicNums(const AtomNode &node, std::bitset<256> &allowed);
bool fixedValue(const AtomNode &node, AtomPrim prim, int &value);

//! A set of atom codes, one bit each: an atom's code is its atomic number, plus 256 when
//! it is aromatic, plus 512 when it carries a formal charge (atomCode in QueryAtom.h).
struct CodeSet {
  static constexpr unsigned int kWords = 16;
  std::uint64_t words[kWords] = {};
  bool test(std::uint16_t code) const { return words[code >> 6] >> (code & 63u) & 1u; }
  void set(std::uint16_t code) { words[code >> 6] |= std::uint64_t{1} << (code & 63u); }
  void clear();
  void fill();
  bool full() const;
  bool operator==(const CodeSet &) const = default;
  bool intersects(const CodeSet &o) const {
    std::uint64_t any = 0;
    for (unsigned int i = 0; i < kWords; ++i) any |= words[i] & o.words[i];
    return any != 0;
  }
};
//! What an atom's code tells of the tree: `possible`, the codes of atoms it may accept
//! (every code when the code tells nothing), and `certain`, those of atoms it accepts
//! whatever else they are. Where the two agree the code alone decides.
void acceptedCodes(const AtomNode &node, CodeSet &possible, CodeSet &certain);
//! The bond type an Order leaf fixes through and-ed leaves.
bool fixedBondOrder(const BondNode &node, int &type);

//! Binary form of a tree; readers throw std::runtime_error naming the damaged byte.
//! Recursive sub-queries are written through `writeMol` / read through `readMol` so that
//! the molecule format stays with the molecule pickler.
using MolWriter = void (*)(const ROMol &, std::ostream &);
using MolReader = std::shared_ptr<const ROMol> (*)(std::istream &);
void writeTree(const AtomNode &node, std::ostream &os, MolWriter writeMol);
void writeTree(const BondNode &node, std::ostream &os);
AtomNode readAtomTree(std::istream &is, MolReader readMol);
BondNode readBondTree(std::istream &is);

//! The search that answers a recursive leaf when no matcher cache is at hand; the
//! substructure library installs it when it is linked. Returns true when `atom` is the
//! first atom of some match of `query` in the atom's molecule.
using RecursiveSearch = bool (*)(const ROMol &query, const Atom &atom);
void setRecursiveSearch(RecursiveSearch fn);
RecursiveSearch getRecursiveSearch();

}  // namespace Queries
}  // namespace Vorlan
