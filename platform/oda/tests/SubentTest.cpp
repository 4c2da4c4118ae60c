// Faces and edges of solids by number: what each number stands for, and
// that the numbers hold as long as the shape does.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SolidProbes.h"
#include "oda/Db3dSolid.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"
#include "oda/RxClass.h"

namespace {

using solid_probes::fileInto;

// Asks the solid for a numbered part and takes ownership of the entity that comes back. A null
// result is kept, since the tests use it to see that a number or a type stands for nothing.
std::unique_ptr<OdDbEntity> subent(const OdDb3dSolid& solid, OdDb::SubentType type, int index) {
  return std::unique_ptr<OdDbEntity>(solid.subentPtr(OdDbFullSubentPath(solid.objectId(), OdDbSubentId(type, index))));
}

// The area is measured in the region's own plane, so the origin and axes handed to getAreaProp
// come from getPlane and not from the world. The other properties are filled in only because the
// call wants them. A failed measurement is recorded here without ending the test.
double areaOf(const OdDbRegion& region) {
  OdGePlane plane;
  OdDb::Planarity planarity;
  region.getPlane(plane, planarity);
  OdGePoint3d origin;
  OdGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  double perimeter = 0, area = 0, moments[2], product, principal[2], radii[2];
  OdGePoint2d centroid, low, high;
  OdGeVector2d axes[2];
  EXPECT_EQ(region.getAreaProp(origin, u, v, perimeter, area, centroid, moments, product, principal, axes, radii, low,
                               high),
            eOk);
  return area;
}

// The distance at the end parameter is the whole length from the start, which works for lines,
// arcs and full circles alike.
double lengthOf(const OdDbCurve& curve) {
  double end = 0, length = 0;
  curve.getEndParam(end);
  curve.getDistAtParam(end, length);
  return length;
}

// What each numbered face and edge is and where it lies.
std::vector<std::string> fingerprints(const OdDb3dSolid& solid) {
  // Faces come first and edges after them, both counted from 1, so a place in the list is a
  // number: with 3 faces, face 2 is entry 1 and edge 1 is entry 3.
  std::vector<std::string> prints;
  for (OdDb::SubentType type : {OdDb::kFaceSubentType, OdDb::kEdgeSubentType}) {
    int count = type == OdDb::kFaceSubentType ? solid.numFaces() : solid.numEdges();
    for (int i = 1; i <= count; ++i) {
      auto entity = subent(solid, type, i);
      OdGeExtents3d extents;
      // A part that can't be had still takes an entry, so that those after it keep their places.
      if (!entity || entity->getGeomExtents(extents) != eOk) {
        prints.push_back("none");
        continue;
      }
      char text[200];
      OdGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
      // The class name goes in with the extents, so a part that changed its kind shows even when
      // its box is the same.
      snprintf(text, sizeof text, "%ls %.4f %.4f %.4f %.4f %.4f %.4f", entity->isA()->name().c_str(), lo.x, lo.y,
               lo.z, hi.x, hi.y, hi.z);
      prints.push_back(text);
    }
  }
  return prints;
}

// A solid and what its parts must add up to. Faces go either into surfaces or into planarArea: the
// cylinder's 3 are 1 surface and 2 regions.
struct SolidCase {
  const char* name;
  std::function<OdResult(OdDb3dSolid&)> make;
  int faces, edges;
  int surfaces;       // faces that are not planar
  double planarArea;  // of the faces that come out as regions
  double edgeLength;  // of the edges that come out as curves
};

TEST(Subents, FacesComeOutAsRegionsAndEdgesAsCurvesByNumber) {
  // The box has faces of 2 * (6 + 8 + 12) = 52 and edges of 4 * (2 + 3 + 4) = 36. The wedge is a
  // 3-4-5 triangle drawn out by 2: two triangles make 12, the three sides 8, 6 and 10, and its
  // three edges of length 2 join two triangles of edge length 12 each.
  const std::vector<SolidCase> cases = {
      {"box", [](OdDb3dSolid& s) { return s.createBox(2, 3, 4); }, 6, 12, 0, 52, 36},
      // Two caps; edges: two circles and the side's seam line.
      {"cylinder", [](OdDb3dSolid& s) { return s.createFrustum(4, 1, 1, 1); }, 3, 3, 1, 2 * M_PI, 4 * M_PI + 4},
      {"wedge", [](OdDb3dSolid& s) { return s.createWedge(4, 2, 3); }, 5, 9, 0, 12 + 8 + 6 + 2 * 5, 2 * 4 + 2 * 3 + 2 * 5 + 3 * 2},
  };
  for (const SolidCase& c : cases) {
    SCOPED_TRACE(c.name);
    OdDb3dSolid solid;
    ASSERT_EQ(c.make(solid), eOk);
    EXPECT_EQ(solid.numFaces(), c.faces);
    EXPECT_EQ(solid.numEdges(), c.edges);
    double area = 0, length = 0;
    int surfaces = 0;
    for (int i = 1; i <= c.faces; ++i) {
      auto face = subent(solid, OdDb::kFaceSubentType, i);
      // A face that is neither region nor surface adds to neither sum, so it shows up in the
      // checks after the loop.
      if (auto* region = odrxCast<OdDbRegion>(face.get()))
        area += areaOf(*region);
      else
        surfaces += odrxCast<OdDbSurface>(face.get()) != nullptr;
    }
    EXPECT_EQ(surfaces, c.surfaces);
    for (int i = 1; i <= c.edges; ++i) {
      auto edge = subent(solid, OdDb::kEdgeSubentType, i);
      auto* curve = odrxCast<OdDbCurve>(edge.get());
      ASSERT_NE(curve, nullptr) << "edge " << i;
      length += lengthOf(*curve);
    }
    EXPECT_NEAR(area, c.planarArea, 1e-6);
    EXPECT_NEAR(length, c.edgeLength, 1e-6);
    // Numbers run from 1 to the count, so 0 and the one past the last must both give null.
    for (int outside : {0, c.faces + 1})
      EXPECT_EQ(subent(solid, OdDb::kFaceSubentType, outside), nullptr);
    EXPECT_EQ(subent(solid, OdDb::kVertexSubentType, 1), nullptr);
  }
}

// A cylinder of radius 1 is cut along its axis by the XZ plane, so each cap's circle becomes a
// half circle of length pi that ends on the cut at x = 1 and x = -1.
TEST(Subents, AnEdgeRunsAsTheSolidHasItAndAnArcKeepsItsEnds) {
  OdDb3dSolid solid;
  ASSERT_EQ(solid.createFrustum(2, 1, 1, 1), eOk);
  OdDb3dSolid* other = nullptr;
  ASSERT_EQ(solid.getSlice(OdGePlane(OdGePoint3d(), OdGeVector3d::kYAxis), false, other), eOk);
  int arcs = 0;
  for (int i = 1; i <= solid.numEdges(); ++i) {
    auto edge = subent(solid, OdDb::kEdgeSubentType, i);
    auto* arc = odrxCast<OdDbArc>(edge.get());
    // The cut also leaves straight edges, which are passed over.
    if (!arc)
      continue;
    ++arcs;
    EXPECT_NEAR(lengthOf(*arc), M_PI, 1e-6);
    OdGePoint3d start, end;
    arc->getStartPoint(start);
    arc->getEndPoint(end);
    EXPECT_NEAR(std::fabs(start.x), 1, 1e-9);
    // Either end may come first, so only the symmetry of the two is checked.
    EXPECT_NEAR(start.x, -end.x, 1e-9);
    EXPECT_NEAR(start.y, 0, 1e-9);
  }
  EXPECT_EQ(arcs, 2);
}

TEST(Subents, NumbersHoldThroughFilingAndEditsThatLeaveTheShape) {
  OdDb3dSolid solid;
  ASSERT_EQ(solid.createFrustum(3, 2, 2, 1), eOk);
  const std::vector<std::string> before = fingerprints(solid);
  ASSERT_EQ(before.size(), 3u + 3u);

  OdDb3dSolid copy;
  ASSERT_EQ(fileInto(solid, copy), eOk);
  EXPECT_EQ(fingerprints(copy), before);

  OdDb3dSolid box;
  ASSERT_EQ(box.createBox(1, 1, 1), eOk);
  const std::vector<std::string> boxBefore = fingerprints(box);
  // Neither a colour nor a move that is undone changes the shape. The right factor acts first, so
  // the box is turned by 1 radian and then shifted by 5, and the inverse takes both back.
  box.setColorIndex(3);
  const OdGeMatrix3d there = OdGeMatrix3d::translation({5, 0, 0}) * OdGeMatrix3d::rotation(1, OdGeVector3d::kZAxis);
  ASSERT_EQ(box.transformBy(there), eOk);
  ASSERT_EQ(box.transformBy(there.inverse()), eOk);
  EXPECT_EQ(fingerprints(box), boxBefore);
}

}  // namespace
