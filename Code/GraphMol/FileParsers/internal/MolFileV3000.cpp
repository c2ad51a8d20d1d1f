// The V3000 connection table: "M  V30" lines (a line ending in '-' continues on the next),
// words with KEY=VALUE options, atoms and bonds numbered by the file.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "GraphMol/FileParsers/internal/MolFileContent.h"
#include "GraphMol/FileParsers/internal/MolFileText.h"
#include "TzGeneral/types.h"

namespace Vorlan::MolFileInternal {

namespace {

// One logical line, joined from its continuation lines, which is why it owns its text. The words
// and options cut from it are views into that text and must not outlive it.
struct V30Line {
  std::string text;
  unsigned int line;  // where it starts
};

// Splits a V3000 line into words; parentheses and double quotes keep their spaces.
std::vector<std::string_view> words(std::string_view s, unsigned int line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size()) break;
    std::size_t start = i;
    // Tracked for each word: "ENDPTS=(3 1 2 3) ATTACH=ANY" gives two words, because the spaces
    // inside the parentheses do not split.
    int depth = 0;
    bool inQuote = false;
    for (; i < s.size(); ++i) {
      char ch = s[i];
      // Inside quotes only the closing quote matters, so a parenthesis there does not change the
      // depth.
      if (inQuote) {
        inQuote = ch != '"';
      } else if (ch == '"') {
        inQuote = true;
      } else if (ch == '(') {
        ++depth;
      } else if (ch == ')') {
        --depth;
      } else if (ch == ' ' && depth <= 0) {
        break;
      }
    }
    // Without this check an unclosed '(' would swallow the rest of the line as one word and hide
    // its options.
    if (inQuote || depth > 0) fail(line, "unclosed quote or parenthesis in " + quoted(s.substr(start)));
    out.push_back(s.substr(start, i - start));
  }
  return out;
}

// The logical V30 lines from `from` on, up to and including "END CTAB"; `next` is the
// index of the line after it.
std::vector<V30Line> ctabLines(const MolFileContent &c, std::size_t from, std::size_t &next) {
  std::vector<V30Line> out;
  bool continued = false;
  for (std::size_t i = from; i < c.lines.size(); ++i) {
    std::string_view text = c.lines[i];
    const unsigned int line = static_cast<unsigned int>(i + 1);
    // The space after V30 is part of the prefix, so a bare "M  V30" is rejected too.
    if (text.substr(0, 7) != "M  V30 ") {
      fail(line, "expected an 'M  V30' line of the connection table, found " + quoted(text));
    }
    std::string_view body = text.substr(7);
    // The '-' is only a marker and is removed before joining. The next body is appended as it
    // stands, so a word cut in two by the writer becomes whole again.
    bool continues = !body.empty() && body.back() == '-';
    if (continues) body.remove_suffix(1);
    if (continued) {
      // There is always a line to extend, since continued is set only after one has been pushed.
      out.back().text.append(body);
    } else {
      out.push_back({std::string(body), line});
    }
    continued = continues;
    // Tested only once the logical line is complete, so an END CTAB that is itself split over two
    // lines is still found. It is kept as the last entry, which readV3000 counts on.
    if (!continued && trim(out.back().text) == "END CTAB") {
      next = i + 1;
      return out;
    }
  }
  fail(static_cast<unsigned int>(c.lines.size()), "no 'M  V30 END CTAB' line: the Molfile is truncated");
}

// KEY=VALUE options after the positional words.
std::unordered_map<std::string_view, std::string_view> options(const std::vector<std::string_view> &w,
                                                               std::size_t from) {
  // Keys and values are views into the words. A word without '=' is dropped, and when a key is
  // repeated the last value wins.
  std::unordered_map<std::string_view, std::string_view> out;
  for (std::size_t i = from; i < w.size(); ++i) {
    std::size_t eq = w[i].find('=');
    if (eq != std::string_view::npos) out[w[i].substr(0, eq)] = w[i].substr(eq + 1);
  }
  return out;
}

int intOption(const std::unordered_map<std::string_view, std::string_view> &opts, std::string_view key,
              unsigned int line) {
  // A missing option gives 0, and so does one with a blank value, through intField.
  auto it = opts.find(key);
  return it == opts.end() ? 0 : intField(it->second, line, std::string(key).c_str());
}

