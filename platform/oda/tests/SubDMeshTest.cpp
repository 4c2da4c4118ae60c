// Subdivision meshes: the primitive cages (counts, closure, every vertex on
// the surface of the solid of the same input), the checks on given data,
// and meshes and polylines that hold vertices before they are posted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "oda/Db3dPolyline.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/DbPolyFaceMesh.h"
#include "oda/DbPolygonMesh.h"
#include "oda/DbSubDMesh.h"
#include "oda/GeExtents3d.h"
#include "oda/GeMatrix3d.h"
#include "PrimitiveSurfaces.h"

namespace {

const double pi = M_PI;

// One primitive mesh and what it must come to. The counts in the table are written as sums that
// show where the vertices and faces lie, and the surface function measures how far a vertex is
// from the solid of the same size.
struct CageCase {
  std::string name;
  std::function<OdResult(OdDbSubDMesh&)> build;
  int vertices, faces;
  // Zero on the solid's surface, in the solid's own frame.
  std::function<double(const OdGePoint3d&)> surface;
};

using namespace primitive_surface;

// The pyramid cage stands a quarter turn short of the solid.
double pyramidCage(const OdGePoint3d& q, int n, double r, double h, double ratio) {
  // Turning the point by 45 degrees brings it from the frame of the cage into that of the solid,
  // where the surface function applies.
  OdGePoint3d p = q;
  p.transformBy(OdGeMatrix3d::rotation(pi / 4, OdGeVector3d::kZAxis));
  return pyramid(p, n, r, h, ratio);
}

// The builders take full sizes and the surface functions half sizes, so the box of 4 x 2 x 6 is
// checked against 2, 1, 3. Points shared by neighbouring sides count once. The 3x2x4 box has a
// grid of 4 x 3 x 5 = 60 points, of which 2 x 1 x 3 = 6 lie inside, leaving 54. The 8/3/2 cylinder
// has four rows of 8 on its side and, on each cap, one inner ring of 8 and a centre: 50.
const std::vector<CageCase>& cages() {
  // A top ratio of 0 draws the top row together into one apex, so the 6/2/1 cone has two rows of
  // 6, the apex and the base centre, 14. The sphere has five rows of 12 between its two poles. The
  // torus closes both ways, so its vertices and faces are equal in number. The 3/2/4/5 wedge
  // repeats an outline of 3 + 4 + 5 = 12 points three times, and each triangular end is a single
  // face with twelve corners.
  static const std::vector<CageCase> cases = {
      {"box 1x1x1", [](OdDbSubDMesh& m) { return m.setBox(4, 2, 6, 1, 1, 1, 0); }, 8, 6,
       [](const OdGePoint3d& p) { return box(p, 2, 1, 3); }},
      {"box 3x2x4", [](OdDbSubDMesh& m) { return m.setBox(4, 2, 6, 3, 2, 4, 0); }, 4 * 3 * 5 - 2 * 1 * 3, 2 * (6 + 8 + 12),
       [](const OdGePoint3d& p) { return box(p, 2, 1, 3); }},
      {"cylinder 8/3/2", [](OdDbSubDMesh& m) { return m.setCylinder(2, 1, 5, 8, 3, 2, 0); },
       8 * 4 + 2 * (8 + 1), 8 * 3 + 2 * 8 * 2, [](const OdGePoint3d& p) { return frustum(p, 2, 1, 2.5, 1); }},
      {"cone with apex 6/2/1", [](OdDbSubDMesh& m) { return m.setCone(3, 3, 4, 6, 2, 1, 0, 0); }, 6 * 2 + 1 + 1,
       6 * 2 + 6, [](const OdGePoint3d& p) { return frustum(p, 3, 3, 2, 0); }},
      {"cone frustum 12/1/3", [](OdDbSubDMesh& m) { return m.setCone(3, 2, 4, 12, 1, 3, 0.5, 0); },
       12 * 2 + 2 * (12 * 2 + 1), 12 + 2 * 12 * 3, [](const OdGePoint3d& p) { return frustum(p, 3, 2, 2, 0.5); }},
      {"sphere 12/6", [](OdDbSubDMesh& m) { return m.setSphere(2, 12, 6, 0); }, 12 * 5 + 2, 12 * 6,
       [](const OdGePoint3d& p) { return sphere(p, 2); }},
      {"torus 8/16", [](OdDbSubDMesh& m) { return m.setTorus(5, 8, 16, 0.4, 0, 0); }, 8 * 16, 8 * 16,
       [](const OdGePoint3d& p) { return torus(p, 5, 2); }},
      {"pyramid 5 sides to an apex", [](OdDbSubDMesh& m) { return m.setPyramid(2, 3, 2, 3, 2, 5, 0, 0); },
       5 * 2 * 3 + 1 + 5 * 2 + 1, 5 * 2 * 3 + 5 * 2 * 2, [](const OdGePoint3d& p) { return pyramidCage(p, 5, 2, 1.5, 0); }},
      {"pyramid frustum 3 sides", [](OdDbSubDMesh& m) { return m.setPyramid(2, 3, 1, 1, 1, 3, 0.5, 0); }, 3 * 2 + 2, 3 + 2 * 3,
       [](const OdGePoint3d& p) { return pyramidCage(p, 3, 2, 1.5, 0.5); }},
      {"pyramid 7 sides", [](OdDbSubDMesh& m) { return m.setPyramid(1, 1, 1, 2, 1, 7, 0.25, 0); }, 7 * 3 + 2, 7 * 4,
       [](const OdGePoint3d& p) { return pyramidCage(p, 7, 1, 0.5, 0.25); }},
      {"wedge 1 each", [](OdDbSubDMesh& m) { return m.setWedge(4, 2, 3, 1, 1, 1, 1, 1, 0); }, 6, 5,
       [](const OdGePoint3d& p) { return wedge(p, 2, 1, 1.5); }},
      {"wedge 3/2/4/5", [](OdDbSubDMesh& m) { return m.setWedge(4, 2, 3, 3, 2, 4, 5, 1, 0); }, 3 * (3 + 4 + 5),
       3 * 2 + 2 * 4 + 2 * 5 + 2, [](const OdGePoint3d& p) { return wedge(p, 2, 1, 1.5); }},
  };
  return cases;
}

// How many times each directed edge is used.
std::map<std::pair<int32_t, int32_t>, int> directedEdges(const OdDbSubDMesh& mesh) {
  std::map<std::pair<int32_t, int32_t>, int> edges;
  const OdInt32Array& faces = mesh.faceArray();
  // The array runs face after face: a corner count, then that many vertex numbers, so the next
  // face starts count + 1 further on. The modulo leads the last corner back to the first: 4, 0, 1,
  // 2, 3 gives the edges 0-1, 1-2, 2-3 and 3-0.
  for (unsigned at = 0; at < faces.size(); at += faces[at] + 1)
    for (int k = 0; k < faces[at]; ++k)
      ++edges[{faces[at + 1 + k], faces[at + 1 + (k + 1) % faces[at]]}];
  return edges;
}

}  // namespace

