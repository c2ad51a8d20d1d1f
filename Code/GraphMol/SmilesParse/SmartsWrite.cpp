// SMARTS writer: query trees as bracket expressions and query molecules in input order
// (depth first from the lowest unwritten atom, ring closures at both ends). Reading the
// text back gives a molecule with the same atoms, bonds and queries.
#include <algorithm>
#include <string>
#include <vector>

#include "GraphMol/PeriodicTable.h"
#include "GraphMol/QueryAtom.h"
#include "GraphMol/QueryBond.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"

namespace Vorlan {

namespace {

using Queries::AtomNode;
using Queries::AtomPrim;
using Queries::BondNode;
using Queries::BondPrim;
using Queries::Logic;

constexpr int kOpenHi = Queries::kOpenRangeHi;

// The SMARTS symbol of a bond type; '~' for types SMARTS has no symbol for.
const char *orderSymbol(int type) {
  switch (type) {
    case Bond::SINGLE: return "-";
    case Bond::DOUBLE: return "=";
    case Bond::TRIPLE: return "#";
    case Bond::QUADRUPLE: return "$";
    case Bond::AROMATIC: return ":";
    case Bond::DATIVE: return "->";
    default: return "~";
  }
}

// Where a node is written: the loosest operator it may use without parentheses.
enum class Ctx { Top, LowAnd, Or, And };

std::string count(const char *letter, int lo, int hi) {
  std::string s = letter;
  if (lo == hi) return s + std::to_string(lo);
  s += '{';
  // "{-}" is no range: a range open at both ends keeps its lower bound.
  if (lo > 0 || hi >= kOpenHi) s += std::to_string(lo);
  s += '-';
  if (hi < kOpenHi) s += std::to_string(hi);
  return s + '}';
}

std::string elementText(int z, bool aromatic) {
  if (z == 1) return "#1";
  const std::string &sym = PeriodicTable::getTable()->getElementSymbol(static_cast<unsigned int>(z));
  if (!aromatic) return sym;
  static const std::string lowerOk[] = {"b", "c", "n", "o", "p", "s", "se", "as", "te"};
  std::string low = sym;
  low[0] = static_cast<char>(low[0] - 'A' + 'a');
  for (const std::string &ok : lowerOk) {
    if (low == ok) return low;
  }
  return "#" + std::to_string(z) + "&a";
}

std::string leafText(const AtomNode &n, bool isomeric) {
  switch (n.prim) {
    case AtomPrim::True: return "*";
    case AtomPrim::AtomicNum: return "#" + std::to_string(n.lo);
    case AtomPrim::Element: return elementText(n.lo, n.hi == 1);
    case AtomPrim::Aromatic: return "a";
    case AtomPrim::Aliphatic: return "A";
    case AtomPrim::Isotope: return isomeric ? std::to_string(n.lo) : "*";
    case AtomPrim::Charge: return (n.lo < 0 ? "-" : "+") + std::to_string(n.lo < 0 ? -n.lo : n.lo);
    case AtomPrim::Degree: return count("D", n.lo, n.hi);
    case AtomPrim::TotalDegree: return count("X", n.lo, n.hi);
    case AtomPrim::TotalHs: return count("H", n.lo, n.hi);
    case AtomPrim::ImplicitHs: return count("h", n.lo, n.hi);
    case AtomPrim::Valence: return count("v", n.lo, n.hi);
    case AtomPrim::RingCount: return count("R", n.lo, n.hi);
    case AtomPrim::InRing: return "R";
    case AtomPrim::RingSize: return count("r", n.lo, n.hi);
    case AtomPrim::RingBonds: return count("x", n.lo, n.hi);
    case AtomPrim::HeteroNbrs: return count("z", n.lo, n.hi);
    case AtomPrim::AliphaticHeteroNbrs: return count("Z", n.lo, n.hi);
    case AtomPrim::Chirality:
      if (!isomeric) return "*";
      return n.lo == Atom::CHI_TETRAHEDRAL_CW ? "@@" : "@";
    case AtomPrim::Hybridization: return "^" + std::to_string(n.lo);
    case AtomPrim::Recursive: return "$(" + MolToSmarts(*n.query, isomeric) + ")";
  }
  return "*";
}

std::string leafText(const BondNode &n, bool) {
  switch (n.prim) {
    case BondPrim::True: return "~";
    case BondPrim::InRing: return "@";
    case BondPrim::Direction: return n.lo == 2 ? "\\" : "/";
    case BondPrim::SingleOrAromatic: return "-,:";
    case BondPrim::Order:
      return orderSymbol(n.lo);
  }
  return "~";
}

// "single or aromatic" is an or of two orders; spelling it so lets negation and
// precedence treat it like any other or.
template <class NodeT>
NodeT expanded(const NodeT &n) {
  if constexpr (std::is_same_v<NodeT, BondNode>) {
    if (n.logic == Logic::Leaf && n.prim == BondPrim::SingleOrAromatic) {
      BondNode o = BondNode::combine(Logic::Or, BondNode::leaf(BondPrim::Order, Bond::SINGLE, Bond::SINGLE),
                                     BondNode::leaf(BondPrim::Order, Bond::AROMATIC, Bond::AROMATIC));
      o.negated = n.negated;
      return o;
    }
  }
  return n;
}

// Pushes a negation down to the leaves (De Morgan), since SMARTS negates primitives only.
template <class NodeT>
NodeT pushNegation(NodeT n) {
  n = expanded(n);
  if (n.logic == Logic::Leaf || !n.negated) return n;
  n.negated = false;
  n.logic = n.logic == Logic::Or ? Logic::And : Logic::Or;
  for (NodeT &c : n.children) {
    c.negated = !c.negated;
    c = pushNegation(std::move(c));
  }
  return n;
}

template <class NodeT>
std::string writeNode(const NodeT &in, Ctx ctx, bool isomeric);

// A child that cannot be written at this level without parentheses.
std::string wrapped(const AtomNode &n, bool isomeric) { return "$([" + writeNode(n, Ctx::Top, isomeric) + "])"; }
std::string wrapped(const BondNode &n, bool isomeric) { return writeNode(n, Ctx::Top, isomeric); }

template <class NodeT>
std::string writeNode(const NodeT &in, Ctx ctx, bool isomeric) {
  NodeT n = pushNegation(in);
  if (n.logic == Logic::Leaf) return (n.negated ? "!" : "") + leafText(n, isomeric);
  if (n.children.size() == 1) return writeNode(n.children[0], ctx, isomeric);
  Logic logic = n.logic;
  // An and whose children hold an or may use ';' when nothing looser surrounds it.
  if (logic == Logic::And && (ctx == Ctx::Top || ctx == Ctx::LowAnd)) {
    for (const NodeT &c : n.children) {
      if (c.logic == Logic::Or && c.children.size() > 1) logic = Logic::LowAnd;
    }
  }
  Ctx mine = logic == Logic::LowAnd ? Ctx::LowAnd : logic == Logic::Or ? Ctx::Or : Ctx::And;
  const char *sep = logic == Logic::LowAnd ? ";" : logic == Logic::Or ? "," : "&";
  bool fits = static_cast<int>(mine) >= static_cast<int>(ctx);
  std::string out;
  for (const NodeT &c : n.children) {
    if (!out.empty()) out += sep;
    out += writeNode(c, mine, isomeric);
  }
  return fits ? out : wrapped(n, isomeric);
}

std::string atomText(const Atom &a, bool isomeric) {
  std::string body;
  if (a.hasQuery()) {
    body = writeNode(static_cast<const QueryAtom &>(a).getQuery(), Ctx::Top, isomeric);
  } else {
    body = writeNode(QueryAtom(a).getQuery(), Ctx::Top, isomeric);
    if (a.getNumExplicitHs() || a.getNoImplicit()) body += "&H" + std::to_string(a.getNumExplicitHs());
  }
  if (a.getAtomMapNum()) body += ":" + std::to_string(a.getAtomMapNum());
  return "[" + body + "]";
}

std::string bondText(const Bond &b, bool isomeric) {
  if (b.hasQuery()) {
    const BondNode &q = static_cast<const QueryBond &>(b).getQuery();
    if (q.logic == Logic::Leaf && q.prim == BondPrim::SingleOrAromatic && !q.negated) return "";
    return writeNode(q, Ctx::Top, isomeric);
  }
  return orderSymbol(b.getBondType());
}

}  // namespace

std::string MolToSmarts(const ROMol &mol, bool doIsomericSmarts) {
  const unsigned int n = mol.getNumAtoms();
  // Pass 1: depth-first spanning forest, neighbours taken lowest index first; bonds
  // outside it become ring closures. The written text is then a function of the atom
  // numbering alone, and reading it numbers the atoms in written order, so writing what was
  // read gives the same text again.
  std::vector<int> parentBond(n, -1);
  std::vector<char> seen(n, 0), bondUsed(mol.getNumBonds(), 0);
  std::vector<std::vector<unsigned int>> children(n), closures(n);
  std::vector<unsigned int> roots, stack, pos(n, 0);
  std::vector<std::vector<AdjEntry>> adjacency(n);
  for (unsigned int a = 0; a < n; ++a) {
    auto adj = mol.atomAdjacency(a);
    adjacency[a].assign(adj.begin(), adj.end());
    std::stable_sort(adjacency[a].begin(), adjacency[a].end(),
                     [](const AdjEntry &x, const AdjEntry &y) { return x.atom < y.atom; });
  }
  std::vector<unsigned int> next(n, 0);
  unsigned int numSeen = 0;
  for (unsigned int root = 0; root < n; ++root) {
    if (seen[root]) continue;
    roots.push_back(root);
    seen[root] = 1;
    pos[root] = numSeen++;
    stack.push_back(root);
    while (!stack.empty()) {
      unsigned int u = stack.back();
      const auto &adj = adjacency[u];
      if (next[u] == adj.size()) {
        stack.pop_back();
        continue;
      }
      const AdjEntry &e = adj[next[u]++];
      if (bondUsed[e.bond]) continue;
      bondUsed[e.bond] = 1;
      if (seen[e.atom]) {
        closures[u].push_back(e.bond);
        closures[e.atom].push_back(e.bond);
      } else {
        seen[e.atom] = 1;
        pos[e.atom] = numSeen++;
        parentBond[e.atom] = static_cast<int>(e.bond);
        children[u].push_back(e.atom);
        stack.push_back(e.atom);
      }
    }
  }
  // The closures at an atom are written in the written order of their other ends (those
  // closed here come first), each opening the lowest free digit.
  for (unsigned int a = 0; a < n; ++a) {
    std::sort(closures[a].begin(), closures[a].end(), [&](unsigned int x, unsigned int y) {
      return pos[mol.getBondWithIdx(x)->getOtherAtomIdx(a)] < pos[mol.getBondWithIdx(y)->getOtherAtomIdx(a)];
    });
  }
  std::vector<int> digitOf(mol.getNumBonds(), -1);
  std::vector<char> digitBusy;
  auto ringLabel = [](int d) { return d < 10 ? std::to_string(d) : "%" + std::to_string(d); };

  std::string out;
  struct Frame {
    unsigned int atom;
    unsigned int child;
    bool paren;
  };
  std::vector<Frame> frames;
  for (unsigned int root : roots) {
    if (!out.empty()) out += '.';
    frames.push_back({root, 0, false});
    bool entering = true;
    while (!frames.empty()) {
      Frame &f = frames.back();
      if (entering) {
        unsigned int u = f.atom;
        if (parentBond[u] >= 0) out += bondText(*mol.getBondWithIdx(parentBond[u]), doIsomericSmarts);
        out += atomText(*mol.getAtomWithIdx(u), doIsomericSmarts);
        for (unsigned int b : closures[u]) {
          const Bond *bond = mol.getBondWithIdx(b);
          if (digitOf[b] < 0) {
            int d = 1;
            while (d < static_cast<int>(digitBusy.size()) && digitBusy[d]) ++d;
            if (d >= static_cast<int>(digitBusy.size())) digitBusy.resize(d + 1, 0);
            digitBusy[d] = 1;
            digitOf[b] = d;
            out += bondText(*bond, doIsomericSmarts) + ringLabel(d);
          } else {
            out += bondText(*bond, doIsomericSmarts) + ringLabel(digitOf[b]);
            digitBusy[digitOf[b]] = 0;
          }
        }
        entering = false;
      }
      Frame &top = frames.back();
      const auto &kids = children[top.atom];
      if (top.child < kids.size()) {
        bool last = top.child + 1 == kids.size();
        unsigned int kid = kids[top.child++];
        if (!last) out += '(';
        frames.push_back({kid, 0, !last});
        entering = true;
      } else {
        if (top.paren) out += ')';
        frames.pop_back();
      }
    }
  }
  return out;
}

}  // namespace Vorlan
