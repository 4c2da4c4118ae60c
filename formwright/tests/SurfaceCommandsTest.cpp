// REVSURF, RULESURF and TABSURF: the sizes and closures of the meshes they
// build from curves, their refusals, and the densities they divide by.
#include <cmath>
#include <functional>

#include "CommandFixture.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbPolygonMesh.h"
#include "oda/DbPolyline.h"
#include "oda/DbSubDMesh.h"

namespace {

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

  static OdDbObjectId line(const OdGePoint3d& a, const OdGePoint3d& b) {
    auto* l = new OdDbLine;
    l->setStartPoint(a);
    l->setEndPoint(b);
    return addToModelSpace(l);
  }
};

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
         OdDbObjectId profile = line({2, 0, 0}, {2, 0, 4}), axis = line({0, 0, 0}, {0, 0, 5});
         return std::vector<std::wstring>{L"Revsurf", pickAt(profile, L"2,0,1"), pickAt(axis, L"0,0,1"), L"", L""};
       },
       6, 7, true, false},
      {"a quarter turn gives SURFTAB1 + 1 rings", 0, 6, 6,
       [] {
         OdDbObjectId profile = line({2, 0, 0}, {2, 0, 4}), axis = line({0, 0, 0}, {0, 0, 5});
         return std::vector<std::wstring>{L"Revsurf", pickAt(profile, L"2,0,1"), pickAt(axis, L"0,0,1"), L"30", L"90"};
       },
       7, 7, false, false},
      {"a circle is closed along the profile", 0, 8, 5,
       [] {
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
  run({L"Revsurf", p.c_str(), c.c_str(), p.c_str(), a.c_str(), L"0", L"0"});
  EXPECT_TRUE(printed(L"对象无法用作旋转轴。"));
  EXPECT_TRUE(printed(L"\n您已经拾取该对象。"));
  run({L"Revsurf", l.c_str(), a.c_str(), L"", L""});
  EXPECT_EQ(subDMeshCounts().size(), 1u);
  EXPECT_EQ(idsOf<OdDbPolygonMesh>().size(), 0u);
}

}  // namespace
