/*
 * Builds the element data that the valence model reads, from two arrays indexed by atomic number
 * and two rule functions that derive the group and the allowed valences. The constructor merges
 * these into one record per element, then fills a reverse table from symbol bytes to atomic
 * number. Lookups after that are plain indexing. The group rule also serves the early-atom test
 * directly, so changing it affects both electron counts and that test.
 */
#include "GraphMol/PeriodicTable.h"

#include <array>

#include "TzGeneral/Exceptions.h"

namespace Vorlan {
namespace {

// The position is the atomic number, so order matters. Symbols have at most two bytes, because the
// lookup key holds no more.
constexpr std::array<const char *, PeriodicTable::maxAtomicNum + 1> kSymbols = {
    "*",  "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf",
    "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};

constexpr std::array<unsigned short, PeriodicTable::maxAtomicNum + 1> kRoundedWeights = {
    0,   1,   4,   7,   9,   11,  12,  14,  16,  19,  20,  23,  24,  27,  28,  31,  32,  35,
    40,  39,  40,  45,  48,  51,  52,  55,  56,  59,  59,  64,  65,  70,  73,  75,  79,  80,
    84,  85,  88,  89,  91,  93,  96,  98,  101, 103, 106, 108, 112, 115, 119, 122, 128, 127,
    131, 133, 137, 139, 140, 141, 144, 145, 150, 152, 157, 159, 163, 165, 167, 169, 173, 175,
    178, 181, 184, 186, 190, 192, 195, 197, 201, 204, 207, 209, 209, 210, 222, 223, 226, 227,
    232, 231, 238, 237, 244, 243, 247, 247, 251, 252, 257, 258, 259, 262, 267, 268, 269, 270,
    269, 278, 281, 282, 285, 286, 289, 290, 293, 294, 294};

// Index of a symbol's first two bytes in the symbol lookup table.
std::size_t symbolKey(std::string_view symbol) {
  // The casts keep bytes above 127 from giving a negative index. "C" gives 67 * 256 = 17152 and
  // "Cl" gives 17152 + 108 = 17260; the largest key is 65535. The symbol must not be empty.
  return static_cast<unsigned char>(symbol[0]) * 256u +
         (symbol.size() > 1 ? static_cast<unsigned char>(symbol[1]) : 0u);
}

// Group (1..18) of each element; 0 for the dummy, lanthanides and actinides count as group 3.
int groupOf(unsigned int z) {
  if (z == 0) return 0;
  if (z == 1) return 1;
  if (z == 2) return 18;
  auto mainGroup = [](unsigned int offset) {  // offset within a period of 8
    // Skips the d block: boron has offset 5 - 3 = 2 and lands in group 13, neon has offset 7 and
    // lands in group 18.
    return offset < 2 ? static_cast<int>(offset) + 1 : static_cast<int>(offset) + 11;
  };
  if (z <= 10) return mainGroup(z - 3);
  if (z <= 18) return mainGroup(z - 11);
  auto longPeriod = [](unsigned int offset) { return static_cast<int>(offset) + 1; };
  if (z <= 36) return longPeriod(z - 19);
  if (z <= 54) return longPeriod(z - 37);
  auto fBlock = [&](unsigned int start) -> int {
    unsigned int off = z - start;  // 0: Cs/Fr, 1: Ba/Ra, 2..16: La..Lu / Ac..Lr, then Hf/Rf = group 4
    if (off < 2) return static_cast<int>(off) + 1;
    if (off <= 16) return 3;
    return static_cast<int>(off - 16) + 3;
  };
  if (z <= 86) return fBlock(55);
  return fBlock(87);
}

// Each list is non-empty and ascending: callers take the front as the default valence and stop at
// the first value large enough. With {2, 4, 6}, sulfur using 3 is filled up to 4.
std::vector<int> neutralValences(unsigned int z) {
  switch (z) {
    case 1: return {1};
    case 2: case 10: case 18: case 36: case 86: return {0};
    case 3: case 11: case 19: case 37: case 55: case 87: return {1};
    case 4: case 12: case 20: case 38: case 56: case 88: return {2};
    case 5: case 13: case 31: case 49: return {3};
    case 81: return {1, 3};
    case 6: return {4};
    case 14: case 32: return {4};
    case 50: case 82: return {2, 4};
    case 7: return {3};
    case 15: case 33: case 51: case 83: return {3, 5, 7};
    case 8: return {2};
    case 16: case 34: case 52: case 84: return {2, 4, 6};
    case 9: case 17: case 35: return {1};
    case 53: case 85: return {1, 3, 5};
    case 54: return {0, 2, 4, 6};
    default: return {-1};
  }
}

}  // namespace

PeriodicTable::PeriodicTable() {
  d_elements.reserve(maxAtomicNum + 1);
  for (unsigned int z = 0; z <= maxAtomicNum; ++z) {
    int group = groupOf(z);
    // Groups 13 to 18 drop the ten d electrons, so carbon in group 14 gets 4. Helium would get 8
    // by this rule, hence the override below.
    int outer = group <= 2 ? group : (group >= 13 ? group - 10 : group);
    if (z == 2) outer = 2;
    d_elements.push_back(Element{kSymbols[z], neutralValences(z), outer, kRoundedWeights[z]});
  }
  d_bySymbol.assign(256 * 256, 0);
  for (unsigned int z = 0; z <= maxAtomicNum; ++z) {
    // Stored one higher so that 0 can mean no element; the largest value, 119, still fits in a
    // byte.
    d_bySymbol[symbolKey(kSymbols[z])] = static_cast<unsigned char>(z + 1);
  }
}

void PeriodicTable::throwNoElement(unsigned int atomicNum) {
  throw ValueErrorException("No element with atomic number " + std::to_string(atomicNum));
}

// Undoing the offset turns an empty slot into -1 and "*" into 0.
int PeriodicTable::getAtomicNumber(std::string_view symbol) const {
  if (symbol.empty() || symbol.size() > 2) return -1;
  return static_cast<int>(d_bySymbol[symbolKey(symbol)]) - 1;
}

unsigned int PeriodicTable::getRow(unsigned int z) const {
  if (z == 0) return 0;
  if (z <= 2) return 1;
  if (z <= 10) return 2;
  if (z <= 18) return 3;
  if (z <= 36) return 4;
  if (z <= 54) return 5;
  if (z <= 86) return 6;
  return 7;
}

bool isEarlyAtom(int atomicNum) {
  // The range check comes before the casts, since a negative number would wrap to a huge unsigned
  // one. Hydrogen is excluded here despite being in group 1.
  if (atomicNum <= 1 || atomicNum > static_cast<int>(PeriodicTable::maxAtomicNum)) return false;
  return groupOf(static_cast<unsigned int>(atomicNum)) <= 13 &&
         groupOf(static_cast<unsigned int>(atomicNum)) != 0;
}

}  // namespace Vorlan
