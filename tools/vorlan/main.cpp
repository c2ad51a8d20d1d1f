// vorlan: runs one subcommand over a file of SMILES records (see RecordLoop.h).
// Exit status: 0 when the input was read through (bad records are ERROR lines, not
// failures), 1 when the input cannot be read or the output cannot be written, 2 on a
// usage error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "RecordLoop.h"
#include "TzGeneral/TzLog.h"
#include "Subcommand.h"

namespace VorlanCli {
#define VORLAN_SUBCOMMAND(factory) std::unique_ptr<Subcommand> factory();
#include "SubcommandList.h"
#undef VORLAN_SUBCOMMAND
}  // namespace VorlanCli

namespace {

constexpr const char *kRecordRules =
    "Input: one record a line, from FILE or standard input (none or -): a SMILES, then\n"
    "optionally spaces or tabs and an identifier (the rest of the line).\n"
    "Output: one line for every input line, in order: the result, a tab, the identifier.\n"
    "A bad record gives 'ERROR: ' and a one-line message as its result; the run goes on.\n"
    "A SMILES longer than --max-smiles-bytes (default 1048576) is refused that way.\n"
    "Blank lines give an empty result and identifier; comment lines (starting with '#')\n"
    "give an empty result with the comment line as the identifier.\n"
    "Exit status: 0 when the input was read through, 1 when it cannot be read or the\n"
    "output cannot be written, 2 on a usage error.";

constexpr int kUsageError = 2;

std::vector<std::unique_ptr<VorlanCli::Subcommand>> allSubcommands() {
  std::vector<std::unique_ptr<VorlanCli::Subcommand>> cmds;
#define VORLAN_SUBCOMMAND(factory) cmds.push_back(VorlanCli::factory());
#include "SubcommandList.h"
#undef VORLAN_SUBCOMMAND
  return cmds;
}

}  // namespace

int main(int argc, char **argv) {
  CLI::App app{"vorlan: cheminformatics on files of SMILES records", "vorlan"};
  app.require_subcommand(1);
  app.footer(kRecordRules);

  std::vector<std::unique_ptr<VorlanCli::Subcommand>> cmds = allSubcommands();
  std::vector<CLI::App *> subApps;
  std::string inputPath = "-";
  std::size_t maxSmilesBytes = VorlanCli::kDefaultMaxSmilesBytes;
  unsigned int threads = 1;
  for (const auto &cmd : cmds) {
    CLI::App *sub = app.add_subcommand(cmd->name(), cmd->summary());
    cmd->addOptions(*sub);
    sub->add_option("--max-smiles-bytes", maxSmilesBytes,
                    "Refuse longer SMILES with an ERROR line; 0 for no limit")
        ->capture_default_str();
    sub->add_option("--threads", threads,
                    "Worker threads; records are still written in input order")
        ->capture_default_str()
        ->check(CLI::Range(1u, 1024u));
    sub->add_option("FILE", inputPath, "Input records; standard input when absent or -");
    sub->footer(kRecordRules);
    subApps.push_back(sub);
  }

  // CLI11 would only say that a subcommand is required; name the word it did not know.
  if (argc > 1 && argv[1][0] != '-') {
    std::string names;
    bool known = false;
    for (const auto &cmd : cmds) {
      names += std::string(names.empty() ? "" : ", ") + cmd->name();
      known = known || std::strcmp(argv[1], cmd->name()) == 0;
    }
    if (!known) {
      std::fprintf(stderr, "vorlan: unknown subcommand '%s'; the subcommands are %s\n", argv[1],
                   names.c_str());
      return kUsageError;
    }
  }

  VorlanCli::Subcommand *chosen = nullptr;
  try {
    app.parse(argc, argv);
    for (std::size_t i = 0; i < cmds.size(); ++i) {
      if (subApps[i]->parsed()) chosen = cmds[i].get();
    }
    chosen->prepare();
  } catch (const CLI::ParseError &e) {
    return app.exit(e) == 0 ? 0 : kUsageError;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "vorlan %s: %s\n", chosen ? chosen->name() : "", e.what());
    return kUsageError;
  }

  std::FILE *in = stdin;
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> owned(nullptr, std::fclose);
  if (inputPath != "-") {
    owned.reset(std::fopen(inputPath.c_str(), "rb"));
    if (!owned) {
      std::fprintf(stderr, "vorlan %s: cannot open '%s': %s\n", chosen->name(), inputPath.c_str(),
                   std::strerror(errno));
      return 1;
    }
    in = owned.get();
  }
  // Every failure of a record is reported in its output line; the error log would only
  // repeat parser diagnostics on standard error.
  tzErrorLog->disable();
  return VorlanCli::runRecords(*chosen, in, inputPath, stdout, maxSmilesBytes, threads);
}
