// MESH: each primitive's cage for a table of division counts, standing on
// the solid that the primitive command makes from the same input; the
// smoothing level and its limit; cancelling at the prompts; the remembered
// choice and level.
#include <cmath>
#include <string>
#include <utility>

#include "CommandFixture.h"
#include "PrimitiveSurfaces.h"
#include "core/RememberedKeys.h"
#include "oda/DbSubDMesh.h"
#include "oda/GeExtents3d.h"
#include "sharedkit/GlobalVarManager.h"

namespace {

const wchar_t* const kRefused = L"\n无法创建 SUBDMESH 对象。";

struct MeshCase {
  std::vector<std::pair<const wchar_t*, short>> divisions;
  std::vector<const wchar_t*> mesh;   // after MESH
  std::vector<const wchar_t*> solid;  // the same input to the solid's command
  int vertices, faces;
};

class MeshCommand : public CommandFixture {
protected:
  static void setLevel(double level) {
    QvGlobalVarManager* store = QvGlobalVarManager::instance();
    store->reg(1, g_KeyMeshSmoothApp);
    store->set(g_KeyMeshSmoothApp, level);
  }

  static double storedLevel() {
    double level = -1;
    QvGlobalVarManager::instance()->get(g_KeyMeshSmoothApp, level);
    return level;
  }

  static void runMesh(std::vector<const wchar_t*> input) {
    input.insert(input.begin(), L"MESH");
    run(input);
  }

