//! What the V2000 and V3000 readers hand to the common finish: the graph as written, the
//! coordinates, and the stereo marks that only make sense after sanitization.
#pragma once
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "GraphMol/FileParsers/FileParsers.h"
#include "GraphMol/RWMol.h"

namespace Vorlan::MolFileInternal {

struct MolFileContent {
  std::vector<std::string_view> lines;
  std::unique_ptr<RWMol> mol = std::make_unique<RWMol>();
  std::unique_ptr<Conformer> conf;  //!< positions as read; dropped when all are zero
  std::vector<unsigned int> atomLines;  //!< line (from 1) of each atom
  std::vector<unsigned int> bondLines;
  std::vector<int> parities;        //!< atom parity: 0 none, 1 odd, 2 even, 3 either
  std::vector<int> valenceFields;   //!< total valence written for the atom; -1 for none
  std::vector<std::pair<unsigned int, int>> doubleBondParities;  //!< M  DBP: bond, 1 or 2
  std::size_t endLine = 0;  //!< index of the line after "M  END"
};

//! Atom from a Molfile symbol: an element, "D" and "T" (hydrogen 2 and 3), "*", "R" and
//! "R#" (dummy atoms). Query symbols and unknown ones fail, naming the line.
std::unique_ptr<Atom> atomFromSymbol(std::string_view symbol, unsigned int line);

//! Adds a bond of Molfile type `type` with V2000 stereo code `stereo` between atoms a and b
//! (0-based); refuses query types, unknown codes, self bonds and second bonds.
void addMolFileBond(MolFileContent &c, unsigned int a, unsigned int b, int type, int stereo,
                    unsigned int line);

//! The radical electrons of a Molfile radical code (1 singlet, 2 doublet, 3 triplet).
unsigned int radicalElectrons(int code, unsigned int line);

//! Adds an atom with its position and line; parity and valence field follow.
void addMolFileAtom(MolFileContent &c, std::unique_ptr<Atom> atom, const TzGeom::Point3D &pos,
                    int parity, int valence, unsigned int line);

void readV2000(MolFileContent &c);
//! Property lines from line index `from` up to "M  END" (sets endLine). M  CHG, M  RAD and
//! M  ISO replace what the atom block said for every atom, from the first such line on.
void readPropertyLines(MolFileContent &c, std::size_t from);
void readV3000(MolFileContent &c);

//! Reads "> <NAME>" items from line index `from` on into string properties of the molecule.
void readDataItems(MolFileContent &c, std::size_t from);

//! Valence fields, coordinates, sanitization and stereo (see FileParsers.h).
std::unique_ptr<RWMol> finishMolecule(MolFileContent &c, const MolFileParserParams &params);

//! Tetrahedral tag of `atom` from its Molfile parity (1 or 2), with neighbours numbered by
//! atom index and hydrogens (graph atoms or counted) numbered highest.
Atom::ChiralType tagFromParity(const ROMol &mol, unsigned int atom, int parity);
//! The Molfile parity (1 or 2) of a tetrahedral tag; 0 for other tags.
int parityFromTag(const ROMol &mol, unsigned int atom);

//! The reference neighbour of one end of a double bond for M  DBP: its lowest-numbered
//! substituent, hydrogen atoms counting as highest; -1 when it has none.
int doubleBondReference(const ROMol &mol, unsigned int end, unsigned int other);

}  // namespace Vorlan::MolFileInternal
