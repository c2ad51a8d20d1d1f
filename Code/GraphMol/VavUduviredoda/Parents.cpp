// The parent forms: fixed chains of the standardization steps.
#include "GraphMol/MolOps.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/internal/Batch.h"

namespace Vorlan::VavUduviredoda {

namespace {

// The flag is for callers whose molecule is already standardized. It covers this first cleanup
// only: the cleanups later in the charge, tautomer and super chains run whatever its value.
void leadingCleanup(RWMol &mol, const CleanupParameters &params, bool skipStandardize) {
  if (!skipStandardize) cleanupInPlace(mol, params);
}

// The chooser is built from preferOrganic alone: its counting options keep their defaults
// whatever the record says.
void largestFragment(RWMol &mol, const CleanupParameters &params) {
  LargestFragmentChooser(params.preferOrganic).chooseInPlace(mol);
}

void uncharge(RWMol &mol, const CleanupParameters &params) { Uncharger(params.doCanonical).unchargeInPlace(mol); }

// Isotopes go. A hydrogen that stayed a graph atom only because it was an isotope is an
// ordinary hydrogen now and goes too, so that C[2H] and C have one isotope parent; stereo
// that rested on it is assessed again.
void isotopesOff(RWMol &mol) {
  // Remembers whether a labelled hydrogen was met, because once the label is zeroed nothing tells
  // it from a hydrogen drawn as a plain atom.
  bool isotopicH = false;
  for (unsigned int i = 0; i < mol.getNumAtoms(); ++i) {
    Atom *atom = mol.getAtomWithIdx(i);
    if (!atom->getIsotope()) continue;
    isotopicH |= atom->getAtomicNum() == 1;
    atom->setIsotope(0);
  }
  // With only heavy atoms labelled the graph keeps all its atoms: [13CH4] just becomes C. For
  // C[2H] the flag is set and the removal below runs.
  if (!isotopicH) return;
  // Hydrogens are removed only after the loop, since deleting atoms inside it would shift the
  // indices it walks by. The call is not limited to the former isotopes, so ordinary hydrogens
  // drawn as atoms can go with them.
  MolOps::removeHs(mol, false, false, true);
  // A centre whose substituents differed only as 2H against H has two equal neighbours now, so its
  // old mark can no longer stand.
  MolOps::assignStereochemistry(mol, true, true, false);
}

void stereoOff(RWMol &mol) { MolOps::removeStereochemistry(mol); }

// Turns an in-place chain into a copying one: the chain edits a private copy, so the input stays
// as it was. If the chain throws, the copy is freed and the exception reaches the caller.
template <class InPlace>
std::unique_ptr<RWMol> copied(const RWMol &mol, InPlace inPlace) {
  auto copy = std::make_unique<RWMol>(mol);
  inPlace(*copy);
  return copy;
}

}  // namespace

// Cleanup precedes the choice so that fragments are compared in their cleaned form.
void fragmentParentInPlace(RWMol &mol, const CleanupParameters &params, bool skipStandardize) {
  leadingCleanup(mol, params, skipStandardize);
  largestFragment(mol, params);
}

// The fragment is chosen before charges are touched, so uncharge works on the kept fragment
// without its counter-ions. With sodium acetate, once the acetate is chosen, the sodium no longer
// takes part in the charge balance.
void chargeParentInPlace(RWMol &mol, const CleanupParameters &params, bool skipStandardize) {
  leadingCleanup(mol, params, skipStandardize);
  largestFragment(mol, params);
  uncharge(mol, params);
  // Neutralizing changes charges and hydrogens, which can alter what the cleanup rules match, so
  // the result is cleaned again even when skipStandardize is set.
  cleanupInPlace(mol, params);
}

// Every fragment is kept, and no cleanup follows the removal of the labels.
void isotopeParentInPlace(RWMol &mol, const CleanupParameters &params, bool skipStandardize) {
  leadingCleanup(mol, params, skipStandardize);
  isotopesOff(mol);
}

void stereoParentInPlace(RWMol &mol, const CleanupParameters &params, bool skipStandardize) {
  leadingCleanup(mol, params, skipStandardize);
  stereoOff(mol);
}

// The enumerator brings its own rules and limits from its construction, while params steers just
// the two cleanups here. A caller who wants both to agree has to build the enumerator from the
// same params.
void tautomerParentInPlace(RWMol &mol, const CleanupParameters &params, bool skipStandardize,
                           const TautomerEnumerator &enumerator, TautomerEnumeratorStatus *status) {
  leadingCleanup(mol, params, skipStandardize);
  enumerator.canonicalizeInPlace(mol, TautomerScoringFunctions::scoreAll, status);
  cleanupInPlace(mol, params);
}

// Builds an enumerator for this one call. A caller with many molecules can build one and use the
// overload above instead.
void tautomerParentInPlace(RWMol &mol, const CleanupParameters &params, bool skipStandardize) {
  tautomerParentInPlace(mol, params, skipStandardize, TautomerEnumerator(params));
}

// The charge, isotope, stereo and tautomer chains in that order, each without its leading
// cleanup, then one more cleanup.
void superParentInPlace(RWMol &mol, const CleanupParameters &params, bool skipStandardize,
                        const TautomerEnumerator &enumerator, TautomerEnumeratorStatus *status) {
  leadingCleanup(mol, params, skipStandardize);
  largestFragment(mol, params);
  uncharge(mol, params);
  cleanupInPlace(mol, params);
  // Labels and stereo go before the tautomer step, so inputs that differ only in those reach
  // canonicalization alike.
  isotopesOff(mol);
  stereoOff(mol);
  enumerator.canonicalizeInPlace(mol, TautomerScoringFunctions::scoreAll, status);
  cleanupInPlace(mol, params);
  // The cleanup above closes the tautomer chain; this second one is the extra pass that ends the
  // super parent.
  cleanupInPlace(mol, params);
}

void superParentInPlace(RWMol &mol, const CleanupParameters &params, bool skipStandardize) {
  superParentInPlace(mol, params, skipStandardize, TautomerEnumerator(params));
}

std::unique_ptr<RWMol> fragmentParent(const RWMol &mol, const CleanupParameters &params, bool skipStandardize) {
  return copied(mol, [&](RWMol &m) { fragmentParentInPlace(m, params, skipStandardize); });
}

std::unique_ptr<RWMol> chargeParent(const RWMol &mol, const CleanupParameters &params, bool skipStandardize) {
  return copied(mol, [&](RWMol &m) { chargeParentInPlace(m, params, skipStandardize); });
}

std::unique_ptr<RWMol> isotopeParent(const RWMol &mol, const CleanupParameters &params, bool skipStandardize) {
  return copied(mol, [&](RWMol &m) { isotopeParentInPlace(m, params, skipStandardize); });
}

std::unique_ptr<RWMol> stereoParent(const RWMol &mol, const CleanupParameters &params, bool skipStandardize) {
  return copied(mol, [&](RWMol &m) { stereoParentInPlace(m, params, skipStandardize); });
}

// Goes through the overload that makes its own enumerator, so no status comes back to the caller.
std::unique_ptr<RWMol> tautomerParent(const RWMol &mol, const CleanupParameters &params, bool skipStandardize) {
  return copied(mol, [&](RWMol &m) { tautomerParentInPlace(m, params, skipStandardize); });
}

std::unique_ptr<RWMol> superParent(const RWMol &mol, const CleanupParameters &params, bool skipStandardize) {
  return copied(mol, [&](RWMol &m) { superParentInPlace(m, params, skipStandardize); });
}

// The lambda passes a single RWMol, which selects the one-molecule overload and not this one
// again. It holds params by reference, so params must outlive the batch, and a molecule should
// appear once in the list, as two threads could otherwise edit it together.
void fragmentParentInPlace(const std::vector<RWMol *> &mols, int numThreads, const CleanupParameters &params,
                           bool skipStandardize) {
  detail::runBatch(mols, numThreads, [&](RWMol &m) { fragmentParentInPlace(m, params, skipStandardize); });
}

void chargeParentInPlace(const std::vector<RWMol *> &mols, int numThreads, const CleanupParameters &params,
                         bool skipStandardize) {
  detail::runBatch(mols, numThreads, [&](RWMol &m) { chargeParentInPlace(m, params, skipStandardize); });
}

void isotopeParentInPlace(const std::vector<RWMol *> &mols, int numThreads, const CleanupParameters &params,
                          bool skipStandardize) {
  detail::runBatch(mols, numThreads, [&](RWMol &m) { isotopeParentInPlace(m, params, skipStandardize); });
}

void stereoParentInPlace(const std::vector<RWMol *> &mols, int numThreads, const CleanupParameters &params,
                         bool skipStandardize) {
  detail::runBatch(mols, numThreads, [&](RWMol &m) { stereoParentInPlace(m, params, skipStandardize); });
}

// Each molecule gets an enumerator of its own, so none is shared between the threads.
void tautomerParentInPlace(const std::vector<RWMol *> &mols, int numThreads, const CleanupParameters &params,
                           bool skipStandardize) {
  detail::runBatch(mols, numThreads, [&](RWMol &m) { tautomerParentInPlace(m, params, skipStandardize); });
}

void superParentInPlace(const std::vector<RWMol *> &mols, int numThreads, const CleanupParameters &params,
                        bool skipStandardize) {
  detail::runBatch(mols, numThreads, [&](RWMol &m) { superParentInPlace(m, params, skipStandardize); });
}

}  // namespace Vorlan::VavUduviredoda
