/*
 * Computes an atom's valences and hydrogen counts from its bonds, and compares atoms as search
 * patterns. Bond contributions are read from the owning molecule, summed in half units, rounded
 * against the valence list for the element and charge, and stored as the explicit valence; the
 * implicit hydrogen count is then derived from that. Both stay at -1 until computed, and the
 * hydrogen-counting getters fail before then. An atom without an owner has no bonds to sum, so the
 * valence methods require one.
 */
#include "GraphMol/Atom.h"

#include "GraphMol/PeriodicTable.h"
#include "GraphMol/ROMol.h"
#include "GraphMol/SanitException.h"
#include "TzGeneral/Invariant.h"

namespace Vorlan {

// The lookup signals an unknown symbol with a negative number, which must be caught before the
// cast to eight unsigned bits would turn it into a plausible element.
Atom::Atom(const std::string &symbol) {
  int z = PeriodicTable::getTable()->getAtomicNumber(symbol);
  if (z < 0) throw ValueErrorException("Unknown element symbol: " + symbol);
  d_atomicNum = static_cast<std::uint8_t>(z);
}

bool Atom::invertChirality() {
  if (d_chiralTag == CHI_TETRAHEDRAL_CW) {
    d_chiralTag = CHI_TETRAHEDRAL_CCW;
    return true;
  }
  if (d_chiralTag == CHI_TETRAHEDRAL_CCW) {
    d_chiralTag = CHI_TETRAHEDRAL_CW;
    return true;
  }
  return false;
}

// Dereferences the owner unchecked; noteEdit() tests for one before calling here.
void Atom::noteOwnerEdit() { dp_mol->noteEdit(); }

ROMol &Atom::getOwningMol() const {
  PRECONDITION(dp_mol, "no owner");
  return *dp_mol;
}

unsigned int Atom::getDegree() const {
  return static_cast<unsigned int>(getOwningMol().atomAdjacency(d_index).size());
}

// Hydrogen neighbours are already in the degree, so passing false keeps them from being counted
// twice.
unsigned int Atom::getTotalDegree() const { return getDegree() + getTotalNumHs(false); }

unsigned int Atom::numHNeighbors() const {
  unsigned int n = 0;
  if (dp_mol) {
    for (const auto &e : dp_mol->atomAdjacency(d_index)) {
      if (dp_mol->getAtomWithIdx(e.atom)->getAtomicNum() == 1) ++n;
    }
  }
  return n;
}

namespace {
// Twice the atom's bond valence contributions.
unsigned int twiceBondValence(const ROMol &mol, unsigned int idx) {
  // In halves an aromatic bond of order 1.5 adds 3, so two of them plus one explicit H give 0.5 *
  // (6 + 2) = 4.
  unsigned int halves = 0;
  for (const auto &e : mol.atomAdjacency(idx))
    halves += mol.getBondWithIdx(e.bond)->getTwiceValenceContribAt(idx);
  return halves;
}

// Bond orders plus explicit H, before rounding. Summed in halves, which is exact: the
// result is the same double as adding up the orders one by one.
double valenceSum(unsigned int twiceBonds, unsigned int explicitHs) { return 0.5 * (twiceBonds + 2 * explicitHs); }
}  // namespace

int Atom::computeExplicitValence() const {
  PRECONDITION(dp_mol, "valence not defined for atoms not associated with molecules");
  return roundedValence(valenceSum(twiceBondValence(*dp_mol, d_index), d_numExplicitHs), d_isAromatic,
                        PeriodicTable::getTable()->getValenceList(d_atomicNum, d_formalCharge));
}

void Atom::throwValence(int explicitValence) const {
  throw AtomValenceException("Explicit valence for atom # " + std::to_string(d_index) + " " +
                                 getSymbol() + ", " + std::to_string(explicitValence) +
                                 ", is greater than permitted",
                             d_index);
}

int Atom::calcExplicitValence(bool strict) {
  int res = computeExplicitValence();
  // Checked before storing, so a throw leaves the previously cached valence in place.
  if (strict) checkValence(res, PeriodicTable::getTable()->getValenceList(d_atomicNum, d_formalCharge));
  d_explicitValence = res;
  return res;
}

int Atom::computeImplicitValence(int explicitValence) const {
  return implicitFor(explicitValence,
                     PeriodicTable::getTable()->getValenceList(d_atomicNum, d_formalCharge));
}

int Atom::calcImplicitValence(bool strict) {
  PRECONDITION(dp_mol, "valence not defined for atoms not associated with molecules");
  // An explicit valence already cached is reused as it stands, and strict then has no effect.
  if (d_explicitValence < 0) calcExplicitValence(strict);
  d_implicitValence = computeImplicitValence(d_explicitValence);
  return d_implicitValence;
}

void Atom::updatePropertyCache(bool strict) {
  PRECONDITION(dp_mol, "valence not defined for atoms not associated with molecules");
  updatePropertyCacheFromBonds(twiceBondValence(*dp_mol, d_index), strict);
}

void Atom::updatePropertyCacheFromBonds(unsigned int twiceBonds, bool strict) {
  // calcExplicitValence then calcImplicitValence, with one valence-list lookup.
  const std::vector<int> &valences = PeriodicTable::getTable()->getValenceList(d_atomicNum, d_formalCharge);
  int res = roundedValence(valenceSum(twiceBonds, d_numExplicitHs), d_isAromatic, valences);
  // Throws before either field is written, so the two cached valences never come from different
  // passes.
  if (strict) checkValence(res, valences);
  d_explicitValence = res;
  d_implicitValence = implicitFor(res, valences);
}

// Zero in the pattern means unconstrained, so the test is one-sided: a neutral nitrogen accepts a
// charged one, but a pattern with charge +1 rejects a neutral atom.
bool Atom::Match(const Atom *what) const {
  if (d_atomicNum != 0 && d_atomicNum != what->getAtomicNum()) return false;
  if (d_formalCharge != 0 && d_formalCharge != what->getFormalCharge()) return false;
  if (d_isotope != 0 && d_isotope != what->getIsotope()) return false;
  if (d_numRadicalElectrons != 0 && d_numRadicalElectrons != what->getNumRadicalElectrons())
    return false;
  return true;
}

}  // namespace Vorlan
