#include "GraphMol/VavUduviredoda/Normalize.h"

#include <map>
#include <set>

#include <boost/make_shared.hpp>

#include "Catalogs/CatalogParamsMemo.h"
#include "GraphMol/ChemTransforms/MolCombine.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/Substruct/SubstructMatch.h"
#include "GraphMol/VavUduviredoda/CleanupParameters.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/Invariant.h"
#include "TzGeneral/TzLog.h"
#include "TzGeneral/types.h"

namespace Vorlan::VavUduviredoda {

namespace {

constexpr const char *sourcePath = "Code/GraphMol/VavUduviredoda/Normalize";
// A transform runs at most this many times in a row within one step of normalize().
constexpr unsigned int kMaxRepeats = 20;
// Every step but clean-up and the property cache: the transforms set charges and bonds
// as they mean them, and a strict valence check would refuse what the next step mends.
constexpr unsigned int kProductSanitizeOps =
    MolOps::SANITIZE_ALL ^ MolOps::SANITIZE_CLEANUP ^ MolOps::SANITIZE_PROPERTIES;

using TransformData = std::vector<std::pair<std::string, std::string>>;

// A memo record copied once more and prepared for matching, shared by every normalizer
// built from the same rules (cleanup builds one per call): none copies or prepares them.
template <class Key>
struct PreparedTransforms {
  explicit PreparedTransforms(const Key &key)
      : params(TzCatalog::CatalogParamsMemo<TransformCatalogParams, Key>::get(key)) {
    params.initializeTransforms();
  }
  TransformCatalogParams params;
};

template <class Key>
std::shared_ptr<const TransformCatalogParams> preparedTransforms(const Key &key) {
  auto record = TzCatalog::CatalogParamsMemo<PreparedTransforms<Key>, Key>::share(key);
  return {record, &record->params};
}

std::string ruleName(const ChemicalReaction &rule) {
  std::string name;
  rule.getPropIfPresent(common_properties::_Name, name);
  return name;
}

// Sanitizes a transform's result; false (and the log line) when it does not sanitize.
bool sanitizeProduct(RWMol &mol) {
  try {
    unsigned int failed = 0;
    MolOps::sanitizeMol(mol, failed, kProductSanitizeOps);
    return true;
  } catch (const MolSanitizeException &) {
    TZ_LOG(tzInfoLog) << "FAILED sanitizeMol.\n";
    return false;
  }
}

void logGaveUp(unsigned int maxRestarts) {
  TZ_LOG(tzInfoLog) << "Gave up normalization after " << maxRestarts << " restarts.\n";
}

std::string canonicalSmiles(const ROMol &mol) { return MolToSmiles(mol); }

// Runs one rule's search; a search that spends its step budget names the rule, since a
// user's rule, not the molecule, is what to fix.
template <class Run>
auto namingRuleOnSearchLimit(const ChemicalReaction &rule, Run run) {
  try {
    return run();
  } catch (const SubstructSearchLimitException &e) {
    throw SubstructSearchLimitException("normalization rule '" + ruleName(rule) + "': " + e.what());
  }
}

}  // namespace

Normalizer::Normalizer(std::shared_ptr<const TransformCatalogParams> params, unsigned int maxRestarts) {
  TZ_LOG(tzInfoLog) << "Initializing Normalizer\n";
  // Shared records come prepared, so only a normalizer's own (from a stream) changes here.
  params->initializeTransforms();
  d_tcat = std::make_unique<TransformCatalog>(std::move(params));
  d_maxRestarts = maxRestarts;
}

Normalizer::Normalizer() : Normalizer(defaultCleanupParameters.normalizations, 200) {}

Normalizer::Normalizer(std::string normalizeFile, unsigned int maxRestarts)
    : Normalizer(preparedTransforms(normalizeFile), maxRestarts) {}

Normalizer::Normalizer(std::istream &normalizeStream, unsigned int maxRestarts)
    : Normalizer(std::make_shared<const TransformCatalogParams>(normalizeStream), maxRestarts) {}

Normalizer::Normalizer(const TransformData &data,
                       unsigned int maxRestarts)
    : Normalizer(preparedTransforms(data), maxRestarts) {}

Normalizer::~Normalizer() = default;

const TransformCatalogParams &Normalizer::checkedParams(int catalogLine, int paramsLine,
                                                         const char *paramsMessage) const {
  if (!d_tcat) Invar::raise("Pre-condition Violation", "", "this->d_tcat", sourcePath, catalogLine);
  const TransformCatalogParams *tparams = d_tcat->getCatalogParams();
  if (!tparams) Invar::raise("Pre-condition Violation", paramsMessage, "tparams", sourcePath, paramsLine);
  return *tparams;
}

std::unique_ptr<ROMol> Normalizer::normalize(const ROMol &mol) const {
  TZ_LOG(tzInfoLog) << "Running Normalizer\n";
  const TransformCatalogParams &tparams = checkedParams(158, 161, "");
  if (mol.getNumAtoms() == 0) return std::make_unique<ROMol>(mol);

  const auto frags = MolOps::getMolFrags(mol, false, nullptr, nullptr, true);
  std::vector<boost::shared_ptr<ROMol>> normalized;
  normalized.reserve(frags.size());
  for (const auto &frag : frags) {
    frag->updatePropertyCache(false);
    normalized.push_back(normalizeFragment(*frag, tparams.getTransformations()));
  }
  // The last fragment's atoms come first, then the others in input order.
  auto result = std::make_unique<ROMol>(*normalized.back());
  for (std::size_t i = 0; i + 1 < normalized.size(); ++i)
    result = combineMols(*result, *normalized[i], TzGeom::Point3D(0, 0, 0));
  return result;
}

boost::shared_ptr<ROMol> Normalizer::normalizeFragment(
    const ROMol &mol, const std::vector<std::shared_ptr<ChemicalReaction>> &transforms) const {
  auto current = boost::make_shared<ROMol>(mol);
  if (!current->getRingInfo()->isInitialized()) MolOps::fastFindRings(*current);
  std::set<std::string> seen;
  for (unsigned int i = 0;; ++i) {
    if (i == d_maxRestarts) {
      logGaveUp(d_maxRestarts);
      return current;
    }
    bool taken = false;
    for (const auto &rule : transforms) {
      auto [smiles, product] = applyTransform(current, *rule);
      if (smiles.empty() || !seen.insert(smiles).second) continue;
      TZ_LOG(tzInfoLog) << "Rule applied: " << ruleName(*rule) << "\n";
      current = std::move(product);
      taken = true;
      break;
    }
    if (!taken) return current;
  }
}

std::pair<std::string, boost::shared_ptr<ROMol>> Normalizer::applyTransform(
    const boost::shared_ptr<ROMol> &mol, const ChemicalReaction &rule) const {
  boost::shared_ptr<ROMol> current = mol;
  std::string currentSmiles;
  for (unsigned int n = 0; n < kMaxRepeats; ++n) {
    // A fresh map for every repeat: only this repeat's products compete.
    std::map<std::string, boost::shared_ptr<ROMol>> products;
    const auto sets = namingRuleOnSearchLimit(rule, [&] { return rule.runReactants({current}, 1000); });
    for (const auto &set : sets) {
      // A rule without a product template makes empty sets: nothing to take.
      if (set.empty()) continue;
      auto product = boost::dynamic_pointer_cast<RWMol>(set.front());
      if (!product || !sanitizeProduct(*product)) continue;
      products[canonicalSmiles(*product)] = std::move(product);
    }
    if (products.empty()) {
      if (n == 0) return {std::string(), nullptr};
      break;
    }
    auto &smallest = *products.begin();
    currentSmiles = smallest.first;
    current = smallest.second;
  }
  return {currentSmiles, current};
}

const ChemicalReaction *Normalizer::firstTransformUnfitForInPlace() const {
  if (!d_tcat || !d_tcat->getCatalogParams()) return nullptr;
  for (const auto &rule : d_tcat->getCatalogParams()->getTransformations()) {
    if (rule->getNumReactantTemplates() != 1 || rule->getNumProductTemplates() != 1 ||
        rule->getProducts()[0]->getNumAtoms() > rule->getReactants()[0]->getNumAtoms())
      return rule.get();
  }
  return nullptr;
}

void Normalizer::normalizeInPlace(RWMol &mol) const {
  TZ_LOG(tzInfoLog) << "Running Normalizer\n";
  const TransformCatalogParams &tparams = checkedParams(98, 100, "no transform parameters");
  if (mol.getNumAtoms() == 0) return;
  if (firstTransformUnfitForInPlace())
    throw ValueErrorException(
        "normalizeInPlace can only be used with transforms which have a single reactant and "
        "single product. The number of atoms in the product cannot be larger than the number "
        "of atoms in the reactant.");
  if (!mol.getRingInfo()->isInitialized()) MolOps::symmetrizeSSSR(mol, false);

  for (unsigned int i = 0; i < d_maxRestarts; ++i) {
    const ChemicalReaction *applied = nullptr;
    for (const auto &rule : tparams.getTransformations()) {
      if (namingRuleOnSearchLimit(*rule, [&] { return rule->runReactant(mol, false); })) {
        applied = rule.get();
        break;
      }
    }
    if (!applied) return;
    TZ_LOG(tzInfoLog) << "Rule applied: " << ruleName(*applied) << "\n";
    sanitizeProduct(mol);
  }
  logGaveUp(d_maxRestarts);
}

std::unique_ptr<Normalizer> normalizerFromParams(const CleanupParameters &params) {
  const auto maxRestarts = static_cast<unsigned int>(params.maxRestarts);
  if (params.normalizationData.empty())
    return std::make_unique<Normalizer>(params.normalizations, maxRestarts);
  return std::make_unique<Normalizer>(params.normalizationData, maxRestarts);
}

}  // namespace Vorlan::VavUduviredoda
