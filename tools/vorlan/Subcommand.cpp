/*
 * Carries what run() reports beside its result through a report kept per thread, so records
 * computed in parallel do not mix.
 */
#include "Subcommand.h"

#include <utility>

#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TzGeneral/TzLog.h"

namespace VorlanCli {

std::string StructureSubcommand::text(const Vorlan::ROMol &structure) const {
  return Vorlan::MolToSmiles(structure);
}

namespace {
RecordReport &currentReport() {
  thread_local RecordReport report;
  return report;
}
}  // namespace

void setRecordStatus(std::string status) { currentReport().status = std::move(status); }

void warnAboutRecord(std::string message) { currentReport().warnings.push_back(std::move(message)); }

RecordReport takeRecordReport() {
  RecordReport &report = currentReport();
  // Most records report nothing: nothing to move out then.
  if (report.status.empty() && report.warnings.empty()) return {};
  // Leaves an empty report behind; otherwise the next record on this thread would inherit this
  // status and these warnings.
  return std::exchange(report, RecordReport{});
}

const std::string &recordInfoLog() {
  // Static, so the returned reference stays valid when nothing is captured.
  static const std::string none;
  const TzLog::ScopedCapture *capture = tzInfoLog->capture();
  return capture ? capture->text() : none;
}

}  // namespace VorlanCli
