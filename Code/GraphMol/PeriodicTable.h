//! The element table: symbols and the allowed valences of the valence model.
//! The lookups are inline: the valence model asks for them for every atom of every molecule.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Vorlan {

class PeriodicTable {
 public:
  static constexpr unsigned int maxAtomicNum = 118;
  static const PeriodicTable *getTable() {
    static const PeriodicTable table;
    return &table;
  }

  //! "*" for 0; throws ValueErrorException outside 0..118.
  const std::string &getElementSymbol(unsigned int atomicNum) const {
    if (atomicNum > maxAtomicNum) throwNoElement(atomicNum);
    return d_elements[atomicNum].symbol;
  }
  //! -1 when the symbol (case-sensitive, "C", "Cl") names no element; "*" gives 0.
  int getAtomicNumber(std::string_view symbol) const;
  //! Allowed valences of the neutral element; {-1} when none is fixed.
  const std::vector<int> &getValenceList(unsigned int atomicNum) const {
    if (atomicNum > maxAtomicNum) throwNoElement(atomicNum);
    return d_elements[atomicNum].valences;
  }
  //! Allowed valences with a formal charge: those of the isoelectronic element Z - charge.
  //! Elements without a fixed valence keep {-1}; an impossible charge gives {0}.
  const std::vector<int> &getValenceList(unsigned int atomicNum, int formalCharge) const {
    const std::vector<int> &own = getValenceList(atomicNum);
    if (formalCharge == 0 || own.front() == -1) return own;
    int iso = static_cast<int>(atomicNum) - formalCharge;
    if (iso < 1 || iso > static_cast<int>(maxAtomicNum)) return d_noValence;
    return d_elements[iso].valences;
  }
  int getDefaultValence(unsigned int atomicNum) const { return getValenceList(atomicNum).front(); }
  //! Electrons in the outer shell (main group); transition metals give their group electrons.
  int getNumOuterShellElec(unsigned int atomicNum) const {
    return atomicNum > maxAtomicNum ? 0 : d_elements[atomicNum].outerElectrons;
  }
  unsigned int getRow(unsigned int atomicNum) const;
  //! The standard atomic weight rounded to a whole number (for elements without one, the
  //! mass number of the longest-lived isotope); 0 for the dummy. Molfiles give isotopes as a
  //! difference from it. Throws ValueErrorException outside 0..118.
  unsigned int getRoundedAtomicWeight(unsigned int atomicNum) const {
    if (atomicNum > maxAtomicNum) throwNoElement(atomicNum);
    return d_elements[atomicNum].roundedWeight;
  }

 private:
  PeriodicTable();
  [[noreturn]] static void throwNoElement(unsigned int atomicNum);
  struct Element {
    std::string symbol;
    std::vector<int> valences;
    int outerElectrons;
    unsigned int roundedWeight;
  };
  std::vector<Element> d_elements;
  // Atomic number + 1 by the first two bytes of a symbol (0: no element), so that readers
  // look symbols up without a search.
  std::vector<unsigned char> d_bySymbol;
  std::vector<int> d_noValence{0};
};

//! The valence a bond-order sum stands for, with aromatic bonds counted 1.5: an aromatic
//! atom whose sum overshoots an allowed valence by at most 1.5 takes that valence
//! (pyrrole [nH]: 1.5 + 1.5 + 1 is 3, a fused carbon's 4.5 is 4).
inline int roundedValence(double accum, bool aromatic, const std::vector<int> &valences) {
  if (aromatic && valences.front() >= 0 && accum > valences.front()) {
    int pval = valences.front();
    for (int v : valences) {
      if (v > accum) break;
      pval = v;
    }
    if (accum - pval <= 1.5) accum = pval;
  }
  return static_cast<int>(accum + 0.1);
}
//! H needed to fill `used` up to the smallest allowed valence that holds it: 0 without a
//! fixed valence, -1 when `used` is above every allowed valence.
inline int hydrogensToFill(int used, const std::vector<int> &valences) {
  if (valences.front() < 0) return 0;
  for (int v : valences) {
    if (v >= used) return v - used;
  }
  return -1;
}

//! True for elements whose outer shell is less than half full (groups 1, 2, 3-12, 13):
//! a negative charge on them stands for an extra hydride rather than a lone pair.
bool isEarlyAtom(int atomicNum);

}  // namespace Vorlan
