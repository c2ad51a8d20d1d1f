//! Running the vorlan command in tests: a fresh directory per test for input files, and
//! the command's exit status, standard output and standard error.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace VorlanCliTest {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<std::string> lines() const {
    std::vector<std::string> res;
    std::istringstream s(out);
    for (std::string l; std::getline(s, l);) res.push_back(l);
    return res;
  }
};

inline std::string readFile(const fs::path &p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

class VorlanCliFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    d_dir = fs::temp_directory_path() /
            ("vorlan_cli_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::create_directories(d_dir);
  }
  void TearDown() override { fs::remove_all(d_dir); }

  fs::path writeInput(const std::string &content, const std::string &name = "in.smi") {
    fs::path p = d_dir / name;
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }
  //! Runs `vorlan ARGS`; ARGS is shell text. Standard input comes from `stdinFile` if given.
  RunResult run(const std::string &args, const fs::path &stdinFile = {}) {
    fs::path out = d_dir / "out.txt", err = d_dir / "err.txt";
    std::string cmd = std::string("'") + VORLAN_CLI + "' " + args + " > '" + out.string() +
                      "' 2> '" + err.string() + "'";
    cmd += stdinFile.empty() ? " < /dev/null" : " < '" + stdinFile.string() + "'";
    RunResult r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
  }

  fs::path d_dir;
};

}  // namespace VorlanCliTest
