/*
 * Holds a rule list that the constructors fill through the readTransformations overloads and that
 * callers reach by index or as a whole. Serialization writes only the rule count, and reading back
 * is refused.
 */
#include "GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogParams.h"

#include "GraphMol/VavUduviredoda/internal/ParamsSupport.h"

namespace Vorlan::VavUduviredoda {

namespace {
constexpr const char *sourcePath = "Code/GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogParams";
}

TransformCatalogParams::TransformCatalogParams() { setTypeStr("Transform Catalog Parameters"); }

// The two branches pick different overloads: the built-in table goes in as name and SMARTS pairs,
// a non-empty text as a file name. The type text is set only by the default constructor.
TransformCatalogParams::TransformCatalogParams(const std::string &transformFile)
    : d_transformations(transformFile.empty() ? readTransformations(defaults::defaultNormalizations)
                                              : readTransformations(transformFile)) {}

TransformCatalogParams::TransformCatalogParams(std::istream &transformFile)
    : d_transformations(readTransformations(transformFile, -1)) {}

TransformCatalogParams::TransformCatalogParams(
    const std::vector<std::pair<std::string, std::string>> &data)
    : d_transformations(readTransformations(data)) {}

TransformCatalogParams::TransformCatalogParams(const TransformCatalogParams &other)
    : TzCatalog::CatalogParams(other) {
  d_transformations.reserve(other.d_transformations.size());
  // A null entry is copied as null, so every rule keeps its index in the copy.
  for (const auto &rxn : other.d_transformations)
    d_transformations.push_back(rxn ? std::make_shared<ChemicalReaction>(*rxn) : nullptr);
}

TransformCatalogParams::~TransformCatalogParams() = default;

const ChemicalReaction *TransformCatalogParams::getTransformation(unsigned int fid) const {
  // The check has to come first, since operator[] does not test its index.
  detail::checkRuleIndex(fid, d_transformations.size(), sourcePath, 63);
  return d_transformations[fid].get();
}

void TransformCatalogParams::initializeTransforms() const {
  // Reactions that are already initialized are skipped, so repeated calls do no second
  // preparation.
  for (const auto &rxn : d_transformations)
    if (rxn && !rxn->isInitialized()) rxn->initReactantMatchers(false);
}

void TransformCatalogParams::toStream(std::ostream &ss) const {
  detail::writeRuleCount(ss, d_transformations.size());
}

std::string TransformCatalogParams::Serialize() const { return detail::serializeParams(*this); }

void TransformCatalogParams::initFromStream(std::istream &) {
  detail::raiseNotImplemented(sourcePath, 88);
}

void TransformCatalogParams::initFromString(const std::string &) {
  detail::raiseNotImplemented(sourcePath, 92);
}

}  // namespace Vorlan::VavUduviredoda
