#include "Subcommand.h"

#include <sstream>

#include "GraphMol/SmilesParse/SmilesParse.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/TzLog.h"

namespace VorlanCli {

namespace {

// Sends the error log into a string while a record is parsed, so the parser's
// diagnostic ends up in the record's ERROR line instead of on standard error.
class ErrorLogCapture {
 public:
  ErrorLogCapture() { tzErrorLog->setTee(&d_text); }
  ~ErrorLogCapture() { tzErrorLog->clearTee(); }
  ErrorLogCapture(const ErrorLogCapture &) = delete;
  ErrorLogCapture &operator=(const ErrorLogCapture &) = delete;
  std::string text() const { return d_text.str(); }

 private:
  std::ostringstream d_text;
};

}  // namespace

std::unique_ptr<Vorlan::RWMol> molFromRecord(const std::string &smiles) {
  ErrorLogCapture capture;
  std::unique_ptr<Vorlan::RWMol> mol = Vorlan::SmilesToMol(smiles);
  if (!mol) {
    // The diagnostic's first line says what and where; the caret line under it is of
    // no use in a one-line message.
    std::string diagnostic = capture.text();
    diagnostic = diagnostic.substr(0, diagnostic.find('\n'));
    if (diagnostic.empty()) diagnostic = "SMILES Parse Error: syntax error for input: '" + smiles + "'";
    throw Vorlan::ValueErrorException(diagnostic);
  }
  return mol;
}

}  // namespace VorlanCli