  // Opens the only mesh of model space (null when there is not exactly one).
  static OdDbSubDMesh* openOnlyMesh() {
    std::vector<OdDbObjectId> ids = idsOf<OdDbSubDMesh>();
    OdDbSubDMesh* mesh = nullptr;
    if (ids.size() == 1)
      oddbOpenObjectAs(mesh, ids[0], OdDb::kForRead);
    return mesh;
  }
};

TEST_F(MeshCommand, EachPrimitiveIsACageOfItsDivisionsOnTheSolidOfTheSameInput) {
  const std::vector<MeshCase> cases = {
      // Box: V = (x+1)(y+1)(z+1) - (x-1)(y-1)(z-1), F = 2(xy + yz + zx).
      {{}, {L"B", L"1,1,1", L"5,3,4"}, {L"BOX", L"1,1,1", L"5,3,4"}, 56, 54},
      {{{L"DIVMESHBOXLENGTH", 1}, {L"DIVMESHBOXWIDTH", 2}, {L"DIVMESHBOXHEIGHT", 4}},
       {L"", L"0,0,0", L"C", L"2"},
       {L"BOX", L"0,0,0", L"C", L"2"},
       30,
       28},
      {{}, {L"B", L"C", L"0,0,0", L"L", L"4", L"2", L"-3"}, {L"BOX", L"C", L"0,0,0", L"L", L"4", L"2", L"-3"}, 56, 54},
      // Cone: the side axis x height, each cap axis x base round a centre,
      // an apex for a pointed cone.
      {{}, {L"C", L"0,0,0", L"2", L"5"}, {L"CONE", L"0,0,0", L"2", L"5"}, 8 * 3 + 1 + 8 * 2 + 1, 8 * 3 + 8 * 3},
      {{{L"DIVMESHCONEAXIS", 12}, {L"DIVMESHCONEHEIGHT", 1}, {L"DIVMESHCONEBASE", 2}},
       {L"C", L"1,2,0", L"2", L"T", L"1", L"3"},
       {L"CONE", L"1,2,0", L"2", L"T", L"1", L"3"},
       12 * 2 + 2 * (12 + 1),
       12 + 2 * 12 * 2},
      {{}, {L"C", L"E", L"C", L"0,0,0", L"1", L"0,3,0", L"T", L"1.5", L"2"},
       {L"CONE", L"E", L"C", L"0,0,0", L"1", L"0,3,0", L"T", L"1.5", L"2"}, 8 * 4 + 2 * (8 * 2 + 1), 8 * 3 + 2 * 8 * 3},
      {{}, {L"CY", L"0,0,0", L"1", L"4"}, {L"CYLINDER", L"0,0,0", L"1", L"4"}, 8 * 4 + 2 * (8 * 2 + 1), 8 * 3 + 2 * 8 * 3},
      {{{L"DIVMESHCYLAXIS", 5}, {L"DIVMESHCYLHEIGHT", 2}, {L"DIVMESHCYLBASE", 1}},
       {L"CY", L"0,0,0", L"1", L"A", L"5,0,0"},
       {L"CYLINDER", L"0,0,0", L"1", L"A", L"5,0,0"},
       5 * 3 + 2,
       5 * 2 + 2 * 5},
      // Pyramid: sides x length x height round the side, each cap sides x
      // length x base round a centre, an apex when pointed.
      {{}, {L"P", L"0,0,0", L"2", L"3"}, {L"PYRAMID", L"0,0,0", L"2", L"3"}, 4 * 3 * 3 + 1 + 4 * 3 * 2 + 1, 4 * 3 * 3 + 4 * 3 * 3},
      {{{L"DIVMESHPYRLENGTH", 1}, {L"DIVMESHPYRHEIGHT", 2}, {L"DIVMESHPYRBASE", 1}},
       {L"P", L"0,0,0", L"I", L"2", L"T", L"1", L"3"},
       {L"PYRAMID", L"0,0,0", L"I", L"2", L"T", L"1", L"3"},
       4 * 3 + 2,
       4 * 2 + 2 * 4},
      {{}, {L"P", L"S", L"6", L"0,0,0", L"1", L"2"}, {L"PYRAMID", L"S", L"6", L"0,0,0", L"1", L"2"},
       6 * 3 * 3 + 1 + 6 * 3 * 2 + 1, 6 * 3 * 3 + 6 * 3 * 3},
      {{}, {L"P", L"E", L"0,0,0", L"2,0,0", L"3"}, {L"PYRAMID", L"E", L"0,0,0", L"2,0,0", L"3"},
       4 * 3 * 3 + 1 + 4 * 3 * 2 + 1, 4 * 3 * 3 + 4 * 3 * 3},
      {{{L"DIVMESHPYRLENGTH", 1}, {L"DIVMESHPYRHEIGHT", 1}, {L"DIVMESHPYRBASE", 1}},
       {L"P", L"S", L"5", L"E", L"1,1,0", L"3,2,0", L"3"},
       {L"PYRAMID", L"S", L"5", L"E", L"1,1,0", L"3,2,0", L"3"},
       5 + 1 + 1,
       5 + 5},
      // Sphere: axis round x height pole to pole.
      {{}, {L"S", L"1,1,1", L"2"}, {L"SPHERE", L"1,1,1", L"2"}, 12 * 5 + 2, 12 * 6},
      {{{L"DIVMESHSPHEREAXIS", 5}, {L"DIVMESHSPHEREHEIGHT", 3}},
       {L"S", L"2P", L"0,0,0", L"4,0,0"},
       {L"SPHERE", L"2P", L"0,0,0", L"4,0,0"},
       5 * 2 + 2,
       5 * 3},
      // Wedge: (width + 1)(length + height + slope) vertices; bottom, back
      // and slope faces and the two ends.
      {{}, {L"W", L"0,0,0", L"4,2,3"}, {L"WEDGE", L"0,0,0", L"4,2,3"}, 4 * (4 + 3 + 3), 4 * 3 + 3 * 3 + 3 * 3 + 2},
      {{{L"DIVMESHWEDGELENGTH", 2}, {L"DIVMESHWEDGEWIDTH", 1}, {L"DIVMESHWEDGEHEIGHT", 2}, {L"DIVMESHWEDGESLOPE", 4}},
       {L"W", L"C", L"0,0,0", L"2,1,1.5"},
       {L"WEDGE", L"C", L"0,0,0", L"2,1,1.5"},
       2 * (2 + 2 + 4),
       2 + 2 + 4 + 2},
      // Torus: path x section.
      {{}, {L"T", L"0,0,0", L"5", L"1"}, {L"TORUS", L"0,0,0", L"5", L"1"}, 64, 64},
      {{{L"DIVMESHTORUSPATH", 6}, {L"DIVMESHTORUSSECTION", 10}},
       {L"T", L"3P", L"5,0,0", L"0,5,0", L"-5,0,0", L"2"},
       {L"TORUS", L"3P", L"5,0,0", L"0,5,0", L"-5,0,0", L"2"},
       60,
       60},
  };
  for (const MeshCase& c : cases) {
    SetUp();
    const std::string name = label(c.mesh);
    for (const auto& division : c.divisions)
      setShortVar(division.first, division.second);
    run(c.solid);
    runMesh(c.mesh);
    std::vector<MadeSolid> made = solids();
    ASSERT_EQ(made.size(), 1u) << label(c.solid);
    OdDbSubDMesh* mesh = openOnlyMesh();
    ASSERT_TRUE(mesh) << name;
    EXPECT_EQ(mesh->numOfVertices(), c.vertices) << name;
    EXPECT_EQ(mesh->numOfFaces(), c.faces) << name;
    EXPECT_EQ(mesh->smoothLevel(), 0) << name;
    bool watertight = false;
    mesh->isWatertight(watertight);
    EXPECT_TRUE(watertight) << name;
    for (const OdGePoint3d& v : mesh->vertices())
      ASSERT_NEAR(primitive_surface::ofRecord(made[0].record, v), 0, 1e-7)
          << name << ": (" << v.x << ", " << v.y << ", " << v.z << ")";
    mesh->close();
    TearDown();
  }
}

TEST_F(MeshCommand, TheStoredLevelIsPostedWithinTheLimitAndRefusedAboveIt) {
  const std::vector<std::vector<const wchar_t*>> inputs = {
      {L"B", L"0,0,0", L"2,2,2"},    {L"C", L"0,0,0", L"2", L"5"},   {L"CY", L"0,0,0", L"1", L"4"},
      {L"P", L"0,0,0", L"2", L"3"},  {L"S", L"0,0,0", L"2"},         {L"W", L"0,0,0", L"4,2,3"},
      {L"T", L"0,0,0", L"5", L"1"},
  };
  for (const std::vector<const wchar_t*>& input : inputs) {
    SetUp();
    setShortVar(L"SMOOTHMESHMAXLEV", 3);
    setLevel(3.9);
    runMesh(input);
    OdDbSubDMesh* mesh = openOnlyMesh();
    ASSERT_TRUE(mesh) << label(input);
    EXPECT_EQ(mesh->smoothLevel(), 3) << label(input);
    mesh->close();
    EXPECT_FALSE(printed(kRefused)) << label(input);

    setLevel(4);
    runMesh(input);
    EXPECT_TRUE(printed(kRefused)) << label(input);
    EXPECT_EQ(idsOf<OdDbSubDMesh>().size(), 1u) << label(input) << ": nothing more posted";
    TearDown();
  }
}

TEST_F(MeshCommand, CancellingAtAnyPromptOrATorusWithNoRingPostsNothing) {
  const std::vector<std::vector<const wchar_t*>> inputs = {
      {L"^C"},
      {L"B", L"0,0,0", L"^C"},
      {L"B", L"0,0,0", L"L", L"4", L"^C"},
      {L"C", L"0,0,0", L"2", L"^C"},
      {L"C", L"0,0,0", L"2", L"T", L"^C"},
      {L"CY", L"0,0,0", L"^C"},
      {L"P", L"^C"},
      {L"P", L"0,0,0", L"2", L"^C"},
      {L"P", L"0,0,0", L"2", L"2P", L"0,0,0", L"^C"},
      {L"S", L"0,0,0", L"^C"},
      {L"W", L"0,0,0", L"L", L"4", L"^C"},
      {L"T", L"0,0,0", L"5", L"^C"},
      // The tube reaches the axis: there is no ring to make a cage of.
      {L"T", L"0,0,0", L"5", L"6"},
      {L"T", L"0,0,0", L"-5", L"6"},
  };
  for (const std::vector<const wchar_t*>& input : inputs) {
    SetUp();
    runMesh(input);
    EXPECT_TRUE(idsOf<OdDbSubDMesh>().empty()) << label(input);
    EXPECT_TRUE(solids().empty()) << label(input);
    TearDown();
  }
}

TEST_F(MeshCommand, TheChoiceIsOfferedNextTimeAndACancelledRunKeepsTheWholeStartingLevel) {
  setLevel(2.7);
  runMesh({L"C", L"0,0,0", L"2", L"5"});
  EXPECT_TRUE(printed(L"\n当前平滑度设置为: 2\n"));
  runMesh({L"", L"0,0,0", L"1", L"1"});
  EXPECT_TRUE(printed(L"<圆锥体>"));
  ASSERT_EQ(idsOf<OdDbSubDMesh>().size(), 2u);
  OdDbSubDMesh* second = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(second, idsOf<OdDbSubDMesh>()[1], OdDb::kForRead), eOk);
  EXPECT_EQ(second->numOfVertices(), 8 * 3 + 1 + 8 * 2 + 1) << "Enter ran the cone again";
  second->close();
  EXPECT_DOUBLE_EQ(storedLevel(), 2.7);

