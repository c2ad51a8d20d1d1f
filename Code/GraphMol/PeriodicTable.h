//! The element table: symbols and the allowed valences of the valence model.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Vorlan {

class PeriodicTable {
 public:
  static constexpr unsigned int maxAtomicNum = 118;
  static const PeriodicTable *getTable();

  //! "*" for 0; throws ValueErrorException outside 0..118.
  const std::string &getElementSymbol(unsigned int atomicNum) const;
  //! -1 when the symbol (case-sensitive, "C", "Cl") names no element; "*" gives 0.
  int getAtomicNumber(std::string_view symbol) const;
  //! Allowed valences of the neutral element; {-1} when none is fixed.
  const std::vector<int> &getValenceList(unsigned int atomicNum) const;
  //! Allowed valences with a formal charge: those of the isoelectronic element Z - charge.
  //! Elements without a fixed valence keep {-1}; an impossible charge gives {0}.
  const std::vector<int> &getValenceList(unsigned int atomicNum, int formalCharge) const;
  int getDefaultValence(unsigned int atomicNum) const { return getValenceList(atomicNum).front(); }
  //! Electrons in the outer shell (main group); transition metals give their group electrons.
  int getNumOuterShellElec(unsigned int atomicNum) const;
  unsigned int getRow(unsigned int atomicNum) const;

 private:
  PeriodicTable();
  struct Element {
    std::string symbol;
    std::vector<int> valences;
    int outerElectrons;
  };
  std::vector<Element> d_elements;
};

//! The valence a bond-order sum stands for, with aromatic bonds counted 1.5: an aromatic
//! atom whose sum overshoots an allowed valence by at most 1.5 takes that valence
//! (pyrrole [nH]: 1.5 + 1.5 + 1 is 3, a fused carbon's 4.5 is 4).
int roundedValence(double bondOrderSum, bool aromatic, const std::vector<int> &valences);
//! H needed to fill `used` up to the smallest allowed valence that holds it: 0 without a
//! fixed valence, -1 when `used` is above every allowed valence.
int hydrogensToFill(int used, const std::vector<int> &valences);

//! True for elements whose outer shell is less than half full (groups 1, 2, 3-12, 13):
//! a negative charge on them stands for an extra hydride rather than a lone pair.
bool isEarlyAtom(int atomicNum);

}  // namespace Vorlan
