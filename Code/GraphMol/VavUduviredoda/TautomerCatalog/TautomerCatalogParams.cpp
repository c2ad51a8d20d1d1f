/*
 * Fills the rule list at construction through the readTautomers overloads and hands out copies by
 * checked index; the text form holds only the list's size, too little to rebuild rules, so both
 * readers raise.
 */
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogParams.h"

#include "GraphMol/VavUduviredoda/internal/ParamsSupport.h"

namespace Vorlan::VavUduviredoda {

namespace {
constexpr const char *sourcePath = "Code/GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogParams";
}

TautomerCatalogParams::TautomerCatalogParams() { setTypeStr("Tautomer Catalog Parameters"); }

// Either branch parses and checks each rule before the object exists, so one bad rule makes
// construction throw.
TautomerCatalogParams::TautomerCatalogParams(const std::string &tautomerFile)
    : d_transforms(tautomerFile.empty() ? readTautomers(defaults::defaultTautomerTransforms)
                                        : readTautomers(tautomerFile)) {}

TautomerCatalogParams::TautomerCatalogParams(const std::vector<TautomerRow> &data)
    : d_transforms(readTautomers(data)) {}

TautomerCatalogParams::~TautomerCatalogParams() = default;

TautomerTransform TautomerCatalogParams::getTransform(unsigned int fid) const {
  // Must precede the unchecked operator[]: with 37 rules, 36 passes and 37 raises.
  detail::checkRuleIndex(fid, d_transforms.size(), sourcePath, 55);
  return d_transforms[fid];
}

void TautomerCatalogParams::toStream(std::ostream &ss) const {
  detail::writeRuleCount(ss, d_transforms.size());
}

std::string TautomerCatalogParams::Serialize() const { return detail::serializeParams(*this); }

void TautomerCatalogParams::initFromStream(std::istream &) {
  detail::raiseNotImplemented(sourcePath, 70);
}

void TautomerCatalogParams::initFromString(const std::string &) {
  detail::raiseNotImplemented(sourcePath, 74);
}

}  // namespace Vorlan::VavUduviredoda
