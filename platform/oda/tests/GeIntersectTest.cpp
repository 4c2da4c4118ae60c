// Where a curve meets itself.
#include <gtest/gtest.h>

#include "oda/GeCurveCurveInt3d.h"
#include "oda/GeNurbCurve3d.h"
#include "oda/GePolyline3d.h"

namespace {

// A polyline and the number of points where it meets itself. The bulges go with the segments: 0 is
// straight, 1 a half circle counterclockwise and -1 one clockwise; an empty list makes all
// segments straight.
struct Case {
  const char* label;
  OdGePoint3dArray points;
  OdGeDoubleArray bulges;
  bool closed;
  int crossings;
};

// Passing the same curve twice asks for its meetings with itself.
int selfCrossings(const OdGeCurve3d& curve) {
  return OdGeCurveCurveInt3d(curve, curve).numIntersectionPoints();
}

TEST(GeIntersect, APolylineMeetsItselfOnlyAwayFromItsJoints) {
  // The bow-tie crosses at (2,1). The bulging arc has radius 2 about (2,1) and dips to y = -1, so
  // it cuts the bottom segment twice. A stretch run over twice counts as one point. In space, the
  // last segment passes (1,0,0) on the first one, or (1,0,0.75) when it misses.
  const Case cases[] = {
      {"rectangle", {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}, {}, true, 0},
      {"bow-tie", {{0, 0, 0}, {4, 2, 0}, {4, 0, 0}, {0, 2, 0}}, {}, true, 1},
      {"open zigzag", {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, -1, 0}}, {}, false, 1},
      {"straight on through a vertex", {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, {}, false, 0},
      {"running back over itself", {{0, 0, 0}, {4, 0, 0}, {2, 0, 0}}, {}, false, 1},
      {"touching an earlier vertex", {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 0, 0}}, {}, false, 1},
      {"an arc bulging across a segment", {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0}}, {0, 0, -1}, false, 2},
      {"tangent arcs in an S", {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, {1, -1}, false, 0},
      {"two half circles make a circle", {{0, 0, 0}, {2, 0, 0}}, {1, 1}, true, 0},
      {"an arc over the other half circle", {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}}, {1, -1}, false, 1},
      {"crossing in space", {{0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, -1}}, {}, false, 1},
      {"passing by in space", {{0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 0.5}}, {}, false, 0},
  };
  for (const Case& c : cases) {
    OdGePolyline3d polyline;
    polyline.setFitData(c.points, c.bulges, OdGeVector3d::kZAxis, c.closed);
    EXPECT_EQ(selfCrossings(polyline), c.crossings) << c.label;
  }
}

TEST(GeIntersect, ASplineMeetsItselfInItsPlane) {
  // Four zeros and four ones are the 8 knots that a cubic with 4 control points needs, which makes
  // it a single Bezier piece.
  OdGeKnotVector bezier;
  for (double k : {0, 0, 0, 0, 1, 1, 1, 1})
    bezier.append(k);
  // A cubic that loops over itself, and one that arches.
  OdGeNurbCurve3d loop(3, bezier, {{0, 0, 0}, {6, 6, 0}, {-2, 6, 0}, {4, 0, 0}}, {});
  OdGeNurbCurve3d arch(3, bezier, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}, {});
  // The loop crosses itself at x = 2, y = 18/7, well above the bottom.
  EXPECT_EQ(selfCrossings(loop), 1);
  EXPECT_EQ(selfCrossings(arch), 0);
  // Closed by a straight piece along the bottom, which meets neither.
  for (OdGeNurbCurve3d* curve : {&loop, &arch}) {
    // Joins the end (4,0,0) back to the start. The two new joints must not count as crossings, so
    // the numbers below stay the same.
    curve->makeClosed();
    EXPECT_TRUE(curve->isClosed());
  }
  EXPECT_EQ(selfCrossings(loop), 1);
  EXPECT_EQ(selfCrossings(arch), 0);
}

TEST(GeIntersect, DegenerateCurves) {
  OdGe::EntityId kind;
  // Both points are the same, so the polyline shrinks to a point.
  OdGePolyline3d dot(OdGePoint3dArray{{1, 1, 0}, {1, 1, 0}});
  ASSERT_TRUE(dot.isDegenerate(kind));
  EXPECT_EQ(kind, OdGe::kPointEnt);
  OdGePolyline3d there;
  // Closing a polyline of two points only runs back along the same segment, so it counts as a line
  // segment. The open one below is no degenerate case.
  there.setFitData({{0, 0, 0}, {3, 0, 0}}, true);
  ASSERT_TRUE(there.isDegenerate(kind));
  EXPECT_EQ(kind, OdGe::kLineSeg3d);
  OdGePolyline3d line(OdGePoint3dArray{{0, 0, 0}, {3, 0, 0}});
  EXPECT_FALSE(line.isDegenerate(kind));
}

}  // namespace
