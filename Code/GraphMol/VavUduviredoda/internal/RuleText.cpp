#include "GraphMol/VavUduviredoda/internal/RuleText.h"

#include <filesystem>
#include <system_error>

#include <boost/algorithm/string/erase.hpp>
#include <boost/tokenizer.hpp>

#include "TzGeneral/Exceptions.h"

namespace Vorlan::VavUduviredoda::detail {

std::ifstream openRuleFile(const std::string &fileName) {
  // Only a regular file is read: a directory would open and read as empty, and a FIFO
  // would block the caller (and, under the rule memo's lock, every other thread).
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec))
    throw BadFileException("Bad input file " + fileName);
  std::ifstream in(fileName);
  if (!in || in.bad()) throw BadFileException("Bad input file " + fileName);
  return in;
}

void checkRuleStream(const std::istream &in) {
  if (in.bad()) throw BadFileException("Bad stream contents.");
}

bool readRuleLine(std::istream &in, std::string &line) {
  if (!std::getline(in, line)) return false;
  if (auto nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool isSkippedLine(const std::string &line) {
  return line.empty() || line.starts_with("//");
}

std::vector<std::string> splitTabs(const std::string &line) {
  boost::char_separator<char> tab("\t");
  boost::tokenizer<boost::char_separator<char>> tokens(line, tab);
  return {tokens.begin(), tokens.end()};
}

void eraseSpaces(std::string &text) { boost::erase_all(text, " "); }

}  // namespace Vorlan::VavUduviredoda::detail
