/*
 * Turns element letters into atomic numbers. Capitalised symbols go through a 26 by 27 table,
 * filled from the periodic table on the first lookup whose letters pass the range checks and only
 * read after that. Aromatic symbols are compared directly and do not use the table.
 */
#include "GraphMol/SmilesParse/internal/smiles_element.h"

#include <array>
#include <cstdint>

#include "GraphMol/PeriodicTable.h"

namespace Vorlan::SmilesInternal {

namespace {

// [capital letter][0 = no second letter, 1..26 = small letter] -> atomic number or -1.
using SymbolTable = std::array<std::array<std::int16_t, 27>, 26>;

const SymbolTable &symbolTable() {
  static const SymbolTable table = [] {
    SymbolTable t;
    for (auto &row : t) row.fill(-1);
    const PeriodicTable *pt = PeriodicTable::getTable();
    for (unsigned int z = 1; z <= PeriodicTable::maxAtomicNum; ++z) {
      const std::string &s = pt->getElementSymbol(z);
      if (s.empty() || s.size() > 2 || s[0] < 'A' || s[0] > 'Z') continue;
      // Column 0 is kept for one-letter symbols: "C" lands in row 2, column 0, and "Cl" in row 2,
      // column 12.
      int col = s.size() == 2 ? s[1] - 'a' + 1 : 0;
      if (col < 0 || col > 26) continue;
      t[s[0] - 'A'][col] = static_cast<std::int16_t>(z);
    }
    return t;
  }();
  return table;
}

}  // namespace

int elementNumber(char upper, char lower) {
  if (upper < 'A' || upper > 'Z') return -1;
  int col = 0;
  if (lower != '\0') {
    if (lower < 'a' || lower > 'z') return -1;
    col = lower - 'a' + 1;
  }
  return symbolTable()[upper - 'A'][col];
}

int aromaticElementNumber(std::string_view text, unsigned int &len) {
  if (text.empty()) return -1;
  // Two-letter symbols go first, or "se" would match as 's' with length 1. Empty text leaves `len`
  // untouched; other failures leave it at 1.
  if (text.size() >= 2) {
    len = 2;
    if (text[0] == 's' && text[1] == 'e') return 34;
    if (text[0] == 'a' && text[1] == 's') return 33;
    if (text[0] == 't' && text[1] == 'e') return 52;
  }
  len = 1;
  switch (text[0]) {
    case 'b':
      return 5;
    case 'c':
      return 6;
    case 'n':
      return 7;
    case 'o':
      return 8;
    case 'p':
      return 15;
    case 's':
      return 16;
    default:
      return -1;
  }
}

}  // namespace Vorlan::SmilesInternal
