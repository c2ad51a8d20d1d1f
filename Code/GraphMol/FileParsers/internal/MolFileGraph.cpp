// Atoms and bonds of a Molfile, shared by the V2000 and V3000 readers.
#include <array>

#include "GraphMol/FileParsers/internal/MolFileContent.h"
#include "GraphMol/FileParsers/internal/MolFileText.h"
#include "GraphMol/PeriodicTable.h"

namespace Vorlan::MolFileInternal {

namespace {

// Symbols that stand for sets of atoms in a search.
bool isQuerySymbol(std::string_view s) {
  // "L" is caught earlier in atomFromSymbol, which gives it the message about atom lists.
  static constexpr std::array<std::string_view, 10> kQuery = {"A", "AH", "Q", "QH", "X", "XH",
                                                               "M", "MH", "L", "LP"};
  for (std::string_view q : kQuery) {
    if (s == q) return true;
  }
  return false;
}

}  // namespace

// Returns a new atom owned by the caller, or throws; it does not return null. The special symbols
// are tested before the periodic table, so that they get their own meaning or message and not
// "unknown element".
std::unique_ptr<Atom> atomFromSymbol(std::string_view symbol, unsigned int line) {
  if (symbol == "D" || symbol == "T") {
    auto h = std::make_unique<Atom>(1u);
    h->setIsotope(symbol == "D" ? 2 : 3);
    return h;
  }
  // These placeholders become atoms of atomic number 0, which readAtomLine relies on to skip the
  // mass difference.
  if (symbol == "*" || symbol == "R" || symbol == "R#") return std::make_unique<Atom>(0u);
  if (symbol == "L") fail(line, "atom lists are searches, not structures; they cannot be read");
  if (isQuerySymbol(symbol)) fail(line, "query atom " + quoted(symbol) + " is a search, not a structure");
  int z = PeriodicTable::getTable()->getAtomicNumber(symbol);
  if (z <= 0) fail(line, "unknown element symbol " + quoted(symbol));
  return std::make_unique<Atom>(static_cast<unsigned int>(z));
}

// The position, line, parity and valence lists run parallel to the atom indices, so each atom must
// add exactly one entry to each of them. Adding an atom to the molecule by another path would
// shift every later entry. Here valence is already decoded: -1 for none given, 0 for a real zero.
void addMolFileAtom(MolFileContent &c, std::unique_ptr<Atom> atom, const TzGeom::Point3D &pos,
                    int parity, int valence, unsigned int line) {
  c.mol->addAtom(std::move(atom));
  c.conf->getPositions().push_back(pos);
  c.atomLines.push_back(line);
  c.parities.push_back(parity);
  c.valenceFields.push_back(valence);
}

// Turns a RAD code into a number of unpaired electrons. Codes 1 and 3 both give 2, so the count
// alone does not tell a singlet from a triplet.
unsigned int radicalElectrons(int code, unsigned int line) {
  switch (code) {
    case 0: return 0;
    case 1: return 2;  // singlet: a carbene-like pair
    case 2: return 1;
    case 3: return 2;
    default: fail(line, "radical code " + std::to_string(code) + " is not 0 to 3");
  }
}

// Takes atom indices from 0 and the V2000 codes for type and stereo; the V3000 reader translates
// its own numbers and configurations before it calls. The bond joins the molecule only after every
// check has passed.
void addMolFileBond(MolFileContent &c, unsigned int a, unsigned int b, int type, int stereo,
                    unsigned int line) {
  const unsigned int n = c.mol->getNumAtoms();
  // This must come first, because the lookups below use a and b as indices. The message adds 1 to
  // give the number as V2000 files count atoms.
  if (a >= n || b >= n) {
    fail(line, "bond to atom " + std::to_string((a >= n ? a : b) + 1) + " of a molecule with " +
                   std::to_string(n) + " atoms");
  }
  if (a == b) fail(line, "bond from atom " + std::to_string(a + 1) + " to itself");
  if (c.mol->getBondBetweenAtoms(a, b)) {
    fail(line, "second bond between atoms " + std::to_string(a + 1) + " and " + std::to_string(b + 1));
  }
  Bond::BondType t;
  switch (type) {
    case 1: t = Bond::SINGLE; break;
    case 2: t = Bond::DOUBLE; break;
    case 3: t = Bond::TRIPLE; break;
    case 4: t = Bond::AROMATIC; break;
    case 5: case 6: case 7: case 8:
      fail(line, "query bond type " + std::to_string(type) + " is a search, not a structure");
    case 9: t = Bond::DATIVE; break;
    case 10: t = Bond::HYDROGEN; break;
    default: fail(line, "unknown bond type " + std::to_string(type));
  }
  auto bond = std::make_unique<Bond>(t);
  bond->setBeginAtomIdx(a);
  bond->setEndAtomIdx(b);
  // Aromaticity is kept on the atoms as well as on the bond, so both ends are marked too.
  if (t == Bond::AROMATIC) {
    bond->setIsAromatic(true);
    c.mol->getAtomWithIdx(a)->setIsAromatic(true);
    c.mol->getAtomWithIdx(b)->setIsAromatic(true);
  }
  // 1 wedge and 6 hash from the first atom (also on a double bond: S=O of a chiral
  // sulfoxide drawn wedged); 4 either (wavy), on a double bond the same as 3 (crossed).
  Bond::BondDir dir = Bond::NONE;
  // The direction depends on the bond type: code 4 gives UNKNOWN on a single bond but EITHERDOUBLE
  // on a double one. Code 3 on anything but a double bond falls through to the error.
  switch (stereo) {
    case 0: break;
    case 1: dir = Bond::BEGINWEDGE; break;
    case 6: dir = Bond::BEGINDASH; break;
    case 4: dir = t == Bond::DOUBLE ? Bond::EITHERDOUBLE : Bond::UNKNOWN; break;
    case 3:
      if (t == Bond::DOUBLE) {
        dir = Bond::EITHERDOUBLE;
        break;
      }
      [[fallthrough]];
    default:
      fail(line, "stereo code " + std::to_string(stereo) + " does not fit a bond of type " + std::to_string(type));
  }
  bond->setBondDir(dir);
  c.mol->addBond(std::move(bond));
  // Runs parallel to the bond indices, as atomLines does for atoms.
  c.bondLines.push_back(line);
}

}  // namespace Vorlan::MolFileInternal
