#include "GraphMol/SmilesParse/internal/smiles_parser.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "GraphMol/SmilesParse/internal/smiles_bracket_atom.h"
#include "GraphMol/SmilesParse/internal/smiles_chirality.h"
#include "GraphMol/SmilesParse/internal/smiles_element.h"

namespace Vorlan::SmilesInternal {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A written bond symbol, read in the direction of the text: '/' means the atom after it
// lies up and to the right of the atom before it. No member initializers, so that the
// table of ring slots costs nothing to set up: BondSpec{} is "no symbol written".
struct BondSpec {
  Bond::BondType type;  // UNSPECIFIED: no symbol written
  Bond::BondDir dir;
  bool donorAfter;  // '<-': the atom after the symbol donates
  std::size_t pos;
  bool written() const { return type != Bond::UNSPECIFIED; }
};

// The same bond symbol read from the other end.
BondSpec reversed(BondSpec s) {
  if (s.dir == Bond::ENDUPRIGHT) {
    s.dir = Bond::ENDDOWNRIGHT;
  } else if (s.dir == Bond::ENDDOWNRIGHT) {
    s.dir = Bond::ENDUPRIGHT;
  }
  if (s.type == Bond::DATIVE) s.donorAfter = !s.donorAfter;
  return s;
}

// An open ring label: the atom it starts from and the bond symbol written there.
struct OpenRing {
  unsigned int atom;
  BondSpec bond;
  std::size_t pos;  // offset of the digit or '%'
};

// Working lists of the reader, kept per thread so that reading a molecule does not
// allocate them again; a reader clears them when it starts.
struct ReaderScratch {
  std::vector<std::pair<unsigned int, std::size_t>> branches;  // (branch atom, '(' offset)
  std::vector<ChiralCentre> centres;
  std::vector<BondKeys> keys;  // by bond index
};

ReaderScratch &readerScratch() {
  static thread_local ReaderScratch scratch;
  return scratch;
}

enum class Last { Start, Atom, Bond, Dot, Open, Close, Ring };

// Atomic number of each letter of the organic subset written alone, and of '*'; -1 for
// every other byte. "Br" and "Cl" start as B and C.
constexpr std::array<std::int8_t, 128> kOrganic = [] {
  std::array<std::int8_t, 128> t{};
  t.fill(-1);
  auto both = [&t](char upper, std::int8_t z) {
    t[static_cast<unsigned char>(upper)] = z;
    t[static_cast<unsigned char>(upper - 'A' + 'a')] = z;
  };
  both('B', 5);
  both('C', 6);
  both('N', 7);
  both('O', 8);
  both('P', 15);
  both('S', 16);
  t['F'] = 9;
  t['I'] = 53;
  t['*'] = 0;
  return t;
}();

// Per byte: 1 for a letter or '*' (an atom may start there), 2 for a digit (a ring label may).
constexpr std::array<std::uint8_t, 256> kCharKind = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = t[c - 'A' + 'a'] = 1;
  t['*'] = 1;
  for (int c = '0'; c <= '9'; ++c) t[c] = 2;
  return t;
}();

class SmilesReader {
 public:
  SmilesReader(std::string_view text, SyntaxError &err, ReaderScratch &scratch)
      : d_text(text),
        d_err(err),
        dp_mol(std::make_unique<RWMol>()),
        d_branches(scratch.branches),
        d_centres(scratch.centres),
        d_keys(scratch.keys) {
    d_branches.clear();
    d_centres.clear();
    d_keys.clear();
  }

  std::unique_ptr<RWMol> run() {
    if (d_text.size() > 0x7fffffffu) {
      fail(0, "input too long");
      return nullptr;
    }
    reserveFromText();
    if (!readAll() || !finish()) return nullptr;
    storeTetrahedralParities(*dp_mol, d_centres, d_keys);
    return std::move(dp_mol);
  }

