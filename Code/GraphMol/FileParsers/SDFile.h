//! SD files: Molfile records, each followed by its data items and a "$$$$" line.
//!
//! SDRecordReader splits a stream into records without reading them, so that one bad
//! record never costs the next: every "$$$$" line ends a record, whatever came before it.
//! SDRecordToMol then reads one record, on any thread. SDWriter writes records.
#pragma once
#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "GraphMol/FileParsers/FileParsers.h"
#include "TzGeneral/LineReader.h"

namespace Vorlan {

//! One record of an SD file: its text without the "$$$$" line.
struct SDRecord {
  std::string text;
  std::size_t index = 0;      //!< 1 for the first record of the stream
  std::size_t firstLine = 0;  //!< line of the file its title line is on, from 1
  //! Bytes of the record when it was longer than the reader's limit; its text is then
  //! only the first line (the title) and the record cannot be read.
  std::size_t tooLong = 0;
  //! The first line of the text, the record's title.
  std::string_view title() const;
};

class SDRecordReader {
 public:
  //! Records longer than maxRecordBytes (0: no limit) are skipped up to their "$$$$" and
  //! handed out with tooLong set, so that a file that lost its "$$$$" lines cannot fill
  //! the memory.
  explicit SDRecordReader(std::istream &in, std::size_t maxRecordBytes = 0)
      : d_lines(in), d_maxBytes(maxRecordBytes) {}
  //! The next record; false at the end of the stream. The text after the last "$$$$" is a
  //! record too unless it holds only blank lines. Lines may end in "\r\n".
  bool next(SDRecord &record);
  //! Bytes consumed from the stream so far.
  std::size_t bytesRead() const { return d_lines.bytesRead(); }
  //! True when the stream failed for another reason than its end.
  bool failed() const { return d_lines.failed(); }

 private:
  TzStream::LineReader d_lines;
  std::size_t d_maxBytes;
  std::size_t d_line = 0, d_index = 0;
  std::string d_current;
};

//! Reads one record as MolBlockToMol does. @throws FileParseException whose message starts
//! with the record's index and title ("SD record 3 'aspirin', line 12: ..."); the line
//! counts from the record's title line. A record that was too long is refused so too.
std::unique_ptr<RWMol> SDRecordToMol(const SDRecord &record, const MolFileParserParams &params = {});

//! One data item: a name and its value (lines joined by '\n').
using SDDataItem = std::pair<std::string, std::string>;

//! The data items of a molecule as an SD writer writes them: every property whose name
//! does not start with '_' (the toolkit's own), and those read as data items whatever
//! their name (listed in _SDDataItemNames), in the order they were set, with numbers
//! written as text.
std::vector<SDDataItem> sdDataItems(const ROMol &mol);

//! The SD record of `mol`: its Molfile block, the data items of sdDataItems(mol), then
//! `extra` items, then "$$$$\n". A value's blank lines are written as a single space (a
//! blank line would end the item) and a value line "$$$$" gets a leading space (it would
//! end the record). @throws ValueErrorException as MolToMolBlock.
std::string MolToSDRecord(const ROMol &mol, const std::vector<SDDataItem> &extra = {},
                          const MolWriterParams &params = {});

//! Writes SD records to a stream.
class SDWriter {
 public:
  explicit SDWriter(std::ostream &out, MolWriterParams params = {}) : d_out(out), d_params(params) {}
  //! @throws ValueErrorException as MolToMolBlock; nothing is written then.
  void write(const ROMol &mol, const std::vector<SDDataItem> &extra = {}) {
    d_out << MolToSDRecord(mol, extra, d_params);
  }

 private:
  std::ostream &d_out;
  MolWriterParams d_params;
};

}  // namespace Vorlan
