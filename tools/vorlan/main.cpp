// vorlan: runs one subcommand over a file of records (see RecordLoop.h and the forms of
// Sources.h and Sinks.h).
// Exit status: 0 when the input was read through (bad records are ERROR results, not
// failures), 1 when the input cannot be read or the output cannot be written, 2 on a
// usage error.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "RecordLoop.h"
#include "Subcommand.h"
#include "TzGeneral/Threads.h"
#include "TzGeneral/TzLog.h"

namespace VorlanCli {
// Registers a CLI11 subcommand for each factory in SubcommandList.h, parses the command line and
// runs the chosen one over the input. The list is included twice, here to declare the factories
// and later to call them. main() prepares the command, opens the source, fills the loop options
// from both, opens the sink and returns what runRecords returns. The vectors cmds, subApps and
// progressFlags run in parallel by index, while one FrameOptions is shared by the subcommands.
#define VORLAN_SUBCOMMAND(factory) std::unique_ptr<Subcommand> factory();
#include "SubcommandList.h"
#undef VORLAN_SUBCOMMAND
}  // namespace VorlanCli

namespace {

// Footer of the main help and of each subcommand's help. The defaults are written out as text
// here, so a change to a default constant or to an exit status has to be repeated in this string.
constexpr const char *kRecordRules =
    "Input (--in, else from FILE's name: .csv, .tsv, .sdf; SMILES lines otherwise and for\n"
    "standard input): SMILES lines (a SMILES, then optionally spaces or tabs and an\n"
    "identifier, the rest of the line), CSV or TSV tables with a header row (the SMILES in\n"
    "--smiles-column, default 'smiles'; the identifier in --id-column, else the row\n"
    "number), or SD files (the identifier is each record's title line).\n"
    "Output (--out, default smi): one record for every input record, in order. smi: the\n"
    "result, a tab, the identifier. csv/tsv: the input columns, then the result column\n"
    "vorlan_SUBCOMMAND. sdf: each record with its result as a data item, or the structure\n"
    "itself for smiles and standardize.\n"
    "A bad record gives 'ERROR: ' and a one-line message as its result; the run goes on.\n"
    "A SMILES longer than --max-smiles-bytes (default 1048576) is refused that way, and so\n"
    "is an SD record or table row longer than --max-record-bytes (default 67108864).\n"
    "Blank lines give an empty result and identifier; comment lines (starting with '#')\n"
    "give an empty result with the comment line as the identifier.\n"
    "--progress shows records done, rate, failures and time left on standard error; it is\n"
    "on by itself when standard error is a terminal (--no-progress turns it off).\n"
    "Exit status: 0 when the input was read through, 1 when it cannot be read or the\n"
    "output cannot be written, 2 on a usage error.";

constexpr int kUsageError = 2;

// The order of the list decides the order in the help and in the message for an unknown
// subcommand.
std::vector<std::unique_ptr<VorlanCli::Subcommand>> allSubcommands() {
  std::vector<std::unique_ptr<VorlanCli::Subcommand>> cmds;
// Here the macro expands to a push_back statement, so the include below becomes one call per
// listed factory.
#define VORLAN_SUBCOMMAND(factory) cmds.push_back(VorlanCli::factory());
#include "SubcommandList.h"
#undef VORLAN_SUBCOMMAND
  return cmds;
}

// The frame's own options, the same for every subcommand.
struct FrameOptions {
  // "-" stands for standard input, both as this default and when given as FILE; inputSize() and
  // main() test for it.
  std::string inputPath = "-";
  // Empty means the option was not given; main() then takes the input form from the path and Smi
  // for the output.
  std::string in, out;
  VorlanCli::SourceOptions source;
  std::size_t maxSmilesBytes = VorlanCli::kDefaultMaxSmilesBytes;
  int jobs = 1;
  bool progress = false;
};

// Binds one subcommand's options to the shared struct. It appends exactly one entry to
// progressFlags per call, which keeps that vector in step with cmds.
void addFrameOptions(CLI::App &sub, FrameOptions &o, std::vector<CLI::Option *> &progressFlags) {
  // The check leaves only these four names, and main() relies on that when it dereferences
  // formNamed() without a test.
  const auto forms = CLI::IsMember({"smi", "csv", "tsv", "sdf"});
  sub.add_option("--in", o.in, "Input form: smi, csv, tsv or sdf (default: from FILE's name)")->check(forms);
  sub.add_option("--out", o.out, "Output form: smi, csv, tsv or sdf (default smi)")->check(forms);
  sub.add_option("--smiles-column", o.source.smilesColumn, "Table column of the SMILES (default 'smiles')");
  sub.add_option("--id-column", o.source.idColumn, "Table column of the identifier (default: the row number)");
  sub.add_option("--max-smiles-bytes", o.maxSmilesBytes, "Refuse longer SMILES with an ERROR result; 0 for no limit")
      ->capture_default_str();
  // Must be set before the option is added, because capture_default_str() reads the variable at
  // that moment for the help text.
  o.source.maxRecordBytes = VorlanCli::kDefaultMaxRecordBytes;
  sub.add_option("--max-record-bytes", o.source.maxRecordBytes,
                 "Refuse longer SD records and table rows with an ERROR result; 0 for no limit")
      ->capture_default_str();
  sub.add_option("--jobs,--threads", o.jobs,
                 "Worker threads (0: all hardware threads, -N: all but N); records are still written in input order")
      ->capture_default_str();
  // The option pointer is kept because the bool alone cannot tell an absent flag from
  // --no-progress: both leave it false.
  progressFlags.push_back(sub.add_flag("--progress,!--no-progress", o.progress,
                                       "Progress on standard error (default: when it is a terminal)"));
  sub.add_option("FILE", o.inputPath, "Input records; standard input when absent or -");
}

// The size of the input when it is a regular file, else 0.
std::size_t inputSize(const std::string &path) {
  struct stat st {};
  // Standard input is examined through its descriptor, so a file redirected with < still gives its
  // size, while a pipe is not a regular file and gives 0.
  const int rc = path == "-" ? ::fstat(STDIN_FILENO, &st) : ::stat(path.c_str(), &st);
  return rc == 0 && S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
}

}  // namespace

