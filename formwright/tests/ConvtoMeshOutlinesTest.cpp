// CONVTOMESH on what outlines a planar face (3D faces, regions, closed
// polylines) and on surfaces: the mesh covers the source exactly, and what
// outlines no face is refused, or fails, and stays.
#include <cmath>
#include <functional>
#include <memory>

#include "CommandFixture.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db2dVertex.h"
#include "oda/Db3dPolyline.h"
#include "oda/Db3dPolylineVertex.h"
#include "oda/DbCircle.h"
#include "oda/DbFace.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"

namespace {

// Returns a new polyline that the caller owns. Two callers pass it to addToModelSpace, while
// regionWithHole keeps it in a unique_ptr and lets it go again.
OdDbPolyline* lightweight(std::initializer_list<OdGePoint2d> points, bool closed) {
  auto* polyline = new OdDbPolyline;
  for (const OdGePoint2d& p : points)
    polyline->addVertexAt(polyline->numVerts(), p);
  polyline->setClosed(closed);
  return polyline;
}

// The ids that appendVertex hands back are not needed, so one dummy takes them all. The points may
// leave a common plane, which the tests use for both a planar outline and a warped one.
OdDb3dPolyline* spatial(std::initializer_list<OdGePoint3d> points) {
  auto* polyline = new OdDb3dPolyline;
  OdDbObjectId none;
  for (const OdGePoint3d& p : points)
    polyline->appendVertex(none, new OdDb3dPolylineVertex(p));
  polyline->makeClosed();
  return polyline;
}

OdDbEntity* flat(std::initializer_list<OdGePoint3d> points) {
  auto* polyline = new OdDb2dPolyline;
  OdDbObjectId none;
  for (const OdGePoint3d& p : points)
    polyline->appendVertex(none, new OdDb2dVertex(p));
  polyline->makeClosed();
  return polyline;
}

// A 4 x 3 rectangle with a round hole of radius 1.
OdDbEntity* regionWithHole() {
  // The rectangle and the circle only serve as input curves and end with this function, so neither
  // enters the drawing. The case expects 12 - pi from the region returned, so the circle has to be
  // cut out of it.
  std::unique_ptr<OdDbPolyline> outline(lightweight({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, true));
  OdDbCircle hole;
  hole.setCenter({2, 1.5, 0});
  hole.setRadius(1);
  std::vector<OdDbRegion*> regions;
  OdDbRegion::createFromCurves({outline.get(), &hole}, regions);
  // at() throws when no region was made, so a failed build can't pass for a result.
  return regions.at(0);
}

// The face stands upright in the plane y = 0, 2 wide and 5 high, which gives the area of 10 that
// its case expects. It is a local, and only the new surface goes to the caller.
OdDbEntity* surfaceOfFace() {
  OdDbFace face({0, 0, 0}, {2, 0, 0}, {2, 0, 5}, {0, 0, 5});
  OdDbSurface* surface = nullptr;
  OdDbSurface::createFrom(&face, surface);
  return surface;
}

// The area of the mesh's faces, each a fan from its first corner.
double meshArea(const OdDbSubDMesh& mesh) {
  const OdInt32Array& list = mesh.faceArray();
  const OdGePoint3dArray& v = mesh.vertices();
  double area = 0;
  // The list holds a corner count followed by that many vertex indices, so the step is the count
  // plus one. For {3, 0, 1, 2, 3, 0, 2, 3} i goes 0, 4 and ends at 8. A quad gives two triangles,
  // k = 2 with corners 1, 2, 3 and k = 3 with corners 1, 3, 4. Each triangle counts as positive,
  // so the sum is right for convex faces whichever way they turn.
  for (size_t i = 0; i < list.size(); i += static_cast<size_t>(list[i]) + 1)
    for (int32_t k = 2; k < list[i]; ++k) {
      const OdGePoint3d& a = v[static_cast<size_t>(list[i + 1])];
      area += (v[static_cast<size_t>(list[i + static_cast<size_t>(k)])] - a)
                  .crossProduct(v[static_cast<size_t>(list[i + static_cast<size_t>(k) + 1])] - a)
                  .length() / 2;
    }
  return area;
}

class ConvToMeshOutlines : public CommandFixture {
protected:
  static void convert(const std::vector<OdDbObjectId>& ids) {
    // The strings are all built before their pointers are taken below, because a growing vector
    // moves its strings and would leave earlier c_str() pointers dangling.
    std::vector<std::wstring> picks;
    for (const OdDbObjectId& id : ids)
      picks.push_back(pickAt(id, L"0,0,0"));
    std::vector<const wchar_t*> lines = {L"CONVTOMESH"};
    for (const std::wstring& pick : picks)
      lines.push_back(pick.c_str());
    lines.push_back(L"");
    lines.push_back(L"^C");  // ends the new selection when nothing was taken
    run(lines);
  }
};

struct OutlineCase {
  const char* name;
  std::function<OdDbEntity*()> make;
  double area;
  // Relative for the area, absolute for the extents: curved edges are
  // faceted.
  double tolerance;
};

TEST_F(ConvToMeshOutlines, FacesRegionsSurfacesAndPlanarClosedPolylinesBecomeMeshesOnTheirSource) {
  // Expected areas come from plain geometry. The triangle has 5 * 1 / 2 = 2.5. The 3D polyline
  // lies in the plane z = x, so its long edge is 3 * sqrt(2) and its area 6 * sqrt(2).
  const OutlineCase cases[] = {
      {"3D face", [] { return new OdDbFace({0, 0, 1}, {3, 0, 1}, {3, 2, 1}, {0, 2, 1}); }, 6, 1e-9},
      {"region with a hole", regionWithHole, 12 - M_PI, 0.01},
      {"surface", surfaceOfFace, 10, 1e-9},
      {"closed lightweight polyline with an arc",
       [] {
         // Bulge 1 belongs to the edge that starts at vertex 1, from (4, 0) to (4, 2). A bulge is
         // the tangent of a quarter of the arc's angle, so 1 means 180 degrees, and the half disc
         // adds pi / 2 to the rectangle's 8.
         OdDbPolyline* p = lightweight({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, true);
         p->setBulgeAt(1, 1);  // a half circle of radius 1 out to the right
         return p;
       },
       8 + M_PI / 2, 0.01},
      {"closed 2D polyline", [] { return flat({{0, 0, 0}, {5, 0, 0}, {5, 1, 0}}); }, 2.5, 1e-9},
      {"closed planar 3D polyline", [] { return spatial({{0, 0, 0}, {3, 0, 3}, {3, 2, 3}, {0, 2, 0}}); },
       6 * std::sqrt(2.0), 1e-9},
  };
  for (const OutlineCase& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    setShortVar(L"DELOBJ", 1);
    OdDbEntity* source = c.make();
    // A colour set on purpose shows that the mesh takes it from its source and doesn't just keep a
    // default.
    source->setColorIndex(3);
    OdDbObjectId id = addToModelSpace(source);
    // The extents are read before the conversion, since DELOBJ 1 has the source erased by it. The
    // source is closed again so that the command can open it.
    OdGeExtents3d sourceExtents;
    OdDbEntity* opened = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(opened, id, OdDb::kForRead), eOk);
    opened->getGeomExtents(sourceExtents);
    opened->close();

    convert({id});
    std::vector<OdDbObjectId> meshes = idsOf<OdDbSubDMesh>();
    ASSERT_EQ(meshes.size(), 1u);
    OdDbSubDMesh* mesh = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(mesh, meshes[0], OdDb::kForRead), eOk);
    EXPECT_NEAR(meshArea(*mesh), c.area, c.area * c.tolerance);
    OdGeExtents3d meshExtents;
    mesh->getGeomExtents(meshExtents);
    EXPECT_TRUE(meshExtents.minPoint().isEqualTo(sourceExtents.minPoint(), OdGeTol(c.tolerance + 1e-7)));
    EXPECT_TRUE(meshExtents.maxPoint().isEqualTo(sourceExtents.maxPoint(), OdGeTol(c.tolerance + 1e-7)));
    EXPECT_EQ(mesh->colorIndex(), 3);
    mesh->close();
    EXPECT_TRUE(id.isErased());
    EXPECT_FALSE(printed(L"对象类型无效"));
    TearDown();
  }
}

TEST_F(ConvToMeshOutlines, OutlinesOfNoFaceAreRefusedAndCountedOrFailAndStay) {
  struct Case {
    const char* name;
    std::function<OdDbEntity*()> make;
    bool accepted;  // accepted, but no face can be made of it
  };
  const Case cases[] = {
      {"closed 3D polyline out of any plane", [] { return spatial({{0, 0, 0}, {3, 0, 0}, {3, 2, 1}, {0, 2, 0}}); },
       false},
      {"closed polyline crossing itself", [] { return lightweight({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, true); }, false},
      {"open polyline", [] { return lightweight({{0, 0}, {2, 0}, {2, 2}}, false); }, false},
      {"3D face out of any plane", [] { return new OdDbFace({0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 0}); }, true},
  };
  for (const Case& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    setShortVar(L"DELOBJ", 1);
    OdDbObjectId bad = addToModelSpace(c.make());
    // A valid triangle is selected along with each bad outline. It must still become the one mesh
    // and be erased, which shows that a bad object doesn't stop the rest of the selection.
    OdDbObjectId good = addToModelSpace(lightweight({{10, 0}, {12, 0}, {12, 2}}, true));
    convert({bad, good});
    EXPECT_EQ(idsOf<OdDbSubDMesh>().size(), 1u);
    EXPECT_FALSE(bad.isErased());
    EXPECT_TRUE(good.isErased());
    // The warped 3D face passes the type check and fails only later, so it isn't counted in the
    // message, though it stays in the drawing like the refused ones.
    EXPECT_EQ(printed(L"\n1 个未选定，对象类型无效。\n"), !c.accepted);
    TearDown();
  }
}

}  // namespace