 private:
  // Every atom starts with a letter or '*', and every bond past a spanning tree closes a ring
  // at a digit, so these counts bound the sizes from above.
  void reserveFromText() {
    unsigned int letters = 0, digits = 0;
    for (char c : d_text) {
      const std::uint8_t kind = kCharKind[static_cast<unsigned char>(c)];
      letters += kind & 1u;
      digits += kind >> 1;
    }
    dp_mol->reserve(letters, letters + digits);
    d_keys.reserve(letters + digits);
  }

  bool fail(std::size_t pos, std::string what) {
    d_err.pos = pos;
    d_err.what = std::move(what);
    return false;
  }

  bool readAll() {
    while (d_pos < d_text.size()) {
      char c = d_text[d_pos];
      bool ok;
      switch (c) {
        case '-':
        case '=':
        case '#':
        case '$':
        case ':':
        case '/':
        case '\\':
        case '<':
        case '~':
          ok = readBond();
          break;
        case '(':
          ok = openBranch();
          break;
        case ')':
          ok = closeBranch();
          break;
        case '.':
          ok = readDot();
          break;
        case '%':
          ok = readRing();
          break;
        default:
          ok = isDigit(c) ? readRing() : readAtom();
      }
      if (!ok) return false;
    }
    return true;
  }

  bool finish() {
    if (d_last == Last::Bond) return fail(d_bond.pos, "bond symbol after the last atom");
    if (d_last == Last::Dot) return fail(d_pos - 1, "empty fragment after '.'");
    if (!d_branches.empty()) return fail(d_branches.back().second, "unclosed branch '('");
    if (d_openRings > 0) {
      const OpenRing *first = nullptr;
      int label = 0;
      auto consider = [&](const OpenRing &r, int n) {
        if (!first || r.pos < first->pos) {
          first = &r;
          label = n;
        }
      };
      for (int n = 0; n < kSmallLabels; ++n)
        if (findOpen(n)) consider(d_smallRings[n], n);
      for (const auto &[n, r] : d_bigRings) consider(r, n);
      return fail(first->pos, "unclosed ring closure " + std::to_string(label));
    }
    return true;
  }

  bool readBond() {
    std::size_t start = d_pos;
    if (d_last == Last::Bond) {
      // A doubled backslash is one '\' from text that escaped it (seen in published sets).
      if (d_text[start] == '\\' && d_bond.dir == Bond::ENDDOWNRIGHT && start == d_bond.pos + 1) {
        ++d_pos;
        return true;
      }
      return fail(start, "two bond symbols in a row");
    }
    if (d_prev < 0) return fail(start, "bond symbol with no atom before it");
    BondSpec s{};
    s.pos = start;
    char c = d_text[d_pos++];
    switch (c) {
      case '-':
        if (d_pos < d_text.size() && d_text[d_pos] == '>') {
          ++d_pos;
          s.type = Bond::DATIVE;
        } else {
          s.type = Bond::SINGLE;
        }
        break;
      case '<':
        if (d_pos >= d_text.size() || d_text[d_pos] != '-')
          return fail(start, "expected '-' after '<'");
        ++d_pos;
        s.type = Bond::DATIVE;
        s.donorAfter = true;
        break;
      case '=':
        s.type = Bond::DOUBLE;
        break;
      case '#':
        s.type = Bond::TRIPLE;
        break;
      case '$':
        s.type = Bond::QUADRUPLE;
        break;
      case ':':
        s.type = Bond::AROMATIC;
        break;
      case '~':
        // What the writer writes for bonds without a symbol of their own.
        s.type = Bond::ZERO;
        break;
      case '/':
        s.type = Bond::SINGLE;
        s.dir = Bond::ENDUPRIGHT;
        break;
      default:
        s.type = Bond::SINGLE;
        s.dir = Bond::ENDDOWNRIGHT;
        break;  // '\\'
    }
    d_bond = s;
    d_last = Last::Bond;
    return true;
  }

