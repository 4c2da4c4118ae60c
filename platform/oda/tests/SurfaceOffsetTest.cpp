// Offsets, thickenings, rays and conversions of surfaces, and the curve
// services the surface commands use.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "SolidProbes.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbExtrudedSurface.h"
#include "oda/DbFace.h"
#include "oda/DbLine.h"
#include "oda/DbPlaneSurface.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbXline.h"
#include "oda/ModellerFaults.h"

namespace {

using solid_probes::filerImage;
using solid_probes::volumeOf;

// The outline lies in the XY plane and runs counterclockwise when x0 < x1 and y0 < y1. Closing it
// supplies the fourth side, so the first corner isn't repeated.
std::unique_ptr<OdDbPolyline> rectangle(double x0, double y0, double x1, double y1) {
  auto polyline = std::make_unique<OdDbPolyline>();
  for (const OdGePoint2d& p : {OdGePoint2d(x0, y0), OdGePoint2d(x1, y0), OdGePoint2d(x1, y1), OdGePoint2d(x0, y1)})
    polyline->addVertexAt(polyline->numVerts(), p);
  polyline->setClosed(true);
  return polyline;
}

std::unique_ptr<OdDbPlaneSurface> unitSquare() {
  auto outline = rectangle(0, 0, 1, 1);
  std::vector<OdDbRegion*> regions;
  EXPECT_EQ(OdDbRegion::createFromCurves({outline.get()}, regions), eOk);
  auto surface = std::make_unique<OdDbPlaneSurface>();
  EXPECT_EQ(surface->createFromRegion(regions.front()), eOk);
  // The regions belong to the caller and are needed only until the surface has been made from
  // them.
  for (OdDbRegion* region : regions)
    delete region;
  return surface;
}

// The side wall of a cylinder of radius r and height h about Z.
std::unique_ptr<OdDbExtrudedSurface> cylinderWall(double r, double h) {
  OdDbCircle circle;
  circle.setRadius(r);
  auto surface = std::make_unique<OdDbExtrudedSurface>();
  OdDbSweepOptions options;
  // Extruding the bare curve gives the wall without caps, so its area is 2 * pi * r * h, which is
  // 12 * pi for radius 2 and height 3.
  EXPECT_EQ(surface->createExtrudedSurface(&circle, OdGeVector3d(0, 0, h), options), eOk);
  return surface;
}

// Anything that isn't a surface measures 0, so a result of the wrong kind fails the area checks of
// the callers.
double areaOf(const OdDbEntity* entity) {
  double area = 0;
  if (auto* surface = odrxCast<OdDbSurface>(entity))
    surface->getArea(area);
  return area;
}

TEST(SurfaceOffsetTest, MarkersShowTheSideOffsetsGoTo) {
  auto wall = cylinderWall(2, 3);
  OdGePoint3dArray points;
  OdArray<OdGeVector3d> normals;
  ASSERT_EQ(oddbSurfOffsetMarkers(wall.get(), points, normals), eOk);
  // The wall is a single face and gets one marker, halfway up its height of 3.
  ASSERT_EQ(points.size(), 1u);
  EXPECT_NEAR(points[0].z, 1.5, 1e-9);
  // Outward when the marker normal points away from the axis.
  const double outward = OdGeVector3d(points[0].x, points[0].y, 0).dotProduct(normals[0]) > 0 ? 1 : -1;
  // Which way the normal points is read from the marker and not assumed. With an outward normal,
  // 0.5 gives radius 2.5 and area 15 * pi, and -0.5 gives radius 1.5 and area 9 * pi; with an
  // inward one the two swap.
  for (double d : {0.5, -0.5}) {
    OdDbEntity* offset = nullptr;
    ASSERT_EQ(OdDbSurface::createOffsetSurface(wall.get(), d, offset), eOk);
    std::unique_ptr<OdDbEntity> owned(offset);
    EXPECT_NEAR(areaOf(offset), 2 * M_PI * (2 + outward * d) * 3, 1e-6) << d;
  }
  OdDbEntity* crossed = nullptr;
  // Going inward by 2.5 from a radius of 2 would pass the axis, so the offset is refused and no
  // entity comes back.
  EXPECT_EQ(OdDbSurface::createOffsetSurface(wall.get(), -outward * 2.5, crossed), eGeneralModelingFailure);
  EXPECT_EQ(crossed, nullptr);
}

TEST(SurfaceOffsetTest, PlanarFacesMoveAlongTheirNormal) {
  auto square = unitSquare();
  OdDbEntity* offset = nullptr;
  ASSERT_EQ(OdDbSurface::createOffsetSurface(square.get(), 4, offset), eOk);
  std::unique_ptr<OdDbEntity> owned(offset);
  EXPECT_TRUE(offset->isKindOf(OdDbPlaneSurface::desc()));
  OdGeExtents3d extents;
  offset->getGeomExtents(extents);
  // The square may move up or down depending on its normal, so only the distance from its old
  // plane is checked.
  EXPECT_NEAR(std::fabs(extents.minPoint().z), 4, 1e-9);
  EXPECT_NEAR(areaOf(offset), 1, 1e-9);
  // The pointer can be used again here because owned already holds the first offset.
  EXPECT_EQ(OdDbSurface::createOffsetSurface(square.get(), 0, offset), eInvalidInput);
}

TEST(SurfaceOffsetTest, AssociativeFormPostsBesideTheInput) {
  OdDbDatabase db;
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite), eOk);
  auto square = unitSquare();
  // Once appended, the surface belongs to the database, so it is released from its owner and later
  // closed, not deleted.
  OdDbPlaneSurface* posted = square.release();
  space->appendOdDbEntity(posted);
  space->close();
  OdDbObjectId made;
  // This form gives back the id of a new database object instead of a pointer, so the input has to
  // be in a database itself.
  ASSERT_EQ(OdDbSurface::createOffsetSurface(posted, 2, true, made), eOk);
  posted->close();
  EXPECT_FALSE(made.isNull());
  // This surface never enters a database, which is why the call is refused and why the test still
  // has to delete it.
  OdDbPlaneSurface* loose = unitSquare().release();
  EXPECT_EQ(OdDbSurface::createOffsetSurface(loose, 2, false, made), eNoDatabase);
  delete loose;
}

