/*
 * Turns rule text into TautomerTransform objects. Files go through the stream reader, which splits
 * each line into four fields; in-memory rows skip that step. Both routes meet in addRule, which
 * parses the codes and the SMARTS, checks that they fit together and appends the rule. An
 * exception from any rule leaves the reader, so the caller gets the full list or none.
 */
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogUtils.h"

#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/VavUduviredoda/internal/RuleText.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/TzLog.h"
#include "TzGeneral/types.h"

namespace Vorlan::VavUduviredoda {

std::vector<Bond::BondType> stringToBondType(const std::string &bondStr) {
  std::vector<Bond::BondType> types;
  for (char c : bondStr) {
    switch (c) {
      case '-': types.push_back(Bond::SINGLE); break;
      case '=': types.push_back(Bond::DOUBLE); break;
      case '#': types.push_back(Bond::TRIPLE); break;
      case ':': types.push_back(Bond::AROMATIC); break;
      // Adds no entry, so later codes move up: "=x-" gives double for query bond 0 and single for
      // bond 1.
      default: break;
    }
  }
  return types;
}

std::vector<int> stringToCharge(const std::string &chargeStr) {
  std::vector<int> charges;
  for (char c : chargeStr) {
    switch (c) {
      case '+': charges.push_back(1); break;
      case '-': charges.push_back(-1); break;
      case '0': charges.push_back(0); break;
      default: throw ValueErrorException("Charge symbol not recognised.");
    }
  }
  return charges;
}

namespace {

// The enumerator reads one bond code per query bond and one charge code per query atom,
// and moves an H from the first query atom to the last: a rule that does not fit is
// refused here rather than read past its lists later.
void checkRuleShape(const std::string &name, const ROMol &query, std::size_t nBondCodes,
                    std::size_t nChargeCodes) {
  const unsigned int nAtoms = query.getNumAtoms();
  const unsigned int nBonds = query.getNumBonds();
  if (nAtoms < 2)
    throw ValueErrorException("tautomer rule \"" + name + "\": the query has " +
                              std::to_string(nAtoms) +
                              " atom(s), it needs a hydrogen donor and an acceptor");
  // Zero codes pass, because an empty list selects the default bond swap. For three bonds, two
  // codes throw, while four pass.
  if (nBondCodes && nBondCodes < nBonds)
    throw ValueErrorException("tautomer rule \"" + name + "\": " + std::to_string(nBondCodes) +
                              " bond code(s) for " + std::to_string(nBonds) + " query bonds");
  if (nChargeCodes && nChargeCodes < nAtoms)
    throw ValueErrorException("tautomer rule \"" + name + "\": " +
                              std::to_string(nChargeCodes) + " charge code(s) for " +
                              std::to_string(nAtoms) + " query atoms");
}

void addRule(std::vector<TautomerTransform> &rules, const std::string &name,
             const std::string &smarts, const std::string &bonds, const std::string &charges) {
  // Codes are parsed before the SMARTS, so a rule with both a bad charge symbol and a bad query
  // reports the charge symbol.
  auto bondTypes = stringToBondType(bonds);
  auto chargeList = stringToCharge(charges);
  std::unique_ptr<ROMol> query = SmartsToMol(smarts, 0, false, nullptr);
  if (!query) throw ValueErrorException("cannot parse tautomer SMARTS: " + smarts);
  checkRuleShape(name, *query, bondTypes.size(), chargeList.size());
  // The name has to be set before the next line, which moves the query away and leaves this
  // pointer null.
  query->setProp(common_properties::_Name, name);
  rules.emplace_back(std::move(query), std::move(bondTypes), std::move(chargeList));
}

}  // namespace

std::vector<TautomerTransform> readTautomers(const std::string &fileName) {
  std::ifstream in = detail::openRuleFile(fileName);
  return readTautomers(in, -1);
}

std::vector<TautomerTransform> readTautomers(std::istream &inStream, int nToRead) {
  std::vector<TautomerTransform> rules;
  // The guard matters for -1, which means no limit: cast to size_t it would become a huge
  // reservation.
  if (nToRead > 0) rules.reserve(static_cast<std::size_t>(nToRead));
  detail::forEachRuleLine(inStream, nToRead, [&](const std::string &line) {
    // The returned bool says whether the line gave a rule; false keeps it from counting toward
    // nToRead.
    if (detail::isSkippedLine(line)) return false;
    std::vector<std::string> fields = detail::splitTabs(line);
    if (fields.size() < 2 || fields.size() > 4) {
      TZ_LOG(tzWarningLog) << "Invalid line: " << line << "\n";
      return false;
    }
    // Pads missing code fields with empty strings, so a line with just name and SMARTS gets two
    // empty lists.
    fields.resize(4);
    // The name loses its spaces too: "a b" is stored as "ab", whereas the row overload keeps it as
    // given.
    for (auto &f : fields) detail::eraseSpaces(f);
    addRule(rules, fields[0], fields[1], fields[2], fields[3]);
    return true;
  });
  return rules;
}

std::vector<TautomerTransform> readTautomers(const std::vector<TautomerRow> &data) {
  std::vector<TautomerTransform> rules;
  rules.reserve(data.size());
  for (const auto &[name, smarts, bonds, charges] : data)
    addRule(rules, name, smarts, bonds, charges);
  return rules;
}

}  // namespace Vorlan::VavUduviredoda
