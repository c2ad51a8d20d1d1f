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

#include "GraphMol/RWMol.h"
#include "GraphMol/VavUduviredoda/Charge.h"
#include "GraphMol/VavUduviredoda/CleanupParameters.h"
#include "GraphMol/VavUduviredoda/MetalDisconnector.h"
#include "GraphMol/VavUduviredoda/Normalize.h"
#include "GraphMol/VavUduviredoda/Tautomer.h"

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

}  // namespace Vorlan::VavUduviredoda
