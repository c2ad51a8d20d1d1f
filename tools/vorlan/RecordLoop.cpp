#include "RecordLoop.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <cerrno>
#include <chrono>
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

// The record's warnings on standard error, each naming the record by number and identifier.
void warnAboutRecords(const Subcommand &cmd, const InputRecord &in, const RecordOutput &out, const char *word,
                      std::size_t number) {
  for (const std::string &w : out.report.warnings) {
    const std::string id = in.identifier.empty() ? "" : " (" + oneLineMessage(in.identifier) + ")";
    std::fprintf(stderr, "vorlan %s: %s %zu%s: %s\n", cmd.name(), word, number, id.c_str(), oneLineMessage(w).c_str());
  }
}

// Computes records on `threads` workers of one pool while the calling thread reads them
// and writes the results in input order. At most kWindow records are in flight, so memory
// stays bounded whatever the input's length, and a slow record holds up only the writing,
// never the other workers.
class OrderedRun {
 public:
  OrderedRun(Subcommand &cmd, const LoopOptions &options, Progress *progress)
      : d_cmd(cmd), d_options(options), dp_progress(progress), d_records(kWindow), d_results(kWindow),
        d_done(kWindow, 0) {}

  //! Reads every record of `source`, handing each result to `write(record, result)` in order.
  template <class Write>
  void run(RecordSource &source, Write &&write) {
    std::vector<std::thread> pool;
    for (unsigned int t = 0; t < d_options.threads; ++t) pool.emplace_back([this] { work(); });
    auto finish = [&] {
      stop();
      for (auto &th : pool) th.join();
    };
    try {
      feedAndWrite(source, write);
    } catch (...) {
      finish();
      throw;
    }
    finish();
    if (d_failure) std::rethrow_exception(d_failure);
  }

 private:
  // Enough records for the workers to go on past a slow one for a while, few enough that
  // the window's memory stays small beside the rest.
  static constexpr std::size_t kWindow = 1024;
  // Well below the time the workers take to work through a window.
  static constexpr std::chrono::microseconds kWriterPause{500};

  template <class Write>
  void feedAndWrite(RecordSource &source, Write &write) {
    bool more = true;
    std::unique_lock lock(d_mutex);
    while (!d_failure) {
      const std::size_t slot = d_written % kWindow;
      if (d_written < d_read && d_done[slot]) {
        // Workers never touch a finished slot, nor the reader one still to be written.
        lock.unlock();
        write(d_records[slot], d_results[slot]);
        // A slot reused as is would keep the largest record it ever held: across a long
        // input the window's memory would creep up with the longest records seen.
        d_records[slot] = InputRecord{};
        d_results[slot] = RecordOutput{};
        lock.lock();
        d_done[slot] = 0;
        ++d_written;
      } else if (more && d_read - d_written < kWindow) {
        lock.unlock();
        more = source.next(d_records[d_read % kWindow]);
        if (more && dp_progress) dp_progress->bytesRead(source.bytesRead());
        lock.lock();
        if (more) {
          ++d_read;
          if (d_idle) d_work.notify_one();
        }
      } else if (!more && d_written == d_read) {
        return;
      } else {
        // The writer looks in now and then rather than being woken for every record:
        // wake-ups per record cost the busy workers more than a late look costs.
        d_finished.wait_for(lock, kWriterPause);
      }
    }
  }

  void work() {
    std::unique_lock lock(d_mutex);
    while (true) {
      if (d_stopping || d_failure) return;
      if (d_claimed == d_read) {
        ++d_idle;
        d_work.wait(lock);
        --d_idle;
        continue;
      }
      const std::size_t slot = d_claimed++ % kWindow;
      lock.unlock();
      try {
        d_results[slot] = computeRecord(d_cmd, d_records[slot], d_options);
        if (dp_progress) dp_progress->recordDone(d_results[slot].failed);
      } catch (...) {
        lock.lock();
        if (!d_failure) d_failure = std::current_exception();
        d_finished.notify_all();
        d_work.notify_all();
        return;
      }
      lock.lock();
      d_done[slot] = 1;
    }
  }

  void stop() {
    std::lock_guard lock(d_mutex);
    d_stopping = true;
    d_work.notify_all();
  }

  Subcommand &d_cmd;
  const LoopOptions &d_options;
  Progress *dp_progress;
  std::vector<InputRecord> d_records;
  std::vector<RecordOutput> d_results;
  std::vector<char> d_done;  // per slot: its result is ready to write
  std::mutex d_mutex;
  std::condition_variable d_work, d_finished;
  // Record counts: read into the window, taken by a worker, written out.
  std::size_t d_read = 0, d_claimed = 0, d_written = 0;
  unsigned int d_idle = 0;  // workers waiting for a record
  bool d_stopping = false;
  std::exception_ptr d_failure;
};

}  // namespace

int runRecords(Subcommand &cmd, RecordSource &source, RecordSink &sink, const LoopOptions &options,
               Progress *progress, const std::string &inputName) {
  std::size_t number = 0;
  auto write = [&](const InputRecord &record, const RecordOutput &result) {
    sink.write(record, result);
    warnAboutRecords(cmd, record, result, options.recordWord, ++number);
  };
  if (options.threads <= 1) {
    InputRecord record;
    while (source.next(record)) {
      if (progress) progress->bytesRead(source.bytesRead());
      const RecordOutput result = computeRecord(cmd, record, options);
      if (progress) progress->recordDone(result.failed);
      write(record, result);
    }
  } else {
    OrderedRun(cmd, options, progress).run(source, write);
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
