/*
 * Reads one SMILES bracket atom from left to right in its fixed order: isotope, symbol, chirality,
 * hydrogen count, charge, class. Each part has a small reader that advances the shared position
 * and fills its fields of the result; parts that are absent keep their defaults. Failures are not
 * thrown: a reader records position and message and returns false, which is passed straight up.
 * After a failure the position and result may be partly updated.
 */
#include "GraphMol/SmilesParse/internal/smiles_bracket_atom.h"

#include <string>

#include "GraphMol/SmilesParse/internal/smiles_element.h"

namespace Vorlan::SmilesInternal {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Reads a run of digits; the value saturates just above `cap` so that huge numbers
// are refused without overflow. Returns the number of digits read.
std::size_t readNumber(std::string_view text, std::size_t &pos, long long cap, long long &value) {
  std::size_t start = pos;
  value = 0;
  while (pos < text.size() && isDigit(text[pos])) {
    // Once above the cap the value stops growing but the digits are still consumed: with cap 127,
    // "99999" stops at 999. Callers must therefore compare the value with the cap themselves.
    if (value <= cap) value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  return pos - start;
}

// Returns false in every case, so a reader can record the error and leave in one statement.
bool fail(SyntaxError &err, std::size_t pos, std::string what) {
  err.pos = pos;
  err.what = std::move(what);
  return false;
}

struct ChiralClass {
  char a, b;
  Atom::ChiralType tag;
  int maxPermutation;
};
constexpr ChiralClass kChiralClasses[] = {
    {'T', 'H', Atom::CHI_TETRAHEDRAL, 2},  {'A', 'L', Atom::CHI_ALLENE, 2},
    {'S', 'P', Atom::CHI_SQUAREPLANAR, 3}, {'T', 'B', Atom::CHI_TRIGONALBIPYRAMIDAL, 20},
    {'O', 'H', Atom::CHI_OCTAHEDRAL, 30},
};

bool readChirality(std::string_view text, std::size_t &pos, BracketAtom &out, SyntaxError &err) {
  std::size_t start = pos++;  // the '@'
  if (pos < text.size() && text[pos] == '@') {
    ++pos;
    out.chiralTag = Atom::CHI_TETRAHEDRAL_CW;
    return true;
  }
  out.chiralTag = Atom::CHI_TETRAHEDRAL_CCW;
  // A class name needs two characters and begins with an upper-case letter. H is excepted because
  // in [C@H] it is the hydrogen count after a plain '@'.
  if (pos + 1 >= text.size() || !isUpper(text[pos]) || text[pos] == 'H') return true;
  for (const ChiralClass &cls : kChiralClasses) {
    if (text[pos] != cls.a || text[pos + 1] != cls.b) continue;
    pos += 2;
    long long n = 0;
    // The cap of 1000 lies above every maxPermutation, so a saturated number is still refused, as
    // are a missing number and 0.
    if (readNumber(text, pos, 1000, n) == 0 || n < 1 || n > cls.maxPermutation) {
      return fail(err, start,
                  std::string("chirality @") + cls.a + cls.b + " needs a number from 1 to " +
                      std::to_string(cls.maxPermutation));
    }
    // @TH1 and @TH2 are stored just like '@' and '@@', with permutation left at 0; the other
    // classes keep their number.
    if (cls.tag == Atom::CHI_TETRAHEDRAL) {
      out.chiralTag = n == 1 ? Atom::CHI_TETRAHEDRAL_CCW : Atom::CHI_TETRAHEDRAL_CW;
    } else {
      out.chiralTag = cls.tag;
      out.permutation = static_cast<int>(n);
    }
    return true;
  }
  return fail(err, start, "unknown chirality class after '@'");
}

// Expects a sign at `pos`. "+" gives 1, "--" gives -2 and "+2" gives 2. In "+2+" the last sign is
// not consumed, and the caller then refuses it in place of ']'.
bool readCharge(std::string_view text, std::size_t &pos, BracketAtom &out, SyntaxError &err) {
  std::size_t start = pos;
  char sign = text[pos++];
  long long magnitude = 1;
  if (pos < text.size() && isDigit(text[pos])) {
    readNumber(text, pos, 127, magnitude);
  } else {
    while (pos < text.size() && text[pos] == sign) {
      ++magnitude;
      ++pos;
    }
  }
  if (magnitude > 127) return fail(err, start, "charge out of range (at most 127)");
  out.charge = static_cast<int>(sign == '+' ? magnitude : -magnitude);
  return true;
}

// The element symbol (or '*'); the isotope, when there is one, has been read already.
bool readSymbol(std::string_view text, std::size_t &pos, BracketAtom &out, bool hadIsotope,
                SyntaxError &err) {
  if (pos >= text.size())
    return fail(err, pos, "unclosed bracket atom: expected an element symbol");
  char c = text[pos];
  if (c == '*') {
    out.atomicNum = 0;
    ++pos;
    return true;
  }
  if (isUpper(c)) {
    char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
    // The longer symbol wins, so "Cl" is chlorine. If the pair is no element, the first letter is
    // tried alone and the second is left for the caller, which accepts no lower-case letter there.
    int z = isLower(next) ? elementNumber(c, next) : -1;
    if (z >= 0) {
      pos += 2;
    } else {
      z = elementNumber(c);
      if (z < 0) {
        std::string sym(1, c);
        if (isLower(next)) sym += next;
        return fail(err, pos, "unknown element '" + sym + "'");
      }
      ++pos;
    }
    out.atomicNum = z;
    return true;
  }
  if (isLower(c)) {
    unsigned int len = 0;
    int z = aromaticElementNumber(text.substr(pos), len);
    if (z < 0) return fail(err, pos, "unknown aromatic element " + describeByte(c));
    out.atomicNum = z;
    out.aromatic = true;
    pos += len;
    return true;
  }
  // Both paths fail; the isotope flag only selects the message.
  if (hadIsotope) return fail(err, pos, "isotope without element symbol");
  return fail(err, pos, "expected an element symbol in bracket atom, found " + describeByte(c));
}

}  // namespace

// Expects '[' at `pos`. "[15NH4+:2]" gives isotope 15, atomic number 7, four hydrogens, charge 1
// and class 2.
bool readBracketAtom(std::string_view text, std::size_t &pos, BracketAtom &out, SyntaxError &err) {
  // Kept because an atom whose ']' is missing is reported at its opening bracket, whereas a wrong
  // byte is reported where it stands.
  std::size_t open = pos++;
  long long value = 0;
  std::size_t isoStart = pos;
  bool hadIsotope = readNumber(text, pos, 65535, value) > 0;
  if (value > 65535) return fail(err, isoStart, "isotope out of range (at most 65535)");
  out.isotope = static_cast<unsigned int>(value);
  if (!readSymbol(text, pos, out, hadIsotope, err)) return false;

  if (pos < text.size() && text[pos] == '@' && !readChirality(text, pos, out, err)) return false;
  if (pos < text.size() && text[pos] == 'H') {
    std::size_t hStart = pos++;
    // A bare H counts one, while H0 has a digit and stays zero. The H of [H+] does not get here,
    // since it was already taken as the symbol.
    if (readNumber(text, pos, 255, value) == 0) value = 1;
    if (value > 255) return fail(err, hStart, "hydrogen count out of range (at most 255)");
    out.numHs = static_cast<unsigned int>(value);
  }
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-') &&
      !readCharge(text, pos, out, err)) {
    return false;
  }
  if (pos < text.size() && text[pos] == ':') {
    std::size_t mapStart = pos++;
    // The cap is the largest int, so a value that passes the check below survives the cast.
    if (readNumber(text, pos, 2147483647LL, value) == 0) {
      return fail(err, mapStart, "atom class ':' needs a number");
    }
    if (value > 2147483647LL) return fail(err, mapStart, "atom class out of range");
    out.mapNum = static_cast<int>(value);
  }
  if (pos >= text.size()) return fail(err, open, "unclosed bracket atom");
  if (text[pos] != ']') {
    return fail(err, pos,
                "unexpected " + describeByte(text[pos]) + " in bracket atom, expected ']'");
  }
  ++pos;
  return true;
}

}  // namespace Vorlan::SmilesInternal