TEST(SurfaceOffsetTest, ThickeningTable) {
  // In the two wall rows the volume is only a marker, because the result depends on the side the
  // normals face: -2 and -1 are resolved in the loop below.
  struct Case {
    const char* name;
    std::function<std::unique_ptr<OdDbSurface>()> make;
    double thickness;
    bool bothSides;
    double volume;  // negative: refused with 150
  };
  const double r = 2, h = 3;
  // The volume of a tube: from radius 2 to 3 at height 3 it is 15 * pi, from 1 to 2 it is 9 * pi.
  auto wallVolume = [&](double inner, double outer) { return M_PI * (outer * outer - inner * inner) * h; };
  // The square gives the same slab whichever way it grows, so its volumes are fixed. With both
  // sides the thickness applies to each of them, which makes 4 and not 2.
  const Case cases[] = {
      {"unit square by 2", [] { return unitSquare(); }, 2, false, 2},
      {"unit square by -2", [] { return unitSquare(); }, -2, false, 2},
      {"unit square both sides", [] { return unitSquare(); }, 2, true, 4},
      {"wall by 1", [&] { return cylinderWall(r, h); }, 1, false, -2},
      {"wall by 3 through its axis", [&] { return cylinderWall(r, h); }, 3, false, -1},
  };
  auto wall = cylinderWall(r, h);
  OdGePoint3dArray points;
  OdArray<OdGeVector3d> normals;
  oddbSurfOffsetMarkers(wall.get(), points, normals);
  // One wall is enough to learn the direction, as the wall rows build theirs with the same radius
  // and height.
  const bool normalsInward = OdGeVector3d(points[0].x, points[0].y, 0).dotProduct(normals[0]) < 0;
  for (const Case& c : cases) {
    auto surface = c.make();
    OdDb3dSolid* solid = nullptr;
    const OdResult result = surface->thicken(c.thickness, c.bothSides, solid);
    // The solid is owned before any check, so leaving early through an assertion still frees it.
    std::unique_ptr<OdDb3dSolid> owned(solid);
    double expected = c.volume;
    // A wall thickened by 1 grows to radius 3 with outward normals, or fills in to radius 1 with
    // inward ones.
    if (c.volume == -2)
      expected = normalsInward ? wallVolume(r - 1, r) : wallVolume(r, r + 1);
    // By 3, an outward wall makes a tube from radius 2 to 5, of volume 63 * pi. An inward one
    // would pass its axis, so expected stays negative and the refusal is checked instead.
    if (c.volume == -1 && !normalsInward)
      expected = wallVolume(r, r + 3);
    if (expected < 0) {
      EXPECT_EQ(result, eThickenSelfIntersects) << c.name;
      EXPECT_EQ(solid, nullptr) << c.name;
      continue;
    }
    ASSERT_EQ(result, eOk) << c.name;
    // The tolerance scales with the volume, since the rows range from 2 to 63 * pi.
    EXPECT_NEAR(volumeOf(*solid), expected, 1e-6 * expected) << c.name;
    EXPECT_TRUE(solid->isValid()) << c.name;
  }
  OdDb3dSolid* none = nullptr;
  EXPECT_EQ(unitSquare()->thicken(0, false, none), eInvalidInput);
}

