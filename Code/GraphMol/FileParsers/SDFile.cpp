// SD files: records split at "$$$$" lines, each read as a Molfile with data items; records
// written with their data items.
#include "GraphMol/FileParsers/SDFile.h"

#include <algorithm>
#include <sstream>
#include <type_traits>
#include <variant>

#include "GraphMol/FileParsers/internal/MolFileText.h"
#include "TzGeneral/types.h"

namespace Vorlan {

// Without a newline, find gives npos and the whole text is the title. The view points into text,
// so it lasts only while the record is alive and unchanged.
std::string_view SDRecord::title() const {
  std::string_view t(text);
  t = t.substr(0, t.find('\n'));
  if (!t.empty() && t.back() == '\r') t.remove_suffix(1);
  return t;
}

bool SDRecordReader::next(SDRecord &record) {
  record.text.clear();
  record.tooLong = 0;
  record.firstLine = d_line + 1;
  bool onlyBlank = true;
  std::size_t bytes = 0;
  while (d_lines.next(d_current)) {
    ++d_line;
    std::string_view bare(d_current);
    if (!bare.empty() && bare.back() == '\r') bare.remove_suffix(1);
    // Only blanks may follow the four dollar signs; "$$$$x" stays record text. A delimiter hands
    // out a record even when nothing came before it.
    if (bare.substr(0, 4) == "$$$$" && MolFileInternal::trim(bare.substr(4)).empty()) {
      record.index = ++d_index;
      return true;
    }
    onlyBlank &= MolFileInternal::trim(bare).empty();
    bytes += d_current.size() + 1;
    // With a limit of 10, lines "abc" and "defgh" count 4 + 6 = 10 bytes and fit; a further
    // three-letter line makes 14, so text is cut back to "abc\n" and tooLong becomes 14. Later
    // lines only raise tooLong.
    if (d_maxBytes && bytes > d_maxBytes) {
      // Keep the title for the message; count the rest without keeping it.
      if (!record.tooLong) record.text.resize(record.text.find('\n') + 1);
      record.tooLong = bytes;
      continue;
    }
    record.text.append(d_current);
    record.text += '\n';
  }
  // Blank lines after the last delimiter, or an empty stream, end the reading without using up an
  // index.
  if (onlyBlank) return false;
  record.index = ++d_index;
  return true;
}

std::unique_ptr<RWMol> SDRecordToMol(const SDRecord &record, const MolFileParserParams &params) {
  try {
    if (record.tooLong) {
      // Thrown inside the try so that the handler below adds the record's index and title, as for
      // parse errors.
      throw FileParseException("the record has " + std::to_string(record.tooLong) +
                                   " bytes, more than the reader takes",
                               0);
    }
    return MolBlockToMol(record.text, params);
  } catch (const FileParseException &e) {
    // Built from message() rather than what(), which already holds the line and would repeat it.
    throw FileParseException(e.message(), e.getLine(),
                             "SD record " + std::to_string(record.index) + " " + MolFileInternal::quoted(record.title()));
  }
}

namespace {

std::string valueText(const Dict::Value &v) {
  return std::visit(
      [](const auto &x) -> std::string {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, std::string>) {
          return x;
        } else if constexpr (std::is_same_v<X, bool>) {
          return x ? "1" : "0";
        } else if constexpr (std::is_arithmetic_v<X>) {
          std::ostringstream s;
          s << x;
          return s.str();
        } else {
          // Whatever is neither string nor number is taken as a sequence and joined with spaces:
          // 1, 2, 3 gives "1 2 3".
          std::ostringstream s;
          for (std::size_t i = 0; i < x.size(); ++i) s << (i ? " " : "") << x[i];
          return s.str();
        }
      },
      v);
}

void writeItem(std::string &out, const SDDataItem &item) {
  out += ">  <";
  // A name ends at '>' and at the line's end: those characters cannot be part of it.
  for (char ch : item.first) out += ch == '>' || ch == '\n' || ch == '\r' ? '_' : ch;
  out += ">\n";
  std::string_view value(item.second);
  // The value "a\n\nb" comes out as the lines "a", " " and "b", and an empty value as one line
  // holding a space. The last piece has no newline left, so the loop stops after writing it.
  while (true) {
    std::size_t nl = value.find('\n');
    std::string_view line = value.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      out += ' ';
    } else if (line.substr(0, 4) == "$$$$") {
      out += ' ';
    }
    out.append(line);
    out += '\n';
    if (nl == std::string_view::npos) break;
    value.remove_prefix(nl + 1);
  }
  out += '\n';
}

}  // namespace

std::vector<SDDataItem> sdDataItems(const ROMol &mol) {
  std::vector<std::string> dataNames;
  mol.getPropIfPresent(common_properties::_SDDataItemNames, dataNames);
  std::vector<SDDataItem> items;
  const Dict &props = mol.getDict();  // read only: a shared molecule may be written from several threads
  for (const Dict::Pair &p : props.getData()) {
    const bool data = !p.key.empty() && (p.key[0] != '_' || std::find(dataNames.begin(), dataNames.end(), p.key) != dataNames.end());
    if (data) items.emplace_back(p.key, valueText(p.val));
  }
  return items;
}

// Names are not compared between the two lists, so an extra item named like a property is written
// as a second item.
std::string MolToSDRecord(const ROMol &mol, const std::vector<SDDataItem> &extra, const MolWriterParams &params) {
  std::string out = MolToMolBlock(mol, params);
  for (const SDDataItem &item : sdDataItems(mol)) writeItem(out, item);
  for (const SDDataItem &item : extra) writeItem(out, item);
  out += "$$$$\n";
  return out;
}

}  // namespace Vorlan
