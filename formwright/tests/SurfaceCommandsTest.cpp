// REVSURF, RULESURF and TABSURF: the sizes and closures of the meshes they
// build from curves, their refusals, and the densities they divide by.
#include <cmath>
#include <functional>

#include "CommandFixture.h"
#include "oda/DbCircle.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbArc.h"
#include "oda/DbLine.h"
#include "oda/DbPoint.h"
#include "oda/DbPolygonMesh.h"
#include "oda/DbPolyline.h"
#include "oda/DbSubDMesh.h"

namespace {

// A copy of a mesh that can be read after the database objects are closed. Points lie row by row,
// so vertex (i, j) is at i * n + j and points[n] starts the second row.
struct MadeMesh {
  int m = 0, n = 0;
  bool mClosed = false, nClosed = false;
  std::vector<OdGePoint3d> points;
};

class Surfaces : public CommandFixture {
protected:
  static std::vector<MadeMesh> polygonMeshes() {
    std::vector<MadeMesh> made;
    for (const OdDbObjectId& id : idsOf<OdDbPolygonMesh>()) {
      OdDbPolygonMesh* mesh = nullptr;
      oddbOpenObjectAs(mesh, id, OdDb::kForRead);
      MadeMesh m{mesh->mSize(), mesh->nSize(), mesh->isMClosed(), mesh->isNClosed(), {}};
      // Vertices are database objects of their own: each is opened, copied and closed before the
      // mesh is closed.
      for (const OdDbObjectId& vertexId : mesh->vertexIds()) {
        OdDbPolygonMeshVertex* vertex = nullptr;
        oddbOpenObjectAs(vertex, vertexId, OdDb::kForRead);
        m.points.push_back(vertex->position());
        vertex->close();
      }
      mesh->close();
      made.push_back(m);
    }
    return made;
  }

  // One pair per mesh: vertex count, then face count.
  static std::vector<std::pair<int, int>> subDMeshCounts() {
    std::vector<std::pair<int, int>> counts;
    for (const OdDbObjectId& id : idsOf<OdDbSubDMesh>()) {
      OdDbSubDMesh* mesh = nullptr;
      oddbOpenObjectAs(mesh, id, OdDb::kForRead);
      counts.push_back({mesh->numOfVertices(), mesh->numOfFaces()});
      mesh->close();
    }
    return counts;
  }

  static OdDbObjectId circleAt(const OdGePoint3d& centre, double radius) {
    auto* circle = new OdDbCircle;
    circle->setCenter(centre);
    circle->setRadius(radius);
    return addToModelSpace(circle);
  }

