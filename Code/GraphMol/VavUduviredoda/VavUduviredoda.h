//! The standardizer's public pipeline: cleanup of one structure, SMILES standardization,
//! and the convenience forms of the single standardizers that take a CleanupParameters
//! record. Including this header gives the whole module's public interface.
//!
//! Copying forms take a read-only molecule and return a new one the caller owns; in-place
//! forms (…InPlace) change the caller's molecule. Every function builds the standardizers
//! it needs from the record and destroys them before returning; the rule records behind
//! them come from the process-wide rule memo, so no rule file is read twice.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "GraphMol/RWMol.h"
#include "GraphMol/VavUduviredoda/Charge.h"
#include "GraphMol/VavUduviredoda/CleanupParameters.h"
#include "GraphMol/VavUduviredoda/Fragment.h"
#include "GraphMol/VavUduviredoda/MetalDisconnector.h"
#include "GraphMol/VavUduviredoda/Normalize.h"
#include "GraphMol/VavUduviredoda/Tautomer.h"
#include "GraphMol/VavUduviredoda/Validate.h"

namespace Vorlan::VavUduviredoda {

//! Cleanup, strictly in this order: explicit hydrogen atoms removed (and the molecule
//! sanitized), metal bonds broken (default options), functional groups normalized in
//! place, charges moved to the strongest acids, stereochemistry recomputed (cleaned,
//! forced). A molecule without atoms passes through unchanged.
//! @throws the toolkit's sanitization errors from hydrogen removal; the rule loaders'
//! errors; the in-place normalizer's ValueErrorException for a transform it cannot use.
//! The molecule keeps the changes of the steps before the failing one.
void cleanupInPlace(RWMol &mol, const CleanupParameters &params = defaultCleanupParameters);
//! A cleaned copy of `mol`, which is not changed. Precondition: `mol` is not null.
std::unique_ptr<RWMol> cleanup(const RWMol *mol,
                               const CleanupParameters &params = defaultCleanupParameters);
//! The canonical SMILES of the cleaned structure of `smiles`, read without sanitization
//! and cleaned with the default parameters.
//! @throws ValueErrorException "SMILES Parse Error: syntax error for input: <smiles>"
//! when the text does not parse; the cleanup's errors otherwise.
std::string standardizeSmiles(const std::string &smiles);

//! The copying normalizer of a normalizer built from the record (normalizerFromParams).
//! Precondition: `mol` is not null.
std::unique_ptr<RWMol> normalize(const RWMol *mol,
                                 const CleanupParameters &params = defaultCleanupParameters);
//! The in-place normalizer of a normalizer built from the record.
void normalizeInPlace(RWMol &mol, const CleanupParameters &params = defaultCleanupParameters);

//! A reionized copy by a reionizer built from the record (reionizerFromParams).
//! Precondition: `mol` is not null.
std::unique_ptr<RWMol> reionize(const RWMol *mol,
                                const CleanupParameters &params = defaultCleanupParameters);
void reionizeInPlace(RWMol &mol, const CleanupParameters &params = defaultCleanupParameters);

//! A copy of `mol` without its salt and solvent fragments, by a remover built from the
//! record (fragmentRemoverFromParams). Precondition: `mol` is not null.
std::unique_ptr<RWMol> removeFragments(const RWMol *mol,
                                       const CleanupParameters &params = defaultCleanupParameters);
void removeFragmentsInPlace(RWMol &mol, const CleanupParameters &params = defaultCleanupParameters);

//! Parents: the form of a structure once one kind of variation is taken away. Each is a
//! fixed chain of steps that starts with a cleanup unless skipStandardize is set:
//! - fragment parent: the largest fragment (LargestFragmentChooser(params.preferOrganic));
//! - charge parent: the fragment parent, uncharged (an Uncharger ranking by canonical
//!   order when params.doCanonical), then cleaned;
//! - isotope parent: every isotope cleared; hydrogens that were kept as atoms only for
//!   their isotope go with it, so C[2H] and C have one isotope parent;
//! - stereo parent: all stereochemistry removed;
//! - tautomer parent: the canonical tautomer (canonicalTautomerInPlace), then cleaned;
//! - super parent: the charge, isotope, stereo and tautomer chains in that order, each
//!   without its leading cleanup, then one more cleanup (four cleanups in all, three
//!   with skipStandardize).
//! Copying forms leave `mol` alone; in-place forms leave it as a failing step left it.
void fragmentParentInPlace(RWMol &mol, const CleanupParameters &params = defaultCleanupParameters,
                           bool skipStandardize = false);
void chargeParentInPlace(RWMol &mol, const CleanupParameters &params = defaultCleanupParameters,
                         bool skipStandardize = false);
void isotopeParentInPlace(RWMol &mol, const CleanupParameters &params = defaultCleanupParameters,
                          bool skipStandardize = false);
void stereoParentInPlace(RWMol &mol, const CleanupParameters &params = defaultCleanupParameters,
                         bool skipStandardize = false);
void tautomerParentInPlace(RWMol &mol, const CleanupParameters &params = defaultCleanupParameters,
                           bool skipStandardize = false);
void superParentInPlace(RWMol &mol, const CleanupParameters &params = defaultCleanupParameters,
                        bool skipStandardize = false);
//! The tautomer and super parents with the canonical tautomer step run by `enumerator`
//! (its rules, limits and callback, such as a time budget) instead of one built from
//! `params`; `status`, when given, receives how that enumeration ended.
void tautomerParentInPlace(RWMol &mol, const CleanupParameters &params, bool skipStandardize,
                           const TautomerEnumerator &enumerator, TautomerEnumeratorStatus *status = nullptr);
void superParentInPlace(RWMol &mol, const CleanupParameters &params, bool skipStandardize,
                        const TautomerEnumerator &enumerator, TautomerEnumeratorStatus *status = nullptr);
std::unique_ptr<RWMol> fragmentParent(const RWMol &mol, const CleanupParameters &params = defaultCleanupParameters,
                                      bool skipStandardize = false);
std::unique_ptr<RWMol> chargeParent(const RWMol &mol, const CleanupParameters &params = defaultCleanupParameters,
                                    bool skipStandardize = false);
std::unique_ptr<RWMol> isotopeParent(const RWMol &mol, const CleanupParameters &params = defaultCleanupParameters,
                                     bool skipStandardize = false);
std::unique_ptr<RWMol> stereoParent(const RWMol &mol, const CleanupParameters &params = defaultCleanupParameters,
                                    bool skipStandardize = false);

std::unique_ptr<RWMol> tautomerParent(const RWMol &mol, const CleanupParameters &params = defaultCleanupParameters,
                                      bool skipStandardize = false);
std::unique_ptr<RWMol> superParent(const RWMol &mol, const CleanupParameters &params = defaultCleanupParameters,
                                   bool skipStandardize = false);

//! Batch forms: the single-molecule in-place operation on every molecule of `mols`, spread
//! over threads by position (numThreads 1 or more: that many; 0: all hardware threads;
//! -N: all but N; never fewer than 1 nor more than the molecules). Each molecule ends as
//! the single-molecule function would leave it. The normalizer, the reionizer and the
//! fragment remover are built once, before any molecule is touched, and shared by the
//! workers.
//! @throws Invar::Invariant ("bad molecule") when a pointer is null or listed twice,
//! before anything is touched; the failure at the lowest position when molecules fail
//! (the other molecules are still done when several threads run).
void cleanupInPlace(const std::vector<RWMol *> &mols, int numThreads,
                    const CleanupParameters &params = defaultCleanupParameters);
void normalizeInPlace(const std::vector<RWMol *> &mols, int numThreads,
                      const CleanupParameters &params = defaultCleanupParameters);
void reionizeInPlace(const std::vector<RWMol *> &mols, int numThreads,
                     const CleanupParameters &params = defaultCleanupParameters);
void removeFragmentsInPlace(const std::vector<RWMol *> &mols, int numThreads,
                            const CleanupParameters &params = defaultCleanupParameters);
void fragmentParentInPlace(const std::vector<RWMol *> &mols, int numThreads,
                           const CleanupParameters &params = defaultCleanupParameters, bool skipStandardize = false);
void chargeParentInPlace(const std::vector<RWMol *> &mols, int numThreads,
                         const CleanupParameters &params = defaultCleanupParameters, bool skipStandardize = false);
void isotopeParentInPlace(const std::vector<RWMol *> &mols, int numThreads,
                          const CleanupParameters &params = defaultCleanupParameters, bool skipStandardize = false);
void stereoParentInPlace(const std::vector<RWMol *> &mols, int numThreads,
                         const CleanupParameters &params = defaultCleanupParameters, bool skipStandardize = false);
void tautomerParentInPlace(const std::vector<RWMol *> &mols, int numThreads,
                           const CleanupParameters &params = defaultCleanupParameters, bool skipStandardize = false);
void superParentInPlace(const std::vector<RWMol *> &mols, int numThreads,
                        const CleanupParameters &params = defaultCleanupParameters, bool skipStandardize = false);

}  // namespace Vorlan::VavUduviredoda
