/*
 * Prepares one tautomer enumerator for the run and wraps each record's enumeration in its own time
 * budget and warning capture. prepare() or prepareEnumerator() has to run before enumerator() is
 * used, since the pointer is null until then. For each record, moleculeOf() supplies the molecule,
 * a RecordEnumeration holds a copy of the enumerator, and finish() turns the final status into the
 * record's report. That report is kept per thread, so finish() belongs on the thread that computes
 * the record.
 */
#include "TautomerOptions.h"

#include <limits>
#include <string_view>

#include "GraphMol/MolOps.h"
#include "Subcommand.h"

namespace VorlanCli {

namespace vs = Vorlan::VavUduviredoda;

void TautomerOptions::addOptions(CLI::App &cmd) {
  d_cleanup.addNoCleanupOption(cmd);
  addLimitOptions(cmd);
  d_cleanup.addParamsOption(cmd);
}

void TautomerOptions::addLimitOptions(CLI::App &cmd) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // Negative values are rejected here, which leaves the initial -1 free to mean that the option
  // was not given.
  cmd.add_option("--max-tautomers", d_maxTautomers, "Stop at this many tautomers (default 1000)")
      ->check(CLI::Range(0, kMax));
  cmd.add_option("--max-transforms", d_maxTransforms,
                 "Stop once this many rules have matched a tautomer (default 1000)")
      ->check(CLI::Range(0, kMax));
  cmd.add_option("--time-budget-ms", d_timeBudgetMs,
                 "Stop a record's enumeration after this many milliseconds; 0 for no budget")
      ->capture_default_str()
      ->check(CLI::Range(0, kMax));
  cmd.add_flag("--status", d_status,
               "Add a column after the identifier: how the enumeration ended (completed, max "
               "tautomers reached, max transforms reached, time budget)");
}

void TautomerOptions::prepare() {
  if (d_cleanup.cleanup()) {
    d_cleanup.prepareCleanup();
  } else {
    d_cleanup.prepare();
  }
  prepareEnumerator(d_cleanup.params());
}

// Takes the parameters by value, so the limits are overridden in a copy and the caller's set stays
// as it was. A limit of 0 is applied too; only -1 keeps the value from the parameters.
void TautomerOptions::prepareEnumerator(vs::CleanupParameters params) {
  if (d_maxTautomers >= 0) params.maxTautomers = d_maxTautomers;
  if (d_maxTransforms >= 0) params.maxTransforms = d_maxTransforms;
  // Worked out before the attempt so that the error can say which rules failed: those inside the
  // document are named first, then a rule file, then the built-in ones.
  const std::string source = !params.tautomerTransformData.empty() ? std::string("in the parameter document")
                             : params.tautomerTransforms.empty()    ? std::string("built-in")
                                                                    : "'" + params.tautomerTransforms + "'";
  try {
    dp_enumerator = std::make_unique<vs::TautomerEnumerator>(params);
  } catch (const std::exception &e) {
    throw CLI::ValidationError("tautomer rules", source + ": " + e.what());
  }
}

std::unique_ptr<Vorlan::RWMol> TautomerOptions::moleculeOf(const RecordInput &record) const {
  std::unique_ptr<Vorlan::RWMol> mol = d_cleanup.cleanedRecord(record);
  // Sanitized again after the cleanup, as enumerateTautomerSmiles does.
  if (d_cleanup.cleanup()) Vorlan::MolOps::sanitizeMol(*mol);
  return mol;
}

// The enumerator is copied because the callback set below belongs to one record, while the
// prepared enumerator is shared by all threads.
RecordEnumeration::RecordEnumeration(const TautomerOptions &options)
    : d_enumerator(options.enumerator()), d_warnings(tzWarningLog) {
  if (options.timeBudget().count() > 0) {
    auto *deadline = new vs::TautomerDeadlineCallback(options.timeBudget());
    // Kept so that finish() can ask whether the time ran out; it stays null when the budget is 0.
    dp_deadline = deadline;
    d_enumerator.setCallback(deadline);
  }
}

void RecordEnumeration::finish(vs::TautomerEnumeratorStatus status) {
  // A canceled status alone does not prove a timeout, so the deadline must also have expired;
  // otherwise the enumerator's own status text is used.
  const bool budget = status == vs::TautomerEnumeratorStatus::Canceled && dp_deadline && dp_deadline->expired();
  const std::string text = budget ? "time budget" : vs::tautomerEnumeratorStatusText(status);
  setRecordStatus(text);
  // The enumerator's own note of an early stop is replaced by one naming the record.
  std::string_view rest = d_warnings.text();
  // Passes the captured warnings on line by line. For "a\nb" the first round takes "a" and leaves
  // "b"; the second finds no line break, takes "b" and ends the loop.
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    if (!line.empty() && !line.starts_with("Tautomer enumeration stopped at ")) warnAboutRecord(std::string(line));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  if (status != vs::TautomerEnumeratorStatus::Completed) warnAboutRecord("tautomer enumeration stopped early: " + text);
}

}  // namespace VorlanCli