TEST(SurfaceOffsetTest, RaysHitFromBothSides) {
  auto square = unitSquare();
  OdArray<OdDbSubentId> faces;
  OdGeDoubleArray distances;
  // The direction has length 1, so the distance is plain length: from z = -3 up to the square at z
  // = 0 is 3.
  ASSERT_EQ(square->rayTest(OdGePoint3d(0.5, 0.5, -3), OdGeVector3d(0, 0, 1), 1e-6, faces, distances), eOk);
  ASSERT_EQ(distances.size(), 1u);
  EXPECT_NEAR(distances[0], 3, 1e-9);
  EXPECT_EQ(faces[0], OdDbSubentId(OdDb::kFaceSubentType, 1));
  // Both arrays are emptied so that the sizes below count the hits of the next ray alone.
  faces.clear();
  distances.clear();
  // A ray that starts on the surface hits it at distance 0.
  ASSERT_EQ(square->rayTest(OdGePoint3d(0.5, 0.5, 0), OdGeVector3d(0, 0, 1), 1e-6, faces, distances), eOk);
  ASSERT_EQ(distances.size(), 1u);
  EXPECT_NEAR(distances[0], 0, 1e-9);
  distances.clear();
  // A miss is no error: the call succeeds and reports no distances.
  ASSERT_EQ(square->rayTest(OdGePoint3d(5, 5, -3), OdGeVector3d(0, 0, 1), 1e-6, faces, distances), eOk);
  EXPECT_TRUE(distances.isEmpty());
}

TEST(SurfaceOffsetTest, FailedStepsChangeNothing) {
  auto square = unitSquare();
  // The surface's filed image is taken before the failures, so that even a small change left
  // behind by a failed step would show at the end.
  const auto before = filerImage(*square);
  OdDbEntity* offset = nullptr;
  // The fault is set just before the call it is meant for, and set again for the second. The same
  // fault comes out differently: the offset reports a general modelling failure, thickening a
  // self-intersection.
  odFailNextModellerStep();
  EXPECT_EQ(OdDbSurface::createOffsetSurface(square.get(), 1, offset), eGeneralModelingFailure);
  OdDb3dSolid* solid = nullptr;
  odFailNextModellerStep();
  EXPECT_EQ(square->thicken(1, false, solid), eThickenSelfIntersects);
  EXPECT_EQ(offset, nullptr);
  EXPECT_EQ(solid, nullptr);
  EXPECT_EQ(filerImage(*square), before);
}

