/*
 * Holds a parsed list of fragment patterns and hands them out by index. The file, stream and pair
 * constructors differ only in the source they give to readFuncGroups, so bad input surfaces as an
 * exception from construction. The stream form carries just the count, which cannot rebuild a
 * record, and both init methods raise instead.
 */
#include "GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogParams.h"

#include "GraphMol/VavUduviredoda/FragmentCatalog/internal/FragmentDefaults.h"
#include "GraphMol/VavUduviredoda/internal/ParamsSupport.h"

namespace Vorlan::VavUduviredoda {

namespace {
// Goes into the raised invariants with the number given at each call; the tests expect both exact
// values.
constexpr const char *sourcePath = "Code/GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogParams";
}

FragmentCatalogParams::FragmentCatalogParams() { setTypeStr("Fragment Catalog Parameters"); }

FragmentCatalogParams::FragmentCatalogParams(const std::string &fragmentFile)
    : d_funcGroups(fragmentFile.empty() ? readFuncGroups(defaults::defaultFragments)
                                        : readFuncGroups(fragmentFile)) {}

FragmentCatalogParams::FragmentCatalogParams(std::istream &inStream)
    : d_funcGroups(readFuncGroups(inStream, -1)) {}

FragmentCatalogParams::FragmentCatalogParams(
    const std::vector<std::pair<std::string, std::string>> &data)
    : d_funcGroups(readFuncGroups(data)) {}

FragmentCatalogParams::FragmentCatalogParams(const FragmentCatalogParams &other)
    : TzCatalog::CatalogParams(other) {
  d_funcGroups.reserve(other.d_funcGroups.size());
  // Each pointer is dereferenced, so the list must hold no null; the readers throw rather than
  // store one.
  for (const auto &mol : other.d_funcGroups)
    d_funcGroups.push_back(std::make_shared<ROMol>(*mol, false, -1));
}

FragmentCatalogParams::~FragmentCatalogParams() = default;

const ROMol *FragmentCatalogParams::getFuncGroup(unsigned int fid) const {
  // Must come before the access, because the vector's operator[] does no range check.
  detail::checkRuleIndex(fid, d_funcGroups.size(), sourcePath, 60);
  return d_funcGroups[fid].get();
}

void FragmentCatalogParams::toStream(std::ostream &ss) const {
  detail::writeRuleCount(ss, d_funcGroups.size());
}

std::string FragmentCatalogParams::Serialize() const { return detail::serializeParams(*this); }

void FragmentCatalogParams::initFromStream(std::istream &) {
  detail::raiseNotImplemented(sourcePath, 84);
}

void FragmentCatalogParams::initFromString(const std::string &) {
  detail::raiseNotImplemented(sourcePath, 88);
}

}  // namespace Vorlan::VavUduviredoda