TEST(SubDMesh, PrimitiveCagesHaveTheirCountsCloseUpFacingOutAndLieOnTheSolid) {
  for (const CageCase& c : cages()) {
    OdDbSubDMesh mesh;
    ASSERT_EQ(c.build(mesh), eOk) << c.name;
    EXPECT_EQ(mesh.numOfVertices(), c.vertices) << c.name;
    EXPECT_EQ(mesh.numOfFaces(), c.faces) << c.name;
    // Starts false, so a call that leaves the flag alone fails the test.
    bool watertight = false;
    ASSERT_EQ(mesh.isWatertight(watertight), eOk);
    EXPECT_TRUE(watertight) << c.name;
    // Every edge is walked once each way: the faces agree on their side.
    for (const auto& edge : directedEdges(mesh))
      ASSERT_EQ(edge.second, 1) << c.name << ": edge " << edge.first.first << "-" << edge.first.second;
    // Corner points and cap centres are held to this too, so a single vertex off the surface fails
    // the case.
    for (const OdGePoint3d& v : mesh.vertices())
      ASSERT_NEAR(c.surface(v), 0, 1e-9) << c.name << ": (" << v.x << ", " << v.y << ", " << v.z << ")";
  }
}

TEST(SubDMesh, BadPrimitiveInputIsRefusedAndLeavesTheMeshAsItWas) {
  OdDbSubDMesh mesh;
  // The mesh starts with 8 vertices at level 2. The refused calls ask for other levels, so any
  // part of them that was taken would show.
  ASSERT_EQ(mesh.setBox(1, 1, 1, 1, 1, 1, 2), eOk);
  // The torus with ratio 1 has a tube as wide as its ring radius, which reaches the axis. In the
  // next case radius and ratio are both negative and multiply to a tube radius of +1, so checking
  // the tube alone would miss it.
  const std::vector<std::pair<std::string, std::function<OdResult(OdDbSubDMesh&)>>> refused = {
      {"box division 0", [](OdDbSubDMesh& m) { return m.setBox(1, 1, 1, 0, 1, 1, 0); }},
      {"box zero length", [](OdDbSubDMesh& m) { return m.setBox(0, 1, 1, 1, 1, 1, 0); }},
      {"cylinder two parts round", [](OdDbSubDMesh& m) { return m.setCylinder(1, 1, 1, 2, 1, 1, 0); }},
      {"cone negative ratio", [](OdDbSubDMesh& m) { return m.setCone(1, 1, 1, 8, 1, 1, -1, 0); }},
      {"sphere one part high", [](OdDbSubDMesh& m) { return m.setSphere(1, 8, 1, 0); }},
      {"torus tube reaching the axis", [](OdDbSubDMesh& m) { return m.setTorus(1, 8, 8, 1, 0, 0); }},
      {"torus negative radius", [](OdDbSubDMesh& m) { return m.setTorus(-2, 8, 8, -0.5, 0, 0); }},
      {"pyramid 33 sides", [](OdDbSubDMesh& m) { return m.setPyramid(1, 1, 1, 1, 1, 33, 0, 0); }},
      {"wedge slope 0", [](OdDbSubDMesh& m) { return m.setWedge(1, 1, 1, 1, 1, 1, 0, 1, 0); }},
      {"negative level", [](OdDbSubDMesh& m) { return m.setSphere(1, 8, 4, -1); }},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(r.second(mesh), eInvalidInput) << r.first;
    EXPECT_EQ(mesh.numOfVertices(), 8) << r.first;
    EXPECT_EQ(mesh.smoothLevel(), 2) << r.first;
  }
}

