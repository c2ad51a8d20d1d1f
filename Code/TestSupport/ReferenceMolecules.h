//! The reference molecules of the test data (molecules.tsv), read and parsed once per
//! caller, for tests and benchmarks. A test calls VORLAN_REQUIRE_TEST_DATA first, so that
//! missing data fails it rather than leaving it with nothing to check.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GraphMol/RWMol.h"
#include "GraphMol/SanitException.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/internal/ReferenceTable.h"
#include "TestSupport/TestData.h"
#include "TzGeneral/TzLog.h"

namespace Vorlan::TestSupport {

inline const std::string kReferenceMoleculesPath = testDataPath("reference/molecules.tsv");

//! The rows of molecules.tsv; empty when the file cannot be read.
inline TestData::ReferenceTable referenceMoleculeTable() {
  return TestData::readReferenceTable(kReferenceMoleculesPath);
}

//! The "smiles" column of a reference table, in file order; empty when there is none.
inline std::vector<std::string> smilesColumn(const std::string &path) {
  TestData::ReferenceTable table = TestData::readReferenceTable(path);
  std::vector<std::string> out;
  int col = table.column("smiles");
  if (col < 0) return out;
  out.reserve(table.rows.size());
  for (auto &row : table.rows) out.push_back(std::move(row[col]));
  return out;
}

//! The SMILES column of molecules.tsv, in file order.
inline std::vector<std::string> referenceSmiles() { return smilesColumn(kReferenceMoleculesPath); }

//! n as a percentage of `of` (100 when there is nothing to count).
inline double percent(std::size_t n, std::size_t of) {
  return of ? 100.0 * static_cast<double>(n) / static_cast<double>(of) : 100.0;
}

struct ReferenceMolecule {
  std::string set, row, smiles;
  std::unique_ptr<RWMol> mol;
};

struct ReferenceOptions {
  bool sanitize = true;          //!< false: the parsed graph only
  std::size_t limit = 0;         //!< at most this many molecules; 0: all
  bool (*keep)(const std::string &smiles) = nullptr;  //!< rows to try; null: all
};

//! The reference molecules that parse (and sanitize, when asked), with the row they come
//! from. Rows that do not parse or raise a MolSanitizeException are skipped, their log
//! output silenced; any other exception is the caller's.
inline std::vector<ReferenceMolecule> readReferenceMolecules(const ReferenceOptions &options = {}) {
  std::vector<ReferenceMolecule> out;
  TestData::ReferenceTable table = referenceMoleculeTable();
  int setCol = table.column("set"), rowCol = table.column("row"), smiCol = table.column("smiles");
  if (smiCol < 0) return out;
  std::ostringstream quiet;
  tzErrorLog->setTee(&quiet);
  for (auto &r : table.rows) {
    if (options.limit && out.size() >= options.limit) break;
    if (options.keep && !options.keep(r[smiCol])) continue;
    std::unique_ptr<RWMol> m;
    try {
      m = SmilesToMol(r[smiCol], 0, options.sanitize);
    } catch (const MolSanitizeException &) {
    }
    if (!m) continue;
    out.push_back({setCol < 0 ? "" : r[setCol], rowCol < 0 ? "" : r[rowCol], std::move(r[smiCol]),
                   std::move(m)});
  }
  tzErrorLog->clearTee();
  return out;
}

//! The SMILES pairs of the Tautobase table (the two sides of each measured tautomer pair),
//! in file order; empty when the file cannot be read.
inline std::vector<std::pair<std::string, std::string>> tautobasePairs() {
  std::ifstream in(testDataPath("raw/tautobase_pairs.tsv"));
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string row, a, b;
    std::getline(ss, row, '\t');
    std::getline(ss, a, '\t');
    std::getline(ss, b, '\t');
    pairs.emplace_back(a, b);
  }
  return pairs;
}

//! The sanitized molecule of a SMILES from a data file, or null when it does not read or
//! sanitize: the reference files hold a few the toolkit refuses, and property tests skip
//! them.
inline std::unique_ptr<RWMol> readableMolecule(const std::string &smiles) {
  try {
    return SmilesToMol(smiles);
  } catch (const std::exception &) {
    return nullptr;
  }
}

//! Which records a whole-file property test checks: every n-th, where n is the
//! VORLAN_SAMPLE_STRIDE environment variable when set (1 checks every record), else
//! `ciStride`, the sample a CI run can afford.
inline std::size_t sampleStride(std::size_t ciStride) {
  const char *env = std::getenv("VORLAN_SAMPLE_STRIDE");
  const long v = env ? std::strtol(env, nullptr, 10) : 0;
  return v > 0 ? static_cast<std::size_t>(v) : ciStride;
}

//! The molecules alone of readReferenceMolecules.
inline std::vector<std::unique_ptr<RWMol>> referenceMols(const ReferenceOptions &options = {}) {
  std::vector<std::unique_ptr<RWMol>> out;
  for (auto &m : readReferenceMolecules(options)) out.push_back(std::move(m.mol));
  return out;
}

//! SMILES with stereo written in them: chiral tags or bond directions.
inline bool hasStereoMarks(const std::string &smiles) {
  return smiles.find_first_of("@/\\") != std::string::npos;
}

}  // namespace Vorlan::TestSupport