TEST(EntityConversionTest, SolidsAndSurfacesFromEntities) {
  // A circle of radius 1 with thickness 2 is a cylinder; as a surface its wall.
  OdDbCircle circle;
  circle.setRadius(1);
  circle.setThickness(2);
  OdDb3dSolid fromCircle;
  ASSERT_EQ(fromCircle.createFrom(&circle), eOk);
  // The volume is pi * 1 * 1 * 2. The wall below has no caps, so its area is 2 * pi * 1 * 2 = 4 *
  // pi.
  EXPECT_NEAR(volumeOf(fromCircle), 2 * M_PI, 1e-6);
  OdDbSurface* wall = nullptr;
  ASSERT_EQ(OdDbSurface::createFrom(&circle, wall), eOk);
  EXPECT_NEAR(areaOf(wall), 4 * M_PI, 1e-6);
  delete wall;

  // A box's boundary is a closed surface, which sews back into the box.
  OdDb3dSolid box;
  ASSERT_EQ(box.createBox(1, 2, 3), eOk);
  OdDbSurface* boundary = nullptr;
  ASSERT_EQ(OdDbSurface::createFrom(&box, boundary), eOk);
  std::unique_ptr<OdDbSurface> ownedBoundary(boundary);
  // The six faces add up to 2 * (2 + 3 + 6) = 22, and the sewn solid must have the box's volume of
  // 1 * 2 * 3 = 6 again.
  EXPECT_NEAR(areaOf(boundary), 22, 1e-9);
  OdDb3dSolid sewn;
  ASSERT_EQ(sewn.createFrom(boundary), eOk);
  EXPECT_NEAR(volumeOf(sewn), 6, 1e-9);

  // Open surfaces and thin outlines bound nothing.
  OdDb3dSolid none;
  auto square = unitSquare();
  EXPECT_EQ(none.createFrom(square.get()), eInvalidInput);
  OdDbCircle thin;
  thin.setRadius(1);
  EXPECT_EQ(none.createFrom(&thin), eInvalidInput);
  OdDbLine line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0));
  OdDbSurface* lineSurface = nullptr;
  // Without thickness a line sweeps out no area. With thickness 3 its length of 4 makes a strip of
  // 12.
  EXPECT_EQ(OdDbSurface::createFrom(&line, lineSurface), eInvalidInput);
  line.setThickness(3);
  ASSERT_EQ(OdDbSurface::createFrom(&line, lineSurface), eOk);
  EXPECT_NEAR(areaOf(lineSurface), 12, 1e-9);
  delete lineSurface;

  // A 3D face makes a planar surface, and a region with other curves.
  OdDbFace face(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 2, 0), OdGePoint3d(0, 2, 0));
  std::vector<OdDbRegion*> regions;
  // The face goes in as a single entity and its own outline closes the loop, giving one region of
  // 2 * 2 = 4.
  ASSERT_EQ(OdDbRegion::createFromCurves({&face}, regions), eOk);
  ASSERT_EQ(regions.size(), 1u);
  double area = 0;
  regions[0]->getArea(area);
  EXPECT_NEAR(area, 4, 1e-9);
  delete regions[0];
}

TEST(EntityConversionTest, RegionsFromMixedCurvesTellWhatTheyUsed) {
  OdDbLine sides[4] = {OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)),
                       OdDbLine(OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0)),
                       OdDbLine(OdGePoint3d(4, 4, 0), OdGePoint3d(0, 4, 0)),
                       OdDbLine(OdGePoint3d(0, 4, 0), OdGePoint3d(0, 0, 0))};
  OdDbLine stray(OdGePoint3d(10, 0, 0), OdGePoint3d(12, 0, 0));
  OdDbCircle hole, apart;
  hole.setCenter(OdGePoint3d(2, 2, 0));
  hole.setRadius(1);
  apart.setCenter(OdGePoint3d(20, 0, 0));
  apart.setRadius(1);
  // The sides are listed with other curves between them, so neighbours in the loop aren't
  // neighbours in the list.
  std::vector<OdDbEntity*> curves = {&sides[0], &stray, &sides[1], &hole, &sides[2], &apart, &sides[3]};
  std::vector<OdDbRegion*> regions;
  std::vector<std::vector<OdDbEntity*>> used;
  ASSERT_EQ(oddbCreateFromCurves(curves, regions, &used), eOk);
  ASSERT_EQ(regions.size(), 2u);
  // Entry i of used names the input curves that went into region i, so the two lists must be
  // equally long.
  ASSERT_EQ(used.size(), 2u);
  size_t total = 0;
  for (size_t i = 0; i < regions.size(); ++i) {
    double area = 0;
    regions[i]->getArea(area);
    // The circle standing apart is a region of area pi made from 1 curve. The other is the square
    // less its hole, 16 - pi, made from 4 sides and the hole, so 5 curves.
    EXPECT_EQ(used[i].size(), std::fabs(area - M_PI) < 1e-6 ? 1u : 5u) << area;
    total += used[i].size();
    delete regions[i];
  }
  EXPECT_EQ(total, 6u) << "the stray line goes into none";
  regions.clear();
  // An open line alone closes no loop, which is an error here and not an empty success. The list
  // of used curves may be left out.
  EXPECT_EQ(oddbCreateFromCurves({&stray}, regions, nullptr), eInvalidInput);
}

