#include "GraphMol/internal/stereo_geometry.h"

#include <array>
#include <cmath>

namespace Vorlan::detail {

namespace {

// Below this signed volume (of unit bond vectors: about 3 for a regular tetrahedron, about
// 2 for a drawing with one wedge) the geometry is taken as flat.
constexpr double kMinVolume = 0.05;

TzGeom::Point3D unit(const TzGeom::Point3D &v) {
  double len = v.length();
  return len > 1e-8 ? v * (1.0 / len) : TzGeom::Point3D();
}

}  // namespace

Atom::ChiralType chiralTagFromDirections(std::span<const TzGeom::Point3D> dirs) {
  if (dirs.size() < 3 || dirs.size() > 4) return Atom::CHI_UNSPECIFIED;
  std::array<TzGeom::Point3D, 4> v;
  for (std::size_t i = 0; i < dirs.size(); ++i) v[i] = unit(dirs[i]);
  if (dirs.size() == 3) v[3] = unit((v[0] + v[1] + v[2]) * -1.0);
  // Looking from the first neighbour, the others turn counterclockwise exactly when this
  // volume is negative.
  double volume = (v[1] - v[0]).dotProduct((v[2] - v[0]).crossProduct(v[3] - v[0]));
  if (std::abs(volume) < kMinVolume) return Atom::CHI_UNSPECIFIED;
  return volume < 0 ? Atom::CHI_TETRAHEDRAL_CCW : Atom::CHI_TETRAHEDRAL_CW;
}

Atom::ChiralType chiralTagFromDrawing(const ROMol &mol, const Conformer &conf, unsigned int atom,
                                      std::span<const signed char> zByAdjacency) {
  auto adj = mol.atomAdjacency(atom);
  if (adj.size() < 3 || adj.size() > 4 || zByAdjacency.size() != adj.size()) return Atom::CHI_UNSPECIFIED;
  const TzGeom::Point3D &centre = conf.getAtomPos(atom);
  std::array<TzGeom::Point3D, 4> dirs;
  for (std::size_t i = 0; i < adj.size(); ++i) {
    TzGeom::Point3D d = conf.getAtomPos(adj[i].atom) - centre;
    d.z = 0.0;
    d = unit(d);
    d.z = zByAdjacency[i];
    dirs[i] = d;
  }
  return chiralTagFromDirections(std::span<const TzGeom::Point3D>(dirs.data(), adj.size()));
}

TzGeom::Point3D perpendicularPart(const TzGeom::Point3D &v, const TzGeom::Point3D &axis) {
  double len2 = axis.dotProduct(axis);
  if (len2 < 1e-16) return v;
  return v - axis * (v.dotProduct(axis) / len2);
}

}  // namespace Vorlan::detail
