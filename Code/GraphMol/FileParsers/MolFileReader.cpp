// MolBlockToMol: the header and counts line decide between the V2000 and V3000 readers;
// both hand their graph to the common finish, then the SD data items are read.
#include <fstream>
#include <sstream>

#include "GraphMol/FileParsers/FileParsers.h"
#include "GraphMol/FileParsers/internal/MolFileContent.h"
#include "GraphMol/FileParsers/internal/MolFileText.h"
#include "TzGeneral/types.h"

namespace Vorlan {

using namespace MolFileInternal;

std::unique_ptr<RWMol> MolBlockToMol(std::string_view block, const MolFileParserParams &params) {
  MolFileContent c;
  c.lines = splitLines(block);
  if (c.lines.size() < 4) {
    fail(static_cast<unsigned int>(c.lines.size()), "the Molfile ends before its counts line (line 4)");
  }
  c.conf = std::make_unique<Conformer>();
  std::string_view counts = c.lines[3];
  if (counts.find("V3000") != std::string_view::npos) {
    readV3000(c);
  } else {
    readV2000(c);
  }
  if (!trim(c.lines[0]).empty()) c.mol->setProp(common_properties::_Name, std::string(c.lines[0]));
  readDataItems(c, c.endLine);
  return finishMolecule(c, params);
}

std::unique_ptr<RWMol> MolFileToMol(const std::string &path, const MolFileParserParams &params) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BadFileException("Bad input file " + path);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw BadFileException("Bad input file " + path);
  return MolBlockToMol(text.str(), params);
}

}  // namespace Vorlan