std::string_view unquote(std::string_view s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// The file may number its atoms in any order and with gaps, so byNumber records which index each
// number received, for readBond to look up.
void readAtom(MolFileContent &c, const V30Line &l, std::unordered_map<int, unsigned int> &byNumber) {
  const std::vector<std::string_view> w = words(l.text, l.line);
  if (w.size() < 6) fail(l.line, "atom line " + quoted(l.text) + " needs a number, a type, x, y, z and a map");
  int number = intField(w[0], l.line, "atom number");
  std::string_view type = unquote(w[1]);
  if (!type.empty() && type.front() == '[') fail(l.line, "atom lists are searches, not structures; they cannot be read");
  if (type == "NOT") fail(l.line, "atom lists are searches, not structures; they cannot be read");
  std::unique_ptr<Atom> atom = atomFromSymbol(type, l.line);
  TzGeom::Point3D pos(doubleField(w[2], l.line, "x coordinate"), doubleField(w[3], l.line, "y coordinate"),
                      doubleField(w[4], l.line, "z coordinate"));
  int map = intField(w[5], l.line, "atom-atom mapping number");
  if (map > 0) atom->setAtomMapNum(map);
  // Words 0 to 5 are the number, type, three coordinates and map; options start after them.
  auto opts = options(w, 6);
  for (const char *query : {"SUBST", "UNSAT", "RBCNT"}) {
    if (opts.count(query)) fail(l.line, "query property " + quoted(query) + " is a search, not a structure");
  }
  int charge = intOption(opts, "CHG", l.line);
  if (charge < -127 || charge > 127) fail(l.line, "charge " + std::to_string(charge) + " is out of range");
  atom->setFormalCharge(charge);
  atom->setNumRadicalElectrons(radicalElectrons(intOption(opts, "RAD", l.line), l.line));
  int mass = intOption(opts, "MASS", l.line);
  if (mass < 0 || mass > 65535) fail(l.line, "isotope " + std::to_string(mass) + " is out of range");
  // MASS is the mass itself, not a difference as in the V2000 atom line. When it is absent, an
  // isotope set by the symbol D or T stays.
  if (mass > 0) atom->setIsotope(static_cast<unsigned int>(mass));
  int parity = intOption(opts, "CFG", l.line);
  if (parity < 0 || parity > 3) fail(l.line, "stereo configuration " + std::to_string(parity) + " is not 0 to 3");
  int valence = opts.count("VAL") ? intOption(opts, "VAL", l.line) : 0;
  if (valence < -1 || valence > 14) fail(l.line, "valence " + std::to_string(valence) + " is not -1 to 14");
  // Before the atom is added, the number of atoms equals the index it is about to get, so this
  // must stay ahead of addMolFileAtom. The insertion fails when the number is already taken, which
  // catches duplicates.
  if (!byNumber.emplace(number, c.mol->getNumAtoms()).second) {
    fail(l.line, "a second atom numbered " + std::to_string(number));
  }
  // VAL=-1 is a valence of zero; 0 (or none) says nothing.
  addMolFileAtom(c, std::move(atom), pos, parity, valence == 0 ? -1 : valence == -1 ? 0 : valence, l.line);
}

// Ends are looked up by file number, so the atom block has to come before the bond block;
// otherwise the lookup fails with an error.
void readBond(MolFileContent &c, const V30Line &l, const std::unordered_map<int, unsigned int> &byNumber) {
  const std::vector<std::string_view> w = words(l.text, l.line);
  if (w.size() < 4) fail(l.line, "bond line " + quoted(l.text) + " needs a number, a type and two atoms");
  int type = intField(w[1], l.line, "bond type");
  unsigned int ends[2];
  for (int k = 0; k < 2; ++k) {
    int number = intField(w[2 + k], l.line, k ? "second atom" : "first atom");
    auto it = byNumber.find(number);
    if (it == byNumber.end()) fail(l.line, "bond to atom " + std::to_string(number) + ", which is not in the atom block");
    ends[k] = it->second;
  }
  auto opts = options(w, 4);
  if (intOption(opts, "TOPO", l.line) != 0) fail(l.line, "bond topology (ring or chain) is a search, not a structure");
  int cfg = intOption(opts, "CFG", l.line);
  // The value -1 marks a configuration that has no matching code and leads to the error below.
  int stereo = 0;  // as the V2000 code
  if (type == 2) {
    if (cfg == 2) stereo = 3;
    else if (cfg != 0) stereo = -1;
  } else {
    // Indexed by the configuration: 1 gives wedge 1, 2 gives either 4 and 3 gives hash 6, the
    // reverse of the mapping in writeV3000. The range test guards the array.
    static constexpr int kSingle[4] = {0, 1, 4, 6};
    stereo = cfg >= 0 && cfg <= 3 ? kSingle[cfg] : -1;
  }
  if (stereo < 0) fail(l.line, "bond configuration " + std::to_string(cfg) + " does not fit a bond of type " + std::to_string(type));
  addMolFileBond(c, ends[0], ends[1], type, stereo, l.line);
  // addMolFileBond returns nothing, but it appends, so the new bond has the last index.
  Bond *bond = c.mol->getBondWithIdx(c.mol->getNumBonds() - 1);
  if (auto it = opts.find("ENDPTS"); it != opts.end()) {
    // The string copy is needed because the option is only a view into the line, which goes away
    // when readV3000 returns. The text is kept as written, parentheses included.
    bond->setProp(common_properties::_MolFileBondEndPts, std::string(it->second));
  }
  if (auto it = opts.find("ATTACH"); it != opts.end()) {
    bond->setProp(common_properties::_MolFileBondAttach, std::string(it->second));
  }
}

}  // namespace

