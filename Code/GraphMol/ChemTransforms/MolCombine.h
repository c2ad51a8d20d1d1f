//! Whole-molecule edits that build one molecule from others.
#pragma once
#include <memory>

#include "Geometry/point.h"
#include "GraphMol/ROMol.h"

namespace Vorlan {

//! One molecule holding `a` and then `b`: atoms and bonds of `a` keep their indices, those of
//! `b` follow in their own order (adjacency orders, stereo atoms and chirality kept). The
//! result has `a`'s properties without its computed ones. Ring information is kept when both
//! have the same kind. When both have conformers, conformer i of the result is `a`'s
//! conformer i (its id and 3D flag) followed by `b`'s conformer i, or `b`'s first one when
//! `b` has fewer, shifted by `offset`; when only one side has conformers the result has none,
//! since the other side's atoms would have no positions.
std::unique_ptr<ROMol> combineMols(const ROMol &a, const ROMol &b,
                                   TzGeom::Point3D offset = TzGeom::Point3D(0, 0, 0));

}  // namespace Vorlan