  runMesh({L"^C"});
  EXPECT_DOUBLE_EQ(storedLevel(), 2.0);
}

TEST_F(MeshCommand, SettingsChangeTheLevelAndAskForThePrimitiveAgainUnlessCancelled) {
  setShortVar(L"SMOOTHMESHMAXLEV", 4);
  runMesh({L"SE", L"3", L"B", L"0,0,0", L"2,2,2"});
  OdDbSubDMesh* mesh = openOnlyMesh();
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->smoothLevel(), 3);
  mesh->close();
  EXPECT_DOUBLE_EQ(storedLevel(), 3.0);

  // Cancelled in the settings: nothing more is asked and the level stays.
  runMesh({L"SE", L"^C", L"B", L"5,5,5", L"6,6,6"});
  EXPECT_EQ(idsOf<OdDbSubDMesh>().size(), 1u);
  EXPECT_DOUBLE_EQ(storedLevel(), 3.0);
}


struct ExtentsCase {
  std::vector<const wchar_t*> input;  // after MESH
  OdGePoint3d min, max;
  const wchar_t* message;  // printed on the way, or null
};

TEST_F(MeshCommand, ThePyramidAndWedgeInputsOfTheirOwnPlaceTheCage) {
  const double r5 = 2 / std::cos(M_PI / 4);  // corner radius of a square about a circle of 2
  const std::vector<ExtentsCase> cases = {
      // Enter at the side count gives four sides whatever was typed before.
      {{L"P", L"S", L"", L"0,0,0", L"2", L"3"}, {-2, -2, 0}, {2, 2, 3}, nullptr},
      {{L"P", L"S", L"7", L"S", L"", L"0,0,0", L"2", L"3"}, {-2, -2, 0}, {2, 2, 3}, nullptr},
      {{L"P", L"S", L"40", L"5", L"0,0,0", L"I", L"2", L"3"}, {-2 * std::cos(M_PI / 5), -2 * std::sin(2 * M_PI / 5), 0},
       {2, 2 * std::sin(2 * M_PI / 5), 3}, L"\n需要 3 和 32 之间的整数.\n"},
      // A negative height builds below the base.
      {{L"P", L"0,0,0", L"2", L"-5"}, {-2, -2, -5}, {2, 2, 0}, nullptr},
      {{L"P", L"0,0,0", L"0.0000001", L"2", L"3"}, {-2, -2, 0}, {2, 2, 3}, L"\n必须为非零正值。"},
      {{L"P", L"0,0,0", L"2", L"0.0000001", L"3"}, {-2, -2, 0}, {2, 2, 3}, L"\n值必须为非零。\n"},
      {{L"P", L"0,0,0", L"2", L"2P", L"0,0,0", L"0,0,0", L"0,0,4"}, {-2, -2, 0}, {2, 2, 4}, L"\n值必须非零。"},
      // The axis frame takes its own turn about the axis.
      {{L"P", L"1,1,0", L"2", L"A", L"1,1,0", L"1,1,6"}, {1 - r5, 1 - r5, 0}, {1 + r5, 1 + r5, 6}, L"\n值必须 非零。"},
      // Top radius: the height is asked again, without the Top option.
      {{L"P", L"0,0,0", L"2", L"T", L"1", L"3"}, {-2, -2, 0}, {2, 2, 3}, L"\n指定高度或 [两点(2P)/轴端点(A)]"},
      {{L"P", L"0,0,0", L"2", L"A", L"4,0,0"}, {0, -r5, -r5}, {4, r5, r5}, nullptr},
      // Inscribed: the corners lie on the circle.
      {{L"P", L"S", L"6", L"5,5,5", L"I", L"1", L"1"}, {4, 5 - std::sqrt(0.75), 5}, {6, 5 + std::sqrt(0.75), 6}, nullptr},
      // A wedge given by its length point turns towards it.
      {{L"W", L"0,0,0", L"L", L"0,4,0", L"2", L"3"}, {-2, 0, 0}, {0, 4, 3}, nullptr},
      {{L"W", L"0,0,0", L"L", L"4", L"2", L"3"}, {0, 0, 0}, {4, 2, 3}, nullptr},
      {{L"W", L"0,0,0", L"C", L"3"}, {0, 0, 0}, {3, 3, 3}, nullptr},
  };
  for (const ExtentsCase& c : cases) {
    SetUp();
    runMesh(c.input);
    OdDbSubDMesh* mesh = openOnlyMesh();
    ASSERT_TRUE(mesh) << label(c.input);
    OdGeExtents3d extents;
    mesh->getGeomExtents(extents);
    mesh->close();
    EXPECT_TRUE(extents.minPoint().isEqualTo(c.min, OdGeTol(1e-9)))
        << label(c.input) << " min " << extents.minPoint().x << ", " << extents.minPoint().y << ", "
        << extents.minPoint().z;
    EXPECT_TRUE(extents.maxPoint().isEqualTo(c.max, OdGeTol(1e-9)))
        << label(c.input) << " max " << extents.maxPoint().x << ", " << extents.maxPoint().y << ", "
        << extents.maxPoint().z;
    if (c.message) {
      EXPECT_TRUE(printed(c.message)) << label(c.input);
    }
    TearDown();
  }
}

}  // namespace
