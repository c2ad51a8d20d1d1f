#include "Subcommand.h"

#include <utility>

#include "GraphMol/SmilesParse/SmilesParse.h"
#include "TzGeneral/TzLog.h"

namespace VorlanCli {

std::unique_ptr<Vorlan::RWMol> molFromRecord(const std::string &smiles, bool sanitize) {
  Vorlan::SmilesParserParams params;
  params.sanitize = sanitize;
  params.removeHs = sanitize;
  return Vorlan::SmilesToMolOrThrow(smiles, params);
}

namespace {
RecordReport &currentReport() {
  thread_local RecordReport report;
  return report;
}
}  // namespace

void setRecordStatus(std::string status) { currentReport().status = std::move(status); }

void warnAboutRecord(std::string message) { currentReport().warnings.push_back(std::move(message)); }

RecordReport takeRecordReport() { return std::exchange(currentReport(), RecordReport{}); }

const std::string &recordInfoLog() {
  static const std::string none;
  const TzLog::ScopedCapture *capture = tzInfoLog->capture();
  return capture ? capture->text() : none;
}

}  // namespace VorlanCli
