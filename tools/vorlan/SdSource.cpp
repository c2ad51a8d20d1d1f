// SD files: each record ($$$$-separated Molfile with data items) is one input record; its
// title line is its identifier. A record that cannot be read fails when its molecule is
// asked for, so that it keeps its place.
#include "GraphMol/FileParsers/SDFile.h"
#include "Sources.h"

namespace VorlanCli {

namespace {

class SdSource : public RecordSource {
 public:
  SdSource(std::istream &in, const SourceOptions &options) : d_reader(in, options.maxRecordBytes), d_max(options.maxRecordBytes) {}
  const std::vector<std::string> &columns() const override { return d_columns; }
  bool next(InputRecord &record) override {
    Vorlan::SDRecord sd;
    if (!d_reader.next(sd)) return false;
    record.identifier = std::string(sd.title());
    record.fields = {record.identifier};
    record.error.clear();
    if (sd.tooLong) {
      record.kind = InputRecord::Kind::Broken;
      record.error = "SD record " + std::to_string(sd.index) + " of " + std::to_string(sd.tooLong) +
                     " bytes is longer than the limit of " + std::to_string(d_max) + " bytes (--max-record-bytes)";
    } else {
      record.kind = InputRecord::Kind::Molecule;
    }
    record.input.assignSdRecord(std::move(sd));
    return true;
  }
  std::size_t bytesRead() const override { return d_reader.bytesRead(); }
  bool failed() const override { return d_reader.failed(); }

 private:
  Vorlan::SDRecordReader d_reader;
  std::size_t d_max;
  const std::vector<std::string> d_columns{"id"};
};

}  // namespace

std::unique_ptr<RecordSource> sdSource(std::istream &in, const SourceOptions &options) {
  return std::make_unique<SdSource>(in, options);
}

}  // namespace VorlanCli
