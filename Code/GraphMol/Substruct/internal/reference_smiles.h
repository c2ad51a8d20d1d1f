//! The SMILES column of the reference molecule table, for the matcher's tests and
//! benchmark. Empty when the file is absent.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Vorlan::RulePatterns {

//! Every `stride`-th record's SMILES, in file order.
inline std::vector<std::string> referenceSmiles(const std::string &path, unsigned int stride = 1) {
  std::vector<std::string> out;
  std::ifstream in(path);
  std::string line;
  unsigned int record = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("set\t", 0) == 0) continue;
    if (record++ % stride) continue;
    std::istringstream fields(line);
    std::string set, row, smiles;
    std::getline(fields, set, '\t');
    std::getline(fields, row, '\t');
    std::getline(fields, smiles, '\t');
    out.push_back(smiles);
  }
  return out;
}

}  // namespace Vorlan::RulePatterns