TEST(SubDMesh, GivenDataIsCheckedBeforeItIsTaken) {
  // Four vertices, so the valid numbers are 0 to 3.
  OdGePoint3dArray square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  OdDbSubDMesh mesh;
  EXPECT_EQ(mesh.setSubDMesh({}, {3, 0, 1, 2}, 0), eInvalidInput);
  EXPECT_EQ(mesh.setSubDMesh(square, {}, 0), eInvalidInput);
  // Number 4 is one past the last vertex, and the -1 in the next line lies before the first.
  EXPECT_EQ(mesh.setSubDMesh(square, {3, 0, 1, 4}, 0), eInvalidInput);
  EXPECT_EQ(mesh.setSubDMesh(square, {3, 0, -1, 2}, 0), eInvalidInput);
  // The count promises four corners but only three follow, so reading the face would run off the
  // end of the array.
  EXPECT_EQ(mesh.setSubDMesh(square, {4, 0, 1, 2}, 0), eInvalidInput);
  // The list is complete here, but two corners do not enclose a face.
  EXPECT_EQ(mesh.setSubDMesh(square, {2, 0, 1}, 0), eInvalidInput);
  // The mesh was empty before the six refusals and must still be.
  EXPECT_EQ(mesh.numOfVertices(), 0);
  ASSERT_EQ(mesh.setSubDMesh(square, {4, 0, 1, 2, 3}, 1), eOk);
  EXPECT_EQ(mesh.numOfFaces(), 1);
  // Starts true, because the expected answer is false: each side of a lone square belongs to only
  // one face.
  bool watertight = true;
  mesh.isWatertight(watertight);
  EXPECT_FALSE(watertight);
}

