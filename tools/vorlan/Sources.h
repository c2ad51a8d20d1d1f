//! Readers of the input forms: each hands out InputRecords in input order.
#pragma once
#include <cstddef>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Forms.h"

namespace VorlanCli {

class RecordSource {
 public:
  virtual ~RecordSource() = default;
  //! The names of the input columns that InputRecord::fields holds.
  virtual const std::vector<std::string> &columns() const = 0;
  //! The next record; false at the end of the input (or on a read error).
  virtual bool next(InputRecord &record) = 0;
  //! Bytes read from the input so far.
  virtual std::size_t bytesRead() const = 0;
  //! True when reading stopped on an error, not at the end of the input.
  virtual bool failed() const = 0;
};

struct SourceOptions {
  std::string smilesColumn;  //!< tables: the SMILES column ("smiles" in any case if empty)
  std::string idColumn;      //!< tables: the identifier column (the row number if empty)
  std::size_t maxRecordBytes = 0;  //!< SD records and table rows longer than this are refused
};

//! A table header without the column an option names.
class ColumnError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

//! The reader of `form` over `in`. Tables read their header row here. @throws ColumnError
//! when the header lacks the SMILES or identifier column.
std::unique_ptr<RecordSource> openSource(Form form, std::istream &in, const SourceOptions &options);

//! The readers of each form.
std::unique_ptr<RecordSource> smilesLineSource(std::istream &in);
std::unique_ptr<RecordSource> tableSource(std::istream &in, char delimiter, const SourceOptions &options);
std::unique_ptr<RecordSource> sdSource(std::istream &in, const SourceOptions &options);

}  // namespace VorlanCli
