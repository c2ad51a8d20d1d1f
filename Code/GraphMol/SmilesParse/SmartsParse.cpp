// SMARTS reader: the molecule-level grammar (chains, branches, ring closures, dots) on top
// of the expression grammar of internal/smarts_expr. Iterative; only recursive queries
// ($(...)) nest, and their depth is limited.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GraphMol/QueryAtom.h"
#include "GraphMol/QueryBond.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/internal/smarts_expr.h"
#include "GraphMol/SmilesParse/internal/smiles_chirality.h"
#include "GraphMol/SmilesParse/internal/smiles_element.h"
#include "GraphMol/SmilesParse/internal/smiles_error.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/TzLog.h"
#include "TzGeneral/types.h"

namespace Vorlan {

namespace {

using Queries::AtomNode;
using Queries::AtomPrim;
using Queries::BondNode;
using Queries::BondPrim;
using SmilesInternal::SyntaxError;

// The outermost pattern has depth 0, so 32 nested levels are accepted and the 33rd is an error.
constexpr int kMaxRecursionDepth = 32;
// Bounds replacements that keep producing each other's keys, such as a to b together with b to a.
constexpr int kMaxReplacementRounds = 100;

// Plain fields of a query atom: what its query fixes, so that code reading atoms as atoms
// (reaction products, query-against-query matching, writers) sees the written values.
void setPlainFields(QueryAtom &atom, int mapNum) {
  const AtomNode &q = atom.getQuery();
  // v is shared by the calls below and read only after a call that returned true. aromatic stays
  // -1 unless it is filled in, and only the value 1 marks the atom aromatic.
  int v = 0;
  int aromatic = -1;
  if (Queries::fixedAtomicNum(q, v, &aromatic)) {
    atom.setAtomicNum(static_cast<unsigned int>(v));
    atom.setIsAromatic(aromatic == 1);
  }
  if (Queries::fixedValue(q, AtomPrim::Charge, v)) atom.setFormalCharge(v);
  if (Queries::fixedValue(q, AtomPrim::Isotope, v)) atom.setIsotope(static_cast<unsigned int>(v));
  if (Queries::fixedValue(q, AtomPrim::TotalHs, v)) atom.setNumExplicitHs(static_cast<unsigned int>(v));
  // A pattern atom stands for itself: it never grows implicit hydrogens.
  atom.setNoImplicit(true);
  // Zero means that no map number was written. A real one is kept both as a field and as a
  // property, and the two must agree.
  if (mapNum) {
    atom.setAtomMapNum(mapNum);
    atom.setProp(common_properties::molAtomMapNumber, mapNum);
  }
}

std::unique_ptr<QueryBond> makeBond(const std::optional<BondNode> &written) {
  auto bond = std::make_unique<QueryBond>();
  // An unwritten bond keeps the query that a new QueryBond starts with; only its plain type is set
  // here.
  if (!written) {
    bond->setBondType(Bond::SINGLE);
    return bond;
  }
  bond->setQuery(*written);
  // fixedBondOrder fills this in, so the aromatic flag can be set only after that call.
  int type = 0;
  bond->setBondType(Queries::fixedBondOrder(*written, type) ? static_cast<Bond::BondType>(type)
                                                            : Bond::UNSPECIFIED);
  bond->setIsAromatic(type == Bond::AROMATIC);
  return bond;
}

// An atom written without brackets: organic subset (either case), '*', 'A', 'a'.
bool organicAtom(std::string_view text, std::size_t &pos, AtomNode &out) {
  // On success pos moves past the symbol and out is set. On failure neither is touched, so the
  // caller can try the same character as something else.
  char c = text[pos];
  char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
  if (c == '*') {
    out = AtomNode::leaf(AtomPrim::True);
    ++pos;
    return true;
  }
  if (c == 'A' || c == 'a') {
    out = AtomNode::leaf(c == 'A' ? AtomPrim::Aliphatic : AtomPrim::Aromatic);
    ++pos;
    return true;
  }
  // Two-letter symbols come before single letters, or Cl would be read as C followed by a stray l.
  // The last leaf argument is 0 for aliphatic and 1 for aromatic.
  if ((c == 'C' && next == 'l') || (c == 'B' && next == 'r')) {
    out = AtomNode::leaf(AtomPrim::Element, c == 'C' ? 17 : 35, 0);
    pos += 2;
    return true;
  }
  static constexpr std::string_view aliphatic = "BCNOPSFI";
  static constexpr std::string_view aromatic = "bcnops";
  if (aliphatic.find(c) != std::string_view::npos) {
    out = AtomNode::leaf(AtomPrim::Element, SmilesInternal::elementNumber(c), 0);
    ++pos;
    return true;
  }
  if (aromatic.find(c) != std::string_view::npos) {
    unsigned int len = 1;
    out = AtomNode::leaf(AtomPrim::Element, SmilesInternal::aromaticElementNumber(text.substr(pos, 1), len), 1);
    ++pos;
    return true;
  }
  return false;
}

// What the first digit of a ring closure leaves for the second: the atom, the bond written before
// the digit if there was one, and the digit's position, used in error messages and as the bond's
// order key.
struct OpenRing {
  unsigned int atom;
  std::optional<BondNode> bond;
  std::size_t digitPos;
};

// Parses text[begin, end) into a query molecule; positions in errors refer to `text`.
std::unique_ptr<RWMol> parseSmartsRange(std::string_view text, std::size_t begin, std::size_t end,
                                        int depth) {
  if (depth > kMaxRecursionDepth) {
    throw SyntaxError{begin, "recursive SMARTS nested deeper than " + std::to_string(kMaxRecursionDepth) + " levels"};
  }
  auto mol = std::make_unique<RWMol>();
  // Cut at the end but not at the beginning, so positions in the view are also positions in text,
  // and no reader given the view runs past this range.
  std::string_view view = text.substr(0, end);
  // Only the length of sub is used. The nested pattern is read from text again at offset, which
  // must therefore count from the start of text, so that nested errors also point to the right
  // place.
  SmilesInternal::SubqueryReader readSub = [&](std::string_view sub, std::size_t offset) {
    return parseSmartsRange(text, offset, offset + sub.size(), depth + 1);
  };

  // One entry per bond, in the order the bonds are added. Bonds must therefore go in through the
  // addBond helper below, which keeps both in step.
  std::vector<SmilesInternal::BondKeys> keys;
  std::vector<SmilesInternal::ChiralCentre> centres;
  // A stack of the atoms to which the chain returns when a branch closes.
  std::vector<unsigned int> branches;
  std::map<int, OpenRing> rings;
  std::optional<BondNode> pendingBond;
  std::size_t pendingBondPos = 0;
  // Index of the atom the next one bonds to, or -1 at the start and after a dot.
  int prev = -1;

  auto addBond = [&](unsigned int a, unsigned int b, const std::optional<BondNode> &q, std::uint32_t keyA,
                     std::uint32_t keyB, std::size_t where) {
    // In C11 the closure starts and ends on atom 0 and fails here. In C1C1 it would repeat the
    // chain bond between atoms 0 and 1 and fails on the next check.
    if (a == b) throw SyntaxError{where, "ring closure bonds an atom to itself"};
    if (mol->getBondBetweenAtoms(a, b)) throw SyntaxError{where, "second bond between the same two atoms"};
    auto bond = makeBond(q);
    bond->setBeginAtomIdx(a);
    bond->setEndAtomIdx(b);
    mol->addBond(std::move(bond));
    keys.push_back({keyA, keyB});
  };

  std::size_t pos = begin;
  while (pos < end) {
    char c = text[pos];
    // Saved before the atom readers move pos, since errors and order keys refer to where the token
    // starts.
    std::size_t start = pos;
    AtomNode query;
    if (c == '[' || organicAtom(view, pos, query)) {
      int mapNum = 0;
      int chiralTag = 0;
      if (c == '[') {
        ++pos;
        SmilesInternal::SmartsBracketAtom ba = SmilesInternal::parseBracketAtom(view, pos, readSub);
        query = std::move(ba.query);
        mapNum = ba.mapNum;
        chiralTag = ba.chiralTag;
      }
      auto atom = std::make_unique<QueryAtom>();
      atom->setQuery(std::move(query));
      setPlainFields(*atom, mapNum);
      if (chiralTag) atom->setChiralTag(static_cast<Atom::ChiralType>(chiralTag));
      unsigned int idx = mol->addAtom(std::move(atom));
      // Any written tag is set on the atom, but only these two go on to the parity step at the
      // end.
      if (chiralTag == Atom::CHI_TETRAHEDRAL_CW || chiralTag == Atom::CHI_TETRAHEDRAL_CCW) {
        centres.push_back({idx, static_cast<std::uint32_t>(2 * start)});
      }
      if (prev >= 0) {
        // A chain bond takes the new atom's position as its key at both ends, and a ring bond
        // takes each end's own digit. The keys around an atom thus rise in written order: in
        // N[C@]1(F)CCO1 the centre's bonds have keys 2, 10, 14 and 18.
        addBond(static_cast<unsigned int>(prev), idx, pendingBond, static_cast<std::uint32_t>(2 * start),
                static_cast<std::uint32_t>(2 * start), start);
      }
      pendingBond.reset();
      prev = static_cast<int>(idx);
      continue;
    }
    if (SmilesInternal::startsBondExpression(c)) {
      if (prev < 0) throw SyntaxError{pos, "bond with no atom before it"};
      if (pendingBond) throw SyntaxError{pos, "two bonds in a row"};
      pendingBondPos = pos;
      pendingBond = SmilesInternal::parseBondExpression(view, pos);
      continue;
    }
    // Inside this switch, continue resumes the main loop; only the default case falls out to the
    // ring closure code.
    switch (c) {
      case '(':
        if (prev < 0) throw SyntaxError{pos, "branch with no atom before it"};
        if (pendingBond) throw SyntaxError{pendingBondPos, "bond before a branch"};
        // prev is left alone, so the first atom in the branch bonds to the branching atom.
        branches.push_back(static_cast<unsigned int>(prev));
        ++pos;
        continue;
      case ')':
        if (branches.empty()) throw SyntaxError{pos, "')' closes no branch"};
        if (pendingBond) throw SyntaxError{pendingBondPos, "bond at the end of a branch"};
        // An open branch means that a '(' was read earlier in this range, so pos - 1 is valid.
        if (text[pos - 1] == '(') throw SyntaxError{pos, "empty branch"};
        // In C(N)O this brings prev back to atom 0, so O bonds to C and not to N.
        prev = static_cast<int>(branches.back());
        branches.pop_back();
        ++pos;
        continue;
      case '.':
        if (pendingBond) throw SyntaxError{pendingBondPos, "bond before '.'"};
        if (!branches.empty()) throw SyntaxError{pos, "'.' inside a branch"};
        if (prev < 0 || pos + 1 == end) throw SyntaxError{pos, "'.' needs an atom on each side"};
        // The next atom gets no bond to what came before. A second dot in a row then fails the
        // check above, as prev is negative.
        prev = -1;
        ++pos;
        continue;
      default:
        break;
    }
    if ((c >= '0' && c <= '9') || c == '%') {
      if (prev < 0) throw SyntaxError{pos, "ring closure with no atom before it"};
      int num = 0;
      if (c != '%') {
        num = c - '0';
        ++pos;
      } else if (pos + 1 < end && text[pos + 1] == '(') {
        pos += 2;
        // At most six digits are read, which keeps num well within an int. A seventh digit stands
        // where ')' is expected and is an error.
        std::size_t digits = pos;
        while (pos < end && text[pos] >= '0' && text[pos] <= '9' && pos - digits < 6) num = num * 10 + (text[pos++] - '0');
        if (pos == digits || pos >= end || text[pos] != ')') throw SyntaxError{pos, "bad ring closure %(n)"};
        ++pos;
      } else {
        // Exactly two digits are taken, so %123 is closure 12 followed by closure 3, while 12
        // without the percent sign is closures 1 and 2.
        if (pos + 2 >= end || !(text[pos + 1] >= '0' && text[pos + 1] <= '9') ||
            !(text[pos + 2] >= '0' && text[pos + 2] <= '9')) {
          throw SyntaxError{pos, "'%' needs two digits"};
        }
        num = (text[pos + 1] - '0') * 10 + (text[pos + 2] - '0');
        pos += 3;
      }
      // The first use of a number opens a ring and the second closes it and frees the number, so
      // C1CC1C1CC1 makes two separate rings.
      auto it = rings.find(num);
      if (it == rings.end()) {
        rings[num] = OpenRing{static_cast<unsigned int>(prev), pendingBond, start};
      } else {
        OpenRing open = it->second;
        rings.erase(it);
        // The bond may be written at either end. If both ends have one they must be the same
        // expression, and if neither has one, makeBond gets an empty value.
        std::optional<BondNode> bond = open.bond ? open.bond : pendingBond;
        if (open.bond && pendingBond && !Queries::sameTree(*open.bond, *pendingBond)) {
          throw SyntaxError{start, "the two ends of ring closure " + std::to_string(num) + " give different bonds"};
        }
        addBond(open.atom, static_cast<unsigned int>(prev), bond, static_cast<std::uint32_t>(2 * open.digitPos),
                static_cast<std::uint32_t>(2 * start), start);
      }
      // A bond before a ring digit belongs to the closure, also when the digit opens it, and must
      // not pass to the next atom: in C=1CCCCC1 only the closing bond is double.
      pendingBond.reset();
      continue;
    }
    throw SyntaxError{pos, "unexpected " + SmilesInternal::describeByte(c)};
  }
  if (pendingBond) throw SyntaxError{pendingBondPos, "bond with no atom after it"};
  if (!branches.empty()) throw SyntaxError{end, "unclosed branch"};
  // The map is sorted, so the lowest open number is the one reported.
  if (!rings.empty()) {
    throw SyntaxError{rings.begin()->second.digitPos,
                      "unclosed ring closure " + std::to_string(rings.begin()->first)};
  }
  // An empty pattern is accepted and gives a molecule without atoms.
  if (mol->getNumAtoms() == 0 && depth == 0 && begin != end) throw SyntaxError{begin, "no atoms"};
  // Runs last because it needs all bonds and their keys, and ring closures can add a centre's
  // bonds long after the centre itself was read.
  SmilesInternal::storeTetrahedralParities(*mol, centres, keys);
  return mol;
}

std::string applyReplacements(std::string text, const std::map<std::string, std::string> &repl) {
  // Values may contain other keys, so rounds repeat until one changes nothing. A value that holds
  // a key sorting before its own needs a second round.
  for (int round = 0; round < kMaxReplacementRounds; ++round) {
    bool changed = false;
    for (const auto &[key, value] : repl) {
      // find matches an empty key at any position, so with an empty value the inner loop would
      // never end.
      if (key.empty()) continue;
      // The search resumes after the inserted text, so a value that contains its own key is not
      // expanded again within this pass.
      for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
        changed = true;
      }
    }
    if (!changed) break;
  }
  return text;
}

// Written H atoms ([H], [#1] with one neighbour, nothing else) become an H count on their
// neighbour: the neighbour's query gains "at least that many H".
void mergeQueryHs(RWMol &mol) {
  std::vector<unsigned int> counts(mol.getNumAtoms(), 0);
  std::vector<unsigned int> toRemove;
  for (const Atom *a : mol.atoms()) {
    if (!a->hasQuery() || a->getDegree() != 1 || a->getAtomMapNum() != 0) continue;
    const AtomNode &q = static_cast<const QueryAtom *>(a)->getQuery();
    // Only a plain test for element 1 qualifies; a negated or combined query says more than an H
    // count could carry, so that atom stays.
    if (q.logic != Queries::Logic::Leaf || q.negated || q.lo != 1 ||
        (q.prim != AtomPrim::AtomicNum && q.prim != AtomPrim::Element)) {
      continue;
    }
    unsigned int nb = mol.atomAdjacency(a->getIdx())[0].atom;
    // The two atoms of [#1][#1] stay, as each would otherwise be removed in favour of the other.
    if (mol.getAtomWithIdx(nb)->getAtomicNum() == 1 || !mol.getAtomWithIdx(nb)->hasQuery()) continue;
    ++counts[nb];
    toRemove.push_back(a->getIdx());
  }
  for (unsigned int i = 0; i < counts.size(); ++i) {
    if (!counts[i]) continue;
    auto *qa = static_cast<QueryAtom *>(mol.getAtomWithIdx(i));
    // Two H atoms written on one neighbour give the range from 2 upwards. This runs before the
    // removals, while counts still matches the atom numbering.
    qa->expandQuery(AtomNode::leaf(AtomPrim::TotalHs, static_cast<int>(counts[i]), Queries::kOpenRangeHi));
  }
  // Batch mode keeps the recorded indices valid: for H atoms 0 and 2, removing 0 at once would
  // turn 2 into 1.
  mol.beginBatchEdit();
  for (unsigned int idx : toRemove) mol.removeAtom(idx);
  mol.commitBatchEdit();
}

}  // namespace

