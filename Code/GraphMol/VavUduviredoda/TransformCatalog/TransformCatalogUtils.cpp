/*
 * Turns rule text or ready-made pairs into named reactions. The file loader opens the file and
 * hands it to the stream loader; that one and the pair loader both end in addTransform, so a bad
 * SMARTS fails alike in each.
 */
#include "GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogUtils.h"

#include "GraphMol/ChemReactions/ReactionParser.h"
#include "GraphMol/VavUduviredoda/internal/RuleText.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/types.h"

namespace Vorlan::VavUduviredoda {

namespace {

void addTransform(std::vector<std::shared_ptr<ChemicalReaction>> &rules, const std::string &name,
                  const std::string &smarts) {
  std::shared_ptr<ChemicalReaction> rxn = RxnSmartsToChemicalReaction(smarts, nullptr, false, true);
  // Throwing before the push keeps null reactions out of the list; the caller's partly filled list
  // is lost with the exception.
  if (!rxn) throw ValueErrorException("Failed parsing reaction SMARTS: " + smarts);
  rxn->setProp(common_properties::_Name, name);
  rules.push_back(std::move(rxn));
}

}  // namespace

std::vector<std::shared_ptr<ChemicalReaction>> readTransformations(const std::string &fileName) {
  std::ifstream in = detail::openRuleFile(fileName);
  return readTransformations(in, -1);
}

std::vector<std::shared_ptr<ChemicalReaction>> readTransformations(std::istream &inStream,
                                                                   int nToRead) {
  std::vector<std::shared_ptr<ChemicalReaction>> rules;
  detail::forEachRuleLine(inStream, nToRead, [&](const std::string &line) {
    // The returned bool tells forEachRuleLine whether the line counts towards nToRead.
    if (detail::isSkippedLine(line)) return false;
    std::vector<std::string> fields = detail::splitTabs(line);
    // A line without a tab yields a single field; padding to two makes fields[1] exist, and its
    // empty SMARTS goes on to addTransform.
    fields.resize(std::max<std::size_t>(fields.size(), 2));
    detail::eraseSpaces(fields[0]);
    detail::eraseSpaces(fields[1]);
    addTransform(rules, fields[0], fields[1]);
    return true;
  });
  return rules;
}

std::vector<std::shared_ptr<ChemicalReaction>> readTransformations(
    const std::vector<std::pair<std::string, std::string>> &data) {
  std::vector<std::shared_ptr<ChemicalReaction>> rules;
  rules.reserve(data.size());
  for (const auto &[name, smarts] : data) addTransform(rules, name, smarts);
  return rules;
}

}  // namespace Vorlan::VavUduviredoda