  static OdDbObjectId line(const OdGePoint3d& a, const OdGePoint3d& b) {
    auto* l = new OdDbLine;
    l->setStartPoint(a);
    l->setEndPoint(b);
    return addToModelSpace(l);
  }
};

// One REVSURF row. The script is a function because it adds the curves and builds picks from their
// ids, so it may run only after the row's SetUp. The last four members are the expected mesh.
struct SurfaceCase {
  std::string name;
  short meshType, surfTab1, surfTab2;
  std::function<std::vector<std::wstring>()> script;
  int m, n;
  bool mClosed, nClosed;
};

TEST_F(Surfaces, RevsurfBuildsRingsOfTheProfileAboutTheAxis) {
  const std::vector<SurfaceCase> cases = {
      {"full turn of a line", 0, 6, 6,
       [] {
         // Two empty answers accept the default angles, a full turn. Six divisions then give six
         // rings, the closing flag standing in for a seventh, while the open line needs 6 + 1 = 7
         // points.
         OdDbObjectId profile = line({2, 0, 0}, {2, 0, 4}), axis = line({0, 0, 0}, {0, 0, 5});
         return std::vector<std::wstring>{L"Revsurf", pickAt(profile, L"2,0,1"), pickAt(axis, L"0,0,1"), L"", L""};
       },
       6, 7, true, false},
      {"a quarter turn gives SURFTAB1 + 1 rings", 0, 6, 6,
       [] {
         // The answers are a start angle of 30 and a turn of 90. An open sweep needs a ring at
         // both ends, so six steps make seven rings.
         OdDbObjectId profile = line({2, 0, 0}, {2, 0, 4}), axis = line({0, 0, 0}, {0, 0, 5});
         return std::vector<std::wstring>{L"Revsurf", pickAt(profile, L"2,0,1"), pickAt(axis, L"0,0,1"), L"30", L"90"};
       },
       7, 7, false, false},
      {"a circle is closed along the profile", 0, 8, 5,
       [] {
         // The normal along Y stands the circle in the XZ plane, beside the Z axis and clear of it
         // (x from 2 to 4). Being closed, it needs no repeated end point: SURFTAB2 = 5 gives n =
         // 5.
         auto* circle = new OdDbCircle;
         circle->setCenter({3, 0, 0});
         circle->setNormal(OdGeVector3d::kYAxis);
         circle->setRadius(1);
         OdDbObjectId profile = addToModelSpace(circle), axis = line({0, 0, 0}, {0, 0, 5});
         return std::vector<std::wstring>{L"Revsurf", pickAt(profile, L"4,0,0"), pickAt(axis, L"0,0,1"), L"", L""};
       },
       8, 5, true, true},
      {"an arc piece of a polyline adds SURFTAB2 - 1 points", 0, 6, 4,
       [] {
         // Bulge 1 makes a half circle from (1,0) to (2,0), and the segment on to (3,0) is
         // straight. Three vertices plus 4 - 1 = 3 points inside the arc give n = 6.
         auto* polyline = new OdDbPolyline;
         polyline->addVertexAt(0, {1, 0}, 1);
         polyline->addVertexAt(1, {2, 0});
         polyline->addVertexAt(2, {3, 0});
         OdDbObjectId profile = addToModelSpace(polyline), axis = line({0, -1, 0}, {0, 5, 0});
         return std::vector<std::wstring>{L"Revsurf", pickAt(profile, L"3,0,0"), pickAt(axis, L"0,0,0"), L"", L""};
       },
       6, 6, true, false},
  };
  for (const SurfaceCase& c : cases) {
    SetUp();
    setShortVar(L"MESHTYPE", c.meshType);
    setShortVar(L"SURFTAB1", c.surfTab1);
    setShortVar(L"SURFTAB2", c.surfTab2);
    // lines owns the text that script points into, so it has to stay alive until run returns.
    std::vector<std::wstring> lines = c.script();
    std::vector<const wchar_t*> script;
    for (const std::wstring& l : lines)
      script.push_back(l.c_str());
    run(script);
    std::vector<MadeMesh> made = polygonMeshes();
    ASSERT_EQ(made.size(), 1u) << c.name;
    EXPECT_EQ(made[0].m, c.m) << c.name;
    EXPECT_EQ(made[0].n, c.n) << c.name;
    EXPECT_EQ(made[0].mClosed, c.mClosed) << c.name;
    EXPECT_EQ(made[0].nClosed, c.nClosed) << c.name;
    EXPECT_EQ(made[0].points.size(), size_t(c.m * c.n)) << c.name;
    TearDown();
  }
}

TEST_F(Surfaces, RevsurfTurnsFromThePickedEndOfTheAxis) {
  for (bool nearStart : {true, false}) {
    SetUp();
    setShortVar(L"MESHTYPE", 0);
    // The axis points from the end nearer the pick to the other end. Picked at x = 0.5 it points
    // along +X, and a right-handed turn lifts the profile at y = 2 towards +Z; picked at x = 4.5
    // it points along -X and the profile goes towards -Z.
    OdDbObjectId profile = line({0, 2, 0}, {4, 2, 0}), axis = line({0, 0, 0}, {5, 0, 0});
    std::wstring p = pickAt(profile, L"1,2,0"), a = pickAt(axis, nearStart ? L"0.5,0,0" : L"4.5,0,0");
    run({L"Revsurf", p.c_str(), a.c_str(), L"0", L"90"});
    std::vector<MadeMesh> made = polygonMeshes();
    ASSERT_EQ(made.size(), 1u);
    // Vertex (1, 0): the first profile point on the second ring.
    EXPECT_EQ(made[0].points[static_cast<size_t>(made[0].n)].z > 0, nearStart);
    TearDown();
  }
}

TEST_F(Surfaces, RevsurfSubdivisionFormSharesVerticesOnTheAxisAndRefusesWhatCantTurn) {
  // With six divisions each way the expected mesh has 6 · 6 + 1 = 37 vertices and 6 · 6 = 36
  // faces, six of them the triangles round the axis.
  setShortVar(L"MESHTYPE", 1);
  OdDbObjectId profile = line({0, 0, 0}, {3, 0, 0}), axis = line({0, 0, 0}, {0, 0, 5});
  std::wstring p = pickAt(profile, L"2,0,0"), a = pickAt(axis, L"0,0,1");
  run({L"Revsurf", p.c_str(), a.c_str(), L"", L""});
  // Six rings of six points off the axis and one on it; the ring next to
  // the axis is made of triangles.
  EXPECT_EQ(subDMeshCounts(), (std::vector<std::pair<int, int>>{{37, 36}}));

  // A closed polyline is no axis; a line along the axis builds nothing; a
  // zero turn builds no subdivision mesh.
  auto* square = new OdDbPolyline;
  for (const OdGePoint2d& corner : {OdGePoint2d(5, 5), OdGePoint2d(6, 5), OdGePoint2d(6, 6)})
    square->addVertexAt(square->numVerts(), corner);
  square->setClosed(true);
  OdDbObjectId closed = addToModelSpace(square), along = line({0, 0, 6}, {0, 0, 8});
  std::wstring c = pickAt(closed, L"5,5,0"), l = pickAt(along, L"0,0,7");
  // One run meets two refusals at the axis prompt, the closed polyline and then the profile
  // itself, and the command keeps asking until the real axis is given. The two zeros are the start
  // angle and the turn.
  run({L"Revsurf", p.c_str(), c.c_str(), p.c_str(), a.c_str(), L"0", L"0"});
  EXPECT_TRUE(printed(L"对象无法用作旋转轴。"));
  EXPECT_TRUE(printed(L"\n您已经拾取该对象。"));
  run({L"Revsurf", l.c_str(), a.c_str(), L"", L""});
  // The one mesh left is from the first run, so neither later run added anything, in either mesh
  // form.
  EXPECT_EQ(subDMeshCounts().size(), 1u);
  EXPECT_EQ(idsOf<OdDbPolygonMesh>().size(), 0u);
}

// The result points into texts and owns nothing. Passing a temporary works only inside one full
// expression, as in run(linesOf(c.script())), where the strings last until run returns; keeping
// the result beyond that would leave dangling pointers.
std::vector<const wchar_t*> linesOf(const std::vector<std::wstring>& texts) {
  std::vector<const wchar_t*> lines;
  for (const std::wstring& text : texts)
    lines.push_back(text.c_str());
  return lines;
}

TEST_F(Surfaces, RulesurfJoinsMatchingDivisionsOfTwoObjects) {
  // row0Start and row1Start are the first points of the two rows, one row for each picked object
  // in the order of picking.
  struct Case {
    std::string name;
    std::function<std::vector<std::wstring>()> script;
    int n;
    bool nClosed;
    OdGePoint3d row0Start, row1Start;
  };
  const std::vector<Case> cases = {
      {"two lines picked at the same ends",
       [] {
         // Each open line starts from the end nearer its pick, here x = 0 for both, and six
         // divisions give seven points.
         OdDbObjectId a = line({0, 0, 0}, {6, 0, 0}), b = line({0, 3, 0}, {6, 3, 0});
         return std::vector<std::wstring>{L"Rulesurf", pickAt(a, L"1,0,0"), pickAt(b, L"1,3,0")};
       },
       7, false, {0, 0, 0}, {0, 3, 0}},
      {"the second line picked at its other end runs backwards",
       [] {
         // The pick at x = 5 is nearer (6,3,0), so the second row starts there and the rulings
         // cross.
         OdDbObjectId a = line({0, 0, 0}, {6, 0, 0}), b = line({0, 3, 0}, {6, 3, 0});
         return std::vector<std::wstring>{L"Rulesurf", pickAt(a, L"1,0,0"), pickAt(b, L"5,3,0")};
       },
       7, false, {0, 0, 0}, {6, 3, 0}},
      {"a point and an arc",
       [] {
         // In a polygon mesh the point fills a whole row, repeated seven times to match the arc's
         // seven points; the size check of 2 · n below relies on that.
         OdDbObjectId a = addToModelSpace(new OdDbPoint({0, 0, 5}));
         auto* arc = new OdDbArc;
         arc->setRadius(2);
         arc->setStartAngle(0);
         arc->setEndAngle(M_PI);
         OdDbObjectId b = addToModelSpace(arc);
         return std::vector<std::wstring>{L"Rulesurf", pickAt(a, L"0,0,5"), pickAt(b, L"2,0,0")};
       },
       7, false, {0, 0, 5}, {2, 0, 0}},
      {"a circle forward from its start, a closed polyline backwards to its start",
       [] {
         // The square's perimeter is 16, so a division is 16 / 6 = 8/3. Going backwards from the
         // first corner (-2,-2) leads up the left side, and one division along is y = -2 + 8/3 =
         // 2/3. The row starts there and ends at the corner itself; the pick at (2,0,0) does not
         // decide the start.
         OdDbObjectId a = circleAt({0, 0, 0}, 1);
         auto* square = new OdDbPolyline;
         for (const OdGePoint2d& corner : {OdGePoint2d(-2, -2), OdGePoint2d(2, -2), OdGePoint2d(2, 2), OdGePoint2d(-2, 2)})
           square->addVertexAt(square->numVerts(), corner);
         square->setClosed(true);
         OdDbObjectId b = addToModelSpace(square);
         return std::vector<std::wstring>{L"Rulesurf", pickAt(a, L"1,0,0"), pickAt(b, L"2,0,0")};
       },
       6, true, {1, 0, 0}, {-2, 2.0 / 3, 0}},
  };
  for (const Case& c : cases) {
    SetUp();
    setShortVar(L"MESHTYPE", 0);
    run(linesOf(c.script()));
    std::vector<MadeMesh> made = polygonMeshes();
    ASSERT_EQ(made.size(), 1u) << c.name;
    EXPECT_EQ(made[0].m, 2) << c.name;
    EXPECT_EQ(made[0].n, c.n) << c.name;
    EXPECT_EQ(made[0].nClosed, c.nClosed) << c.name;
    // This has to stop the test on failure, since points[c.n] is read below.
    ASSERT_EQ(made[0].points.size(), size_t(2 * c.n)) << c.name;
    EXPECT_TRUE(made[0].points[0].isEqualTo(c.row0Start, OdGeTol(1e-9))) << c.name;
    EXPECT_TRUE(made[0].points[static_cast<size_t>(c.n)].isEqualTo(c.row1Start, OdGeTol(1e-9))) << c.name;
    TearDown();
  }
}

TEST_F(Surfaces, RulesurfFansRoundAPointAndRefusesMixedOrRepeatedPicks) {
  setShortVar(L"MESHTYPE", 1);
  OdDbObjectId apex = addToModelSpace(new OdDbPoint({0, 0, 5})), base = line({0, 0, 0}, {6, 0, 0});
  OdDbObjectId other = addToModelSpace(new OdDbPoint({1, 1, 1})), ring = circleAt({0, 0, 0}, 3);
  std::wstring p = pickAt(apex, L"0,0,5"), b = pickAt(base, L"1,0,0"), o = pickAt(other, L"1,1,1"),
               r = pickAt(ring, L"3,0,0");
  // The second pick of the same point is refused and the prompt stays, so the line can still be
  // given. The fan then has one shared apex and seven points on the line, 8 vertices, with 6
  // triangles between them.
  run({L"Rulesurf", p.c_str(), p.c_str(), b.c_str()});
  EXPECT_TRUE(printed(L"\n您已经拾取该对象。"));
  EXPECT_EQ(subDMeshCounts(), (std::vector<std::pair<int, int>>{{8, 6}}));
  run({L"Rulesurf", p.c_str(), o.c_str()});
  EXPECT_TRUE(printed(L"两点不能定义一个曲面。"));
  run({L"Rulesurf", r.c_str(), b.c_str()});
  EXPECT_TRUE(printed(L"\n无法混用闭合与打开的路径。"));
  // Still only the fan: two points, or a closed curve with an open one, build nothing.
  EXPECT_EQ(subDMeshCounts().size(), 1u);
}

// The path is swept along the vector from its picked end to its other end, so picking the base of
// the vertical line moves it by +4 in Z and picking the top by -4.
TEST_F(Surfaces, TabsurfMovesThePathAlongTheVectorFromItsPickedEnd) {
  setShortVar(L"MESHTYPE", 0);
  OdDbObjectId path = line({0, 0, 0}, {6, 0, 0}), vector = line({0, 0, 0}, {0, 0, 4});
  OdDbObjectId ring = circleAt({10, 0, 0}, 1);
  std::wstring p = pickAt(path, L"1,0,0"), nearStart = pickAt(vector, L"0,0,0"), r = pickAt(ring, L"11,0,0");
  // The vertical line is picked from the side: its near end is where the
  // pick projects along the view.
  setPointVar(L"VIEWDIR", 0, -1, 0);
  std::wstring nearEnd = pickAt(vector, L"0,0,4");
  run({L"Tabsurf", p.c_str(), nearStart.c_str()});
  run({L"Tabsurf", p.c_str(), nearEnd.c_str()});
  run({L"Tabsurf", r.c_str(), nearStart.c_str()});
  // Seen from above at a slant, picked on the ground where its top end
  // shows.
  setPointVar(L"VIEWDIR", 1, -1, 1);
  // A pick is matched along the view direction: (-3.8, 3.8, 0) plus 3.8 times (1,-1,1) is (0, 0,
  // 3.8), close to the top at z = 4. Measured in space instead, the picked point would be nearer
  // the base.
  std::wstring nearTopSeenAskew = pickAt(vector, L"-3.8,3.8,0");
  run({L"Tabsurf", p.c_str(), nearTopSeenAskew.c_str()});
  // The meshes are read in the order of the runs: base pick, top pick, circle, slanted top pick.
  // An open path has n = 7, so points[7] is the start of the second row.
  std::vector<MadeMesh> made = polygonMeshes();
  ASSERT_EQ(made.size(), 4u);
  EXPECT_TRUE(made[3].points[7].isEqualTo(made[3].points[0] - OdGeVector3d(0, 0, 4)));
  EXPECT_EQ(made[0].n, 7);
  EXPECT_FALSE(made[0].nClosed);
  EXPECT_TRUE(made[0].points[7].isEqualTo(made[0].points[0] + OdGeVector3d(0, 0, 4)));
  EXPECT_TRUE(made[1].points[7].isEqualTo(made[1].points[0] - OdGeVector3d(0, 0, 4)));
  // The circle closes on itself, so six divisions need only six points.
  EXPECT_EQ(made[2].n, 6);
  EXPECT_TRUE(made[2].nClosed);
}

TEST_F(Surfaces, TabsurfRefusesClosedVectorsAndEndsOnEnter) {
  setShortVar(L"MESHTYPE", 1);
  OdDbObjectId path = line({0, 0, 0}, {6, 0, 0});
  auto* loop = new OdDb3dPolyline;
  for (const OdGePoint3d& corner : {OdGePoint3d(0, 5, 0), OdGePoint3d(1, 5, 0), OdGePoint3d(1, 6, 1)}) {
    OdDbObjectId none;
    loop->appendVertex(none, new OdDb3dPolylineVertex(corner));
  }
  loop->makeClosed();
  OdDbObjectId closed = addToModelSpace(loop);
  std::wstring p = pickAt(path, L"1,0,0"), c = pickAt(closed, L"0,5,0");
  // The closed polyline is refused as a direction and the prompt returns; the empty line then ends
  // the command without a mesh.
  run({L"Tabsurf", p.c_str(), c.c_str(), L""});
  EXPECT_TRUE(printed(L"对象无法用作方向矢量。"));
  EXPECT_TRUE(idsOf<OdDbSubDMesh>().empty());
}

}  // namespace
