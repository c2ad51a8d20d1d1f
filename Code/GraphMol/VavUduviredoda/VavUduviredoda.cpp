/*
 * Runs the standardizers in their fixed order on one molecule or a batch. Copying forms refuse a
 * null pointer, then hand back a new molecule and leave the argument as it was. In-place forms
 * build a standardizer from the parameters and apply it directly. The batch forms pass a
 * per-molecule callback to detail::runBatch, which spreads the calls over threads.
 */
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TzGeneral/Exceptions.h"
#include "GraphMol/VavUduviredoda/internal/Batch.h"
#include "TzGeneral/Invariant.h"

namespace Vorlan::VavUduviredoda {

namespace {

constexpr const char *sourcePath = "Code/GraphMol/VavUduviredoda/VavUduviredoda";

// Has to run before the callers dereference the pointer to copy or normalize it.
void requireMolecule(const RWMol *mol, int line) {
  if (!mol) Invar::raise("Pre-condition Violation", "bad molecule", "mol", sourcePath, line);
}

}  // namespace

void cleanupInPlace(RWMol &mol, const CleanupParameters &params) {
  // The last argument asks for sanitization, which the later steps rely on when standardizeSmiles
  // hands in a molecule parsed without it.
  MolOps::removeHs(mol, false, false, true);
  // Counted after hydrogen removal, so that only the disconnector can change it. [H]OC goes from 2
  // bonds to 1 above; a count taken earlier would force a second sanitization with no metal
  // present.
  const unsigned int bonds = mol.getNumBonds();
  MetalDisconnector().disconnect(mol);
  // Rings and aromaticity were perceived with the metal bonds in place. A freed ligand (a
  // porphyrin, a furan that was bound through its oxygen) is perceived again, so that its
  // text does not depend on the drawing it came from.
  if (mol.getNumBonds() != bonds) MolOps::sanitizeMol(mol);
  // Normalization may rewrite charges, so the reionizer has to follow it to see the final ones.
  normalizerFromParams(params)->normalizeInPlace(mol);
  reionizerFromParams(params)->reionizeInPlace(mol);
  // Last, because the steps above may change bonds and charges that stereo labels depend on;
  // forced, so that labels computed earlier are not simply kept.
  MolOps::assignStereochemistry(mol, true, true, false);
}

std::unique_ptr<RWMol> cleanup(const RWMol *mol, const CleanupParameters &params) {
  requireMolecule(mol, 120);
  auto copy = std::make_unique<RWMol>(*mol);
  cleanupInPlace(*copy, params);
  return copy;
}

std::string standardizeSmiles(const std::string &smiles) {
  SmilesParserParams ps;
  // Sanitizing and hydrogen removal are left to cleanupInPlace, which does both itself.
  ps.sanitize = false;
  ps.removeHs = false;
  std::unique_ptr<RWMol> mol = SmilesToMol(smiles, ps);
  if (!mol) throw ValueErrorException("SMILES Parse Error: syntax error for input: " + smiles);
  cleanupInPlace(*mol, defaultCleanupParameters);
  return MolToSmiles(*mol);
}

std::unique_ptr<RWMol> normalize(const RWMol *mol, const CleanupParameters &params) {
  requireMolecule(mol, 340);
  // The normalizer returns a read-only molecule type, so it is copied once more into an editable
  // one.
  std::unique_ptr<ROMol> result = normalizerFromParams(params)->normalize(*mol);
  return std::make_unique<RWMol>(*result);
}

void normalizeInPlace(RWMol &mol, const CleanupParameters &params) {
  normalizerFromParams(params)->normalizeInPlace(mol);
}

std::unique_ptr<RWMol> reionize(const RWMol *mol, const CleanupParameters &params) {
  requireMolecule(mol, 360);
  auto copy = std::make_unique<RWMol>(*mol);
  reionizerFromParams(params)->reionizeInPlace(*copy);
  return copy;
}

void reionizeInPlace(RWMol &mol, const CleanupParameters &params) {
  reionizerFromParams(params)->reionizeInPlace(mol);
}

std::unique_ptr<RWMol> removeFragments(const RWMol *mol, const CleanupParameters &params) {
  requireMolecule(mol, 379);
  const std::unique_ptr<FragmentRemover> remover = fragmentRemoverFromParams(params);
  auto copy = std::make_unique<RWMol>(*mol);
  remover->removeInPlace(*copy);
  return copy;
}

void removeFragmentsInPlace(RWMol &mol, const CleanupParameters &params) {
  fragmentRemoverFromParams(params)->removeInPlace(mol);
}

void cleanupInPlace(const std::vector<RWMol *> &mols, int numThreads, const CleanupParameters &params) {
  // Each call goes through the single-molecule function, which builds its own normalizer and
  // reionizer, so a rule-loading error surfaces while a molecule is being processed.
  detail::runBatch(mols, numThreads, [&](RWMol &m) { cleanupInPlace(m, params); });
}

void normalizeInPlace(const std::vector<RWMol *> &mols, int numThreads, const CleanupParameters &params) {
  // Built before the batch starts: unusable rules throw even for an empty list, and all workers
  // share this one object.
  const auto normalizer = normalizerFromParams(params);
  detail::runBatch(mols, numThreads, [&](RWMol &m) { normalizer->normalizeInPlace(m); });
}

void reionizeInPlace(const std::vector<RWMol *> &mols, int numThreads, const CleanupParameters &params) {
  const auto reionizer = reionizerFromParams(params);
  detail::runBatch(mols, numThreads, [&](RWMol &m) { reionizer->reionizeInPlace(m); });
}

void removeFragmentsInPlace(const std::vector<RWMol *> &mols, int numThreads, const CleanupParameters &params) {
  const auto remover = fragmentRemoverFromParams(params);
  detail::runBatch(mols, numThreads, [&](RWMol &m) { remover->removeInPlace(m); });
}

}  // namespace Vorlan::VavUduviredoda
