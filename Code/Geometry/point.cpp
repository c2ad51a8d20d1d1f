#include "Geometry/point.h"
// Point3D is header-only; this unit gives the geometry library its own object file.
namespace TzGeom {
static_assert(sizeof(Point3D) == 3 * sizeof(double));
}
