//! What the Molfile writers write, worked out once from the molecule: the atom and bond
//! fields in Molfile terms, with wedges, "either" marks, parities and valence fields
//! chosen so that the reader gets the molecule back.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "GraphMol/FileParsers/FileParsers.h"

namespace Vorlan::MolFileInternal {

struct ViewAtom {
  std::string symbol;
  TzGeom::Point3D pos;
  int charge = 0;
  unsigned int isotope = 0;
  int radicalCode = 0;  //!< 0, 2 doublet, 3 triplet
  int parity = 0;
  int valence = -1;     //!< total valence to write; -1 for none
  int map = 0;
};

struct ViewBond {
  unsigned int begin, end;  //!< 0-based; a wedge starts at `begin`
  int type;                 //!< Molfile bond type
  int stereo = 0;           //!< V2000 code: 1 wedge, 4 either, 6 hash; 3 either double
  const Bond *source;       //!< null for a bond the writer adds (an H placed for a centre)
};

struct MolFileView {
  std::string title;
  std::vector<ViewAtom> atoms;
  std::vector<ViewBond> bonds;
  std::vector<std::pair<unsigned int, int>> doubleBondParities;  //!< bond, 1 cis or 2 trans
  bool hasCoords = false, is3D = false, needsV3000 = false;
  int chiralFlag = 0;
};

//! @throws ValueErrorException for a bond type no Molfile has, or a conformer of the wrong size.
MolFileView viewForWriting(const ROMol &mol, const MolWriterParams &params);

//! The header lines, shared by both versions: title, program line, comment.
std::string headerLines(const MolFileView &v);
std::string writeV2000(const MolFileView &v);
std::string writeV3000(const MolFileView &v);
//! "M  DBP" lines for the double-bond parities (none when there are none).
std::string doubleBondParityLines(const MolFileView &v);

}  // namespace Vorlan::MolFileInternal
