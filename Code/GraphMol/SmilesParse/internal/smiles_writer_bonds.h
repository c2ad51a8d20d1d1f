//! What the SMILES writer writes for each bond, and what the canonical ranking sees of it.
//! The written text decides: bonds written alike must rank alike, or a text read back would
//! rank, and be written, otherwise.
//! - Bonds without a SMILES symbol of their own (zero-order, ionic, hydrogen, three-centre,
//!   unspecified, quintuple and higher, fractional orders) are written '~', which reads back
//!   as a zero-order bond; they rank as zero-order bonds.
//! - The dative variants rank as one dative bond (as '-' when dative bonds are not written).
//! - The double bonds of a conjugated system outside the aromatic rings that could stand
//!   elsewhere (another Kekulé form of the same molecule places them otherwise) rank alike,
//!   and the writer places them from the canonical ranks; with doKekule, the double bonds of
//!   the aromatic rings too.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "GraphMol/Bond.h"
#include "GraphMol/RWMol.h"
#include "GraphMol/SmilesParse/internal/smiles_writer.h"
#include "GraphMol/internal/KekuleSystem.h"

namespace Vorlan::SmilesWriteInternal {

//! The bond type a reader gets back from what is written for a bond of type `t`.
inline Bond::BondType writtenBondType(Bond::BondType t, bool includeDativeBonds) {
  switch (t) {
    case Bond::SINGLE:
    case Bond::DOUBLE:
    case Bond::TRIPLE:
    case Bond::QUADRUPLE:
    case Bond::AROMATIC:
      return t;
    case Bond::DATIVEONE:
    case Bond::DATIVE:
    case Bond::DATIVEL:
    case Bond::DATIVER:
      return includeDativeBonds ? t : Bond::SINGLE;
    default:
      return Bond::ZERO;
  }
}

//! Twice what the written form of `bond`, written as `type`, adds to `atom`'s valence for a
//! reader of the text.
inline unsigned int writtenTwiceValence(const Bond &bond, Bond::BondType type, unsigned int atom,
                                        bool includeDativeBonds) {
  const Bond::BondType w = writtenBondType(type, includeDativeBonds);
  if (w == bond.getBondType()) return bond.getTwiceValenceContribAt(atom);
  switch (w) {
    case Bond::SINGLE: return 2;
    case Bond::DOUBLE: return 4;
    default: return 0;
  }
}

class WrittenBonds {
 public:
  //! Looks at the molecule before it is ranked. `written` is what the writer writes (`mol`,
  //! or its Kekulé form with doKekule). Only canonical output needs any of this.
  void prepare(const ROMol &mol, const ROMol &written, const SmilesWriteParams &params,
               const WriteScope &scope);
  //! The bond codes for the ranking; null when every bond ranks by its own type.
  const std::uint8_t *rankCodes() const { return d_useCodes ? d_codes.data() : nullptr; }
  //! Places the double bonds that could stand elsewhere: as few as possible outside the
  //! aromatic rings; among such placements, those bonds taken in the order of their atoms'
  //! ranks (the bond between the two lowest ranks first) are single whenever they can be;
  //! then, in a Kekulé form, the aromatic rings' bonds in that order double whenever they
  //! can be.
  void placeDoubleBonds(const std::vector<unsigned int> &ranks);
  //! By bond index, the type to write where it differs from the written molecule's; null
  //! when none does.
  const Bond::BondType *typeOverrides() const { return d_placed ? d_types.data() : nullptr; }

 private:
  std::vector<std::uint8_t> d_codes;
  bool d_useCodes = false, d_placed = false, d_writesKekule = false;
  std::vector<Bond::BondType> d_types;
  // The bonds whose double bond could stand elsewhere: of aromatic rings, and the others.
  std::vector<unsigned int> d_aromatic, d_other;
  std::vector<char> d_isDouble;
  const ROMol *d_written = nullptr;
  std::unique_ptr<RWMol> d_kekule;
  detail::KekuleSystem d_system;
};

//! The type written for `b`: its override, else its own type.
inline Bond::BondType typeToWrite(const Bond &b, const Bond::BondType *overrides) {
  return overrides ? overrides[b.getIdx()] : b.getBondType();
}

}  // namespace Vorlan::SmilesWriteInternal
