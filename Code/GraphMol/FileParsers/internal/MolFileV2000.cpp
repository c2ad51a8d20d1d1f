// The V2000 connection table: fixed columns for the counts, atom and bond lines, then the
// property lines up to "M  END".
#include <algorithm>
#include <string>

#include "GraphMol/FileParsers/internal/MolFileContent.h"
#include "GraphMol/FileParsers/internal/MolFileText.h"
#include "GraphMol/PeriodicTable.h"
#include "TzGeneral/types.h"

namespace Vorlan::MolFileInternal {

namespace {

// An index from 0: the counts line is the fourth line, after the three header lines.
constexpr std::size_t kCountsLine = 3;

// Charge codes of the atom block: 1..7 are +3 +2 +1, a doublet radical, -1 -2 -3.
void applyChargeCode(Atom &a, int code, unsigned int line) {
  // Indexed directly by the code, hence the range check that follows. Code 4 gives charge 0 and,
  // below, one unpaired electron.
  static constexpr int kCharge[8] = {0, 3, 2, 1, 0, -1, -2, -3};
  if (code < 0 || code > 7) fail(line, "charge code " + std::to_string(code) + " is not 0 to 7");
  a.setFormalCharge(kCharge[code]);
  if (code == 4) a.setNumRadicalElectrons(1);
}

void readAtomLine(MolFileContent &c, std::string_view text, unsigned int line) {
  // The symbol ends at column 34, so a shorter line cannot hold it in full. Fields beyond that may
  // be missing: columns returns an empty view for them and intField reads it as 0.
  if (text.size() < 34) fail(line, "atom line " + quoted(text) + " is too short");
  TzGeom::Point3D pos(doubleField(columns(text, 0, 10), line, "x coordinate"),
                      doubleField(columns(text, 10, 10), line, "y coordinate"),
                      doubleField(columns(text, 20, 10), line, "z coordinate"));
  std::unique_ptr<Atom> atom = atomFromSymbol(trim(columns(text, 31, 3)), line);
  int massDiff = intField(columns(text, 34, 2), line, "mass difference");
  // The difference counts from the rounded atomic weight, so carbon with +1 becomes 12 + 1 = 13.
  // Atoms of atomic number 0 have no such base, and D and T already carry their isotope, so both
  // are skipped. A result of zero or less is ignored.
  if (massDiff && atom->getAtomicNum() > 0 && !atom->getIsotope()) {
    int mass = static_cast<int>(PeriodicTable::getTable()->getRoundedAtomicWeight(atom->getAtomicNum())) + massDiff;
    if (mass > 0) atom->setIsotope(static_cast<unsigned int>(mass));
  }
  applyChargeCode(*atom, intField(columns(text, 36, 3), line, "charge code"), line);
  int parity = intField(columns(text, 39, 3), line, "stereo parity");
  if (parity < 0 || parity > 3) fail(line, "stereo parity " + std::to_string(parity) + " is not 0 to 3");
  int valence = intField(columns(text, 48, 3), line, "valence");
  if (valence < 0 || valence > 15) fail(line, "valence " + std::to_string(valence) + " is not 0 to 15");
  int map = intField(columns(text, 60, 3), line, "atom-atom mapping number");
  if (map > 0) atom->setAtomMapNum(map);
  // 0 means no valence given, 15 a valence of zero.
  addMolFileAtom(c, std::move(atom), pos, parity, valence == 0 ? -1 : valence == 15 ? 0 : valence, line);
}

void readBondLine(MolFileContent &c, std::string_view text, unsigned int line) {
  // Nine characters cover both atoms and the type; stereo and topology may be cut off and then
  // read as 0.
  if (text.size() < 9) fail(line, "bond line " + quoted(text) + " is too short");
  int a = intField(columns(text, 0, 3), line, "first atom");
  int b = intField(columns(text, 3, 3), line, "second atom");
  int type = intField(columns(text, 6, 3), line, "bond type");
  int stereo = intField(columns(text, 9, 3), line, "bond stereo");
  int topology = intField(columns(text, 15, 3), line, "bond topology");
  if (topology != 0) fail(line, "bond topology (ring or chain) is a search, not a structure");
  // Must come before the casts below, where 0 - 1 would turn into a huge unsigned index. The upper
  // bound is checked in addMolFileBond.
  if (a < 1 || b < 1) fail(line, "atom numbers of a bond start at 1");
  addMolFileBond(c, static_cast<unsigned int>(a - 1), static_cast<unsigned int>(b - 1), type, stereo, line);
}

// "M  XXXnnn aaa vvv ...": the (atom, value) pairs of a property line. Read as words, so
// that lines whose columns are off by a space still read.
std::vector<std::pair<int, int>> propertyPairs(std::string_view text, unsigned int line) {
  std::vector<std::string_view> words;
  // Callers pass only lines whose first six characters matched a tag, so the text is long enough
  // for this substr.
  std::string_view rest = text.substr(6);
  while (!(rest = trim(rest)).empty()) {
    std::size_t end = rest.find_first_of(" \t");
    words.push_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  int count = words.empty() ? 0 : intField(words[0], line, "entry count");
  // One word for the count and two for each pair: "M  CHG  2   1   1   3  -1" leaves 5 words after
  // the tag, and 1 + 2 * 2 = 5. The negative test comes first because the cast would wrap. A count
  // above 8 is accepted if the words match it.
  if (count < 0 || words.size() != 1 + 2 * static_cast<std::size_t>(count)) {
    fail(line, "property line " + quoted(text) + " does not hold the " + std::to_string(count) +
                   " pairs its count announces");
  }
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < count; ++i) {
    pairs.emplace_back(intField(words[1 + 2 * i], line, "atom number"), intField(words[2 + 2 * i], line, "value"));
  }
  return pairs;
}

// Takes the atom number of the file, from 1, and checks it before turning it into an index.
Atom &propertyAtom(MolFileContent &c, int number, unsigned int line) {
  if (number < 1 || static_cast<unsigned int>(number) > c.mol->getNumAtoms()) {
    fail(line, "property for atom " + std::to_string(number) + " of a molecule with " +
                   std::to_string(c.mol->getNumAtoms()) + " atoms");
  }
  return *c.mol->getAtomWithIdx(static_cast<unsigned int>(number - 1));
}

}  // namespace

// Both readers end here, V2000 after the bond block and V3000 after END CTAB, so all atoms and
// bonds must have been added before the call. It stops at "M  END" and leaves in endLine the index
// of the line after it. Tags it does not know are passed over without an error.
void readPropertyLines(MolFileContent &c, std::size_t from) {
  // These live across the whole loop, so that the reset happens once per property: a list of more
  // than eight charges spans several CHG lines, and the second must not wipe out the first.
  bool chargesReset = false, radicalsReset = false, isotopesReset = false;
  for (std::size_t i = from; i < c.lines.size(); ++i) {
    std::string_view text = c.lines[i];
    const unsigned int line = static_cast<unsigned int>(i + 1);
    std::string_view tag = columns(text, 0, 6);
    if (tag == "M  END") {
      c.endLine = i + 1;
      return;
    }
    if (tag == "M  CHG" || tag == "M  RAD") {
      bool charge = tag == "M  CHG";
      bool &reset = charge ? chargesReset : radicalsReset;
      if (!reset) {
        // The first such line replaces what the atom block said about this property, so atoms it
        // does not list go back to 0.
        for (Atom *a : c.mol->atoms()) charge ? a->setFormalCharge(0) : a->setNumRadicalElectrons(0);
        reset = true;
      }
      for (auto [atom, value] : propertyPairs(text, line)) {
        Atom &a = propertyAtom(c, atom, line);
        if (charge) {
          if (value < -127 || value > 127) fail(line, "charge " + std::to_string(value) + " is out of range");
          a.setFormalCharge(value);
        } else {
          a.setNumRadicalElectrons(radicalElectrons(value, line));
        }
      }
    } else if (tag == "M  ISO") {
      // As for charges: the first ISO line clears the isotopes set so far, then the values are
      // taken as absolute masses.
      if (!isotopesReset) {
        for (Atom *a : c.mol->atoms()) a->setIsotope(0);
        isotopesReset = true;
      }
      for (auto [atom, value] : propertyPairs(text, line)) {
        if (value < 0 || value > 65535) fail(line, "isotope " + std::to_string(value) + " is out of range");
        propertyAtom(c, atom, line).setIsotope(static_cast<unsigned int>(value));
      }
    } else if (tag == "M  DBP") {
      for (auto [bond, value] : propertyPairs(text, line)) {
        if (bond < 1 || static_cast<unsigned int>(bond) > c.mol->getNumBonds() || (value != 1 && value != 2)) {
          fail(line, "double-bond parity " + std::to_string(value) + " for bond " + std::to_string(bond));
        }
        // Stored as a bond index from 0; doubleBondParityLines adds the 1 back when writing.
        c.doubleBondParities.emplace_back(static_cast<unsigned int>(bond - 1), value);
      }
    } else if (tag == "M  ALS") {
      fail(line, "atom lists are searches, not structures; they cannot be read");
    } else if (tag == "M  SUB" || tag == "M  UNS" || tag == "M  RBC") {
      fail(line, "query property " + quoted(trim(tag)) + " is a search, not a structure");
    } else if (tag.substr(0, 3) == "A  " || tag.substr(0, 3) == "G  ") {
      // Skipping that text line keeps free text, which might itself read "M  END", from being
      // taken as a property.
      ++i;  // an atom alias or group abbreviation: its text is on the next line
    } else if (tag == "S  SKP") {
      // The max keeps a negative count from wrapping to a huge step. A skip past the last line
      // ends the loop and so reaches the error below.
      i += static_cast<std::size_t>(std::max(0, intField(columns(text, 6, 3), line, "lines to skip")));
    }
  }
  fail(static_cast<unsigned int>(c.lines.size()), "no 'M  END' line: the Molfile is truncated");
}

// Needs at least four lines in c.lines, since the counts line is read by index. The index in first
// then walks through the atom block and the bond block, and is handed on to readPropertyLines.
void readV2000(MolFileContent &c) {
  std::string_view counts = c.lines[kCountsLine];
  const unsigned int countsLine = kCountsLine + 1;
  int numAtoms = intField(columns(counts, 0, 3), countsLine, "number of atoms");
  int numBonds = intField(columns(counts, 3, 3), countsLine, "number of bonds");
  int numLists = intField(columns(counts, 6, 3), countsLine, "number of atom lists");
  int chiral = intField(columns(counts, 12, 3), countsLine, "chiral flag");
  // Checked before the counts are cast to unsigned types for the length checks and the reserve.
  if (numAtoms < 0 || numBonds < 0) fail(countsLine, "negative number of atoms or bonds");
  if (numLists > 0) fail(countsLine, "atom lists are searches, not structures; they cannot be read");
  c.mol->setProp(common_properties::_MolFileChiralFlag, chiral);
  std::size_t first = kCountsLine + 1;
  // Captures first by reference, so the bond check counts from where the atom block ended. It runs
  // before each loop, which can then index c.lines without a check of its own.
  auto have = [&](std::size_t n, const char *what) {
    if (first + n > c.lines.size()) {
      fail(static_cast<unsigned int>(c.lines.size()),
           "the Molfile ends inside the " + std::string(what) + " block: " + std::to_string(n) + " lines expected");
    }
  };
  have(static_cast<std::size_t>(numAtoms), "atom");
  // Each count comes from three columns, so neither can ask for more than 999.
  c.mol->reserve(static_cast<unsigned int>(numAtoms), static_cast<unsigned int>(numBonds));
  for (int i = 0; i < numAtoms; ++i, ++first) {
    readAtomLine(c, c.lines[first], static_cast<unsigned int>(first + 1));
  }
  have(static_cast<std::size_t>(numBonds), "bond");
  for (int i = 0; i < numBonds; ++i, ++first) {
    readBondLine(c, c.lines[first], static_cast<unsigned int>(first + 1));
  }
  readPropertyLines(c, first);
}

}  // namespace Vorlan::MolFileInternal
