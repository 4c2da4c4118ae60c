// Lines, circles and lightweight polylines that tests draw or hand to the
// modeller. Each is made new: the caller owns it until it is added to a
// database.
#pragma once
#include <vector>

#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"

namespace test_entities {

inline OdDbLine* line(const OdGePoint3d& from, const OdGePoint3d& to) {
  auto* made = new OdDbLine;
  made->setStartPoint(from);
  made->setEndPoint(to);
  return made;
}

inline OdDbCircle* circle(const OdGePoint3d& centre, double radius) {
  auto* made = new OdDbCircle;
  made->setCenter(centre);
  made->setRadius(radius);
  return made;
}

inline OdDbPolyline* polyline(const std::vector<OdGePoint2d>& points, bool closed, double elevation = 0) {
  auto* made = new OdDbPolyline;
  for (unsigned i = 0; i < points.size(); ++i)
    made->addVertexAt(i, points[i]);
  made->setClosed(closed);
  made->setElevation(elevation);
  return made;
}

// The closed rectangle x0..x1, y0..y1 at elevation 0.
inline OdDbPolyline* rectangle(double x0, double y0, double x1, double y1) {
  return polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true);
}

}  // namespace test_entities
