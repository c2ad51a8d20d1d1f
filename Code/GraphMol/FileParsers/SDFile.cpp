// SD files: records split at "$$$$" lines, each read as a Molfile with data items; records
// written with their data items.
#include "GraphMol/FileParsers/SDFile.h"

#include <cstring>
#include <sstream>
#include <type_traits>
#include <variant>

#include "GraphMol/FileParsers/internal/MolFileText.h"

namespace Vorlan {

std::string_view SDRecord::title() const {
  std::string_view t(text);
  t = t.substr(0, t.find('\n'));
  if (!t.empty() && t.back() == '\r') t.remove_suffix(1);
  return t;
}

bool SDRecordReader::nextLine(std::string_view &line) {
  d_partial.clear();
  while (true) {
    if (d_pos == d_end) {
      if (d_eof) {
        if (d_partial.empty()) return false;
        line = d_partial;
        return true;
      }
      d_in.read(d_buf.data(), static_cast<std::streamsize>(d_buf.size()));
      d_end = static_cast<std::size_t>(d_in.gcount());
      d_pos = 0;
      if (d_in.bad()) d_failed = true;
      if (d_end < d_buf.size()) d_eof = true;
      continue;
    }
    const char *start = d_buf.data() + d_pos;
    const void *nl = std::memchr(start, '\n', d_end - d_pos);
    std::size_t len = nl ? static_cast<std::size_t>(static_cast<const char *>(nl) - start) : d_end - d_pos;
    d_consumed += len + (nl ? 1 : 0);
    d_pos += len + (nl ? 1 : 0);
    if (!nl) {
      d_partial.append(start, len);
      continue;
    }
    if (d_partial.empty()) {
      line = std::string_view(start, len);
    } else {
      d_partial.append(start, len);
      line = d_partial;
    }
    return true;
  }
}

bool SDRecordReader::next(SDRecord &record) {
  record.text.clear();
  record.firstLine = d_line + 1;
  bool onlyBlank = true;
  std::string_view line;
  while (nextLine(line)) {
    ++d_line;
    std::string_view bare = line;
    if (!bare.empty() && bare.back() == '\r') bare.remove_suffix(1);
    if (bare.substr(0, 4) == "$$$$" && MolFileInternal::trim(bare.substr(4)).empty()) {
      record.index = ++d_index;
      return true;
    }
    onlyBlank &= MolFileInternal::trim(bare).empty();
    record.text.append(line);
    record.text += '\n';
  }
  if (onlyBlank) return false;
  record.index = ++d_index;
  return true;
}

std::unique_ptr<RWMol> SDRecordToMol(const SDRecord &record, const MolFileParserParams &params) {
  try {
    return MolBlockToMol(record.text, params);
  } catch (const FileParseException &e) {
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
  std::vector<SDDataItem> items;
  for (const Dict::Pair &p : mol.getDict().getData()) {
    if (p.key.empty() || p.key[0] == '_') continue;
    items.emplace_back(p.key, valueText(p.val));
  }
  return items;
}

std::string MolToSDRecord(const ROMol &mol, const std::vector<SDDataItem> &extra, const MolWriterParams &params) {
  std::string out = MolToMolBlock(mol, params);
  for (const SDDataItem &item : sdDataItems(mol)) writeItem(out, item);
  for (const SDDataItem &item : extra) writeItem(out, item);
  out += "$$$$\n";
  return out;
}

}  // namespace Vorlan
