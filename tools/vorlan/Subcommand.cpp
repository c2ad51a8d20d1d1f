#include "Subcommand.h"

#include <utility>

#include "GraphMol/SmilesParse/SmilesParse.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/TzLog.h"

namespace VorlanCli {

std::unique_ptr<Vorlan::RWMol> molFromRecord(const std::string &smiles, bool sanitize) {
  // The diagnostic comes back through the parameters, not the shared error log, so that
  // records parsed on several threads never see each other's messages.
  std::string diagnostic;
  Vorlan::SmilesParserParams params;
  params.diagnostic = &diagnostic;
  params.sanitize = sanitize;
  params.removeHs = sanitize;
  std::unique_ptr<Vorlan::RWMol> mol = Vorlan::SmilesToMol(smiles, params);
  if (!mol) {
    // The diagnostic's first line says what and where; the caret line under it is of
    // no use in a one-line message.
    diagnostic = diagnostic.substr(0, diagnostic.find('\n'));
    if (diagnostic.empty()) diagnostic = "SMILES Parse Error: syntax error for input: '" + smiles + "'";
    throw Vorlan::ValueErrorException(diagnostic);
  }
  return mol;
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
