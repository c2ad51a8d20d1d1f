//! What the tautomer subcommands (tautomers, canonical-tautomer) share: their options and
//! the steps around each record's enumeration.
//!
//! Options: --no-cleanup, --max-tautomers N, --max-transforms N, --time-budget-ms N
//! (default 1000; 0: no budget), --params FILE (the JSON parameter document: limits, the
//! tautomer flags, tautomer rules and the cleanup's rules) and --status (a column with the
//! status of each record's enumeration: "completed", "max tautomers reached", "max
//! transforms reached", or "time budget"). The limit options override the document.
//!
//! A record whose enumeration stopped early is also named on standard error, with the
//! status; the enumerator's own warning is left out for it, other warnings are passed on.
#pragma once
#include <chrono>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "CleanupOptions.h"
#include "GraphMol/RWMol.h"
#include "GraphMol/VavUduviredoda/Tautomer.h"
#include "Subcommand.h"
#include "TzGeneral/TzLog.h"

namespace VorlanCli {

class TautomerOptions {
 public:
  void addOptions(CLI::App &cmd);
  //! Builds the parameters and the enumerator and checks every rule source a record will
  //! use (the cleanup's too, unless --no-cleanup). @throws CLI::ValidationError naming it.
  void prepare();
  //! Only the limits, the time budget and --status, for a subcommand that sets its
  //! parameters itself and builds the enumerator with prepareEnumerator.
  void addLimitOptions(CLI::App &cmd);
  //! The enumerator from `params` with the limit options applied.
  //! @throws CLI::ValidationError naming a tautomer rule source that cannot be used.
  void prepareEnumerator(Vorlan::VavUduviredoda::CleanupParameters params);
  bool writesStatus() const { return d_status; }
  //! Whether records are cleaned first (the frame then captures the info log, which the
  //! check for a rule that left an unsanitizable structure reads).
  bool cleansRecords() const { return d_cleanup.cleanup(); }

  //! The record's molecule as the enumeration takes it: read, cleaned (unless
  //! --no-cleanup) and sanitized. @throws what reading and cleanup throw, and a
  //! ValueErrorException naming a normalization rule that left an unsanitizable structure.
  std::unique_ptr<Vorlan::RWMol> moleculeOf(const RecordInput &record) const;

  //! The enumerator prepare() built.
  const Vorlan::VavUduviredoda::TautomerEnumerator &enumerator() const { return *dp_enumerator; }
  std::chrono::milliseconds timeBudget() const { return std::chrono::milliseconds(d_timeBudgetMs); }

 private:
  CleanupOptions d_cleanup;
  int d_maxTautomers = -1;
  int d_maxTransforms = -1;
  int d_timeBudgetMs = 1000;
  bool d_status = false;
  std::unique_ptr<Vorlan::VavUduviredoda::TautomerEnumerator> dp_enumerator;
};

//! The base of the tautomer subcommands: their options and frame settings; each adds its
//! name, summary and run() (or structure(), on a StructureSubcommand base).
template <class Base>
class TautomerSubcommandOn : public Base {
 public:
  void addOptions(CLI::App &cmd) override { d_options.addOptions(cmd); }
  void prepare() override { d_options.prepare(); }
  bool writesStatus() const override { return d_options.writesStatus(); }
  bool capturesInfoLog() const override { return d_options.cleansRecords(); }

 protected:
  TautomerOptions d_options;
};
using TautomerSubcommand = TautomerSubcommandOn<Subcommand>;

//! The enumeration of one record: a copy of the prepared enumerator with its own time
//! budget, started when this is made, and the capture of the warnings written meanwhile.
class RecordEnumeration {
 public:
  explicit RecordEnumeration(const TautomerOptions &options);
  const Vorlan::VavUduviredoda::TautomerEnumerator &enumerator() const { return d_enumerator; }
  //! Reports how the enumeration ended: the status column, and a warning for an early stop.
  void finish(Vorlan::VavUduviredoda::TautomerEnumeratorStatus status);

 private:
  Vorlan::VavUduviredoda::TautomerEnumerator d_enumerator;
  const Vorlan::VavUduviredoda::TautomerDeadlineCallback *dp_deadline = nullptr;
  TzLog::ScopedCapture d_warnings;
};

}  // namespace VorlanCli
