//! Conformer: one set of atom coordinates of a molecule, indexed like its atoms.
#pragma once
#include <vector>

#include "Geometry/point.h"

namespace Vorlan {

// The atom count is simply the length of the position vector, so resizing it through the mutable
// getPositions() changes getNumAtoms() too.
class Conformer {
 public:
  Conformer() = default;
  explicit Conformer(unsigned int numAtoms) : d_positions(numAtoms) {}
  unsigned int getId() const { return d_id; }
  void setId(unsigned int id) { d_id = id; }
  bool is3D() const { return d_is3D; }
  void set3D(bool v) { d_is3D = v; }
  unsigned int getNumAtoms() const { return static_cast<unsigned int>(d_positions.size()); }
  // at() checks the index here and in setAtomPos: one past the last atom throws std::out_of_range,
  // and setting never grows the vector.
  const TzGeom::Point3D &getAtomPos(unsigned int idx) const { return d_positions.at(idx); }
  void setAtomPos(unsigned int idx, const TzGeom::Point3D &p) { d_positions.at(idx) = p; }
  const std::vector<TzGeom::Point3D> &getPositions() const { return d_positions; }
  std::vector<TzGeom::Point3D> &getPositions() { return d_positions; }

 private:
  std::vector<TzGeom::Point3D> d_positions;
  unsigned int d_id = 0;
  bool d_is3D = true;
};

}  // namespace Vorlan
