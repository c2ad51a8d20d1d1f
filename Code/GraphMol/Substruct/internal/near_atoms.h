//! The molecule atoms near a set of atoms, by distance from the set, for searches kept near
//! a few atoms (SubstructMatchParameters::touchingAtoms). A set is walked once per molecule
//! state and grown outward only as far as some search needs, so the queries of a rule list
//! searched in turn around one change share one walk; the atoms' codes come with them, so a
//! search sees which of them its first query atom may take without reading the atoms.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "GraphMol/ROMol.h"

namespace Vorlan::SubstructInternal {

class NearAtoms {
 public:
  //! Starts over from `touching` in `mol`: indices out of range are dropped, repeats kept once.
  void reset(const ROMol &mol, const std::vector<unsigned int> &touching);
  //! Whether this is the walk reset() made from `touching` in `mol` as it is now.
  bool isFor(const ROMol &mol, const std::vector<unsigned int> &touching) const {
    return d_molStamp == mol.editStamp() && d_touching == touching;
  }
  //! The number of atoms within `radius` bonds of the set (walking farther when needed):
  //! they are atoms()[0, n), the set itself first, in order of distance.
  std::size_t within(const ROMol &mol, unsigned int radius);
  const std::vector<unsigned int> &atoms() const { return d_atoms; }
  //! atomCode of each of atoms().
  const std::vector<std::uint16_t> &codes() const { return d_codes; }
  //! The atoms of the set (also the first entries of atoms()).
  std::size_t numTouched() const { return d_layerEnd.front(); }
  //! Per molecule atom: equal to mark() when the atom is in the set.
  const std::uint32_t *touchedMarks() const { return d_touched.data(); }
  std::uint32_t mark() const { return d_mark; }

 private:
  ROMol::EditStamp d_molStamp;
  std::vector<unsigned int> d_touching;  // the set as it was given
  // The per-atom tables are marked with the walk that wrote them, so a new walk starts
  // without clearing them.
  std::uint32_t d_mark = 0;
  std::vector<std::uint32_t> d_touched, d_reached;
  std::vector<unsigned int> d_atoms;
  std::vector<std::uint16_t> d_codes;
  std::vector<std::size_t> d_layerEnd;  // atoms within d bonds: d_atoms[0, d_layerEnd[d])
  bool d_closed = false;                // the last layer reached every atom connected to the set
};

//! The walks of the last two sets searched near, so that a caller comparing two molecules
//! (a tautomer and its parent) around the same change keeps both.
class NearAtomsCache {
 public:
  NearAtoms &walkFor(const ROMol &mol, const std::vector<unsigned int> &touching);

 private:
  std::array<NearAtoms, 2> d_walks;
  unsigned int d_last = 0;  // the one used last
};

}  // namespace Vorlan::SubstructInternal
