/*
 * Checks that planar regions are built from curves, and surfaces from faces, closed curves and
 * regions, by comparing result codes, counts and areas with values worked out by hand. Small
 * builders return entities made with new, and an Owned or a unique_ptr takes each over, while the
 * 3D polyline stays in a drawing of its own. Most cases are table rows whose lambdas build fresh
 * entities when the row runs, so rows share no state. What the calls under test hand back is also
 * owned by the test, and is read through plain pointers while the owner lives. Later tests send
 * the results on through exploding, moving, filing and rebuilding, and expect the same area at the
 * end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "SolidProbes.h"
#include "oda/Db3dPolyline.h"
#include "oda/Db3dPolylineVertex.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbEllipse.h"
#include "oda/DbFace.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"

namespace {

using solid_probes::fileInto;

// Entities made for one case, freed with it.
struct Owned {
  std::vector<std::unique_ptr<OdDbEntity>> entities;
  // Lends the entities in the order they were added. The pointers are good only as long as this
  // Owned lives.
  std::vector<OdDbEntity*> pointers() const {
    std::vector<OdDbEntity*> all;
    for (const auto& e : entities)
      all.push_back(e.get());
    return all;
  }
  // Takes ownership and returns the same pointer. Adding one entity twice would delete it twice.
  OdDbEntity* add(OdDbEntity* e) {
    entities.emplace_back(e);
    return e;
  }
  // Takes entity lists only; a vector of OdDbRegion pointers is a different type, so the tests add
  // those one by one.
  void take(const std::vector<OdDbEntity*>& made) {
    for (OdDbEntity* e : made)
      add(e);
  }
};

OdDbEntity* rectangle(double x0, double y0, double x1, double y1, double z = 0) {
  auto* polyline = new OdDbPolyline;
  // Using the current vertex count as the index appends each corner. Three sides join the four
  // corners and the closed flag below supplies the fourth.
  for (const OdGePoint2d& p : {OdGePoint2d(x0, y0), OdGePoint2d(x1, y0), OdGePoint2d(x1, y1), OdGePoint2d(x0, y1)})
    polyline->addVertexAt(polyline->numVerts(), p);
  polyline->setClosed(true);
  polyline->setElevation(z);
  return polyline;
}

OdDbEntity* line(const OdGePoint3d& a, const OdGePoint3d& b) {
  auto* made = new OdDbLine;
  made->setStartPoint(a);
  made->setEndPoint(b);
  return made;
}

OdDbEntity* circle(double x, double y, double radius) {
  auto* made = new OdDbCircle;
  made->setCenter(OdGePoint3d(x, y, 0));
  made->setRadius(radius);
  return made;
}

// A 3D polyline reads its vertices from its drawing: it is made in one of
// its own and handed over open.
struct Polyline3d {
  OdDbDatabase db;
  OdDb3dPolyline* polyline = nullptr;

  // Leaves the polyline open for the caller, but closes the model space and each vertex as soon as
  // they are done with.
  Polyline3d(std::initializer_list<OdGePoint3d> points, bool closed) {
    OdDbBlockTableRecord* space = nullptr;
    oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite);
    polyline = new OdDb3dPolyline;
    space->appendOdDbEntity(polyline);
    space->close();
    OdDbObjectId id;
    for (const OdGePoint3d& p : points) {
      auto* vertex = new OdDb3dPolylineVertex(p);
      polyline->appendVertex(id, vertex);
      vertex->close();
    }
    if (closed)
      polyline->makeClosed();
  }
  // The body of a destructor runs before members are destroyed, so the polyline is closed while db
  // still exists. It belongs to the drawing and must not be put in an Owned, which would delete
  // it.
  ~Polyline3d() { polyline->close(); }
};

// A polyline crossing itself: a figure of eight.
OdDbEntity* bowTie() {
  // The sides (0,0)-(2,2) and (2,0)-(0,2) cross at (1,1). The two halves run in opposite
  // directions, so a signed area over the four corners comes to zero.
  auto* polyline = new OdDbPolyline;
  for (const OdGePoint2d& p : {OdGePoint2d(0, 0), OdGePoint2d(2, 2), OdGePoint2d(2, 0), OdGePoint2d(0, 2)})
    polyline->addVertexAt(polyline->numVerts(), p);
  polyline->setClosed(true);
  return polyline;
}

double areaOf(const OdDbRegion& region) {
  // Starts at -1, which no expected area equals, so a failed getArea also shows in the comparison.
  // The check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a
  // value.
  double area = -1;
  EXPECT_EQ(region.getArea(area), eOk);
  return area;
}

struct RegionCase {
  const char* name;
  std::function<void(Owned&)> curves;
  OdResult result;
  // Its length is also the expected number of regions, so a refused case leaves it empty.
  std::vector<double> areas;  // of the regions, in order
};

TEST(Region, ClosedLoopsMakeRegionsAndNestedLoopsHoles) {
  const RegionCase cases[] = {
      {"rectangle", [](Owned& o) { o.add(rectangle(0, 0, 4, 3)); }, eOk, {12}},
      {"four lines in any order and direction",
       [](Owned& o) {
         // The last two lines both start at (0,3), and no line starts where the one before it
         // ends, so the loop closes only if ends are matched whatever the order and direction.
         o.add(line({4, 3, 0}, {4, 0, 0}));
         o.add(line({0, 0, 0}, {4, 0, 0}));
         o.add(line({0, 3, 0}, {0, 0, 0}));
         o.add(line({0, 3, 0}, {4, 3, 0}));
       },
       eOk,
       {12}},
      {"circle inside a rectangle is a hole",
       [](Owned& o) {
         // The hole comes before its outer loop, so nesting cannot be taken from the input order.
         // The area is 12 - pi, about 8.858.
         o.add(circle(2, 1.5, 1));
         o.add(rectangle(0, 0, 4, 3));
       },
       eOk,
       {12 - M_PI}},
      {"island inside the hole is a region of its own",
       [](Owned& o) {
         // Depth decides the role: the rectangle is filled, the circle of radius 1 cuts a hole,
         // and the circle of radius 0.5 inside it is filled again with area pi * 0.25.
         o.add(rectangle(0, 0, 4, 3));
         o.add(circle(2, 1.5, 1));
         o.add(circle(2, 1.5, 0.5));
       },
       eOk,
       {12 - M_PI, M_PI / 4}},
      {"two loops side by side",
       [](Owned& o) {
         o.add(circle(0, 0, 1));
         o.add(circle(5, 0, 1));
       },
       eOk,
       {M_PI, M_PI}},
      {"slot of two arcs and two lines",
       [](Owned& o) {
         auto* left = new OdDbArc;
         left->setCenter({0, 0, 0});
         left->setRadius(1);
         // Arcs run counterclockwise, so this one goes from (0,1) through (-1,0) to (0,-1).
         left->setStartAngle(M_PI / 2);
         left->setEndAngle(3 * M_PI / 2);
         auto* right = new OdDbArc;
         right->setCenter({4, 0, 0});
         right->setRadius(1);
         // The end angle is smaller than the start angle, so the arc passes through zero: from
         // (4,-1) by (5,0) to (4,1). With the 4 by 2 middle and two half discs the slot has area 8
         // + pi.
         right->setStartAngle(3 * M_PI / 2);
         right->setEndAngle(M_PI / 2);
         o.add(left);
         o.add(line({0, -1, 0}, {4, -1, 0}));
         o.add(right);
         o.add(line({4, 1, 0}, {0, 1, 0}));
       },
       eOk,
       {8 + M_PI}},
      {"open lines", [](Owned& o) {
         // The ends at (0,0) and (4,3) meet nothing, so there is no loop.
         o.add(line({0, 0, 0}, {4, 0, 0}));
         o.add(line({4, 0, 0}, {4, 3, 0}));
       },
       eInvalidInput, {}},
      {"a loop and a stray line",
       [](Owned& o) {
         // The rectangle alone would do, but one curve left over refuses the whole call and no
         // region is handed out.
         o.add(rectangle(0, 0, 4, 3));
         o.add(line({10, 0, 0}, {11, 0, 0}));
       },
       eInvalidInput,
       {}},
      {"nothing", [](Owned&) {}, eInvalidInput, {}},
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Owned curves;
    c.curves(curves);
    std::vector<OdDbRegion*> regions;
    EXPECT_EQ(OdDbRegion::createFromCurves(curves.pointers(), regions), c.result);
    // The regions get their owner before the ASSERT below, which would otherwise return from the
    // test and leak them.
    Owned made;
    for (OdDbRegion* r : regions)
      made.add(r);
    ASSERT_EQ(regions.size(), c.areas.size());
    // Areas are compared by index, so the order of the regions is part of what is tested.
    for (size_t i = 0; i < regions.size(); ++i)
      EXPECT_NEAR(areaOf(*regions[i]), c.areas[i], 1e-6);
  }
  for (bool planar : {true, false}) {
    // Raising only the third corner to z = 1 takes it out of the plane z = 0 that the other three
    // fix, so no region can be made.
    Polyline3d loop({{0, 0, 0}, {4, 0, 0}, {4, 3, planar ? 0.0 : 1.0}, {0, 3, 0}}, true);
    std::vector<OdDbRegion*> regions;
    EXPECT_EQ(OdDbRegion::createFromCurves({loop.polyline}, regions), planar ? eOk : eInvalidInput);
    Owned made;
    for (OdDbRegion* r : regions)
      made.add(r);
    EXPECT_EQ(regions.size(), planar ? 1u : 0u);
  }
}

// Exploding gives curves that make the same region again.
TEST(Region, ExplodeGivesTheBoundaryCurves) {
  struct Case {
    const char* name;
    std::function<void(Owned&)> curves;
    std::vector<const OdRxClass*> kinds;  // of the pieces, outer loop first
  };
  const Case cases[] = {
      {"rectangle", [](Owned& o) { o.add(rectangle(0, 0, 4, 3)); },
       {OdDbLine::desc(), OdDbLine::desc(), OdDbLine::desc(), OdDbLine::desc()}},
      {"circle", [](Owned& o) { o.add(circle(1, 1, 2)); }, {OdDbCircle::desc()}},
      {"rectangle with a round hole",
       [](Owned& o) {
         // The circle is added first, yet its piece is expected last, since the outer loop comes
         // before the holes.
         o.add(circle(2, 1.5, 1));
         o.add(rectangle(0, 0, 4, 3));
       },
       {OdDbLine::desc(), OdDbLine::desc(), OdDbLine::desc(), OdDbLine::desc(), OdDbCircle::desc()}},
      {"ellipse",
       [](Owned& o) {
         // The half axes are 3 and 3 * 0.5 = 1.5.
         auto* e = new OdDbEllipse;
         e->setMajorAxis({3, 0, 0});
         e->setRadiusRatio(0.5);
         o.add(e);
       },
       {OdDbEllipse::desc()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owned curves, made, pieces;
    c.curves(curves);
    std::vector<OdDbRegion*> regions;
    ASSERT_EQ(OdDbRegion::createFromCurves(curves.pointers(), regions), eOk);
    for (OdDbRegion* r : regions)
      made.add(r);
    ASSERT_EQ(regions.size(), 1u);
    std::vector<OdDbEntity*> exploded;
    ASSERT_EQ(oddbExplodeRegion(regions[0], exploded), eOk);
    // The pieces are owned here but still used below, as the input of the second createFromCurves.
    pieces.take(exploded);
    ASSERT_EQ(exploded.size(), c.kinds.size());
    for (size_t i = 0; i < exploded.size(); ++i)
      EXPECT_EQ(exploded[i]->isA(), c.kinds[i]) << i;
    std::vector<OdDbRegion*> again;
    ASSERT_EQ(OdDbRegion::createFromCurves(exploded, again), eOk);
    for (OdDbRegion* r : again)
      made.add(r);
    ASSERT_EQ(again.size(), 1u);
    // The two areas are compared with each other, so a row needs no number of its own.
    EXPECT_NEAR(areaOf(*again[0]), areaOf(*regions[0]), 1e-6);
  }
  // A region that was never given a boundary and a null region are both refused, and the list
  // stays empty.
  OdDbRegion empty;
  std::vector<OdDbEntity*> none;
  EXPECT_EQ(empty.explode(none), eInvalidInput);
  EXPECT_EQ(oddbExplodeRegion(nullptr, none), eInvalidInput);
  EXPECT_TRUE(none.empty());
}

TEST(Region, PlaneMotionAndFilingKeepTheArea) {
  Owned curves, made;
  curves.add(rectangle(0, 0, 4, 3, 2));
  curves.add(circle(2, 1.5, 1));
  // circle() puts its centre at z = 0, so it is lifted into the rectangle's plane at z = 2. The
  // cast relies on the circle being the entity added last.
  static_cast<OdDbCircle*>(curves.entities.back().get())->setCenter({2, 1.5, 2});
  std::vector<OdDbRegion*> regions;
  ASSERT_EQ(OdDbRegion::createFromCurves(curves.pointers(), regions), eOk);
  ASSERT_EQ(regions.size(), 1u);
  OdDbRegion& region = *regions[0];
  // From here made owns the region, and the reference above stays good to the end of the test.
  made.add(&region);
  OdGePlane plane;
  OdDb::Planarity planarity;
  ASSERT_EQ(region.getPlane(plane, planarity), eOk);
  EXPECT_EQ(planarity, OdDb::kPlanar);
  // Parallel rather than equal, because the normal may point either way.
  EXPECT_TRUE(plane.normal().isParallelTo(OdGeVector3d::kZAxis));
  // Any point of the plane may come back, so only z is checked, which is 2 at each of them.
  EXPECT_NEAR(plane.pointOnPlane().z, 2, 1e-9);

  OdGeMatrix3d turn;
  // A quarter turn about x carries the z axis onto -y, which still counts as parallel to y.
  turn.setToRotation(M_PI / 2, OdGeVector3d::kXAxis);
  ASSERT_EQ(region.transformBy(turn), eOk);
  ASSERT_EQ(region.getPlane(plane, planarity), eOk);
  EXPECT_TRUE(plane.normal().isParallelTo(OdGeVector3d::kYAxis));

  OdDbRegion copy;
  ASSERT_EQ(fileInto(region, copy), eOk);
  // The copy is read after the turn, so this one area covers both the motion and the filing, hole
  // included.
  EXPECT_NEAR(areaOf(copy), 12 - M_PI, 1e-6);
}

struct SurfaceCase {
  const char* name;
  // Returns a new entity that the caller must own.
  std::function<OdDbEntity*()> source;
  OdResult result;
  double area;
};

TEST(Surface, CreateFromFacesClosedCurvesAndRegions) {
  // A three-sided face repeats its last corner, here (0,2,0), which leaves a triangle of area 2 *
  // 2 / 2 = 2. Refused rows give area 0, which is never compared.
  const SurfaceCase cases[] = {
      {"3D face", [] { return new OdDbFace({0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}); }, eOk, 4},
      {"three-sided 3D face", [] { return new OdDbFace({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 2, 0}); }, eOk, 2},
      {"3D face out of any plane", [] { return new OdDbFace({0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 0}); },
       eInvalidInput, 0},
      {"3D face crossing itself", [] { return new OdDbFace({0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}); },
       eInvalidInput, 0},
      {"3D face of one point", [] { return new OdDbFace({1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}); },
       eInvalidInput, 0},
      {"closed polyline", [] { return rectangle(0, 0, 4, 3); }, eOk, 12},
      {"open polyline",
       [] {
         // The corners are those of the closed row, so the closed flag alone decides the refusal.
         auto* p = static_cast<OdDbPolyline*>(rectangle(0, 0, 4, 3));
         p->setClosed(false);
         return p;
       },
       eInvalidInput, 0},
      {"polyline crossing itself", bowTie, eInvalidInput, 0},
      {"circle", [] { return circle(0, 0, 1); }, eOk, M_PI},
      {"region with a hole",
       []() -> OdDbEntity* {
         // The curves are deleted when the lambda returns, so the region has to stand without
         // them. If none was made, at(0) throws instead of reading past the end.
         Owned curves;
         curves.add(rectangle(0, 0, 4, 3));
         curves.add(circle(2, 1.5, 1));
         std::vector<OdDbRegion*> regions;
         OdDbRegion::createFromCurves(curves.pointers(), regions);
         return regions.at(0);
       },
       eOk, 12 - M_PI},
      {"line", [] { return line({0, 0, 0}, {1, 0, 0}); }, eInvalidInput, 0},
  };
  for (const SurfaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OdDbEntity> source(c.source());
    OdDbSurface* made = nullptr;
    EXPECT_EQ(OdDbSurface::createFrom(source.get(), made), c.result);
    std::unique_ptr<OdDbSurface> surface(made);
    // A surface must come back exactly when the call succeeds. After that check, a refused row has
    // nothing to measure.
    ASSERT_EQ(made != nullptr, c.result == eOk);
    if (!surface)
      continue;
    double area = 0;
    ASSERT_EQ(surface->getArea(area), eOk);
    EXPECT_NEAR(area, c.area, 1e-6);
    EXPECT_TRUE(surface->isPlanar());
  }
  // The first loop lies in the sloping plane z = x, with sides 3 * sqrt(2) and 2, so its area is 6
  // * sqrt(2), about 8.485. The second has one corner off the plane of the rest, and the third is
  // the first left open.
  struct {
    Polyline3d polyline;
    OdResult result;
  } polylines[] = {
      {{{{0, 0, 0}, {3, 0, 3}, {3, 2, 3}, {0, 2, 0}}, true}, eOk},
      {{{{0, 0, 0}, {3, 0, 0}, {3, 2, 1}, {0, 2, 0}}, true}, eInvalidInput},
      {{{{0, 0, 0}, {3, 0, 3}, {3, 2, 3}, {0, 2, 0}}, false}, eInvalidInput},
  };
  // Taken by reference, because a copy's destructor would close the same polyline again.
  for (auto& c : polylines) {
    OdDbSurface* made = nullptr;
    EXPECT_EQ(OdDbSurface::createFrom(c.polyline.polyline, made), c.result);
    std::unique_ptr<OdDbSurface> surface(made);
    double area = 0;
    if (surface && surface->getArea(area) == eOk) {
      EXPECT_NEAR(area, 6 * std::sqrt(2.0), 1e-6);
    }
  }
}

TEST(Surface, ConvertsToRegionsExplodesAndFiles) {
  std::unique_ptr<OdDbEntity> outline(rectangle(0, 0, 4, 3));
  OdDbSurface* made = nullptr;
  ASSERT_EQ(OdDbSurface::createFrom(outline.get(), made), eOk);
  std::unique_ptr<OdDbSurface> surface(made);

  Owned pieces;
  std::vector<OdDbEntity*> regions;
  ASSERT_EQ(surface->convertToRegion(regions), eOk);
  pieces.take(regions);
  ASSERT_EQ(regions.size(), 1u);
  // The kind is checked before the static_cast below depends on it.
  ASSERT_TRUE(odrxCast<OdDbRegion>(regions[0]));
  EXPECT_NEAR(areaOf(*static_cast<OdDbRegion*>(regions[0])), 12, 1e-9);

  std::vector<OdDbEntity*> curves;
  ASSERT_EQ(surface->explode(curves), eOk);
  pieces.take(curves);
  // One curve for each side of the rectangle.
  EXPECT_EQ(curves.size(), 4u);

  OdDbSurface copy;
  ASSERT_EQ(fileInto(*surface, copy), eOk);
  double area = 0;
  ASSERT_EQ(copy.getArea(area), eOk);
  EXPECT_NEAR(area, 12, 1e-9);
  // A surface that was never built has no area to give and must say so.
  OdDbSurface empty;
  EXPECT_EQ(empty.getArea(area), eInvalidInput);
}

}  // namespace
