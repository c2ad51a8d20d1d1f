//! Writers of the output forms: one output record for every input record, in input order.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Forms.h"
#include "GraphMol/RWMol.h"
#include "Subcommand.h"

namespace VorlanCli {

//! What the frame worked out for one record.
struct RecordOutput {
  std::string result;       //!< the subcommand's result, or "ERROR: " and the message
  std::string explanation;  //!< for a subcommand that explains
  RecordReport report;      //!< the status column and the warnings for standard error
  std::string sdText;       //!< SD output: the whole record, made where the result was
  bool failed = false;
};

struct SinkOptions {
  std::vector<std::string> inputColumns;
  std::string resultColumn;  //!< the name of the result column or data item
  bool explains = false;
  bool writesStatus = false;
  bool columnsAsDataItems = false;  //!< SD output: the input columns become data items
};

//! The names of the explanation and status columns or data items.
inline constexpr const char *kExplanationColumn = "vorlan_explanation";
inline constexpr const char *kStatusColumn = "vorlan_status";

class RecordSink {
 public:
  explicit RecordSink(std::FILE *out) : dp_file(out) { d_buf.reserve(kFlushAt + 4096); }
  virtual ~RecordSink() = default;
  virtual void write(const InputRecord &in, const RecordOutput &out) = 0;
  //! Writes what is buffered; false once a write failed.
  bool flush();

 protected:
  void append(std::string_view text) {
    d_buf.append(text);
    if (d_buf.size() >= kFlushAt) flush();
  }

 private:
  static constexpr std::size_t kFlushAt = 1 << 16;
  std::FILE *dp_file;
  std::string d_buf;
  bool d_ok = true;
};

//! The writer of `form` to `out`; a table writes its header row at once.
std::unique_ptr<RecordSink> openSink(Form form, std::FILE *out, const SinkOptions &options);

//! The SD record written for one input record: `mol` (null: an empty molecule), titled
//! with the record's identifier, with its own data items, the input columns when asked, and
//! the result and explanation items that `out` holds.
std::string sdOutputRecord(const InputRecord &in, Vorlan::RWMol *mol, const RecordOutput &out,
                           const SinkOptions &options);

}  // namespace VorlanCli
