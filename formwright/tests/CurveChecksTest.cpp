// Which curves can't serve as profiles or paths.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CurveChecks.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbDatabase.h"
#include "oda/DbHelix.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbSpline.h"

namespace {

// Bulges go to vertices by position from 0, and a list shorter than the points leaves the later
// vertices unset. With {0, 0, -1} vertex 2 gets the arc, which runs from vertex 2 to vertex 3.
std::unique_ptr<OdDbPolyline> polyline(std::initializer_list<OdGePoint2d> points, bool closed,
                                       std::initializer_list<double> bulges = {}) {
  auto p = std::make_unique<OdDbPolyline>();
  for (const OdGePoint2d& point : points)
    p->addVertexAt(p->numVerts(), point);
  unsigned i = 0;
  for (double bulge : bulges)
    p->setBulgeAt(i++, bulge);
  p->setClosed(closed);
  return p;
}

// Height 0 keeps every turn in one plane, so anything past a full turn has no room to rise clear
// of the first.
std::unique_ptr<OdDbHelix> flatHelix(double turns) {
  auto h = std::make_unique<OdDbHelix>();
  h->setConstrain(OdDbHelix::kTurns);
  h->setHeight(0);
  h->setTurns(turns);
  return h;
}

// The eight knots fit exactly four control points (4 + degree 3 + 1 = 8). Another number of points
// would not match them and would fail the EXPECT_EQ.
std::unique_ptr<OdDbSpline> bezier(std::initializer_list<OdGePoint3d> points) {
  auto spline = std::make_unique<OdDbSpline>();
  OdGeKnotVector knots;
  for (double k : {0, 0, 0, 0, 1, 1, 1, 1})
    knots.append(k);
  EXPECT_EQ(spline->setNurbsData(3, false, false, false, OdGePoint3dArray(points), knots, {}, 0), eOk);
  return spline;
}

TEST(CurveChecks, DegenerateAndSelfCrossingCurvesAreUnusable) {
  struct Case {
    std::string label;
    std::unique_ptr<OdDbObject> curve;
    bool unusable;
  };
  // The cases are pushed one by one because each owns its curve through a unique_ptr, and a braced
  // list would have to copy them.
  std::vector<Case> cases;
  cases.push_back({"no object", nullptr, true});
  cases.push_back({"closed rectangle", polyline({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, true), false});
  cases.push_back({"bow-tie", polyline({{0, 0}, {4, 2}, {4, 0}, {0, 2}}, true), true});
  cases.push_back({"rectangle with a repeated vertex", polyline({{0, 0}, {4, 0}, {4, 0}, {4, 2}, {0, 2}}, true), false});
  cases.push_back({"closed, its last vertex on its first", polyline({{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}}, true),
                   false});
  // Bulge 1 sits on the second of the two equal vertices and bends the way back into a half
  // circle. If dropping the repeat took the other vertex's bulge of 0, the curve would run back
  // over its own first segment.
  cases.push_back({"a repeat keeps its arc", polyline({{0, 0}, {4, 0}, {4, 0}, {0, 0}}, true, {0, 0, 1, 0}), false});
  // Bulge -1 makes a half circle from (4, 1) to (0, 1) that dips to (2, -1), so it cuts the first
  // segment at x = 2 ± √3, about 0.27 and 3.73.
  cases.push_back({"an arc over a segment", polyline({{0, 0}, {4, 0}, {4, 1}, {0, 1}}, false, {0, 0, -1}), true});
  cases.push_back({"all one point", polyline({{1, 1}, {1, 1}}, false), true});
  cases.push_back({"there and back, closed", polyline({{0, 0}, {3, 0}}, true), true});
  cases.push_back({"flat helix of one and a half turns", flatHelix(1.5), true});
  cases.push_back({"flat helix of one turn", flatHelix(1), false});
  cases.push_back({"rising helix", std::make_unique<OdDbHelix>(), false});
  // The curve passes (2, 2.57) twice, near parameters 0.17 and 0.83, because the inner control
  // points reach across each other.
  cases.push_back({"looping spline", bezier({{0, 0, 0}, {6, 6, 0}, {-2, 6, 0}, {4, 0, 0}}), true});
  cases.push_back({"arching spline", bezier({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}), false});
  cases.push_back({"spline without data", std::make_unique<OdDbSpline>(), true});
  auto line = std::make_unique<OdDbLine>();
  line->setEndPoint({0, 0, 5});
  cases.push_back({"a line is not checked", std::move(line), false});
  for (const Case& c : cases)
    EXPECT_EQ(isCurveSelfIntersecting(c.curve.get()), c.unusable) << c.label;
}

TEST(CurveChecks, PolylinesOfVertexObjectsAreCheckedToo) {
  OdDbDatabase db;
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite), eOk);
  auto* flat = new OdDb2dPolyline;
  auto* spatial = new OdDb3dPolyline;
  // The polylines stay open after being appended, since their vertices are added below. The ids
  // are kept for the checks, which come after closing.
  OdDbObjectId flatId = space->appendOdDbEntity(flat);
  OdDbObjectId spatialId = space->appendOdDbEntity(spatial);
  space->close();
  OdDbObjectId id;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 2, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(0, 2, 0)}) {
    auto* vertex = new OdDb2dVertex(p);
    flat->appendVertex(id, vertex);
    vertex->close();
  }
  flat->setClosed(true);
  flat->close();
  // The last segment runs from (1, -1, 1) to (1, 1, -1) and meets the first at (1, 0, 0), its own
  // midpoint. They touch in space, and not just when seen from above.
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(1, -1, 1), OdGePoint3d(1, 1, -1)}) {
    auto* vertex = new OdDb3dPolylineVertex(p);
    spatial->appendVertex(id, vertex);
    vertex->close();
  }
  spatial->close();
  EXPECT_TRUE(isCurveSelfIntersectingById(flatId)) << "a 2D bow-tie";
  EXPECT_TRUE(isCurveSelfIntersectingById(spatialId)) << "crossing in space";
  // A null id counts as not self-intersecting, whereas the null pointer in the first test counts
  // as unusable.
  EXPECT_FALSE(isCurveSelfIntersectingById(OdDbObjectId()));
}

}  // namespace
