/*
 * Turns the text of a SMARTS bracket atom, or of a bond between two atoms, into a tree of query
 * nodes by recursive descent. Each precedence level reads its operands through the next tighter
 * one and folds them left to right, down to a single primitive. All levels share one Cursor that
 * moves the caller's position, so each must leave it just past what it consumed; errors leave as a
 * thrown SyntaxError. On the atom side a `first` flag travels along to settle what a lone H means,
 * and text inside $(...) is cut out and passed to the callback.
 */
#include "GraphMol/SmilesParse/internal/smarts_expr.h"

#include <string>

#include "GraphMol/Atom.h"
#include "GraphMol/Bond.h"
#include "GraphMol/SmilesParse/internal/smiles_element.h"
#include "GraphMol/SmilesParse/internal/smiles_error.h"

namespace Vorlan::SmilesInternal {

namespace {

using Queries::AtomNode;
using Queries::AtomPrim;
using Queries::BondNode;
using Queries::BondPrim;
using Queries::Logic;

constexpr int kOpenHi = Queries::kOpenRangeHi;
// Checked after each digit, so the largest value ever computed is 1048576 * 10 + 9, well within an
// int.
constexpr int kMaxNumber = 1 << 20;

// `pos` refers to the caller's variable, so every advance is visible there at once. Peeking past
// the end gives '\0', which no grammar test accepts, so lookahead needs no bounds checks; atEnd()
// tells the real end from a NUL byte in the text.
struct Cursor {
  std::string_view text;
  std::size_t &pos;
  char peek(std::size_t ahead = 0) const {
    return pos + ahead < text.size() ? text[pos + ahead] : '\0';
  }
  bool atEnd() const { return pos >= text.size(); }
  [[noreturn]] void fail(const std::string &what) const { throw SyntaxError{pos, what}; }
  [[noreturn]] void failHere(const std::string &expected) const {
    if (atEnd()) fail("unexpected end of input, expected " + expected);
    fail("unexpected " + describeByte(peek()) + ", expected " + expected);
  }
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// Needs at least one digit and throws otherwise, so callers for which the number is optional test
// isDigit first.
int readNumber(Cursor &c) {
  if (!isDigit(c.peek())) c.failHere("a number");
  int v = 0;
  while (isDigit(c.peek())) {
    v = v * 10 + (c.peek() - '0');
    if (v > kMaxNumber) c.fail("number too large");
    ++c.pos;
  }
  return v;
}

// The count after D X H h v R r x z Z: a number, a range {a-b} {-b} {a-}, or nothing.
AtomNode countLeaf(Cursor &c, AtomPrim prim, int bareLo, int bareHi) {
  if (isDigit(c.peek())) {
    int v = readNumber(c);
    return AtomNode::leaf(prim, v, v);
  }
  // The caller chooses what the bare letter means: D passes 1, 1 for exactly one, while x passes
  // 1, kOpenHi for at least one.
  if (c.peek() != '{') return AtomNode::leaf(prim, bareLo, bareHi);
  std::size_t open = c.pos++;
  int lo = 0;
  // A bound left out keeps its default: {2-} gives 2 to kOpenHi and {-4} gives 0 to 4. `any`
  // records that at least one was written, so {-} is refused.
  int hi = kOpenHi;
  bool any = false;
  if (isDigit(c.peek())) {
    lo = readNumber(c);
    any = true;
  }
  // The dash is required even after a number, so {3} is an error; a single value is written
  // without braces.
  if (c.peek() != '-') c.failHere("'-' in a range");
  ++c.pos;
  if (isDigit(c.peek())) {
    hi = readNumber(c);
    any = true;
  }
  if (!any) c.fail("empty range");
  if (c.peek() != '}') c.failHere("'}' closing the range opened at position " + std::to_string(open));
  ++c.pos;
  // Catches reversed bounds such as {4-2}; equal bounds such as {3-3} pass and mean exactly 3.
  if (lo > hi) c.fail("range {" + std::to_string(lo) + "-" + std::to_string(hi) + "} is empty");
  return AtomNode::leaf(prim, lo, hi);
}

// Reads a sign followed by a number or by repeats of itself: "+" gives 1, "--" gives -2, "-3"
// gives -3 and "+0" gives 0. A differing sign ends the leaf and starts another primitive, joined
// by the unwritten and.
AtomNode chargeLeaf(Cursor &c) {
  char sign = c.peek();
  int unit = sign == '+' ? 1 : -1;
  ++c.pos;
  int v = unit;
  if (isDigit(c.peek())) {
    v = unit * readNumber(c);
  } else {
    while (c.peek() == sign) {
      v += unit;
      ++c.pos;
    }
  }
  if (v > 127 || v < -127) c.fail("charge out of range");
  return AtomNode::leaf(AtomPrim::Charge, v, v);
}

// Besides returning the leaf, records the tag in `out`; when a bracket holds several chirality
// primitives, the last one read stays there.
AtomNode chiralityLeaf(Cursor &c, SmartsBracketAtom &out) {
  ++c.pos;
  int tag = Atom::CHI_TETRAHEDRAL_CCW;
  if (c.peek() == '@') {
    ++c.pos;
    tag = Atom::CHI_TETRAHEDRAL_CW;
  } else {
    static constexpr struct {
      const char *name;
      int tag;
    } forms[] = {{"TH", Atom::CHI_TETRAHEDRAL}, {"AL", Atom::CHI_ALLENE},
                 {"SP", Atom::CHI_SQUAREPLANAR}, {"TB", Atom::CHI_TRIGONALBIPYRAMIDAL},
                 {"OH", Atom::CHI_OCTAHEDRAL}};
    // Letters that match no class are left unread and the tag stays CCW, so in [C@H] the H goes on
    // to be read as a hydrogen count. A class name that does match must be followed by a number.
    for (const auto &f : forms) {
      if (c.peek() == f.name[0] && c.peek(1) == f.name[1]) {
        c.pos += 2;
        int n = readNumber(c);
        tag = f.tag;
        // @TH1 and @TH2 are the plain tetrahedral forms.
        if (f.tag == Atom::CHI_TETRAHEDRAL && (n == 1 || n == 2)) {
          tag = n == 1 ? Atom::CHI_TETRAHEDRAL_CCW : Atom::CHI_TETRAHEDRAL_CW;
        }
        break;
      }
    }
  }
  if (c.peek() == '?') ++c.pos;  // "or unspecified": matched like any chirality
  out.chiralTag = tag;
  return AtomNode::leaf(AtomPrim::Chirality, tag, tag);
}

// Scans from just past "$(" to the matching ')'; returns its position.
std::size_t closingParen(Cursor &c) {
  // Counts nested parentheses without moving the cursor: in "$(CC(=O)N)" the depth goes 1, 2, 1,
  // 0, and the last ')' is the match.
  int depth = 1;
  for (std::size_t i = c.pos; i < c.text.size(); ++i) {
    if (c.text[i] == '(') ++depth;
    if (c.text[i] == ')' && --depth == 0) return i;
  }
  c.fail("unclosed recursive SMARTS '$('");
}

AtomNode recursiveLeaf(Cursor &c, const SubqueryReader &readSub) {
  c.pos += 2;  // "$("
  std::size_t end = closingParen(c);
  if (end == c.pos) c.fail("empty recursive SMARTS");
  AtomNode n = AtomNode::leaf(AtomPrim::Recursive);
  // The start offset goes along so that errors inside the sub-query carry positions in the whole
  // text. The result is dereferenced at once, so the callback must return a molecule or throw, not
  // return null.
  std::unique_ptr<RWMol> sub = readSub(c.text.substr(c.pos, end - c.pos), c.pos);
  if (sub->getNumAtoms() == 0) c.fail("empty recursive SMARTS");
  n.query = std::shared_ptr<const ROMol>(std::move(sub));
  // The cursor still stands at the start of the sub-query, so the jump past ')' uses the position
  // found before reading it.
  c.pos = end + 1;
  return n;
}

// The two leaf values are not a range here: the first is the atomic number, the second 1 for
// aromatic and 0 for aliphatic.
AtomNode elementLeaf(int z, bool aromatic) { return AtomNode::leaf(AtomPrim::Element, z, aromatic ? 1 : 0); }

// Two-letter symbols are read longest first ("[Cr]" is chromium), except that "Nh" is N
// followed by the h primitive, as in [Nh4]; nihonium is written #113.
bool twoLetterSymbol(char up, char low) { return isLower(low) && !(up == 'N' && low == 'h'); }

// An upper-case letter: a one- or two-letter element symbol, longest first.
bool tryElement(Cursor &c, AtomNode &out) {
  char up = c.peek();
  char low = c.peek(1);
  if (twoLetterSymbol(up, low)) {
    int z = elementNumber(up, low);
    if (z > 0) {
      c.pos += 2;
      out = elementLeaf(z, false);
      return true;
    }
  }
  // Reached also when the two letters name no element: "Cx2" is read as carbon, and x2 is left for
  // the next primitive.
  int z = elementNumber(up);
  if (z > 0) {
    ++c.pos;
    out = elementLeaf(z, false);
    return true;
  }
  return false;
}

// Tried before the letters that are primitives as well as the start of symbols, so [Rh] is rhodium
// and not R followed by h. On false nothing has been consumed and the letter can be read as a
// primitive.
bool tryTwoLetterElement(Cursor &c, AtomNode &out) {
  if (!isLower(c.peek(1))) return false;
  int z = elementNumber(c.peek(), c.peek(1));
  if (z <= 0) return false;
  c.pos += 2;
  out = elementLeaf(z, false);
  return true;
}

// `first`: nothing but an isotope has been read in this bracket, so a lone 'H' is hydrogen.
AtomNode atomPrimitive(Cursor &c, bool first, const SubqueryReader &readSub, SmartsBracketAtom &out) {
  char ch = c.peek();
  AtomNode el;
  // Digits that belong to a count or charge are consumed by those leaves, so a number met here
  // stands alone and is an isotope.
  if (isDigit(ch)) {
    int v = readNumber(c);
    return AtomNode::leaf(AtomPrim::Isotope, v, v);
  }
  switch (ch) {
    case '*':
      ++c.pos;
      return AtomNode::leaf(AtomPrim::True);
    case '#': {
      ++c.pos;
      int z = readNumber(c);
      if (z > 118) c.fail("atomic number " + std::to_string(z) + " out of range");
      return AtomNode::leaf(AtomPrim::AtomicNum, z, z);
    }
    case '+':
    case '-':
      return chargeLeaf(c);
    case '@':
      return chiralityLeaf(c, out);
    case '^': {
      ++c.pos;
      int h = readNumber(c);
      if (h > 5) c.fail("hybridization ^" + std::to_string(h) + " out of range");
      return AtomNode::leaf(AtomPrim::Hybridization, h, h);
    }
    case '$':
      if (c.peek(1) != '(') c.failHere("'(' after '$'");
      return recursiveLeaf(c, readSub);
    case 'H': {
      if (tryTwoLetterElement(c, el)) return el;
      char next = c.peek(1);
      // [H], [H+] and [2H] mean the element, whereas [H1], [CH] and [!H] mean a hydrogen count,
      // since a digit follows or `first` is already false.
      if (first && (next == ']' || next == '+' || next == '-' || next == ':' || next == '\0')) {
        ++c.pos;
        return AtomNode::leaf(AtomPrim::AtomicNum, 1, 1);
      }
      ++c.pos;
      return countLeaf(c, AtomPrim::TotalHs, 1, 1);
    }
    case 'D':
      if (tryTwoLetterElement(c, el)) return el;
      ++c.pos;
      return countLeaf(c, AtomPrim::Degree, 1, 1);
    case 'X':
      if (tryTwoLetterElement(c, el)) return el;
      ++c.pos;
      return countLeaf(c, AtomPrim::TotalDegree, 1, 1);
    case 'R':
      if (tryTwoLetterElement(c, el)) return el;
      ++c.pos;
      // The bare form has a leaf of its own, so countLeaf is called only when a digit or '{'
      // follows and its 0, 0 defaults are not used. R0 thus asks for a ring count of zero, while R
      // asks for ring membership.
      if (isDigit(c.peek()) || c.peek() == '{') return countLeaf(c, AtomPrim::RingCount, 0, 0);
      return AtomNode::leaf(AtomPrim::InRing);
    case 'Z':
      if (tryTwoLetterElement(c, el)) return el;
      ++c.pos;
      return countLeaf(c, AtomPrim::AliphaticHeteroNbrs, 1, kOpenHi);
    case 'A':
      if (tryTwoLetterElement(c, el)) return el;
      ++c.pos;
      return AtomNode::leaf(AtomPrim::Aliphatic);
    case 'a':
      // Arsenic must be tested before the bare 'a', or "as" would become any aromatic atom
      // followed by aromatic sulfur.
      if (c.peek(1) == 's') {
        c.pos += 2;
        return elementLeaf(33, true);
      }
      ++c.pos;
      return AtomNode::leaf(AtomPrim::Aromatic);
    case 'h':
      ++c.pos;
      // A bare h accepts one or more, unlike a bare H, which accepts exactly one.
      return countLeaf(c, AtomPrim::ImplicitHs, 1, kOpenHi);
    case 'v':
      ++c.pos;
      return countLeaf(c, AtomPrim::Valence, 1, 1);
    case 'r':
      ++c.pos;
      if (isDigit(c.peek()) || c.peek() == '{') return countLeaf(c, AtomPrim::RingSize, 0, 0);
      return AtomNode::leaf(AtomPrim::InRing);
    case 'x':
      ++c.pos;
      return countLeaf(c, AtomPrim::RingBonds, 1, kOpenHi);
    case 'z':
      ++c.pos;
      return countLeaf(c, AtomPrim::HeteroNbrs, 1, kOpenHi);
    default:
      break;
  }
  // The letters handled in the switch have returned or thrown by now, so what remains can only be
  // an element symbol or an error.
  if (ch >= 'A' && ch <= 'Z' && tryElement(c, el)) return el;
  unsigned int len = 0;
  int z = aromaticElementNumber(c.text.substr(c.pos), len);
  if (z > 0) {
    c.pos += len;
    return elementLeaf(z, true);
  }
  c.failHere("an atom primitive");
}

// Tells atomAnd whether an unwritten and follows. Any letter counts, so an unknown one is reported
// by atomPrimitive, while ',', ';', ':' and ']' end the and-chain.
bool startsAtomPrimitive(char c) {
  return isDigit(c) || (c >= 'A' && c <= 'Z') || isLower(c) || c == '*' || c == '#' || c == '+' ||
         c == '-' || c == '@' || c == '^' || c == '$' || c == '!';
}

// One precedence level at a time, loosest first; each level calls the next tighter one.
AtomNode atomUnary(Cursor &c, bool &first, const SubqueryReader &readSub, SmartsBracketAtom &out) {
  bool negated = false;
  while (c.peek() == '!') {
    // Each '!' flips the flag, so "!!C" equals "C".
    negated = !negated;
    ++c.pos;
    first = false;
  }
  bool wasFirst = first;
  AtomNode n = atomPrimitive(c, first, readSub, out);
  // Only an isotope keeps the flag alive, and only if it was still set: after the 2 in [2H] the H
  // is an element, after the C in [CH] it is a count.
  first = wasFirst && n.prim == AtomPrim::Isotope;
  if (negated) n.negated = !n.negated;
  return n;
}

// "CH3+" becomes ((C and H3) and +1), with '&' optional between the parts. A written '&' also
// clears `first`, so the H in [2&H] is a count.
AtomNode atomAnd(Cursor &c, bool &first, const SubqueryReader &readSub, SmartsBracketAtom &out) {
  AtomNode n = atomUnary(c, first, readSub, out);
  while (true) {
    if (c.peek() == '&') {
      ++c.pos;
      first = false;
    } else if (!startsAtomPrimitive(c.peek())) {
      break;
    }
    n = AtomNode::combine(Logic::And, std::move(n), atomUnary(c, first, readSub, out));
  }
  return n;
}

// Operands are whole and-chains, so [C,N&H1] means C, or N with one hydrogen.
AtomNode atomOr(Cursor &c, bool &first, const SubqueryReader &readSub, SmartsBracketAtom &out) {
  AtomNode n = atomAnd(c, first, readSub, out);
  while (c.peek() == ',') {
    ++c.pos;
    first = false;
    n = AtomNode::combine(Logic::Or, std::move(n), atomAnd(c, first, readSub, out));
  }
  return n;
}

// Loosest level, so [C,N;H1] means C or N, with one hydrogen in either case.
AtomNode atomLowAnd(Cursor &c, bool &first, const SubqueryReader &readSub, SmartsBracketAtom &out) {
  AtomNode n = atomOr(c, first, readSub, out);
  while (c.peek() == ';') {
    ++c.pos;
    first = false;
    n = AtomNode::combine(Logic::LowAnd, std::move(n), atomOr(c, first, readSub, out));
  }
  return n;
}

BondNode bondPrimitive(Cursor &c) {
  auto order = [&](Bond::BondType t, std::size_t len) {
    c.pos += len;
    return BondNode::leaf(BondPrim::Order, t, t);
  };
  switch (c.peek()) {
    case '-':
      // The arrow must be tested before the plain dash, or "->" would be read as a single bond
      // with a stray '>' behind it.
      if (c.peek(1) == '>') return order(Bond::DATIVE, 2);
      return order(Bond::SINGLE, 1);
    case '<':
      if (c.peek(1) != '-') c.failHere("'-' after '<'");
      return order(Bond::DATIVE, 2);
    case '=':
      return order(Bond::DOUBLE, 1);
    case '#':
      return order(Bond::TRIPLE, 1);
    case '$':
      return order(Bond::QUADRUPLE, 1);
    case ':':
      return order(Bond::AROMATIC, 1);
    case '~':
      ++c.pos;
      return BondNode::leaf(BondPrim::True);
    case '@':
      ++c.pos;
      return BondNode::leaf(BondPrim::InRing);
    case '/':
      ++c.pos;
      return BondNode::leaf(BondPrim::Direction, 1, 1);
    case '\\':
      ++c.pos;
      return BondNode::leaf(BondPrim::Direction, 2, 2);
    default:
      c.failHere("a bond primitive");
  }
}

// Plays the same part for bonds as startsAtomPrimitive does for atoms: "-!@" continues after the
// dash and means single and not in a ring.
bool startsBondPrimitive(char c) {
  return c == '-' || c == '=' || c == '#' || c == '$' || c == ':' || c == '~' || c == '@' ||
         c == '/' || c == '\\' || c == '<' || c == '!';
}

BondNode bondUnary(Cursor &c) {
  bool negated = false;
  while (c.peek() == '!') {
    negated = !negated;
    ++c.pos;
  }
  BondNode n = bondPrimitive(c);
  if (negated) n.negated = !n.negated;
  return n;
}

BondNode bondAnd(Cursor &c) {
  BondNode n = bondUnary(c);
  while (true) {
    if (c.peek() == '&') {
      ++c.pos;
    } else if (!startsBondPrimitive(c.peek())) {
      break;
    }
    n = BondNode::combine(Logic::And, std::move(n), bondUnary(c));
  }
  return n;
}

// As for atoms, and binds tighter than or: "-,=@" accepts a single bond, or a double bond in a
// ring.
BondNode bondOr(Cursor &c) {
  BondNode n = bondAnd(c);
  while (c.peek() == ',') {
    ++c.pos;
    n = BondNode::combine(Logic::Or, std::move(n), bondAnd(c));
  }
  return n;
}

}  // namespace

SmartsBracketAtom parseBracketAtom(std::string_view text, std::size_t &pos, const SubqueryReader &readSub) {
  Cursor c{text, pos};
  SmartsBracketAtom out;
  if (c.peek() == ']') c.fail("empty bracket atom");
  bool first = true;
  // `out` is also passed down, so its chiralTag is filled while the expression is being read.
  out.query = atomLowAnd(c, first, readSub, out);
  // ':' starts no atom primitive, so the expression stops in front of it and the map number can
  // follow; without one, mapNum stays 0.
  if (c.peek() == ':') {
    ++c.pos;
    out.mapNum = readNumber(c);
  }
  if (c.peek() != ']') c.failHere("']' closing the bracket atom");
  ++c.pos;
  return out;
}

bool startsBondExpression(char c) { return startsBondPrimitive(c); }

BondNode parseBondExpression(std::string_view text, std::size_t &pos) {
  Cursor c{text, pos};
  BondNode n = bondOr(c);
  // The ';' level is folded here, so "-,=;@" means single or double, and in a ring. Reading stops
  // at the first byte that continues no expression, which is left to the caller.
  while (c.peek() == ';') {
    ++c.pos;
    n = BondNode::combine(Logic::LowAnd, std::move(n), bondOr(c));
  }
  return n;
}

}  // namespace Vorlan::SmilesInternal
