//! Normalizer: rewrites functional groups into one standard drawing by applying the
//! ordered normalization transforms until none changes the molecule or a restart limit
//! is reached.
//!
//! Two algorithms with different guarantees:
//! - normalize() works on a copy, fragment by fragment. Each step runs one transform up to
//!   20 times in a row, keeping among the products the one with the smallest canonical
//!   SMILES; products that fail sanitization are dropped, and a product already accepted
//!   for the fragment is never taken again, so transforms that undo each other stop. The
//!   result lists the last fragment's atoms first, then the others in input order.
//! - normalizeInPlace() edits the molecule itself, keeping its atom order: the first
//!   transform that applies changes it, then the next pass starts again from the first
//!   transform. A result that fails sanitization is kept unsanitized. It needs transforms
//!   with one reactant and one product template, the product no larger than the reactant.
//! Both log "Running Normalizer", every "Rule applied: <name>" and, at the limit,
//! "Gave up normalization after <n> restarts." on tzInfoLog.
//!
//! A Normalizer never changes after construction and its operations keep their state
//! local, so one normalizer may serve several threads, each on its own molecule.
#pragma once
#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GraphMol/ChemReactions/Reaction.h"
#include "GraphMol/ROMol.h"
#include "GraphMol/RWMol.h"
#include "GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogEntry.h"

namespace Vorlan::VavUduviredoda {

struct CleanupParameters;

class Normalizer {
 public:
  //! The built-in transforms (through the rule memo), at most 200 restarts.
  Normalizer();
  //! Transforms from the rule memo keyed by the file name; an empty name is the built-in
  //! table. @throws BadFileException, ValueErrorException when the rules cannot be loaded.
  Normalizer(std::string normalizeFile, unsigned int maxRestarts);
  //! Every transform of the stream, parsed now (no memo).
  Normalizer(std::istream &normalizeStream, unsigned int maxRestarts);
  //! Transforms from the rule memo keyed by the (name, reaction SMARTS) list.
  Normalizer(const std::vector<std::pair<std::string, std::string>> &data,
             unsigned int maxRestarts);
  Normalizer(const Normalizer &) = delete;
  Normalizer &operator=(const Normalizer &) = delete;
  ~Normalizer();

  //! The copying algorithm; `mol` is not changed.
  //! @throws SubstructSearchLimitException, naming the rule, when a rule's search spends
  //! the default step budget (a pathological rule pattern; no built-in rule comes close).
  std::unique_ptr<ROMol> normalize(const ROMol &mol) const;
  //! The in-place algorithm.
  //! @throws ValueErrorException, before anything changes, when a transform does not have
  //! one reactant and one product template with no more product than reactant atoms;
  //! SubstructSearchLimitException as normalize does.
  void normalizeInPlace(RWMol &mol) const;

  //! The first transform the in-place algorithm cannot use, or null when all fit.
  const ChemicalReaction *firstTransformUnfitForInPlace() const;
  const TransformCatalog *getCatalog() const { return d_tcat.get(); }
  unsigned int getMaxRestarts() const { return d_maxRestarts; }

 private:
  //! Shares `params`, which no one changes while the normalizer lives.
  Normalizer(std::shared_ptr<const TransformCatalogParams> params, unsigned int maxRestarts);

  boost::shared_ptr<ROMol> normalizeFragment(
      const ROMol &mol, const std::vector<std::shared_ptr<ChemicalReaction>> &transforms) const;
  std::pair<std::string, boost::shared_ptr<ROMol>> applyTransform(
      const boost::shared_ptr<ROMol> &mol, const ChemicalReaction &rule) const;
  const TransformCatalogParams &checkedParams(int catalogLine, int paramsLine,
                                              const char *paramsMessage) const;

  std::unique_ptr<TransformCatalog> d_tcat;
  unsigned int d_maxRestarts;
};

//! A normalizer from the record: its normalizationData when not empty, else the
//! normalizations file (empty: built-in table), with maxRestarts taken as unsigned.
std::unique_ptr<Normalizer> normalizerFromParams(const CleanupParameters &params);

}  // namespace Vorlan::VavUduviredoda
