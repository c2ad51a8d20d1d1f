/*
 * Counts atoms per atomic number in one pass and sums the formal charges, then writes the counts
 * in Hill order. The counts array is indexed by atomic number, with dummy atoms at 0, and
 * everything appended afterwards is read from it.
 */
#include "GraphMol/MolFormula.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "GraphMol/PeriodicTable.h"
#include "TzGeneral/Invariant.h"

namespace Vorlan::MolOps {

namespace {

void appendElement(std::string &out, const std::string &symbol, unsigned int count) {
  if (count == 0) return;
  out += symbol;
  if (count > 1) out += std::to_string(count);
}

}  // namespace

std::string calcHillFormula(const ROMol &mol, bool includeCharge) {
  constexpr unsigned int numZ = PeriodicTable::maxAtomicNum + 1;
  std::array<unsigned int, numZ> counts{};
  int charge = 0;
  for (const Atom *atom : mol.atoms()) {
    unsigned int z = atom->getAtomicNum();
    URANGE_CHECK(z, numZ);
    ++counts[z];
    // Hydrogen graph atoms were counted by their own z, so this sum should hold just the H without
    // a graph atom.
    counts[1] += atom->getTotalNumHs();
    charge += atom->getFormalCharge();
  }

  const PeriodicTable *table = PeriodicTable::getTable();
  std::string out;
  std::array<unsigned int, numZ - 1> others{};
  unsigned int numOthers = 0;
  const bool hasCarbon = counts[6] > 0;
  if (hasCarbon) {
    appendElement(out, table->getElementSymbol(6), counts[6]);
    appendElement(out, table->getElementSymbol(1), counts[1]);
  }
  for (unsigned int z = 1; z < numZ; ++z) {
    // Without carbon, H is sorted like the rest, so HCl gives "ClH".
    if (counts[z] && !(hasCarbon && (z == 6 || z == 1))) others[numOthers++] = z;
  }
  std::sort(others.begin(), others.begin() + numOthers, [table](unsigned int a, unsigned int b) {
    return table->getElementSymbol(a) < table->getElementSymbol(b);
  });
  for (unsigned int i = 0; i < numOthers; ++i) {
    appendElement(out, table->getElementSymbol(others[i]), counts[others[i]]);
  }
  appendElement(out, "*", counts[0]);

  // The sign precedes the number and a 1 is dropped: +1 gives "+", -2 gives "-2".
  if (includeCharge && charge != 0) {
    out += charge > 0 ? '+' : '-';
    if (std::abs(charge) > 1) out += std::to_string(std::abs(charge));
  }
  return out;
}

}  // namespace Vorlan::MolOps