std::unique_ptr<RWMol> SmartsToMol(const std::string &smarts, const SmartsParserParams &params) {
  // Replacements run on the whole input before it is split, so they also change the name, and
  // error positions refer to the replaced text.
  std::string text = params.replacements ? applyReplacements(smarts, *params.replacements) : smarts;
  // Text after the first blank is the CX extension block and/or the name.
  std::string name;
  std::size_t blank = text.find_first_of(" \t");
  if (blank != std::string::npos) {
    std::string rest = text.substr(blank + 1);
    text.resize(blank);
    std::size_t first = rest.find_first_not_of(" \t");
    rest = first == std::string::npos ? std::string() : rest.substr(first);
    // The block between the bars is skipped, not interpreted, and the name is what follows it.
    // Without a closing bar the rest is dropped; with allowCXSMILES off the block stays part of
    // the name.
    if (params.allowCXSMILES && !rest.empty() && rest[0] == '|') {
      std::size_t close = rest.find('|', 1);
      rest = close == std::string::npos ? std::string() : rest.substr(close + 1);
      first = rest.find_first_not_of(" \t");
      rest = first == std::string::npos ? std::string() : rest.substr(first);
    }
    name = rest;
  }
  std::unique_ptr<RWMol> mol;
  // Both kinds of parse error are logged and turned into a null result, so callers must test for
  // it. Other exceptions pass through.
  try {
    mol = parseSmartsRange(text, 0, text.size(), 0);
  } catch (const SyntaxError &err) {
    TZ_LOG(tzErrorLog) << SmilesInternal::formatDiagnostic("SMARTS Parse Error", text, err);
    return nullptr;
  } catch (const ValueErrorException &err) {
    TZ_LOG(tzErrorLog) << "SMARTS Parse Error: " << err.what() << " for input: '" << text << "'\n";
    return nullptr;
  }
  if (params.mergeHs) mergeQueryHs(*mol);
  if (params.parseName && !name.empty()) mol->setProp(common_properties::_Name, name);
  return mol;
}

std::unique_ptr<RWMol> SmartsToMol(const std::string &smarts, int debugParse, bool mergeHs,
                                   const std::map<std::string, std::string> *replacements) {
  // Fields not set here keep their defaults, including those for the CX block and the name.
  SmartsParserParams params;
  params.debugParse = debugParse;
  params.mergeHs = mergeHs;
  params.replacements = replacements;
  return SmartsToMol(smarts, params);
}

}  // namespace Vorlan