TEST(SubDMesh, MovesWithItsExtentsAndKeepsItsCageThroughTheDrawing) {
  OdDbDatabase db;
  auto* mesh = new OdDbSubDMesh;
  // Two divisions each way give a grid of 27 points, less the one in the middle: 26 vertices. Six
  // sides of four squares make 24 faces.
  ASSERT_EQ(mesh->setBox(2, 2, 2, 2, 2, 2, 3), eOk);
  mesh->transformBy(OdGeMatrix3d::translation({10, 0, 0}));
  OdGeExtents3d extents;
  // The extents are those of the cage, not of a smoothed shape: at level 3 the box of side 2 still
  // measures exactly 9 to 11 in x after the move.
  ASSERT_EQ(mesh->getGeomExtents(extents), eOk);
  EXPECT_TRUE(extents.minPoint().isEqualTo({9, -1, -1}));
  EXPECT_TRUE(extents.maxPoint().isEqualTo({11, 1, 1}));

  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite), eOk);
  OdDbObjectId id = space->appendOdDbEntity(mesh);
  space->close();
  mesh->close();
  char path[] = "/tmp/subdmeshXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  const OdString drawing(std::wstring(path, path + sizeof path - 1));
  ASSERT_EQ(db.saveAs(drawing), eOk);
  OdDbDatabase reread;
  ASSERT_EQ(reread.readDwgFile(drawing), eOk);
  // Everything checked from here on comes from the second database, so the file can go.
  unlink(path);
  OdDbSubDMesh* back = nullptr;
  // The handle carries over into the new database, the object id of the first does not.
  ASSERT_EQ(oddbOpenObjectAs(back, reread.getOdDbObjectId(id.getHandle()), OdDb::kForRead), eOk);
  EXPECT_EQ(back->numOfVertices(), 26);
  EXPECT_EQ(back->numOfFaces(), 24);
  EXPECT_EQ(back->smoothLevel(), 3);
  // The first mesh is closed but still alive, because its database owns it and has not gone out of
  // scope.
  EXPECT_TRUE(back->vertices()[0].isEqualTo(mesh->vertices()[0]));
  back->close();
}

TEST(VertexOwners, AMeshBuiltBeforePostingTakesItsVerticesIntoTheDrawing) {
  OdDbDatabase db;
  auto* mesh = new OdDbPolygonMesh;
  // Two by two vertices, which the loop fills with exactly four.
  mesh->setMSize(2);
  mesh->setNSize(2);
  for (int i = 0; i < 4; ++i) {
    OdDbObjectId id;
    // The mesh is in no database yet, so it holds the new vertex itself and there is no id to hand
    // out.
    ASSERT_EQ(mesh->appendVertex(id, new OdDbPolygonMeshVertex(OdGePoint3d(i, i * i, 0))), eOk);
    EXPECT_TRUE(id.isNull());
  }
  auto* faces = new OdDbPolyFaceMesh;
  OdDbObjectId none;
  faces->appendVertex(none, new OdDbPolyFaceMeshVertex(OdGePoint3d(1, 2, 3)));
  // Corners are given by vertex numbers that start at 1, and the 0 leaves the fourth corner
  // unused.
  faces->appendFaceRecord(none, new OdDbFaceRecord(1, 1, 1, 0));
  EXPECT_EQ(faces->numVertices(), 1);
  EXPECT_EQ(faces->numFaces(), 1);
  delete faces;  // its held vertex and face go with it

  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite), eOk);
  // Posting the mesh also posts the vertices it was holding. They get ids and the held list
  // becomes empty, so each vertex has one owner at a time.
  space->appendOdDbEntity(mesh);
  space->close();
  ASSERT_EQ(mesh->vertexIds().size(), 4u);
  EXPECT_TRUE(mesh->heldVertices().empty());
  for (int i = 0; i < 4; ++i) {
    OdDbPolygonMeshVertex* vertex = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(vertex, mesh->vertexIds()[i], OdDb::kForRead), eOk);
    // The points lie on a parabola and are all different, so this also proves that the vertices
    // kept their order.
    EXPECT_TRUE(vertex->position().isEqualTo(OdGePoint3d(i, i * i, 0)));
    EXPECT_EQ(vertex->ownerId(), mesh->objectId());
    vertex->close();
  }
  mesh->close();
}

