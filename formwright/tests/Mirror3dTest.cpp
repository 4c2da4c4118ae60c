// MIRROR3D across each kind of plane: the mirrored solid stays valid with
// its volume and a mirrored centroid; Yes replaces the source, No and
// Enter keep it beside a copy; Last, and the refusals of the options.
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "TransformTestKit.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/GeMatrix3d.h"
#include "sharedkit/GlobalVarManager.h"

namespace {

// Runs MIRROR3D from scripted console input and inspects the solids left in model space. The
// helpers put a box away from the origin and queue the command, the pick and the answers, and the
// script then runs to its end before anything is checked. The plane used last is remembered
// between runs, so the tests begin without the shared variable manager and the order of the runs
// within a test matters.
class Mirror3d : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // Drops the shared manager, so values an earlier test left in it are gone. The test of Last
    // needs a start at which no plane has been used.
    delete QvGlobalVarManager::instancePtr();
  }
  // A 1 x 2 x 3 box from (1,1,1) to (2,3,4).
  static OdDbObjectId addBox() {
    auto* box = new OdDb3dSolid;
    EXPECT_EQ(box->createBox(1, 2, 3), eOk);
    // createBox centres the box on the origin, so half of each side is added to the wanted corner:
    // 1 + 0.5, 1 + 1 and 1 + 1.5.
    box->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1.5, 2, 2.5)));
    return addToModelSpace(box);
  }
  static void mirror(const OdDbObjectId& id, const std::vector<std::wstring>& answers) {
    console().pushInput(L"MIRROR3D");
    console().pushInput(handleOf(id).c_str());
    // The empty line ends the selection; what follows answers the prompts for the plane and for
    // deleting the source.
    console().pushInput(L"");
    for (const std::wstring& answer : answers)
      console().pushInput(answer.c_str());
    QvHost::instance().runScript();
  }
};

struct PlaneCase {
  const char* name;
  std::vector<std::wstring> answers;  // "{CIRCLE}" picks the circle
  OdGePoint3d min, max;
};

TEST_F(Mirror3d, EachPlaneWayMirrorsTheBoxInPlace) {
  // Across XY the heights 1 to 4 become -4 to -1; across YZ the x range 1 to 2 becomes -2 to -1.
  const OdGePoint3d belowMin(1, 1, -4), belowMax(2, 3, -1);
  const OdGePoint3d behindMin(-2, 1, 1), behindMax(-1, 3, 4);
  // Planes off the origin reflect a value v to 2p - v. With y = 5 the range 1 to 3 becomes 7 to 9,
  // and with z = 2 the range 1 to 4 becomes 0 to 3.
  const std::vector<PlaneCase> cases = {
      {"three points after Enter", {L"", L"0,0,0", L"1,0,0", L"0,1,0"}, belowMin, belowMax},
      {"three points from a picked first", {L"0,0,0", L"0,1,0", L"0,0,1"}, behindMin, behindMax},
      {"3points keyword", {L"3", L"0,0,0", L"1,0,0", L"0,1,0"}, belowMin, belowMax},
      {"XY through the origin", {L"XY", L""}, belowMin, belowMax},
      {"YZ through the origin", {L"yz", L""}, behindMin, behindMax},
      {"ZX through a point", {L"ZX", L"0,5,0"}, {1, 7, 1}, {2, 9, 4}},
      {"Z axis", {L"Z", L"0,0,2", L"0,0,5"}, {1, 1, 0}, {2, 3, 3}},
      {"view in plan", {L"V", L""}, belowMin, belowMax},
      {"object: a standing circle", {L"object", L"{CIRCLE}"}, behindMin, behindMax},
  };
  for (const PlaneCase& c : cases) {
    SetUp();
    const OdDbObjectId box = addBox();
    auto* circle = new OdDbCircle;
    circle->setRadius(1);
    circle->setNormal(OdGeVector3d::kXAxis);
    const OdDbObjectId standing = addToModelSpace(circle);
    // The circle's handle exists only once it is in the drawing, so the placeholder is replaced
    // here, case by case.
    std::vector<std::wstring> answers;
    for (const std::wstring& answer : c.answers)
      answers.push_back(answer == L"{CIRCLE}" ? handleOf(standing) : answer);
    answers.push_back(L"Y");
    mirror(box, answers);
    const std::vector<MadeSolid> made = solids();
    ASSERT_EQ(made.size(), 1u) << c.name;
    expectSolid(made[0], 6, c.min, c.max, c.name);
    const OdGePoint3d centre((c.min.x + c.max.x) / 2, (c.min.y + c.max.y) / 2, (c.min.z + c.max.z) / 2);
    EXPECT_TRUE(made[0].centroid.isEqualTo(centre, OdGeTol(1e-6))) << c.name;
    TearDown();
  }
}

TEST_F(Mirror3d, NoOrEnterKeepsTheSourceAndLastRepeatsThePlane) {
  const OdDbObjectId box = addBox();
  // Last is refused as no plane has been used yet, and the prompt comes again for XY. The empty
  // answer takes the origin and N keeps the source.
  mirror(box, {L"L", L"XY", L"", L"N"});
  EXPECT_TRUE(printed(L"之前没有使用平面。"));
  std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 2u);
  expectSolid(made[0], 6, {1, 1, 1}, {2, 3, 4}, "source");
  expectSolid(made[1], 6, {1, 1, -4}, {2, 3, -1}, "copy");
  console().clearTranscript();
  mirror(box, {L"last", L""});
  EXPECT_FALSE(printed(L"之前没有使用平面。"));
  made = solids();
  ASSERT_EQ(made.size(), 3u);
  expectSolid(made[2], 6, {1, 1, -4}, {2, 3, -1}, "second copy");
}

TEST_F(Mirror3d, RefusedPointsAndObjectsAreAskedAgain) {
  const OdDbObjectId box = addBox();
  auto* line = new OdDbLine;
  line->setEndPoint({5, 0, 0});
  const OdDbObjectId lineId = addToModelSpace(line);
  auto* polyline = new OdDb3dPolyline;
  const OdDbObjectId polylineId = addToModelSpace(polyline);
  // Collinear, a third point on the first, then a good one; a cancel
  // changes nothing.
  mirror(box, {L"0,0,0", L"1,0,0", L"2,0,0", L"0,0,0", L"^C"});
  EXPECT_TRUE(printed(L"\n三点共线。\n"));
  EXPECT_TRUE(printed(L"\n第一点与第三点重合。\n三点共线。\n"));
  // Both picks are refused, each with its own message: the 3D polyline because a 2D one is needed,
  // the line because of its type.
  mirror(box, {L"O", handleOf(polylineId), handleOf(lineId), L"^C"});
  EXPECT_TRUE(printed(L"需要二维多段线。"));
  EXPECT_TRUE(printed(L"所拾取对象的类型不正确。"));
  mirror(box, {L"Z", L"1,1,1", L"1,1,1", L"^C"});
  EXPECT_TRUE(printed(L"两点重合。"));
  // All three runs ended in a cancel, so the one solid must still be where it was made.
  const std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 1u);
  expectSolid(made[0], 6, {1, 1, 1}, {2, 3, 4}, "unchanged");
}

}  // namespace
