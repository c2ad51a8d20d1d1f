//! One subcommand of the vorlan tool: options of its own and a function from one record's
//! molecule (or SMILES) to its result text. The frame (RecordLoop) reads the records in
//! any input form, turns exceptions into "ERROR: " results and writes every output form;
//! a subcommand never sees which forms were chosen.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "GraphMol/RWMol.h"
#include "RecordInput.h"

namespace VorlanCli {

class Subcommand {
 public:
  virtual ~Subcommand() = default;
  virtual const char *name() const = 0;
  //! One line for --help.
  virtual const char *summary() const = 0;
  //! Declares the options and positional arguments of the subcommand; the frame adds its
  //! own options and the input FILE positional after them.
  virtual void addOptions(CLI::App &cmd) {}
  //! Runs once after the options are parsed, before the first record (parse a pattern,
  //! check option values). Throws CLI::ValidationError for a bad option value.
  virtual void prepare() {}
  //! The result for one record. Throws (any std::exception) for a bad record; the
  //! message becomes the record's ERROR result. With --jobs above 1 it is called from
  //! several threads at once, so it must only read the subcommand's own state.
  virtual std::string run(const RecordInput &record) = 0;
  //! True when the frame is to capture what run() writes to tzInfoLog for each record
  //! (run() reads it with recordInfoLog()).
  virtual bool capturesInfoLog() const { return explains(); }
  //! True when the output gets a column after the result: the lines of the rules that
  //! fired for the record (see VavUduviredoda::explanationOf), also for a record that failed.
  virtual bool explains() const { return false; }
  //! True when the output gets a status column (after the explanation, if any): what run()
  //! set with setRecordStatus, empty for a record that failed.
  virtual bool writesStatus() const { return false; }
};

//! A subcommand whose result is one structure (smiles, standardize): it makes the
//! molecule and the frame writes it, as text (canonical SMILES unless the subcommand says
//! otherwise) or, for SD output, as the record itself with its coordinates.
class StructureSubcommand : public Subcommand {
 public:
  //! The result structure of one record; throws for a bad record, as run() does.
  virtual std::unique_ptr<Vorlan::RWMol> structure(const RecordInput &record) = 0;
  //! The result text of a structure.
  virtual std::string text(const Vorlan::ROMol &structure) const;
  std::string run(const RecordInput &record) final { return text(*structure(record)); }
};

//! What the current record has written to tzInfoLog so far, while the frame captures it
//! (Subcommand::capturesInfoLog); empty otherwise.
const std::string &recordInfoLog();

//! What run() reports about its record besides the result, kept per thread.
struct RecordReport {
  std::string status;                 //!< the status column (Subcommand::writesStatus)
  std::vector<std::string> warnings;  //!< messages for standard error
};

//! Sets the status column of the record run() is computing on this thread.
void setRecordStatus(std::string status);
//! A message about the record run() is computing on this thread; the frame writes it to
//! standard error as "vorlan NAME: line N (IDENTIFIER): message" (row N for tables, SD
//! record N for SD files), in input order.
void warnAboutRecord(std::string message);
//! The report of this thread's record so far, leaving it empty (for the frame).
RecordReport takeRecordReport();

}  // namespace VorlanCli
