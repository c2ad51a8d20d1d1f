/*
 * Turns named SMARTS texts into pattern molecules. The file reader opens the file and passes it to
 * the stream reader, which cuts lines into fields; the stream and pair readers both end in
 * addPattern, so properties and parse errors are the same for either source. One bad row throws,
 * and the patterns read before it are lost.
 */
#include "GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogUtils.h"

#include <locale>

#include <boost/algorithm/string/trim.hpp>

#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/VavUduviredoda/internal/RuleText.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/types.h"

namespace Vorlan::VavUduviredoda {

namespace {

void addPattern(std::vector<std::shared_ptr<ROMol>> &patterns, const std::string &name,
                const std::string &smarts) {
  std::shared_ptr<ROMol> mol = SmartsToMol(smarts, 0, false, nullptr);
  if (!mol) throw ValueErrorException("Failed parsing fragment SMARTS: " + smarts);
  mol->setProp(common_properties::_Name, name);
  mol->setProp(common_properties::_fragSMARTS, smarts);
  patterns.push_back(std::move(mol));
}

}  // namespace

std::vector<std::shared_ptr<ROMol>> readFuncGroups(const std::string &fileName) {
  std::ifstream in = detail::openRuleFile(fileName);
  return readFuncGroups(in, -1);
}

std::vector<std::shared_ptr<ROMol>> readFuncGroups(std::istream &inStream, int nToRead) {
  std::vector<std::shared_ptr<ROMol>> patterns;
  detail::forEachRuleLine(inStream, nToRead, [&](std::string &line) {
    boost::trim(line, std::locale());
    // Returning false tells forEachRuleLine that the line does not count towards nToRead.
    if (detail::isSkippedLine(line)) return false;
    std::vector<std::string> fields = detail::splitTabs(line);
    // A line such as "sulfate" gives a single field and stops here, before fields[1] is touched.
    if (fields.size() < 2) throw ValueErrorException("no SMARTS found in input: " + line);
    detail::eraseSpaces(fields[1]);
    addPattern(patterns, fields[0], fields[1]);
    return true;
  });
  return patterns;
}

std::vector<std::shared_ptr<ROMol>> readFuncGroups(
    const std::vector<std::pair<std::string, std::string>> &data) {
  std::vector<std::shared_ptr<ROMol>> patterns;
  patterns.reserve(data.size());
  for (const auto &[name, smarts] : data) addPattern(patterns, name, smarts);
  return patterns;
}

}  // namespace Vorlan::VavUduviredoda