  bool openBranch() {
    if (d_prev < 0) return fail(d_pos, "branch '(' with no atom before it");
    if (d_last == Last::Bond) return fail(d_bond.pos, "bond symbol before '('");
    if (d_last == Last::Open) return fail(d_pos, "branch '(' directly inside another");
    d_branches.emplace_back(static_cast<unsigned int>(d_prev), d_pos);
    ++d_pos;
    d_last = Last::Open;
    return true;
  }

  bool closeBranch() {
    if (d_branches.empty()) return fail(d_pos, "unmatched ')'");
    if (d_last == Last::Bond) return fail(d_bond.pos, "bond symbol at the end of a branch");
    if (d_last == Last::Open) return fail(d_pos, "empty branch '()'");
    if (d_last == Last::Dot) return fail(d_pos - 1, "empty fragment after '.'");
    d_prev = static_cast<int>(d_branches.back().first);
    d_branches.pop_back();
    ++d_pos;
    d_last = Last::Close;
    return true;
  }

  bool readDot() {
    if (d_last == Last::Start || d_last == Last::Dot)
      return fail(d_pos, "empty fragment before '.'");
    if (d_last == Last::Bond) return fail(d_bond.pos, "bond symbol before '.'");
    if (d_last == Last::Open) return fail(d_pos, "'.' at the start of a branch");
    d_prev = -1;
    ++d_pos;
    d_last = Last::Dot;
    return true;
  }

  // Reads the ring label at d_pos into `label`.
  bool readRingLabel(int &label) {
    std::size_t start = d_pos;
    if (d_text[d_pos] != '%') {
      label = d_text[d_pos++] - '0';
      return true;
    }
    ++d_pos;
    if (d_pos + 1 < d_text.size() && isDigit(d_text[d_pos]) && isDigit(d_text[d_pos + 1])) {
      label = (d_text[d_pos] - '0') * 10 + (d_text[d_pos + 1] - '0');
      d_pos += 2;
      return true;
    }
    if (d_pos < d_text.size() && d_text[d_pos] == '(') {
      ++d_pos;
      long long n = 0;
      std::size_t digits = 0;
      while (d_pos < d_text.size() && isDigit(d_text[d_pos])) {
        if (n <= kMaxRingLabel) n = n * 10 + (d_text[d_pos] - '0');
        ++d_pos;
        ++digits;
      }
      if (digits == 0 || d_pos >= d_text.size() || d_text[d_pos] != ')') {
        return fail(start, "ring label '%(' needs digits and a closing ')'");
      }
      if (n > kMaxRingLabel) return fail(start, "ring label out of range (at most 99999)");
      ++d_pos;
      label = static_cast<int>(n);
      return true;
    }
    return fail(start, "ring label '%' needs two digits or a number in parentheses");
  }

  // The slot of a ring label that is open, or null.
  OpenRing *findOpen(int label) {
    if (label < kSmallLabels) {
      bool open = (d_smallOpen[label >> 6] >> (label & 63)) & 1u;
      return open ? &d_smallRings[label] : nullptr;
    }
    auto it = d_bigRings.find(label);
    return it == d_bigRings.end() ? nullptr : &it->second;
  }

  void openRing(int label, const OpenRing &r) {
    if (label < kSmallLabels) {
      d_smallRings[label] = r;
      d_smallOpen[label >> 6] |= std::uint64_t{1} << (label & 63);
    } else {
      d_bigRings[label] = r;
    }
    ++d_openRings;
  }

  void closeRing(int label) {
    if (label < kSmallLabels) {
      d_smallOpen[label >> 6] &= ~(std::uint64_t{1} << (label & 63));
    } else {
      d_bigRings.erase(label);
    }
    --d_openRings;
  }

