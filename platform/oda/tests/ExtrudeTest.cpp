// Solids extruded from profiles, straight and tapered, and the profile
// check that says how a profile lies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "SolidProbes.h"
#include "oda/Db3dSolid.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbExtrudedSurface.h"
#include "oda/DbNurbSurface.h"
#include "oda/DbSweptSurface.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbText.h"
#include "oda/RxClass.h"

namespace {

using solid_probes::volumeOf;

// The caller owns the polyline. The closed flag supplies the last side, so the first corner is not
// repeated.
OdDbPolyline* rectangle(double x0, double y0, double x1, double y1) {
  auto* p = new OdDbPolyline;
  p->addVertexAt(0, {x0, y0});
  p->addVertexAt(1, {x1, y0});
  p->addVertexAt(2, {x1, y1});
  p->addVertexAt(3, {x0, y1});
  p->setClosed(true);
  return p;
}

OdDbCircle* circle(double r) {
  auto* c = new OdDbCircle;
  c->setRadius(r);
  return c;
}

// A 4 x 4 square region with a 2 x 2 square hole in its middle.
OdDbRegion* squareWithHole() {
  // The inner outline lies within the outer one and becomes a hole, so one region of area 16 - 4 =
  // 12 is expected. Further regions are deleted, so a failed expectation does not leak them.
  std::unique_ptr<OdDbPolyline> outer(rectangle(0, 0, 4, 4)), inner(rectangle(1, 1, 3, 3));
  std::vector<OdDbRegion*> regions;
  EXPECT_EQ(OdDbRegion::createFromCurves({outer.get(), inner.get()}, regions), eOk);
  EXPECT_EQ(regions.size(), 1u);
  for (size_t i = 1; i < regions.size(); ++i)
    delete regions[i];
  return regions.empty() ? nullptr : regions.front();
}

// The profile is a factory, so each case gets a new entity that the loop owns and deletes.
struct ExtrudeCase {
  const char* name;
  std::function<OdDbEntity*()> profile;
  OdGeVector3d vector;
  double taperDegrees;
  double volume;
};

// A frustum of radii r and r - h tan(a).
double frustum(double r, double h, double degrees) {
  // A positive angle narrows the far end and a negative one widens it. For radii from 2 over
  // height 3 at 10 degrees the top is about 1.47 and the volume about 28.6.
  double top = r - h * std::tan(degrees * M_PI / 180);
  return M_PI * h / 3 * (r * r + r * top + top * top);
}

TEST(Extrude, ProfilesBecomePrismsAndTaperedFrustums) {
  // Over a height h each side moves in by h * t, so a width shrinks by 2 * h * t: the 4 wide
  // square at height 2 ends 4 - 4t wide, about 3.29. A hole tapers the other way and grows, from 2
  // to 2 + 2t at height 1. In the slanted case the height 4 counts, not the vector's length 5.
  const double t = std::tan(10 * M_PI / 180);
  const ExtrudeCase cases[] = {
      {"circle", [] { return circle(2); }, {0, 0, 5}, 0, M_PI * 4 * 5},
      {"circle downwards", [] { return circle(2); }, {0, 0, -5}, 0, M_PI * 4 * 5},
      {"circle slanted", [] { return circle(1); }, {3, 0, 4}, 0, M_PI * 4},
      {"rectangle", [] { return rectangle(0, 0, 3, 2); }, {0, 0, 4}, 0, 24},
      {"region with a hole", [] { return squareWithHole(); }, {0, 0, 2}, 0, 24},
      {"tapered circle", [] { return circle(2); }, {0, 0, 3}, 10, frustum(2, 3, 10)},
      {"circle tapered outward", [] { return circle(2); }, {0, 0, 3}, -10, frustum(2, 3, -10)},
      {"tapered square", [] { return rectangle(0, 0, 4, 4); }, {0, 0, 2}, 10,
       2.0 / 3 * (16 + 4 * (4 - 4 * t) + std::pow(4 - 4 * t, 2))},
      {"tapered square with a hole", [] { return squareWithHole(); }, {0, 0, 1}, 10,
       1.0 / 3 * (16 + 4 * (4 - 2 * t) + std::pow(4 - 2 * t, 2)) -
           1.0 / 3 * (4 + 2 * (2 + 2 * t) + std::pow(2 + 2 * t, 2))},
  };
  for (const ExtrudeCase& c : cases) {
    std::unique_ptr<OdDbEntity> profile(c.profile());
    OdDb3dSolid solid;
    OdDbSweepOptions options;
    options.setDraftAngle(c.taperDegrees * M_PI / 180);
    ASSERT_EQ(solid.createExtrudedSolid(profile.get(), c.vector, options), eOk) << c.name;
    EXPECT_TRUE(solid.isValid()) << c.name;
    // The tolerance scales with the volume, so large and small solids are held to the same
    // relative accuracy.
    EXPECT_NEAR(volumeOf(solid), c.volume, 1e-6 * c.volume) << c.name;
  }
}

// Like the solid cases, but with the area of the sides; the ends stay open and add nothing.
struct SurfaceCase {
  const char* name;
  std::function<OdDbEntity*()> profile;
  OdGeVector3d vector;
  double taperDegrees;
  double area;
};

TEST(Extrude, CurvesBecomeSurfacesOfTheirSideArea) {
  // The side of a cone frustum has area pi times the sum of its radii times the slant height,
  // which is 3 / cos(10 degrees), about 3.05. The region case sums the outlines of square and
  // hole, (16 + 8) * 2 = 48.
  const double slant = 3 / std::cos(10 * M_PI / 180), top = 2 - 3 * std::tan(10 * M_PI / 180);
  const SurfaceCase cases[] = {
      {"half circle", [] {
         auto* arc = new OdDbArc;
         arc->setRadius(2);
         arc->setEndAngle(M_PI);
         return arc;
       }, {0, 0, 5}, 0, 2 * M_PI * 5},
      {"closed circle", [] { return circle(2); }, {0, 0, 3}, 0, 4 * M_PI * 3},
      {"tapered circle", [] { return circle(2); }, {0, 0, 3}, 10, M_PI * (2 + top) * slant},
      {"region's loops", [] { return squareWithHole(); }, {0, 0, 2}, 0, (16 + 8) * 2},
  };
  for (const SurfaceCase& c : cases) {
    std::unique_ptr<OdDbEntity> profile(c.profile());
    OdDbExtrudedSurface surface;
    OdDbSweepOptions options;
    options.setDraftAngle(c.taperDegrees * M_PI / 180);
    ASSERT_EQ(surface.createExtrudedSurface(profile.get(), c.vector, options), eOk) << c.name;
    double area = 0;
    ASSERT_EQ(surface.getArea(area), eOk) << c.name;
    EXPECT_NEAR(area, c.area, 1e-6 * c.area) << c.name;
    EXPECT_TRUE(surface.getSweepVec().isEqualTo(c.vector)) << c.name;
  }
  std::unique_ptr<OdDbLine> open(new OdDbLine);
  open->setEndPoint({1, 0, 0});
  OdDbExtrudedSurface surface;
  OdDbSweepOptions tapered;
  tapered.setDraftAngle(0.1);
  // Tapering works for closed curves but not for an open one; the refusal must leave the surface
  // without any geometry.
  EXPECT_EQ(surface.createExtrudedSurface(open.get(), {0, 0, 1}, tapered), eNotImplementedYet);
  EXPECT_TRUE(surface.isNull());
}

TEST(Extrude, SweptSurfacesAndNurbsConversionKeepTheArea) {
  std::unique_ptr<OdDbLine> profile(new OdDbLine), path(new OdDbLine);
  profile->setEndPoint({2, 0, 0});
  path->setEndPoint({0, 0, 4});
  OdDbSweptSurface swept;
  OdDbSweepOptions options;
  // Profile and path both start at the origin, and a line of length 2 carried along 4 covers an
  // area of 8.
  options.setAlign(OdDbSweepOptions::kTranslatePathToSweepEntity);
  ASSERT_EQ(swept.createSweptSurface(profile.get(), path.get(), options), eOk);
  double area = 0;
  swept.getArea(area);
  EXPECT_NEAR(area, 8, 1e-9);

  std::unique_ptr<OdDbCircle> round(circle(1));
  OdDbExtrudedSurface side;
  OdDbSweepOptions straight;
  ASSERT_EQ(side.createExtrudedSurface(round.get(), {0, 0, 2}, straight), eOk);
  std::vector<OdDbNurbSurface*> pieces;
  ASSERT_EQ(side.convertToNurbSurface(pieces), eOk);
  double total = 0;
  for (OdDbNurbSurface* piece : pieces) {
    int u = 0, v = 0;
    EXPECT_TRUE(piece->getDegrees(u, v));
    double pieceArea = 0;
    piece->getArea(pieceArea);
    total += pieceArea;
    // The pieces belong to the caller. After this loop the pointers are dead, and the vector is
    // good for its size alone.
    delete piece;
  }
  EXPECT_EQ(pieces.size(), 1u);
  // The area of a rational surface is integrated less closely.
  EXPECT_NEAR(total, 4 * M_PI, 1e-2 * 4 * M_PI);
  // A surface that was never created has nothing to convert.
  EXPECT_EQ(OdDbExtrudedSurface().convertToNurbSurface(pieces), eInvalidInput);
}

TEST(Extrude, RefusalsLeaveTheSolidAsItWas) {
  std::unique_ptr<OdDbCircle> round(circle(1));
  std::unique_ptr<OdDbLine> line(new OdDbLine);
  line->setEndPoint({1, 0, 0});
  OdDb3dSolid solid;
  ASSERT_EQ(solid.createBox(1, 1, 1), eOk);
  OdDbSweepOptions straight, steep;
  steep.setDraftAngle(60 * M_PI / 180);
  // A line encloses no area, so it cannot bound a solid, although the surface tests accept curves.
  EXPECT_EQ(solid.createExtrudedSolid(line.get(), {0, 0, 1}, straight), eInvalidInput);
  // A zero vector gives neither direction nor height.
  EXPECT_EQ(solid.createExtrudedSolid(round.get(), {0, 0, 0}, straight), eInvalidInput);
  // The taper closes the outline long before the far end.
  EXPECT_EQ(solid.createExtrudedSolid(round.get(), {0, 0, 10}, steep), eGeneralModelingFailure);
  // The sides move in by 0.7 from each edge, more than half the strip's width of 1, so the strip
  // closes although the height is small, about 0.4. This covers a long outline that fails across
  // its narrow side.
  std::unique_ptr<OdDbPolyline> strip(rectangle(0, 0, 100, 1));
  EXPECT_EQ(solid.createExtrudedSolid(strip.get(), {0, 0, 0.7 / std::tan(60 * M_PI / 180)}, steep),
            eGeneralModelingFailure);
  // The unit box made at the start must have survived all the refusals.
  EXPECT_NEAR(volumeOf(solid), 1, 1e-9);
}

// For a planar profile the vector is the normal of its plane, for a line it is the unit direction:
// (1, 1) to (1, 4) gives (0, 1, 0). The circle's normal is turned to y, so a check that always
// answered z would fail.
TEST(Extrude, TheProfileCheckSaysHowAProfileLies) {
  std::unique_ptr<OdDbCircle> round(circle(1));
  round->setNormal({0, 1, 0});
  std::unique_ptr<OdDbPolyline> box(rectangle(0, 0, 2, 2));
  std::unique_ptr<OdDbLine> line(new OdDbLine);
  line->setStartPoint({1, 1, 0});
  line->setEndPoint({1, 4, 0});
  std::unique_ptr<OdDbArc> arc(new OdDbArc);
  arc->setRadius(1);
  arc->setEndAngle(M_PI);
  std::unique_ptr<OdDbRegion> region(squareWithHole());
  std::unique_ptr<OdDbText> text(new OdDbText);
  struct Row {
    const char* name;
    OdDbEntity* entity;
    OdDb::Planarity planarity;
    OdGeVector3d vector;
    bool closed;
  } rows[] = {
      {"circle", round.get(), OdDb::kPlanar, {0, 1, 0}, true},
      {"polyline", box.get(), OdDb::kPlanar, {0, 0, 1}, true},
      {"line", line.get(), OdDb::kLinear, {0, 1, 0}, false},
      {"arc", arc.get(), OdDb::kPlanar, {0, 0, 1}, false},
      {"region", region.get(), OdDb::kPlanar, {0, 0, 1}, true},
  };
  OdDbSweepOptions options;
  for (const Row& row : rows) {
    OdDb::Planarity planarity;
    OdGePoint3d point;
    OdGeVector3d vector;
    bool closed = false;
    double length = 0;
    ASSERT_EQ(options.checkSweepCurve(row.entity, planarity, point, vector, closed, length), eOk) << row.name;
    EXPECT_EQ(planarity, row.planarity) << row.name;
    EXPECT_TRUE(vector.isEqualTo(row.vector)) << row.name;
    EXPECT_EQ(closed, row.closed) << row.name;
  }
  OdDb::Planarity planarity;
  OdGePoint3d point;
  OdGeVector3d vector;
  bool closed;
  double length;
  // Text is not a curve or region, so the check refuses it.
  EXPECT_EQ(options.checkSweepCurve(text.get(), planarity, point, vector, closed, length), eInvalidInput);
}

// An extension attached to a class answers for its instances and those of
// derived classes until it is taken off; deleting the protocol class takes
// it off everywhere.
TEST(Extrude, ProtocolExtensionsFollowTheClassTree) {
  // Lives on the stack, so counting references must not delete it. It also has to be detached
  // before the test ends, or the classes would keep a dangling pointer.
  struct Extension : OdRxObject {
    void addRef() override {}
    void release() override {}
  } extension;
  OdRxClass* protocol = newOdRxClass(L"TestExtrudeProtocol", OdRxObject::desc());
  OdDbCircle round;
  OdDbLine line;
  // addX returns the extension that was there before, and null shows that there was none.
  EXPECT_EQ(OdDbCurve::desc()->addX(protocol, &extension), nullptr);
  EXPECT_EQ(round.queryX(protocol), &extension);
  // queryX on an object climbs to the base classes, while getX asks the class itself, so the
  // circle's own class has nothing attached.
  EXPECT_EQ(OdDbCircle::desc()->getX(protocol), nullptr);
  EXPECT_EQ(OdDbCurve::desc()->delX(protocol), &extension);
  EXPECT_EQ(line.queryX(protocol), nullptr);
  OdDbCircle::desc()->addX(protocol, &extension);
  // The extension is still attached to the circle class here, so deleting the protocol has to
  // detach it.
  deleteOdRxClass(protocol);
  EXPECT_EQ(OdDbCircle::desc()->getX(protocol), nullptr);
}

}  // namespace
