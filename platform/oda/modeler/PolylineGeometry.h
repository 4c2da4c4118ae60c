// The pieces of polylines: straight segments, and arcs from bulges (the
// tangent of a quarter of the included angle, positive counter-clockwise
// about the normal). Vertex i sits at parameter i; along an arc the
// parameter runs at an even angle.
#pragma once
#include <vector>

#include "CurveGeometry.h"
#include "oda/GePoint2d.h"

namespace qvoda {

// The segment from a to b (world points) with the bulge about the normal,
// as the piece from parameter start to start + 1.
OdGeCurvePiece bulgePiece(const OdGePoint3d& a, const OdGePoint3d& b, double bulge, const OdGeVector3d& normal,
                          double start);
// A polyline through the world points with a bulge per vertex (empty for
// straight segments), closed back to the first point when asked. False
// for fewer than two points.
bool polylineGeometry(const std::vector<OdGePoint3d>& points, const std::vector<double>& bulges, bool closed,
                      const OdGeVector3d& normal, OdGeCurveGeometry& geometry);

}  // namespace qvoda