int main(int argc, char **argv) {
  CLI::App app{"vorlan: cheminformatics on files of molecule records", "vorlan"};
  // Exactly one subcommand must be given; the code after the parse depends on this to have a
  // non-null chosen.
  app.require_subcommand(1);
  app.footer(kRecordRules);

  std::vector<std::unique_ptr<VorlanCli::Subcommand>> cmds = allSubcommands();
  std::vector<CLI::App *> subApps;
  std::vector<CLI::Option *> progressFlags;
  // Must outlive the parse, since the options registered below hold references to its fields.
  FrameOptions frame;
  // The command's own options are added before the frame's, and the three vectors grow by one
  // entry in each pass.
  for (const auto &cmd : cmds) {
    CLI::App *sub = app.add_subcommand(cmd->name(), cmd->summary());
    cmd->addOptions(*sub);
    addFrameOptions(*sub, frame, progressFlags);
    sub->footer(kRecordRules);
    subApps.push_back(sub);
  }

  // CLI11 would only say that a subcommand is required; name the word it did not know.
  if (argc > 1 && argv[1][0] != '-') {
    // Reached only when the first argument does not start with '-', so --help still goes to CLI11.
    // The names are joined as in "match, parent".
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

  // Declared outside the try so that the handler can name the command when prepare() throws; it is
  // still null when the parse itself throws.
  VorlanCli::Subcommand *chosen = nullptr;
  bool progressAsked = false;
  try {
    app.parse(argc, argv);
    for (std::size_t i = 0; i < cmds.size(); ++i) {
      if (!subApps[i]->parsed()) continue;
      chosen = cmds[i].get();
      // count() is above zero for --progress and for --no-progress alike, so this records that the
      // user decided, not what was decided.
      progressAsked = progressFlags[i]->count() > 0;
    }
    // Run inside the try and before any input is opened, so a bad pattern or rule file ends as a
    // usage error with no output written.
    chosen->prepare();
  } catch (const CLI::ParseError &e) {
    // exit() prints the help or the message and returns CLI11's own code. Help gives 0; other
    // codes, such as 106 for a missing required option, become 2.
    return app.exit(e) == 0 ? 0 : kUsageError;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "vorlan %s: %s\n", chosen ? chosen->name() : "", e.what());
    return kUsageError;
  }

  std::istream *in = &std::cin;
  std::ifstream file;
  if (frame.inputPath == "-") {
    // Drops the coupling with C stdio, which would slow the reads; it has to come before the first
    // read from std::cin.
    std::ios::sync_with_stdio(false);
  } else {
    file.open(frame.inputPath, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "vorlan %s: cannot open '%s': %s\n", chosen->name(), frame.inputPath.c_str(),
                   std::strerror(errno));
      return 1;
    }
    in = &file;
  }
  // With --in absent the path decides, so data.sdf is read as an SD file without the option.
  const VorlanCli::Form inForm = frame.in.empty() ? VorlanCli::formOfPath(frame.inputPath) : *VorlanCli::formNamed(frame.in);
  const VorlanCli::Form outForm = frame.out.empty() ? VorlanCli::Form::Smi : *VorlanCli::formNamed(frame.out);
  std::unique_ptr<VorlanCli::RecordSource> source;
  try {
    // Opening the source can already fail on a column, which counts as a usage error (2) and not
    // as an unreadable input (1).
    source = VorlanCli::openSource(inForm, *in, frame.source);
  } catch (const VorlanCli::ColumnError &e) {
    std::fprintf(stderr, "vorlan %s: '%s': %s\n", chosen->name(), frame.inputPath.c_str(), e.what());
    return kUsageError;
  }

  VorlanCli::LoopOptions loop;
  loop.maxSmilesBytes = frame.maxSmilesBytes;
  // At most 1024 workers, however many the machine has.
  loop.threads = TzThreads::threadsFor(frame.jobs, 1024);
  loop.sdOutput = outForm == VorlanCli::Form::Sdf;
  // The source must be open by now, because the sink needs its columns before openSink() is
  // called.
  loop.sink.inputColumns = source->columns();
  // For the match subcommand the result column is vorlan_match.
  loop.sink.resultColumn = std::string("vorlan_") + chosen->name();
  loop.sink.explains = chosen->explains();
  loop.sink.writesStatus = chosen->writesStatus();
  // The word for one record in this input form: SD record, line, or row for CSV and TSV.
  loop.recordWord = inForm == VorlanCli::Form::Sdf ? "SD record" : inForm == VorlanCli::Form::Smi ? "line" : "row";
  // True for SMILES lines and tables, false for SD input.
  loop.sink.columnsAsDataItems = inForm != VorlanCli::Form::Sdf;
  std::unique_ptr<VorlanCli::RecordSink> sink = VorlanCli::openSink(outForm, stdout, loop.sink);

  // Every failure of a record is reported in its output record; the error log would only
  // repeat parser diagnostics on standard error.
  tzErrorLog->disable();
  std::optional<VorlanCli::Progress> progress;
  // An explicit flag wins over the terminal test: --no-progress gives false even on a terminal,
  // and --progress gives true even when standard error goes to a file.
  if (progressAsked ? frame.progress : ::isatty(STDERR_FILENO) == 1) {
    progress.emplace(stderr, std::string("vorlan ") + chosen->name(), inputSize(frame.inputPath));
  }
  // A null progress pointer means no progress display.
  return VorlanCli::runRecords(*chosen, *source, *sink, loop, progress ? &*progress : nullptr, frame.inputPath);
}
