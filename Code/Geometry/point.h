//! Points of 3D space: conformer coordinates and offsets.
#pragma once
#include <cmath>

namespace TzGeom {

struct Point3D {
  double x = 0.0, y = 0.0, z = 0.0;
  Point3D() = default;
  Point3D(double xv, double yv, double zv) : x(xv), y(yv), z(zv) {}
  Point3D operator+(const Point3D &o) const { return {x + o.x, y + o.y, z + o.z}; }
  Point3D operator-(const Point3D &o) const { return {x - o.x, y - o.y, z - o.z}; }
  Point3D operator*(double s) const { return {x * s, y * s, z * s}; }
  Point3D &operator+=(const Point3D &o) {
    x += o.x; y += o.y; z += o.z;
    return *this;
  }
  // Compares coordinates exactly, without a tolerance; a NaN coordinate makes a point unequal even
  // to itself.
  bool operator==(const Point3D &o) const = default;
  double dotProduct(const Point3D &o) const { return x * o.x + y * o.y + z * o.z; }
  // Operand order matters: (1,0,0) with (0,1,0) gives (0,0,1), and swapping them gives (0,0,-1).
  Point3D crossProduct(const Point3D &o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  // Root of the dot product with itself: (3,4,0) gives 5.
  double length() const { return std::sqrt(dotProduct(*this)); }
};

}  // namespace TzGeom