  bool readRing() {
    std::size_t start = d_pos;
    if (d_prev < 0) return fail(start, "ring closure with no atom before it");
    if (d_last == Last::Open) return fail(start, "ring closure directly after '('");
    int label = 0;
    if (!readRingLabel(label)) return false;
    BondSpec written = d_last == Last::Bond ? d_bond : BondSpec{};
    d_bond = BondSpec{};
    d_last = Last::Ring;
    auto here = static_cast<unsigned int>(d_prev);
    const OpenRing *slot = findOpen(label);
    if (!slot) {
      openRing(label, OpenRing{here, written, start});
      return true;
    }
    const unsigned int opener = slot->atom;
    auto name = [label] { return "ring closure " + std::to_string(label); };
    if (opener == here) return fail(start, name() + " on the same atom");
    if (dp_mol->getBondBetweenAtoms(opener, here)) {
      return fail(start, name() + " duplicates the bond between atoms " +
                             std::to_string(opener) + " and " + std::to_string(here));
    }
    BondSpec closure = slot->bond;
    if (written.written()) {
      BondSpec fromOpener = reversed(written);
      if (!closure.written()) {
        closure = fromOpener;
      } else if (closure.type != fromOpener.type ||
                 (closure.dir != Bond::NONE && fromOpener.dir != Bond::NONE &&
                  closure.dir != fromOpener.dir) ||
                 closure.donorAfter != fromOpener.donorAfter) {
        return fail(start, name() + " has different bond symbols at its two ends");
      } else if (closure.dir == Bond::NONE) {
        closure.dir = fromOpener.dir;
      }
    }
    addBond(opener, here, closure, keyOf(slot->pos), keyOf(start));
    closeRing(label);
    return true;
  }

  bool readAtom() {
    std::size_t start = d_pos;
    std::unique_ptr<Atom> atom;
    if (d_text[d_pos] == '[') {
      BracketAtom b;
      if (!readBracketAtom(d_text, d_pos, b, d_err)) return false;
      atom = std::make_unique<Atom>(b.atomicNum);
      atom->setIsAromatic(b.aromatic);
      atom->setIsotope(b.isotope);
      atom->setNumExplicitHs(b.numHs);
      atom->setNoImplicit(true);
      atom->setFormalCharge(b.charge);
      atom->setAtomMapNum(b.mapNum);
      atom->setChiralTag(b.chiralTag);
      if (b.permutation) atom->setProp("_chiralPermutation", b.permutation);
    } else {
      int z = -1;
      if (!readOrganic(z)) return false;
      atom = std::make_unique<Atom>(z);
      atom->setIsAromatic(d_text[start] >= 'a' && d_text[start] <= 'z');
    }
    bool tetrahedral = atom->getChiralTag() == Atom::CHI_TETRAHEDRAL_CW ||
                       atom->getChiralTag() == Atom::CHI_TETRAHEDRAL_CCW;
    unsigned int idx = dp_mol->addAtom(std::move(atom));
    if (tetrahedral) d_centres.push_back({idx, keyOf(start)});
    if (d_prev >= 0) {
      BondSpec closure = d_last == Last::Bond ? d_bond : BondSpec{};
      addBond(static_cast<unsigned int>(d_prev), idx, closure, keyOf(start), keyOf(start));
    }
    d_bond = BondSpec{};
    d_prev = static_cast<int>(idx);
    d_last = Last::Atom;
    return true;
  }

  // An atom of the organic subset (or '*'), written without brackets.
  bool readOrganic(int &z) {
    const char c = d_text[d_pos];
    const auto byte = static_cast<unsigned char>(c);
    const int single = byte < kOrganic.size() ? kOrganic[byte] : -1;
    if (single < 0) return failOrganic();
    z = single;
    unsigned int len = 1;
    if ((c == 'B' || c == 'C') && d_pos + 1 < d_text.size()) {
      const char next = d_text[d_pos + 1];
      if (c == 'B' && next == 'r') {
        z = 35;
        len = 2;
      } else if (c == 'C' && next == 'l') {
        z = 17;
        len = 2;
      }
    }
    d_pos += len;
    return true;
  }