TEST(ObjectMesh, SolidsFacetIntoClosedMeshesFacingOutWithTheirVolume) {
  struct Case {
    std::string name;
    std::function<OdResult(OdDb3dSolid&)> make;
    double volume, area, diagonal;
  };
  // The diagonal is that of the box around the solid: 4 x 4 x 4 for the sphere, giving the root of
  // 48, and 12 x 12 x 2 for the torus, giving the root of 292. Volume and area are the exact
  // figures of the curved shapes.
  const std::vector<Case> cases = {
      {"box", [](OdDb3dSolid& s) { return s.createBox(2, 3, 4); }, 24, 52, std::sqrt(29.0)},
      {"sphere", [](OdDb3dSolid& s) { return s.createSphere(2); }, 4.0 / 3 * pi * 8, 16 * pi, std::sqrt(48.0)},
      {"torus", [](OdDb3dSolid& s) { return s.createTorus(5, 1); }, 2 * pi * pi * 5, 4 * pi * pi * 5,
       std::sqrt(292.0)},
  };
  for (const Case& c : cases) {
    OdDb3dSolid solid;
    ASSERT_EQ(c.make(solid), eOk) << c.name;
    OdGePoint3dArray vertices;
    OdInt32Array faces;
    // A deliberately wrong pointer that is never followed. It shows that the call sets the output
    // to null itself, where a null at the start would prove nothing.
    OdGiFaceData* data = reinterpret_cast<OdGiFaceData*>(&solid);
    ASSERT_EQ(oddbGetObjectMesh(&solid, nullptr, vertices, faces, data), eOk) << c.name;
    EXPECT_EQ(data, nullptr);
    OdDbSubDMesh mesh;
    // The mesh serves as a checker here: it refuses vertex numbers out of range, and its
    // watertight test and edge list can be used on the facets.
    ASSERT_EQ(mesh.setSubDMesh(vertices, faces, 0), eOk) << c.name;
    bool watertight = false;
    mesh.isWatertight(watertight);
    EXPECT_TRUE(watertight) << c.name;
    for (const auto& edge : directedEdges(mesh))
      ASSERT_EQ(edge.second, 1) << c.name;
    // The enclosed volume, by the divergence theorem over the triangles:
    // within the default deflection (a thousandth of the diagonal) times
    // the surface's area of the solid's.
    double volume = 0;
    // The step of 4 relies on every face being a triangle: the count and three corners.
    for (unsigned at = 0; at < faces.size(); at += 4) {
      const OdGeVector3d a = vertices[faces[at + 1]].asVector(), b = vertices[faces[at + 2]].asVector(),
                         v = vertices[faces[at + 3]].asVector();
      // The signed volume of the tetrahedron between the triangle and the origin. Faces turned
      // inwards would make the sum negative, so the comparison below also proves that they face
      // out.
      volume += a.dotProduct(b.crossProduct(v)) / 6;
    }
    EXPECT_NEAR(volume, c.volume, c.diagonal * 1e-3 * c.area) << c.name;
    // Flat facets with their corners on a curved face cut inside it, so the sum may fall short but
    // not exceed the exact volume beyond rounding.
    EXPECT_LT(volume, c.volume + 1e-9) << c.name << ": the facets lie inside the curved faces";
  }
  OdDbSubDMesh notASolid;
  OdGePoint3dArray vertices;
  OdInt32Array faces;
  OdGiFaceData* data = nullptr;
  // A subdivision mesh is itself an entity with faces, yet this function does not facet it and
  // says so with its own code.
  EXPECT_EQ(oddbGetObjectMesh(&notASolid, nullptr, vertices, faces, data), eNotApplicable);
}
