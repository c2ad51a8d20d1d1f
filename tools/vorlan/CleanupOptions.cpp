/*
 * Turns the command line's cleanup options into one set of parameters and applies it to records.
 * The add methods bind members to options before parsing; afterwards prepare() layers the
 * defaults, the JSON document and the single options into d_params, in that order.
 * prepareCleanup() does the same and also tries out the rules, reporting bad ones as command-line
 * errors. cleanedRecord() then only reads d_params, so one of the two must have run first.
 */
#include "CleanupOptions.h"

#include <fstream>
#include <limits>
#include <string>

#include "GraphMol/VavUduviredoda/Charge.h"
#include "GraphMol/VavUduviredoda/Normalize.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/RuleLog.h"
#include "Subcommand.h"
#include "TzGeneral/types.h"

namespace VorlanCli {

namespace vs = Vorlan::VavUduviredoda;

void CleanupOptions::addParamsOption(CLI::App &cmd) {
  // CLI11 keeps a reference to the member and writes it while parsing, so this object must stay in
  // place until parsing is done.
  cmd.add_option("--params", d_paramsFile,
                 "JSON parameter document (file names, limits, flags, in-memory rule tables)");
}

void CleanupOptions::addCleanupRuleOptions(CLI::App &cmd) {
  cmd.add_option("--normalizations", d_normalizations, "Normalization rule file");
  cmd.add_option("--acidbase", d_acidbase, "Acid-base pair file");
  // prepare() reads a negative value as "not given", so the range check keeps a user from entering
  // one.
  cmd.add_option("--max-restarts", d_maxRestarts, "Normalization passes at most (default 200)")
      ->check(CLI::Range(0, std::numeric_limits<int>::max()));
}

void CleanupOptions::addExplainOption(CLI::App &cmd) {
  cmd.add_flag("--explain", d_explain,
               "Add a column after the identifier: the rules that fired, joined by '; '");
}

void CleanupOptions::addFragmentFileOption(CLI::App &cmd) {
  cmd.add_option("--fragment-file", d_fragmentFile, "Fragment pattern file (default: the built-in patterns)");
}

void CleanupOptions::addNoCleanupOption(CLI::App &cmd, const std::string &name) {
  cmd.add_flag(name, d_noCleanup, "Only parse and sanitize each record; no cleanup first");
}

void CleanupOptions::prepare() {
  // Starting again from the defaults means a second call does not build on the first.
  d_params = vs::defaultCleanupParameters;
  if (!d_paramsFile.empty()) {
    std::ifstream in(d_paramsFile, std::ios::binary);
    // One byte more than a document may hold is enough for the reader to refuse it, and a
    // file that never ends (a device, a pipe) is not read forever.
    std::string text(vs::kMaxParamsJsonBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets both the fail and the end-of-file bit, which is the
    // normal case. Failing without end of file means it could not be opened or read.
    if (!in && !in.eof()) throw CLI::ValidationError("--params", "cannot read '" + d_paramsFile + "'");
    // Cuts the buffer to what was read: a 20-byte file leaves 20 bytes, not a long tail of NULs
    // for the JSON reader.
    text.resize(static_cast<std::size_t>(in.gcount()));
    try {
      vs::updateCleanupParamsFromJSON(d_params, text);
    } catch (const std::exception &e) {
      throw CLI::ValidationError("--params", "'" + d_paramsFile + "' is not a JSON parameter document: " + e.what());
    }
  }
  if (!d_normalizations.empty()) {
    d_params.normalizations = d_normalizations;
    // A table from the JSON document would otherwise remain beside the new file name, and
    // prepareCleanup() names a non-empty table ahead of a file. The other two sources follow the
    // same pattern.
    d_params.normalizationData.clear();
  }
  if (!d_acidbase.empty()) {
    d_params.acidbaseFile = d_acidbase;
    d_params.acidbaseData.clear();
  }
  if (!d_fragmentFile.empty()) {
    d_params.fragmentFile = d_fragmentFile;
    d_params.fragmentData.clear();
  }
  // Zero counts as given, so --max-restarts 0 overrides a document that says 50.
  if (d_maxRestarts >= 0) d_params.maxRestarts = d_maxRestarts;
}

void CleanupOptions::prepareCleanup() {
  prepare();
  // What each source is called in a message: its file, or the parameter document's table.
  auto source = [&](const std::string &file, bool inMemory, const char *what) {
    if (inMemory) return std::string(what) + " of '" + d_paramsFile + "'";
    return file.empty() ? std::string("built-in ") + what : "'" + file + "'";
  };
  const std::string normalizations = source(d_params.normalizations, !d_params.normalizationData.empty(), "normalizations");
  try {
    // Built only to find out whether it can be, then dropped. The fitness check matters because
    // cleanedRecord() cleans in place.
    auto normalizer = vs::normalizerFromParams(d_params);
    if (const Vorlan::ChemicalReaction *rule = normalizer->firstTransformUnfitForInPlace()) {
      std::string name;
      // A rule without a name leaves this empty, and the message then shows ''.
      rule->getPropIfPresent(Vorlan::common_properties::_Name, name);
      throw CLI::ValidationError("normalizations", "rule '" + name + "' of " + normalizations +
                                 " cannot be applied in place: it must have one reactant and one product, "
                                 "with no more atoms in the product than in the reactant");
    }
  } catch (const CLI::Error &) {
    // CLI errors are std::exceptions too; without this clause the one thrown above would be caught
    // below and wrapped a second time.
    throw;
  } catch (const std::exception &e) {
    throw CLI::ValidationError("normalizations", normalizations + ": " + e.what());
  }
  const std::string acidbase = source(d_params.acidbaseFile, !d_params.acidbaseData.empty(), "acid-base pairs");
  try {
    vs::reionizerFromParams(d_params);
  } catch (const std::exception &e) {
    throw CLI::ValidationError("acidbase", acidbase + ": " + e.what());
  }
}

std::unique_ptr<Vorlan::RWMol> CleanupOptions::cleanedRecord(const RecordInput &record) const {
  if (d_noCleanup) return record.molecule(true);
  // Read unsanitized, unlike the branch above, so that cleanup gets the structure as it was
  // written.
  std::unique_ptr<Vorlan::RWMol> mol = record.molecule(false);
  vs::cleanupInPlace(*mol, d_params);
  // Judges by the record's info log, so it has to follow the cleanup that writes there.
  vs::refuseUnsanitizedResult(recordInfoLog());
  return mol;
}

}  // namespace VorlanCli