// First gathers the whole table into logical lines, starting after the header and the counts line,
// then walks them with a block state, then compares the counts. Only after that are the lines
// behind END CTAB read, since they may refer to any atom or bond.
void readV3000(MolFileContent &c) {
  std::size_t next = 0;
  const std::vector<V30Line> ctab = ctabLines(c, 4, next);
  // front is valid because ctabLines returns only after it has pushed at least the END CTAB line.
  if (trim(ctab.front().text) != "BEGIN CTAB") fail(ctab.front().line, "expected 'M  V30 BEGIN CTAB'");
  std::unordered_map<int, unsigned int> byNumber;
  enum class Block { None, Atom, Bond, Other } block = Block::None;
  // The -1 stands for no COUNTS line seen, which is told apart from a table that announces zero
  // atoms.
  int declaredAtoms = -1, declaredBonds = -1;
  unsigned int countsLine = ctab.front().line;
  // Leaves out the first entry, BEGIN CTAB, and the last, END CTAB.
  for (std::size_t i = 1; i + 1 < ctab.size(); ++i) {
    const V30Line &l = ctab[i];
    std::string_view t = trim(l.text);
    // A block of another kind is skipped unread up to the first line that starts with "END ". This
    // test has to come first, or the content of such a block would reach the checks below.
    if (block == Block::Other) {
      if (t.substr(0, 4) == "END ") block = Block::None;
      continue;
    }
    if (t == "BEGIN ATOM") { block = Block::Atom; continue; }
    if (t == "BEGIN BOND") { block = Block::Bond; continue; }
    if (t == "END ATOM" || t == "END BOND") { block = Block::None; continue; }
    // Comes after the BEGIN and END tests, which would otherwise be read as atom lines.
    if (block == Block::Atom) { readAtom(c, l, byNumber); continue; }
    if (block == Block::Bond) { readBond(c, l, byNumber); continue; }
    if (t.substr(0, 6) == "BEGIN ") { block = Block::Other; continue; }
    if (t.substr(0, 7) == "COUNTS ") {
      const std::vector<std::string_view> w = words(t, l.line);
      if (w.size() < 3) fail(l.line, "counts line " + quoted(t) + " needs atom and bond counts");
      declaredAtoms = intField(w[1], l.line, "number of atoms");
      declaredBonds = intField(w[2], l.line, "number of bonds");
      // The flag is the sixth word; a shorter counts line sets it to 0.
      c.mol->setProp(common_properties::_MolFileChiralFlag, w.size() > 5 ? intField(w[5], l.line, "chiral flag") : 0);
      countsLine = l.line;
      // Negative counts would wrap in the casts, so they reserve nothing and are rejected after
      // the loop.
      if (declaredAtoms >= 0 && declaredBonds >= 0) {
        // Each atom and bond takes a line, so no count reserves more than the table holds.
        const auto most = static_cast<unsigned int>(ctab.size());
        // A count of a million in a table of 20 logical lines reserves room for 20.
        c.mol->reserve(std::min(static_cast<unsigned int>(declaredAtoms), most),
                       std::min(static_cast<unsigned int>(declaredBonds), most));
      }
      continue;
    }
    fail(l.line, "unexpected line " + quoted(t) + " in the connection table");
  }
  // Catches a missing END line, including that of a skipped block, which would have hidden all
  // lines after it.
  if (block != Block::None) fail(ctab.back().line, "a block of the connection table is not closed before END CTAB");
  if (declaredAtoms < 0) fail(countsLine, "no 'M  V30 COUNTS' line");
  // A negative bond count becomes a huge unsigned number here and so cannot match the bonds read.
  if (static_cast<unsigned int>(declaredAtoms) != c.mol->getNumAtoms() ||
      static_cast<unsigned int>(declaredBonds) != c.mol->getNumBonds()) {
    fail(countsLine, "the counts line announces " + std::to_string(declaredAtoms) + " atoms and " +
                         std::to_string(declaredBonds) + " bonds, the blocks hold " +
                         std::to_string(c.mol->getNumAtoms()) + " and " + std::to_string(c.mol->getNumBonds()));
  }
  // Property lines after the table work as in V2000: a CHG line here replaces all charges set by
  // the CHG options.
  readPropertyLines(c, next);
}

}  // namespace Vorlan::MolFileInternal