  // What is wrong with the byte at d_pos, which starts no organic-subset atom.
  bool failOrganic() {
    const char c = d_text[d_pos];
    const char next = d_pos + 1 < d_text.size() ? d_text[d_pos + 1] : '\0';
    unsigned int len = 1;
    // "Na" reads as N then 'a': name the element the writer meant.
    const char before = d_pos > 0 ? d_text[d_pos - 1] : '\0';
    if (elementNumber(before, c) >= 0) {
      return fail(d_pos - 1, std::string("element '") + before + c + "' needs brackets");
    }
    if (elementNumber(c, next) >= 0) {
      return fail(d_pos, std::string("element '") + c + next + "' needs brackets");
    }
    if (elementNumber(c) >= 0 || aromaticElementNumber(d_text.substr(d_pos), len) >= 0) {
      return fail(d_pos, "element " + describeByte(c) + " needs brackets");
    }
    return fail(d_pos, "unexpected " + describeByte(c));
  }

  // Adds the bond between `a` (written first) and `b`; `s` is read from a to b. The caller
  // has ruled out a second bond between the two (only a ring closure could make one).
  // An unwritten bond, or a '/' or '\' one, between two aromatic atoms is aromatic: a
  // direction written on a ring bond (next to an exocyclic double bond) marks geometry,
  // not a single bond.
  void addBond(unsigned int a, unsigned int b, const BondSpec &s, std::uint32_t keyA,
               std::uint32_t keyB) {
    bool aromatic =
        dp_mol->getAtomWithIdx(a)->getIsAromatic() && dp_mol->getAtomWithIdx(b)->getIsAromatic();
    Bond::BondType type = s.type;
    if (!s.written()) {
      type = aromatic ? Bond::AROMATIC : Bond::SINGLE;
    } else if (aromatic && s.dir != Bond::NONE) {
      type = Bond::AROMATIC;
    }
    auto bond = std::make_unique<Bond>(type);
    if (s.donorAfter) {
      std::swap(a, b);
      std::swap(keyA, keyB);
    }
    bond->setBeginAtomIdx(a);
    bond->setEndAtomIdx(b);
    bond->setBondDir(s.dir);
    if (type == Bond::AROMATIC) bond->setIsAromatic(true);
    dp_mol->addBondUnchecked(std::move(bond));
    d_keys.push_back({keyA, keyB});
  }

  static std::uint32_t keyOf(std::size_t pos) { return static_cast<std::uint32_t>(2 * pos); }

  static constexpr long long kMaxRingLabel = 99999;
  static constexpr int kSmallLabels = 100;  // labels 0-99 have a fixed slot

  std::string_view d_text;
  SyntaxError &d_err;
  std::unique_ptr<RWMol> dp_mol;
  std::size_t d_pos = 0;
  int d_prev = -1;  // the atom the next bond starts from; -1 at a fragment start
  Last d_last = Last::Start;
  BondSpec d_bond{};  // the symbol just read, when d_last is Last::Bond
  std::vector<std::pair<unsigned int, std::size_t>> &d_branches;  // (branch atom, '(' offset)
  std::array<OpenRing, kSmallLabels> d_smallRings;  // valid where d_smallOpen has the bit
  std::uint64_t d_smallOpen[2] = {0, 0};
  std::unordered_map<int, OpenRing> d_bigRings;  // labels from %(100) on, while open
  unsigned int d_openRings = 0;
  std::vector<ChiralCentre> &d_centres;
  std::vector<BondKeys> &d_keys;  // by bond index
};

}  // namespace

std::unique_ptr<RWMol> parseSmilesGraph(std::string_view text, SyntaxError &err) {
  return SmilesReader(text, err, readerScratch()).run();
}

}  // namespace Vorlan::SmilesInternal
