// SECTION: regions of solids cut by planes given in every way, curves of
// surfaces and meshes, the counted reports and the refused points.
#include <cmath>

#include "CommandFixture.h"
#include "TestEntities.h"
#include "oda/DbLine.h"
#include "oda/DbRegion.h"
#include "oda/DbSubDMesh.h"
#include "oda/ModellerFaults.h"

namespace {

// Cuts solids and meshes with the SECTION command and checks what appears in model space.
// section() turns object ids into picks, closes the selection and passes on the answers that
// define the plane. The results are then read as region areas and line counts, and the console
// transcript gives the reports. Where a test takes imageOf a source before the cut, it compares
// the bytes afterwards, so a cut that alters its input fails.
const double kPi = 3.14159265358979323846;

class Section : public CommandFixture {
protected:
  static OdDbObjectId addSolid(const std::function<void(OdDb3dSolid&)>& make) {
    auto* solid = new OdDb3dSolid;
    // The maker shapes the solid before it joins the drawing, so it works on a plain object that
    // needs no opening or closing.
    make(*solid);
    return addToModelSpace(solid);
  }

  // SECTION on the objects, then the plane's answers.
  static void section(const std::vector<OdDbObjectId>& ids, const std::vector<const wchar_t*>& plane) {
    // All the strings are gathered before any pointer to them is taken. Adding to this vector
    // later could move them and leave the script with dangling pointers.
    std::vector<std::wstring> picks;
    for (const OdDbObjectId& id : ids)
      picks.push_back(pickAt(id, L"0,0,0"));
    std::vector<const wchar_t*> lines = {L"SECTION"};
    for (const std::wstring& pick : picks)
      lines.push_back(pick.c_str());
    // The empty answer ends the selection; what follows is read as the plane.
    lines.push_back(L"");
    lines.insert(lines.end(), plane.begin(), plane.end());
    run(lines);
  }

  // A mesh of one square face across z = 0, or a closed 2-unit box mesh.
  static OdDbObjectId addMesh(bool closed) {
    auto* mesh = new OdDbSubDMesh;
    if (closed) {
      // A box with one division along each side and no smoothing keeps its flat faces, so a cut at
      // mid-height is exactly 2 by 2.
      EXPECT_EQ(mesh->setBox(2, 2, 2, 1, 1, 1, 0), eOk);
    } else {
      OdGePoint3dArray vertices;
      for (const OdGePoint3d& p : {OdGePoint3d(-1, 0, -1), OdGePoint3d(1, 0, -1), OdGePoint3d(1, 0, 1),
                                   OdGePoint3d(-1, 0, 1)})
        vertices.append(p);
      OdInt32Array faces;
      // The face list starts with the number of corners, 4, followed by the indices of those
      // vertices.
      for (int32_t index : {4, 0, 1, 2, 3})
        faces.append(index);
      EXPECT_EQ(mesh->setSubDMesh(vertices, faces, 0), eOk);
    }
    return addToModelSpace(mesh);
  }
};

TEST_F(Section, RegionsHaveTheAreaOfTheCut) {
  struct Case {
    const char* label;
    std::function<void(OdDb3dSolid&)> make;
    std::vector<const wchar_t*> plane;
    double area;
  };
  // The sphere's cut has radius squared 4 - 1 = 3, hence 3 pi. The tilted plane cuts the cylinder
  // in an ellipse with half axes 1 and sqrt(2). The YZ box is 2 long in x, so a cut across the
  // wrong axis would give 2 instead of 1.
  const Case cases[] = {
      {"unit cube at mid-height", [](OdDb3dSolid& s) { s.createBox(1, 1, 1); }, {L"XY", L"0,0,0"}, 1},
      {"sphere r 2 at distance 1", [](OdDb3dSolid& s) { s.createSphere(2); }, {L"XY", L"0,0,1"}, kPi * (4 - 1)},
      {"cylinder r 1 at 45 degrees", [](OdDb3dSolid& s) { s.createFrustum(4, 1, 1, 1); },
       {L"Z", L"0,0,0", L"0,1,1"}, kPi * std::sqrt(2.0)},
      {"cube by three points (Enter)", [](OdDb3dSolid& s) { s.createBox(1, 1, 1); },
       {L"", L"0,0,0", L"1,0,0", L"0,1,0"}, 1},
      {"cube by YZ", [](OdDb3dSolid& s) { s.createBox(2, 1, 1); }, {L"YZ", L""}, 1},
  };
  for (const Case& c : cases) {
    clearDrawing();
    const OdDbObjectId solid = addSolid(c.make);
    const std::vector<uint8_t> before = imageOf(solid);
    section({solid}, c.plane);
    const auto areas = areasOf<OdDbRegion>();
    ASSERT_EQ(areas.size(), 1u) << c.label;
    EXPECT_NEAR(areas[0], c.area, 1e-6 * c.area) << c.label;
    EXPECT_EQ(imageOf(solid), before) << c.label;
  }
}

TEST_F(Section, MissesAndFailuresAreCounted) {
  struct Case {
    const char* label;
    int solids;
    bool withLine;
    const wchar_t* z;
    const wchar_t* message;
  };
  // Cubes reach up to z = 0.5, so a plane at z = 5 misses them. A single miss and several misses
  // have different wording, and a line that cannot be cut is counted without stopping the cube
  // beside it.
  const Case cases[] = {
      {"one solid missed", 1, false, L"0,0,5", L"截面不与选定的实体相交。"},
      {"two solids missed", 2, false, L"0,0,5", L"截面不与 2 个选定实体相交。"},
      {"a line fails beside a cut solid", 1, true, L"0,0,0", L"SECTION falied with 1 selected entities."},
  };
  for (const Case& c : cases) {
    clearDrawing();
    // A message left by an earlier row would otherwise satisfy the check for this one.
    console().clearTranscript();
    std::vector<OdDbObjectId> ids;
    for (int i = 0; i < c.solids; ++i)
      ids.push_back(addSolid([i](OdDb3dSolid& s) {
        // Spacing the unit cubes 3 apart keeps them separate solids.
        s.createBox(1, 1, 1);
        s.transformBy(OdGeMatrix3d::translation(OdGeVector3d(3.0 * i, 0, 0)));
      }));
    if (c.withLine)
      ids.push_back(addToModelSpace(test_entities::line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0))));
    section(ids, {L"XY", c.z});
    EXPECT_TRUE(printed(c.message)) << c.label;
    EXPECT_EQ(areasOf<OdDbRegion>().size(), c.withLine ? 1u : 0u) << c.label;
  }
}

