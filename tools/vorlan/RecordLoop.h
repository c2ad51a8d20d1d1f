//! The record frame of the vorlan tool: reads records in any input form (Sources.h),
//! computes each one's result with the subcommand, and writes one output record for every
//! input record, in input order, in any output form (Sinks.h).
//!
//! A record that fails gives "ERROR: " and its message as its result: messages are one
//! line (tabs and newlines become spaces, other control bytes and bytes outside ASCII are
//! written as \xNN) and at most kMaxMessageBytes long. A SMILES longer than the limit
//! (kDefaultMaxSmilesBytes unless set) is refused without being read: a multi-megabyte
//! SMILES would take seconds and gigabytes, and in a file of records it is far more likely
//! damage than a molecule. Blank and comment lines of SMILES input give an empty result.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "Progress.h"
#include "Sinks.h"
#include "Sources.h"
#include "Subcommand.h"

namespace VorlanCli {

inline constexpr std::size_t kMaxMessageBytes = 1000;
inline constexpr std::size_t kDefaultMaxSmilesBytes = 1 << 20;
inline constexpr std::size_t kDefaultMaxRecordBytes = std::size_t(64) << 20;

//! Makes a message fit on one output field by the rules above.
std::string oneLineMessage(std::string_view message);

struct LoopOptions {
  std::size_t maxSmilesBytes = kDefaultMaxSmilesBytes;  //!< 0: no limit
  unsigned int threads = 1;
  bool sdOutput = false;  //!< the sink writes SD records, made beside each result
  SinkOptions sink;       //!< what an SD record is made with
  //! How a record's warnings name it on standard error: "line" for SMILES lines, "row"
  //! for tables, "SD record" for SD files.
  const char *recordWord = "line";
};

//! Runs `cmd` on every record of `source` and writes them to `sink`. With several
//! threads, a pool of workers computes the records (a bounded window of them in flight)
//! and they are still written in input order, each as soon as those before it are.
//! `progress` (may be null) hears of every record. The records' warnings go to standard
//! error in input order, each naming its record by number and identifier. @returns 0 when
//! all input was read and written, 1 on a read or write error (reported on standard error
//! with `inputName`).
int runRecords(Subcommand &cmd, RecordSource &source, RecordSink &sink, const LoopOptions &options,
               Progress *progress, const std::string &inputName);

}  // namespace VorlanCli
