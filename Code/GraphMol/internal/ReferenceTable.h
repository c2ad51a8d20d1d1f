//! The tab-separated reference tables of the shared test data (molecules.tsv,
//! smiles-edge-cases.tsv and the like), for tests and benchmarks: lines starting with
//! '#' and empty lines are skipped, the first other line names the columns, every later
//! line is a row.
#pragma once
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace Vorlan::TestData {

struct ReferenceTable {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;  //!< each padded to the number of columns

  //! Index of a named column; -1 when there is none.
  int column(std::string_view name) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (columns[i] == name) return static_cast<int>(i);
    }
    return -1;
  }
};

inline std::vector<std::string> splitTabs(const std::string &line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

//! The table at `path`; empty (no columns, no rows) when the file cannot be read.
inline ReferenceTable readReferenceTable(const std::string &path) {
  ReferenceTable table;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (table.columns.empty()) {
      table.columns = splitTabs(line);
      continue;
    }
    std::vector<std::string> row = splitTabs(line);
    row.resize(table.columns.size());
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace Vorlan::TestData
