// SD data items after "M  END": a header line "> <NAME>" (anything else on it, a DT number or
// an external registry number, is ignored), value lines, and an empty line.
#include <string>

#include "GraphMol/FileParsers/internal/MolFileContent.h"
#include "GraphMol/FileParsers/internal/MolFileText.h"
#include "TzGeneral/types.h"

namespace Vorlan::MolFileInternal {

void readDataItems(MolFileContent &c, std::size_t from) {
  // Names that start with '_' would pass for the toolkit's own properties, which writers
  // leave out; the list says they are data.
  std::vector<std::string> privateLooking;
  std::size_t i = from;
  while (i < c.lines.size()) {
    std::string_view header = c.lines[i];
    const unsigned int line = static_cast<unsigned int>(i + 1);
    ++i;
    if (trim(header).empty()) continue;
    if (header.front() != '>') {
      fail(line, "expected a data item header ('> <NAME>') after M  END, found " + quoted(header));
    }
    std::string_view name;
    std::size_t open = header.find('<');
    std::size_t close = open == std::string_view::npos ? open : header.find('>', open + 1);
    if (close != std::string_view::npos) {
      name = header.substr(open + 1, close - open - 1);
    } else {
      name = trim(header.substr(1));
    }
    if (name.empty()) fail(line, "data item header " + quoted(header) + " names no item");
    std::string value;
    bool firstLine = true;
    // Only an empty line ends the value: a line of spaces is part of it.
    while (i < c.lines.size() && !c.lines[i].empty()) {
      if (!firstLine) value += '\n';
      value.append(c.lines[i]);
      firstLine = false;
      ++i;
    }
    if (name.front() == '_') privateLooking.emplace_back(name);
    c.mol->setProp(std::string(name), std::move(value));
  }
  if (!privateLooking.empty()) c.mol->setProp(common_properties::_SDDataItemNames, std::move(privateLooking));
}

}  // namespace Vorlan::MolFileInternal
