// The three writers: result lines, table rows, SD records.
#include "Sinks.h"

#include "GraphMol/FileParsers/SDFile.h"
#include "TableText.h"
#include "TzGeneral/types.h"

namespace VorlanCli {

// A failed write is remembered in d_ok: the buffer is dropped all the same, and later calls skip
// fwrite and fflush and return false.
bool RecordSink::flush() {
  if (!d_buf.empty() && d_ok) d_ok = std::fwrite(d_buf.data(), 1, d_buf.size(), dp_file) == d_buf.size();
  d_buf.clear();
  return d_ok && std::fflush(dp_file) == 0;
}

namespace {

// The result, a tab and the identifier (and a tab and the explanation).
class SmilesLineSink : public RecordSink {
 public:
  SmilesLineSink(std::FILE *out, const SinkOptions &options)
      : RecordSink(out), d_explains(options.explains), d_status(options.writesStatus) {}
  void write(const InputRecord &in, const RecordOutput &out) override {
    d_line = out.result;
    d_line += '\t';
    d_line += in.identifier;
    if (d_explains) {
      d_line += '\t';
      d_line += out.explanation;
    }
    if (d_status) {
      d_line += '\t';
      d_line += out.report.status;
    }
    d_line += '\n';
    append(d_line);
  }

 private:
  bool d_explains, d_status;
  // Kept between records so that its storage is reused; this relies on write() being called from
  // one thread at a time, as the record loop does.
  std::string d_line;
};

// The input columns, then the result columns.
class TableSink : public RecordSink {
 public:
  TableSink(std::FILE *out, char delimiter, const SinkOptions &options)
      : RecordSink(out), d_delim(delimiter), d_explains(options.explains), d_status(options.writesStatus) {
    // The header is written on construction, so input without records still gives a table with its
    // column names. The order of columns here must match the order in which write() adds fields.
    std::vector<std::string> header = options.inputColumns;
    header.push_back(options.resultColumn);
    if (d_explains) header.push_back(kExplanationColumn);
    if (d_status) header.push_back(kStatusColumn);
    row(header);
  }
  void write(const InputRecord &in, const RecordOutput &out) override {
    // Copied because the result columns are added to it; the input record is const.
    d_fields = in.fields;
    d_fields.push_back(out.result);
    if (d_explains) d_fields.push_back(out.explanation);
    if (d_status) d_fields.push_back(out.report.status);
    row(d_fields);
  }

 private:
  void row(const std::vector<std::string> &fields) {
    d_line.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i) d_line += d_delim;
      // Each field is quoted for the delimiter in use, header names included.
      d_line += quotedField(fields[i], d_delim);
    }
    d_line += '\n';
    append(d_line);
  }
  char d_delim;
  bool d_explains, d_status;
  std::vector<std::string> d_fields;
  std::string d_line;
};

// The SD record made with the result.
class SdSink : public RecordSink {
 public:
  using RecordSink::RecordSink;
  // The text was already made by sdOutputRecord when the record was computed, possibly on a worker
  // thread, so only the appending is left for the writing thread.
  void write(const InputRecord &, const RecordOutput &out) override { append(out.sdText); }
};

}  // namespace

std::unique_ptr<RecordSink> openSink(Form form, std::FILE *out, const SinkOptions &options) {
  switch (form) {
    case Form::Csv: return std::make_unique<TableSink>(out, ',', options);
    case Form::Tsv: return std::make_unique<TableSink>(out, '\t', options);
    case Form::Sdf: return std::make_unique<SdSink>(out);
    default: return std::make_unique<SmilesLineSink>(out, options);
  }
}

// Builds the data items first, then writes them with the molecule, or with an empty one when mol
// is null. The items therefore survive even if the record has no usable structure.
std::string sdOutputRecord(const InputRecord &in, Vorlan::RWMol *mol, const RecordOutput &out,
                           const SinkOptions &options) {
  std::vector<Vorlan::SDDataItem> items;
  if (options.columnsAsDataItems) {
    // Stops at the shorter of the two lists, so a field without a column name, or a name without a
    // field, gives no item.
    for (std::size_t i = 0; i < in.fields.size() && i < options.inputColumns.size(); ++i) {
      items.emplace_back(options.inputColumns[i], in.fields[i]);
    }
  }
  // Empty values are left out here, whereas a table row keeps an empty field to hold its columns
  // in place.
  if (!out.result.empty()) items.emplace_back(options.resultColumn, out.result);
  if (options.explains && !out.explanation.empty()) items.emplace_back(kExplanationColumn, out.explanation);
  if (options.writesStatus && !out.report.status.empty()) items.emplace_back(kStatusColumn, out.report.status);
  Vorlan::RWMol empty;
  // The identifier is set as the name on whichever molecule is written, replacing a name the
  // molecule already had.
  empty.setProp(Vorlan::common_properties::_Name, in.identifier);
  if (!mol) return Vorlan::MolToSDRecord(empty, items);
  mol->setProp(Vorlan::common_properties::_Name, in.identifier);
  try {
    return Vorlan::MolToSDRecord(*mol, items);
  } catch (const std::exception &e) {
    // A structure no Molfile can hold keeps its place as an empty record with the reason.
    std::erase_if(items, [&](const Vorlan::SDDataItem &item) { return item.first == options.resultColumn; });
    // The old result is erased first so that the error takes its place. out itself is const and
    // unchanged, so its failed flag does not show this error.
    items.emplace_back(options.resultColumn, std::string("ERROR: cannot write the structure: ") + e.what());
    return Vorlan::MolToSDRecord(empty, items);
  }
}

}  // namespace VorlanCli
