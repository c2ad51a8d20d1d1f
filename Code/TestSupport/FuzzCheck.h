//! What the fuzz targets share with the tests that replay their saved inputs: the
//! exception a target throws when a promise is broken (a written SMILES that does not read
//! back, a step that is not idempotent), and the saved inputs of a target.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Vorlan::FuzzTargets {

//! Never caught by a target: to libFuzzer it is a crash, to a replaying test a failure.
class BrokenPromise : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

inline void check(bool ok, const std::string &what) {
  if (!ok) throw BrokenPromise(what);
}

//! (file name, bytes) of every input saved in `dir` (README.md aside), in name order; none
//! when the directory is missing.
inline std::vector<std::pair<std::string, std::string>> savedInputs(const std::filesystem::path &dir) {
  std::vector<std::pair<std::string, std::string>> res;
  if (!std::filesystem::is_directory(dir)) return res;
  for (const auto &entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    res.emplace_back(entry.path().filename().string(), bytes.str());
  }
  std::sort(res.begin(), res.end());
  return res;
}

}  // namespace Vorlan::FuzzTargets