TEST(CurveServicesTest, OffsetsAndIntersections) {
  OdDbLine line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  std::vector<OdDbEntity*> offsets;
  // A positive distance moves a line to its right as seen from +Z: running along +X, it goes to y
  // = -2.
  ASSERT_EQ(line.getOffsetCurves(2, offsets), eOk);
  ASSERT_EQ(offsets.size(), 1u);
  std::unique_ptr<OdDbEntity> first(offsets[0]);
  OdGePoint3d start;
  ASSERT_EQ(static_cast<OdDbCurve*>(offsets[0])->getStartPoint(start), eOk);
  EXPECT_TRUE(start.isEqualTo(OdGePoint3d(0, -2, 0))) << start.y;

  auto corner = std::make_unique<OdDbPolyline>();
  corner->addVertexAt(0, OdGePoint2d(0, 0));
  corner->addVertexAt(1, OdGePoint2d(10, 0));
  corner->addVertexAt(2, OdGePoint2d(10, 5));
  // The earlier offset stays alive in its owner; only the pointer is dropped, so that the next
  // result is entry 0.
  offsets.clear();
  ASSERT_EQ(corner->getOffsetCurves(-1, offsets), eOk);
  ASSERT_EQ(offsets.size(), 1u) << "one curve per offset";
  std::unique_ptr<OdDbEntity> second(offsets[0]);
  OdGePoint3d end;
  static_cast<OdDbCurve*>(offsets[0])->getEndPoint(end);
  // A negative distance goes left. The second leg runs upward at x = 10, so it moves to x = 9 and
  // still ends at y = 5.
  EXPECT_TRUE(end.isEqualTo(OdGePoint3d(9, 5, 0), OdGeTol(1e-6)));

  OdDbCircle circle;
  circle.setRadius(3);
  offsets.clear();
  ASSERT_EQ(circle.getOffsetCurves(1, offsets), eOk);
  std::unique_ptr<OdDbEntity> third(offsets[0]);
  auto* ring = odrxCast<OdDbCircle>(offsets[0]);
  ASSERT_NE(ring, nullptr);
  // Either side is accepted for a circle: radius 3 offset by 1 gives 2 or 4.
  EXPECT_TRUE(std::fabs(ring->radius() - 2) < 1e-9 || std::fabs(ring->radius() - 4) < 1e-9);

  OdDbXline across;
  across.setBasePoint(OdGePoint3d(5, -100, 0));
  across.setUnitDir(OdGeVector3d(0, 1, 0));
  OdGePoint3dArray points;
  // The upright line at x = 5 crosses the first leg at y = 0 and runs parallel to the second at x
  // = 10, so there is one point.
  ASSERT_EQ(across.intersectWith(corner.get(), OdDb::kOnBothOperands, points), eOk);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_TRUE(points[0].isEqualTo(OdGePoint3d(5, 0, 0)));
  points.clear();
  // The circle meets the X axis at 3 and -3, but the line starts at 0 and isn't extended, so only
  // the first counts.
  ASSERT_EQ(circle.intersectWith(&line, OdDb::kOnBothOperands, points), eOk);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_TRUE(points[0].isEqualTo(OdGePoint3d(3, 0, 0)));

  OdGeVector3d second_derivative;
  ASSERT_EQ(circle.getSecondDeriv(OdGePoint3d(3, 0, 0), second_derivative), eOk);
  // On a circle the second derivative lies along the radius. It points to the centre, so the test
  // is for parallel, which takes either sense.
  EXPECT_TRUE(second_derivative.isParallelTo(OdGeVector3d(1, 0, 0)));
}

}  // namespace
