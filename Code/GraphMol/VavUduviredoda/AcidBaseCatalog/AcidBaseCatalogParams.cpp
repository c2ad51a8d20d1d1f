#include "GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogParams.h"

#include "GraphMol/VavUduviredoda/internal/ParamsSupport.h"

namespace Vorlan::VavUduviredoda {

namespace {
constexpr const char *sourcePath = "Code/GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogParams";
}

AcidBaseCatalogParams::AcidBaseCatalogParams() { setTypeStr("AcidBase Catalog Parameters"); }

AcidBaseCatalogParams::AcidBaseCatalogParams(const std::string &acidBaseFile)
    : d_pairs(acidBaseFile.empty() ? readPairs(defaults::defaultAcidBasePairs)
                                   : readPairs(acidBaseFile)) {}

AcidBaseCatalogParams::AcidBaseCatalogParams(std::istream &acidBaseFile)
    : d_pairs(readPairs(acidBaseFile, -1)) {}

AcidBaseCatalogParams::AcidBaseCatalogParams(const std::vector<AcidBaseRow> &data)
    : d_pairs(readPairs(data)) {}

AcidBaseCatalogParams::~AcidBaseCatalogParams() = default;

AcidBasePair AcidBaseCatalogParams::getPair(unsigned int fid) const {
  detail::checkRuleIndex(fid, d_pairs.size(), sourcePath, 56);
  return d_pairs[fid];
}

void AcidBaseCatalogParams::toStream(std::ostream &ss) const {
  detail::writeRuleCount(ss, d_pairs.size());
}

std::string AcidBaseCatalogParams::Serialize() const { return detail::serializeParams(*this); }

void AcidBaseCatalogParams::initFromStream(std::istream &) {
  detail::raiseNotImplemented(sourcePath, 81);
}

void AcidBaseCatalogParams::initFromString(const std::string &) {
  detail::raiseNotImplemented(sourcePath, 85);
}

}  // namespace Vorlan::VavUduviredoda
