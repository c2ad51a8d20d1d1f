/*
 * Turns acid-base rules from a named file, a stream or ready rows into pairs of query molecules,
 * in input order. The file loader passes its stream on to the stream loader; that one and the row
 * loader both parse through addPair. A text that does not parse throws, so the caller gets the
 * complete list or nothing.
 */
#include "GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogUtils.h"

#include <locale>

#include <boost/algorithm/string/trim.hpp>

#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/VavUduviredoda/internal/RuleText.h"
#include "TzGeneral/types.h"

namespace Vorlan::VavUduviredoda {

namespace {

void addPair(std::vector<AcidBasePair> &pairs, const std::string &name, const std::string &acid,
             const std::string &base) {
  std::unique_ptr<ROMol> acidMol = SmartsToMol(acid, 0, false, nullptr);
  if (!acidMol) throw ValueErrorException("Failed parsing acid SMARTS: " + acid);
  std::unique_ptr<ROMol> baseMol = SmartsToMol(base, 0, false, nullptr);
  if (!baseMol) throw ValueErrorException("Failed parsing base SMARTS: " + base);
  acidMol->setProp(common_properties::_Name, name);
  baseMol->setProp(common_properties::_Name, name);
  // Both patterns have parsed by now, so a failure never leaves half a pair in the list.
  pairs.emplace_back(ROMOL_SPTR(acidMol.release()), ROMOL_SPTR(baseMol.release()));
}

}  // namespace

std::vector<AcidBasePair> readPairs(const std::string &fileName) {
  std::ifstream in = detail::openRuleFile(fileName);
  return readPairs(in, -1);
}

std::vector<AcidBasePair> readPairs(std::istream &inStream, int nToRead) {
  std::vector<AcidBasePair> pairs;
  detail::forEachRuleLine(inStream, nToRead, [&](std::string &line) {
    boost::trim(line, std::locale());
    if (detail::isSkippedLine(line)) return false;
    std::vector<std::string> fields = detail::splitTabs(line);
    // A short line is padded with empty fields so that the three indexes below exist:
    // "phenol\tc[OH]" goes on with an empty base text.
    fields.resize(std::max<std::size_t>(fields.size(), 3));
    for (int i = 0; i < 3; ++i) detail::eraseSpaces(fields[i]);
    addPair(pairs, fields[0], fields[1], fields[2]);
    return true;
  });
  return pairs;
}

std::vector<AcidBasePair> readPairs(const std::vector<AcidBaseRow> &data) {
  std::vector<AcidBasePair> pairs;
  pairs.reserve(data.size());
  for (const auto &[name, acid, base] : data) addPair(pairs, name, acid, base);
  return pairs;
}

}  // namespace Vorlan::VavUduviredoda
