//! Stereo from atom positions: the tetrahedral tag that a set of bond vectors gives an atom,
//! and the side of a double bond a substituent lies on. Shared by the readers of drawings
//! and 3D coordinates and by the wedge picker of the writers, so that what a writer draws
//! reads back as the same tag.
#pragma once
#include <span>

#include "GraphMol/ROMol.h"

namespace Vorlan::detail {

//! The tag of an atom whose neighbours lie in the directions `dirs`, given in the
//! atom's adjacency order (3 or 4 of them; with 3, the counted H or lone pair that the tag
//! takes as last neighbour lies opposite their sum). CHI_UNSPECIFIED when the directions
//! are too close to a plane to decide.
Atom::ChiralType chiralTagFromDirections(std::span<const TzGeom::Point3D> dirs);

//! The tag a 2D drawing gives `atom`: the in-plane bond directions, each raised towards the
//! viewer (`zByAdjacency` +1, a wedge), lowered (-1, a hash) or left flat (0), in adjacency
//! order. CHI_UNSPECIFIED for fewer than 3 or more than 4 neighbours or a flat result.
Atom::ChiralType chiralTagFromDrawing(const ROMol &mol, const Conformer &conf, unsigned int atom,
                                      std::span<const signed char> zByAdjacency);

//! The part of `v` at right angles to `axis`.
TzGeom::Point3D perpendicularPart(const TzGeom::Point3D &v, const TzGeom::Point3D &axis);

}  // namespace Vorlan::detail