TEST_F(Section, OpenMeshesAreCutAsSurfacesAndClosedOnesAsSolids) {
  const OdDbObjectId open = addMesh(false);
  const OdDbObjectId closed = addMesh(true);
  const std::vector<uint8_t> openBefore = imageOf(open), closedBefore = imageOf(closed);
  section({open, closed}, {L"XY", L"0,0,0"});
  const auto regions = areasOf<OdDbRegion>();
  // The closed box gives one region of 2 * 2 = 4. The open face stands in the plane y = 0 and
  // crosses z = 0 along a single line, so it must add a line and no region.
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_NEAR(regions[0], 4, 1e-6);
  EXPECT_EQ(idsOf<OdDbLine>().size(), 1u);
  EXPECT_EQ(imageOf(open), openBefore);
  EXPECT_EQ(imageOf(closed), closedBefore);
}

TEST_F(Section, CoincidentAndCollinearPointsAreAskedAgain) {
  const OdDbObjectId cube = addSolid([](OdDb3dSolid& s) { s.createBox(1, 1, 1); });
  // The second 0,0,0 repeats the first point and is refused, then 1,0,0 is taken. As third point
  // 2,0,0 is collinear and 0,0,0 repeats the first, so only 0,1,0 completes the plane z = 0.
  section({cube}, {L"0,0,0", L"0,0,0", L"1,0,0", L"2,0,0", L"0,0,0", L"0,1,0"});
  EXPECT_TRUE(printed(L"第一点与第二点不能相同。"));
  EXPECT_TRUE(printed(L"需要一个与第一及第二点不同且不共线的点。"));
  ASSERT_EQ(areasOf<OdDbRegion>().size(), 1u);
}

TEST_F(Section, AFailedCutLeavesTheSolidAsItWas) {
  // These live outside the lambdas because the first one fills them and the last one compares
  // against them.
  OdDbObjectId cube;
  std::vector<uint8_t> before;
  const int steps = failEachModellerStep(
      [&] {
        cube = addSolid([](OdDb3dSolid& s) { s.createBox(1, 1, 1); });
        before = imageOf(cube);
      },
      [&] { section({cube}, {L"XY", L"0,0,0"}); },
      [&](int step) {
        EXPECT_EQ(imageOf(cube), before) << "step " << step;
        EXPECT_TRUE(areasOf<OdDbRegion>().empty()) << "step " << step;
        EXPECT_TRUE(printed(L"SECTION failed with selected entities.")) << "step " << step;
      });
  // With no step failed, the checks above would never have run and the test would pass without
  // proving anything.
  EXPECT_GT(steps, 0);
}

}  // namespace
