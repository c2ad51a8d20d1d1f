#include "RecordLoop.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

#include "GraphMol/VavUduviredoda/RuleLog.h"
#include "TzGeneral/TzLog.h"

namespace VorlanCli {

std::string oneLineMessage(std::string_view message) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(std::min(message.size(), kMaxMessageBytes) + 16);
  bool pendingSpace = false;
  for (unsigned char c : message) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xf];
    } else {
      out += static_cast<char>(c);
    }
    if (out.size() >= kMaxMessageBytes) {
      out.resize(kMaxMessageBytes - 3);
      out += "...";
      break;
    }
  }
  return out;
}

namespace {

std::string errorResult(std::string_view message) {
  std::string line = oneLineMessage(message);
  return "ERROR: " + (line.empty() ? std::string("failed without a message") : line);
}

// The subcommand's result for one molecule record, and for SD output of a structure
// subcommand its structure instead.
void runSubcommand(Subcommand &cmd, const InputRecord &rec, bool wantStructure, RecordOutput &out,
                   std::unique_ptr<Vorlan::RWMol> &structure) {
  auto *structureCmd = wantStructure ? dynamic_cast<StructureSubcommand *>(&cmd) : nullptr;
  try {
    if (structureCmd) {
      structure = structureCmd->structure(rec.input);
    } else {
      out.result = cmd.run(rec.input);
    }
  } catch (const std::exception &e) {
    out.result = errorResult(e.what());
    out.failed = true;
  } catch (...) {
    out.result = "ERROR: unknown failure";
    out.failed = true;
  }
}

RecordOutput computeRecord(Subcommand &cmd, const InputRecord &rec, const LoopOptions &options) {
  RecordOutput out;
  takeRecordReport();
  std::unique_ptr<Vorlan::RWMol> mol;
  bool readable = false;
  if (rec.kind == InputRecord::Kind::Broken) {
    out.result = errorResult(rec.error);
    out.failed = true;
  } else if (rec.kind == InputRecord::Kind::Molecule) {
    const std::size_t bytes = rec.input.text().size();
    if (!rec.input.isMolfile() && options.maxSmilesBytes && bytes > options.maxSmilesBytes) {
      out.result = "ERROR: SMILES of " + std::to_string(bytes) + " bytes is longer than the limit of " +
                   std::to_string(options.maxSmilesBytes) + " bytes (--max-smiles-bytes)";
      out.failed = true;
    } else if (cmd.capturesInfoLog()) {
      // One capture per record, on the thread that computes it.
      TzLog::ScopedCapture capture(tzInfoLog);
      runSubcommand(cmd, rec, options.sdOutput, out, mol);
      if (cmd.explains()) out.explanation = Vorlan::VavUduviredoda::explanationOf(capture.text());
      readable = true;
    } else {
      runSubcommand(cmd, rec, options.sdOutput, out, mol);
      readable = true;
    }
    out.report = takeRecordReport();
    if (out.failed) out.report.status.clear();
  }
  if (options.sdOutput) {
    // A text result, or a failure, goes with the record's own molecule when it reads.
    if (!mol && readable) {
      try {
        mol = rec.input.molecule();
      } catch (const std::exception &) {
      }
    }
    out.sdText = sdOutputRecord(rec, mol.get(), out, options.sink);
  }
  return out;
}

// Results of one chunk of records, computed by `threads` workers that take records in
// turn; the caller writes them in input order.
void computeChunk(Subcommand &cmd, const std::vector<InputRecord> &records, std::size_t count,
                  const LoopOptions &options, Progress *progress, std::vector<RecordOutput> &results) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      results[i] = computeRecord(cmd, records[i], options);
      if (progress) progress->recordDone(results[i].failed);
    }
  };
  std::vector<std::thread> pool;
  for (unsigned int t = 1; t < options.threads; ++t) pool.emplace_back(work);
  work();
  for (auto &th : pool) th.join();
}

// The record's warnings on standard error, each naming the record by number and identifier.
void warnAboutRecords(const Subcommand &cmd, const InputRecord &in, const RecordOutput &out, const char *word,
                      std::size_t number) {
  for (const std::string &w : out.report.warnings) {
    const std::string id = in.identifier.empty() ? "" : " (" + oneLineMessage(in.identifier) + ")";
    std::fprintf(stderr, "vorlan %s: %s %zu%s: %s\n", cmd.name(), word, number, id.c_str(), oneLineMessage(w).c_str());
  }
}

}  // namespace

int runRecords(Subcommand &cmd, RecordSource &source, RecordSink &sink, const LoopOptions &options,
               Progress *progress, const std::string &inputName) {
  // Chunks keep memory bounded and the output streaming; one record at a time on one thread.
  const std::size_t chunk = options.threads <= 1 ? 1 : 4096;
  std::vector<InputRecord> records(chunk);
  std::vector<RecordOutput> results(chunk);
  bool more = true;
  std::size_t number = 0;
  while (more) {
    std::size_t count = 0;
    while (count < chunk && (more = source.next(records[count]))) {
      ++count;
      if (progress) progress->bytesRead(source.bytesRead());
    }
    computeChunk(cmd, records, count, options, progress, results);
    for (std::size_t i = 0; i < count; ++i) {
      sink.write(records[i], results[i]);
      warnAboutRecords(cmd, records[i], results[i], options.recordWord, ++number);
    }
  }
  if (!sink.flush()) {
    std::fprintf(stderr, "vorlan %s: cannot write the output: %s\n", cmd.name(), std::strerror(errno));
    return 1;
  }
  if (source.failed()) {
    std::fprintf(stderr, "vorlan %s: cannot read '%s': %s\n", cmd.name(), inputName.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace VorlanCli
