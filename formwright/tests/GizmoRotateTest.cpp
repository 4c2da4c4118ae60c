// 3DROTATE in a view skewed to the UCS: a box turned about each world
// axis by a typed or dragged angle, the side rule of typed angles, the
// fall-back to the planar rotate, the 3D style shown while it runs, and
// REGEN3 posting the solids and surfaces of the current space.
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "TransformTestKit.h"
#include "host/Ucs.h"
#include "host/Views.h"
#include "oda/DbDatabase.h"
#include "oda/DbLine.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbVisualStyle.h"
#include "sharedkit/tvutads.h"

namespace {

const wchar_t kAxisPrompt[] = L"拾取旋转轴";
const wchar_t kPlanarPrompt[] = L"[复制(C)/多重复制(M)/参照(R)]";

class GizmoRotate : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    setPointVar(L"VIEWDIR", 1, 1, 1);
  }
  // A box from (0,0,0) to (1,2,3).
  static OdDbObjectId addBox() {
    auto* box = new OdDb3dSolid;
    box->createBox(1, 2, 3);
    box->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0.5, 1, 1.5)));
    return addToModelSpace(box);
  }
  static OdGeExtents3d extentsOf(const OdDbObjectId& id) {
    OdDbEntity* entity = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(entity, id, OdDb::kForRead), eOk);
    OdGeExtents3d extents;
    entity->getGeomExtents(extents);
    entity->close();
    return extents;
  }
  static void expectExtents(const OdDbObjectId& id, const OdGePoint3d& minimum, const OdGePoint3d& maximum,
                            const char* name) {
    const OdGeExtents3d extents = extentsOf(id);
    EXPECT_TRUE(extents.minPoint().isEqualTo(minimum, OdGeTol(1e-6)))
        << name << ": min " << extents.minPoint().x << ", " << extents.minPoint().y << ", " << extents.minPoint().z;
    EXPECT_TRUE(extents.maxPoint().isEqualTo(maximum, OdGeTol(1e-6)))
        << name << ": max " << extents.maxPoint().x << ", " << extents.maxPoint().y << ", " << extents.maxPoint().z;
  }
  static std::vector<const wchar_t*> commandLines(const std::wstring& pick, std::vector<const wchar_t*> answers) {
    std::vector<const wchar_t*> lines = {L"3DROTATE", pick.c_str(), L"", L"0,0,0"};
    lines.insert(lines.end(), answers.begin(), answers.end());
    return lines;
  }
  static std::wstring currentStyleName() {
    OdDbObjectId styleId;
    OdDbVisualStyle* style = nullptr;
    if (qvdbGetViewportVisualStyle(styleId) != RTNORM || oddbOpenObjectAs(style, styleId, OdDb::kForRead) != eOk)
      return L"";
    const std::wstring name = style->name().str();
    style->close();
    return name;
  }
};

