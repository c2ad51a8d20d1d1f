//! Molfiles: reading and writing MDL connection tables (V2000 and V3000).
//!
//! Reading takes a whole Molfile block: a header of three lines (the first is the title,
//! kept as _Name), the counts line, the atom and bond blocks (or the V3000 CTAB) and the
//! properties up to "M  END"; M  CHG, M  RAD and M  ISO replace the atom block's charges,
//! radicals and mass differences. Atom lists, query atoms (A, Q, ...) and query bonds (types
//! 5 to 8, ring or chain topology) are refused: they describe searches, not structures.
//! Bond type 9 is a dative bond from its first atom to its second, 10 a hydrogen bond.
//! Text after "M  END" is read as SD data items ("> <NAME>" and value lines up to a blank
//! line), each kept as a string property of the molecule (names that start with '_' are
//! also listed in _SDDataItemNames, so that writers know them for data).
//!
//! Stereo: with 3D coordinates, centres and double bonds come from the positions; with 2D
//! coordinates, centres come from wedge and hash bonds (their first atom is the centre) and
//! double bonds from the drawing; "either" bonds (wavy single bonds, crossed double bonds)
//! leave the stereo unknown (a double bond gets STEREOANY). A drawn centre that starts no
//! wedge, hash or either bond but has an atom parity takes the parity (writers that find
//! no free bond for a wedge still write it). Without coordinates (all zero)
//! the atom parities of the atom block give the centres, and double bonds take their
//! geometry from "M  DBP" lines: this toolkit's own property line, written only into
//! Molfiles without coordinates, "M  DBPnnn" then pairs of bond number and 1 (the
//! lowest-numbered neighbours of the two ends, a hydrogen atom counting as highest, lie on
//! the same side) or 2 (opposite sides). Other readers ignore a property line they do not
//! know. Explicit hydrogen atoms are read as atoms and, with sanitization, removed as for
//! SMILES. Atoms whose valence field is set keep exactly that many hydrogens.
//!
//! Writing gives V2000, or V3000 when the molecule has more than 999 atoms or bonds or a
//! dative or hydrogen bond (V2000 has no codes for them): the Kekulé form with H counts
//! the reader restores (a valence field where the valence model would give another count),
//! charges, isotopes, radicals, atom maps, atom parities and, for a molecule with a 2D
//! conformer, one wedge per tetrahedral centre. The first conformer gives the coordinates;
//! a molecule without one is written with zero coordinates and its stereo in parities and
//! M  DBP lines. With coordinates, a double bond or centre that has no stereo but whose
//! geometry would give it one is marked "either", so that it reads back without stereo.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "GraphMol/RWMol.h"
#include "TzGeneral/Exceptions.h"

namespace Vorlan {

//! A Molfile or SD record that cannot be read. The message says what and where: the line,
//! counted from 1 at the record's title line (getLine(), 0 when none applies), after the
//! context (an SD record's index and title) when there is one.
class FileParseException : public ValueErrorException {
 public:
  FileParseException(const std::string &message, unsigned int line, const std::string &context = "")
      : ValueErrorException(compose(message, line, context)), d_message(message), d_line(line) {}
  unsigned int getLine() const { return d_line; }
  //! The message without its place.
  const std::string &message() const { return d_message; }

 private:
  static std::string compose(const std::string &message, unsigned int line, const std::string &context) {
    std::string where = context;
    if (line) where += (where.empty() ? "line " : ", line ") + std::to_string(line);
    return where.empty() ? message : where + ": " + message;
  }
  std::string d_message;
  unsigned int d_line;
};

struct MolFileParserParams {
  //! Sanitize, assign stereo from coordinates or parities, and assign stereochemistry with
  //! clean-up. Off: the graph as written, with chiral tags and double-bond geometry from
  //! the coordinates but no stereo clean-up.
  bool sanitize = true;
  //! Remove explicit H atoms after sanitization (only when sanitize is on).
  bool removeHs = true;
};

//! Reads one Molfile block (SD data items after M  END included).
//! @throws FileParseException for text that is no Molfile, naming the line; a molecule
//! that fails sanitization gives one too, naming the line of the atom the failure is at.
std::unique_ptr<RWMol> MolBlockToMol(std::string_view block, const MolFileParserParams &params = {});
//! Reads the Molfile at `path`. @throws BadFileException when it cannot be read,
//! FileParseException as MolBlockToMol.
std::unique_ptr<RWMol> MolFileToMol(const std::string &path, const MolFileParserParams &params = {});

struct MolWriterParams {
  bool forceV3000 = false;
  //! Write aromatic bonds as Kekulé single and double bonds (type 4 when no Kekulé form
  //! exists); false keeps type 4 for aromatic bonds.
  bool kekulize = true;
  //! The conformer whose coordinates are written; -1 for the first.
  int confId = -1;
};

//! The Molfile block of `mol`, ending with "M  END\n" (no data items).
//! @throws ValueErrorException for a bond no Molfile can hold (ionic, zero-order, ...).
std::string MolToMolBlock(const ROMol &mol, const MolWriterParams &params = {});

}  // namespace Vorlan
