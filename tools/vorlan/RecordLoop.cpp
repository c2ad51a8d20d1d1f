#include "RecordLoop.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <thread>

#include "GraphMol/VavUduviredoda/RuleLog.h"
#include "TzGeneral/TzLog.h"

namespace VorlanCli {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimTrailing(std::string_view s) {
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Output goes through one buffer written in large pieces.
class OutputBuffer {
 public:
  OutputBuffer(std::FILE *file, bool explains, bool status)
      : dp_file(file), d_explains(explains), d_status(status) {
    d_buf.reserve(kFlushAt + 4096);
  }
  void line(const RecordOutput &out, std::string_view identifier) {
    d_buf.append(out.result);
    d_buf += '\t';
    d_buf.append(identifier);
    if (d_explains) {
      d_buf += '\t';
      d_buf.append(out.explanation);
    }
    if (d_status) {
      d_buf += '\t';
      d_buf.append(out.report.status);
    }
    d_buf += '\n';
    if (d_buf.size() >= kFlushAt) flush();
  }
  //! False once a write failed.
  bool flush() {
    if (!d_buf.empty() && d_ok) {
      d_ok = std::fwrite(d_buf.data(), 1, d_buf.size(), dp_file) == d_buf.size();
    }
    d_buf.clear();
    return d_ok && std::fflush(dp_file) == 0;
  }

 private:
  static constexpr std::size_t kFlushAt = 1 << 16;
  std::FILE *dp_file;
  bool d_explains;
  bool d_status;
  std::string d_buf;
  bool d_ok = true;
};

}  // namespace

bool LineReader::next(std::string &line) {
  line.clear();
  bool gotAny = false;
  while (true) {
    if (d_pos == d_end) {
      d_pos = 0;
      d_end = std::fread(d_buf.data(), 1, d_buf.size(), dp_file);
      if (d_end == 0) {
        if (std::ferror(dp_file)) d_failed = true;
        return gotAny && !d_failed;
      }
    }
    gotAny = true;
    const char *start = d_buf.data() + d_pos;
    const void *nl = std::memchr(start, '\n', d_end - d_pos);
    if (nl) {
      std::size_t len = static_cast<const char *>(nl) - start;
      line.append(start, len);
      d_pos += len + 1;
      return true;
    }
    line.append(start, d_end - d_pos);
    d_pos = d_end;
  }
}

Record splitRecord(std::string_view line) {
  Record rec;
  std::size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  std::string_view rest = trimTrailing(line.substr(i));
  if (rest.empty()) return rec;
  if (rest.front() == '#') {
    rec.kind = Record::Kind::Comment;
    rec.identifier = rest;
    return rec;
  }
  rec.kind = Record::Kind::Molecule;
  std::size_t end = 0;
  while (end < rest.size() && !isBlank(rest[end])) ++end;
  rec.smiles = rest.substr(0, end);
  while (end < rest.size() && isBlank(rest[end])) ++end;
  rec.identifier = rest.substr(end);
  return rec;
}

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

std::string runOrError(Subcommand &cmd, const Record &rec) {
  try {
    return cmd.run(std::string(rec.smiles));
  } catch (const std::exception &e) {
    std::string message = oneLineMessage(e.what());
    return "ERROR: " + (message.empty() ? std::string("failed without a message") : message);
  } catch (...) {
    return "ERROR: unknown failure";
  }
}

}  // namespace

RecordOutput resultFor(Subcommand &cmd, const Record &rec, std::size_t maxSmilesBytes) {
  if (rec.kind != Record::Kind::Molecule) return {};
  if (maxSmilesBytes && rec.smiles.size() > maxSmilesBytes) {
    return {"ERROR: SMILES of " + std::to_string(rec.smiles.size()) +
                " bytes is longer than the limit of " + std::to_string(maxSmilesBytes) +
                " bytes (--max-smiles-bytes)",
            {}, {}};
  }
  takeRecordReport();
  RecordOutput out;
  if (!cmd.capturesInfoLog()) {
    out.result = runOrError(cmd, rec);
  } else {
    // One capture per record, on the thread that computes it.
    TzLog::ScopedCapture capture(tzInfoLog);
    out.result = runOrError(cmd, rec);
    if (cmd.explains()) out.explanation = Vorlan::VavUduviredoda::explanationOf(capture.text());
  }
  out.report = takeRecordReport();
  if (out.result.starts_with("ERROR: ")) out.report.status.clear();
  return out;
}

namespace {

// The record's warnings on standard error, each naming the record by line and identifier.
void warnAboutRecords(const Subcommand &cmd, const RecordOutput &out, std::size_t lineNumber,
                      std::string_view identifier) {
  for (const std::string &w : out.report.warnings) {
    const std::string id = identifier.empty() ? "" : " (" + oneLineMessage(identifier) + ")";
    std::fprintf(stderr, "vorlan %s: line %zu%s: %s\n", cmd.name(), lineNumber, id.c_str(),
                 oneLineMessage(w).c_str());
  }
}

}  // namespace

namespace {

// Results of one chunk of lines, computed by `threads` workers that take lines in turn;
// the caller writes them in input order.
void computeChunk(Subcommand &cmd, const std::vector<std::string> &lines, std::size_t count,
                  std::size_t maxSmilesBytes, unsigned int threads,
                  std::vector<RecordOutput> &results) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      results[i] = resultFor(cmd, splitRecord(lines[i]), maxSmilesBytes);
    }
  };
  std::vector<std::thread> pool;
  for (unsigned int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto &th : pool) th.join();
}

}  // namespace

int runRecords(Subcommand &cmd, std::FILE *in, const std::string &inputName, std::FILE *out,
               std::size_t maxSmilesBytes, unsigned int threads) {
  LineReader reader(in);
  OutputBuffer output(out, cmd.explains(), cmd.writesStatus());
  std::size_t lineNumber = 0;
  if (threads <= 1) {
    std::string line;
    while (reader.next(line)) {
      Record rec = splitRecord(line);
      const RecordOutput result = resultFor(cmd, rec, maxSmilesBytes);
      output.line(result, rec.identifier);
      warnAboutRecords(cmd, result, ++lineNumber, rec.identifier);
    }
  } else {
    // Chunks keep memory bounded and the output streaming.
    constexpr std::size_t kChunk = 4096;
    std::vector<std::string> lines(kChunk);
    std::vector<RecordOutput> results(kChunk);
    bool more = true;
    while (more) {
      std::size_t count = 0;
      while (count < kChunk && (more = reader.next(lines[count]))) ++count;
      computeChunk(cmd, lines, count, maxSmilesBytes, threads, results);
      for (std::size_t i = 0; i < count; ++i) {
        const std::string_view identifier = splitRecord(lines[i]).identifier;
        output.line(results[i], identifier);
        warnAboutRecords(cmd, results[i], ++lineNumber, identifier);
      }
    }
  }
  if (!output.flush()) {
    std::fprintf(stderr, "vorlan %s: cannot write the output: %s\n", cmd.name(),
                 std::strerror(errno));
    return 1;
  }
  if (reader.failed()) {
    std::fprintf(stderr, "vorlan %s: cannot read '%s': %s\n", cmd.name(), inputName.c_str(),
                 std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace VorlanCli