TEST_F(GizmoRotate, TurnsAboutAWorldAxisByATypedOrDraggedAngle) {
  // Axis picked, then the answers at the angle prompts (points in the UCS
  // whose Z axis is the rotation axis).
  struct Case {
    const char* name;
    std::vector<const wchar_t*> answers;
    OdGePoint3d minimum, maximum;
  } cases[] = {
      {"Z, 90 typed at once", {L"Z", L"90"}, {-2, 0, 0}, {0, 1, 3}},
      {"X, 90 typed at once", {L"X", L"90"}, {0, -3, 0}, {1, 0, 2}},
      {"Y turns about the reversed Y axis", {L"Y", L"90"}, {-3, 0, 0}, {0, 2, 1}},
      {"Z, dragged a quarter turn", {L"Z", L"1,0,0", L"0,1,0"}, {-2, 0, 0}, {0, 1, 3}},
      {"Z, start point on the axis", {L"Z", L"0,0,5", L"0,1,0"}, {-2, 0, 0}, {0, 1, 3}},
      {"Z, 90 typed with the cursor ahead", {L"Z", L"1,0,0", L"90"}, {-2, 0, 0}, {0, 1, 3}},
      {"Z, 90 typed with the cursor behind", {L"Z", L"0,1,0", L"90"}, {0, -1, 0}, {2, 0, 3}},
      {"axis asked again", {L"W", L"", L"Z", L"90"}, {-2, 0, 0}, {0, 1, 3}},
      {"no angle asked again", {L"Z", L"abc", L"", L"90"}, {-2, 0, 0}, {0, 1, 3}},
      {"cancelled drag", {L"Z", L"1,0,0", L"^C"}, {0, 0, 0}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SetUp();
    const OdDbObjectId box = addBox();
    const std::wstring pick = handleOf(box);
    run(commandLines(pick, c.answers));
    expectExtents(box, c.minimum, c.maximum, c.name);
    EXPECT_TRUE(printed(kAxisPrompt)) << c.name;
    OdGeMatrix3d ucs;
    qvedGetCurrentUCS(ucs);
    EXPECT_TRUE(ucs.isEqualTo(OdGeMatrix3d::kIdentity)) << c.name << ": the UCS is back";
    EXPECT_EQ(currentStyleName(), L"2dWireframe") << c.name;
    TearDown();
  }
}

TEST_F(GizmoRotate, PlanViewsAndProgramsGetThePlanarRotate) {
  struct Case {
    const char* name;
    bool planView;
    bool fromLisp;
  } cases[] = {{"plan view", true, false}, {"from LISP", false, true}};
  for (const Case& c : cases) {
    SetUp();
    if (c.planView)
      setPointVar(L"VIEWDIR", 0, 0, 1);
    const OdDbObjectId box = addBox();
    const std::wstring pick = handleOf(box);
    if (c.fromLisp)
      run({(L"(command \"3DROTATE\" \"" + pick + L"\" \"\" \"0,0,0\" \"90\")").c_str()});
    else
      run(commandLines(pick, {L"90"}));
    EXPECT_TRUE(printed(kPlanarPrompt)) << c.name;
    EXPECT_FALSE(printed(kAxisPrompt)) << c.name;
    expectExtents(box, {-2, 0, 0}, {0, 1, 3}, c.name);
    TearDown();
  }
}

// While the 3D path runs, a "2dWireframe" viewport shows "3dWireFrame";
// afterwards, also after a cancel, it is back, with CMDECHO as it was.
TEST_F(GizmoRotate, ShowsTheThreeDimensionalStyleOnlyWhileItRuns) {
  for (const wchar_t* last : {L"90", L"^C"}) {
    SetUp();
    setShortVar(L"CMDECHO", 1);
    const OdDbObjectId box = addBox();
    const std::wstring pick = handleOf(box);
    std::wstring during;
    short echoDuring = -1;
    // Looks when the command asks for the start of the angle, and answers.
    console().setSink([&](const std::wstring& text) {
      if (text.find(L"指定角的起点") == std::wstring::npos)
        return;
      during = currentStyleName();
      tvutads::getVar(L"CMDECHO", echoDuring);
      console().pushInput(last);
    });
    run(commandLines(pick, {L"Z"}));
    console().setSink(nullptr);
    EXPECT_EQ(during, L"3dWireFrame");
    EXPECT_EQ(echoDuring, 1);
    EXPECT_EQ(currentStyleName(), L"2dWireframe");
    short echo = 0;
    tvutads::getVar(L"CMDECHO", echo);
    EXPECT_EQ(echo, 1);
    TearDown();
  }
}

TEST_F(GizmoRotate, Regen3PostsTheSolidsAndSurfacesOfTheCurrentSpaceOnly) {
  auto* line = new OdDbLine;
  line->setEndPoint({1, 0, 0});
  addToModelSpace(line);
  const int before = qvLastPostedRegen().count;
  run({L"REGEN3"});
  EXPECT_EQ(qvLastPostedRegen().count, before) << "nothing to regenerate";
  const OdDbObjectId box = addBox();
  run({L"REGEN3"});
  ASSERT_EQ(qvLastPostedRegen().count, before + 1);
  EXPECT_EQ(qvLastPostedRegen().flags, 13u);
  ASSERT_EQ(qvLastPostedRegen().ids.size(), 1u);
  EXPECT_EQ(qvLastPostedRegen().ids[0], box);
  // The sheet of a layout holds none of them.
  setShortVar(L"TILEMODE", 0);
  run({L"REGEN3"});
  EXPECT_EQ(qvLastPostedRegen().count, before + 1);
}

}  // namespace
