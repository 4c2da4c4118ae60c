// -VPOINT: view directions from points, a distance or two angles; the
// rotate option's defaults and refusals; the WCS switch under WORLDVIEW;
// and the view's size fitted to the drawing.
#include <cmath>
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "TransformTestKit.h"
#include "core/ViewSetters.h"
#include "host/Ucs.h"
#include "host/Views.h"
#include "oda/DbLine.h"
#include "sharedkit/tvutads.h"

namespace {

const wchar_t kToWcs[] = L"*** 切换至 WCS ***";
const wchar_t kBackToUcs[] = L"*** 返回 UCS ***";
const wchar_t kInvalid[] = L"输入无效。请重试。";
const wchar_t kViewDirLine[] = L"当前视图方向:  VIEWDIR=";

class VPoint : public CommandFixture {
protected:
  static OdGeVector3d viewDir() {
    OdGeVector3d direction;
    tvutads::getVar(L"VIEWDIR", direction);
    return direction;
  }
  static void addLine(const OdGePoint3d& from, const OdGePoint3d& to) {
    auto* line = new OdDbLine;
    line->setStartPoint(from);
    line->setEndPoint(to);
    addToModelSpace(line);
  }
};

TEST_F(VPoint, SetsTheViewDirectionFromAPointADistanceOrTwoAngles) {
  // Half the square root of 2, the sine and cosine of 45 degrees.
  const double root = std::sqrt(0.5);
  // LASTPOINT is (2,0,0) in these cases, so "0" gives (2,0,0) and the distance 3 goes on along X
  // to (5,0,0). Two angles keep the old length: from length 2, 45 and 45 give 2 · cos 45° · cos
  // 45° = 1 for x and y and 2 · sin 45° = 1.414 for z. An empty XY answer from a view straight
  // down keeps 270, hence the negative y.
  struct Case {
    const char* name;
    OdGeVector3d start;
    std::vector<const wchar_t*> answers;
    OdGeVector3d expected;
  } cases[] = {
      {"a view point", {0, 0, 1}, {L"1,-2,3"}, {1, -2, 3}},
      {"the origin looks down", {1, 1, 1}, {L"0,0,0"}, {0, 0, 1}},
      {"0 takes the last point", {0, 0, 1}, {L"0"}, {2, 0, 0}},
      {"a distance goes on from the last point", {0, 0, 1}, {L"3"}, {5, 0, 0}},
      {"two angles keep the length of VIEWDIR", {0, 0, 2}, {L"R", L"45", L"45"}, {1, 1, 2 * root}},
      {"empty XY angle keeps the current one", {0, 0, 1}, {L"R", L"", L"30"}, {0, -std::cos(M_PI / 6), 0.5}},
      {"two empty answers change nothing", {1, 0, 0}, {L"R", L"", L""}, {1, 0, 0}},
      {"empty answer changes nothing", {1, 0, 0}, {L""}, {1, 0, 0}},
      {"Tripod changes nothing", {1, 0, 0}, {L"T"}, {1, 0, 0}},
      {"text asked again", {0, 0, 1}, {L"abc", L"0,1,0"}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SetUp();
    addLine({0, 0, 0}, {10, 5, 0});
    setPointVar(L"VIEWDIR", c.start.x, c.start.y, c.start.z);
    setPointVar(L"LASTPOINT", 2, 0, 0);
    std::vector<const wchar_t*> lines = {L"-VPOINT"};
    lines.insert(lines.end(), c.answers.begin(), c.answers.end());
    run(lines);
    EXPECT_TRUE(viewDir().isEqualTo(c.expected, OdGeTol(1e-9)))
        << c.name << ": " << viewDir().x << ", " << viewDir().y << ", " << viewDir().z;
    OdGePoint3d last;
    tvutads::getVar(L"LASTPOINT", last);
    // The command may not leave its typed point or distance behind in LASTPOINT, since later
    // commands measure from it.
    EXPECT_TRUE(last.isEqualTo({2, 0, 0})) << c.name << ": LASTPOINT is back";
    TearDown();
  }
  // Read after the loop, these counts fit the last case alone: "abc" is refused once, and the
  // direction line comes with the first prompt and again with the repeated one. Keep that case
  // last, or the counts have to change with the order.
  EXPECT_EQ(timesPrinted(kInvalid), 1u);
  EXPECT_EQ(timesPrinted(kViewDirLine), 2u) << "shown again after the refusal";
}

TEST_F(VPoint, RotateOffersTheCurrentAnglesWithTheirSign) {
  // The elevation keeps its sign, so a view from below offers -90 and not 270. Both vertical views
  // still need an XY default: 270 from above and 90 from below.
  struct Case {
    OdGeVector3d start;
    const wchar_t* xyDefault;
    const wchar_t* zDefault;
  } cases[] = {
      {{0, 0, 1}, L"<270>: ", L"<90>: "},
      {{0, 0, -1}, L"<90>: ", L"<-90>: "},
      {{1, 1, 0}, L"<45>: ", L"<0>: "},
  };
  for (const Case& c : cases) {
    SetUp();
    setPointVar(L"VIEWDIR", c.start.x, c.start.y, c.start.z);
    // The empty answer takes the XY default to reach the second prompt; the cancel there must
    // leave VIEWDIR untouched although one angle was already accepted.
    run({L"-VPOINT", L"R", L"", L"^C"});
    EXPECT_TRUE(printed(std::wstring(L"输入 XY 平面中与 X 轴的夹角 ") + c.xyDefault)) << c.xyDefault;
    EXPECT_TRUE(printed(std::wstring(L"输入与 XY 平面的夹角 ") + c.zDefault)) << c.zDefault;
    EXPECT_TRUE(viewDir().isEqualTo(c.start)) << "a cancel changes nothing";
    TearDown();
  }
}

TEST_F(VPoint, WorksInTheWcsWhenWorldViewAsks) {
  // With the turned UCS, 1,0,0 must be read as a world point. Read in the UCS it would give world
  // (0,1,0), so the expected (1,0,0) shows that the switch took place. The plain WCS case has
  // nothing to switch and prints neither message.
  struct Case {
    const char* name;
    bool turnedUcs;
    const wchar_t* answer;
    OdGeVector3d expected;
  } cases[] = {
      {"UCS with WORLDVIEW 1", true, L"1,0,0", {1, 0, 0}},
      {"UCS with WORLDVIEW 1, cancelled", true, L"^C", {0, 0, 1}},
      {"WCS", false, L"1,0,0", {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SetUp();
    // A UCS turned a quarter turn about Z: its X axis is the world's Y.
    const OdGeMatrix3d turned = OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis);
    if (c.turnedUcs)
      qvedSetCurrentUCS(turned);
    setShortVar(L"WORLDVIEW", 1);
    run({L"-VPOINT", c.answer});
    EXPECT_EQ(timesPrinted(kToWcs), c.turnedUcs ? 1u : 0u) << c.name;
    EXPECT_EQ(timesPrinted(kBackToUcs), c.turnedUcs ? 1u : 0u) << c.name;
    OdGeMatrix3d ucs;
    qvedGetCurrentUCS(ucs);
    // Holds for the cancelled case too: a cancel must pass through the same way back to the UCS.
    EXPECT_TRUE(ucs.isEqualTo(c.turnedUcs ? turned : OdGeMatrix3d::kIdentity)) << c.name << ": the UCS is back";
    QvHostView view;
    ASSERT_TRUE(qvhostCurrentView(view));
    // The direction is read from the host's view, in world coordinates, so the restored UCS
    // doesn't colour the result.
    EXPECT_TRUE(view.direction.isEqualTo(c.expected, OdGeTol(1e-9))) << c.name << ": world direction";
    TearDown();
  }
}

TEST(ViewSize, FitsTheExtentsAtTheFramesAspectWithItsMargin) {
  // A margin of 5 on both sides leaves 790 of the 800 pixels in height. Extents 160 wide need a
  // height of 160 / 1.6 = 100, more than their own 50, so the view is 100 · 800 / 790 = 101.27
  // high and 162.03 wide. With no height at all the width alone counts: 1270 fills 1280 - 10
  // pixels, which gives exactly 1280 by 800.
  struct Case {
    const char* name;
    bool valid;
    double w, h;
    double height, width;
  } cases[] = {
      {"wide extents follow their width", true, 160, 50, 100 * 800.0 / 790, 160 * 800.0 / 790},
      {"tall extents follow their height", true, 10, 100, 100 * 800.0 / 790, 160 * 800.0 / 790},
      {"flat extents follow their width alone", true, 1270, 0, 800, 1280},
      {"no extents", false, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    const QvViewSize size = fitViewSize(c.valid, c.w, c.h, 1280, 800, 5);
    EXPECT_NEAR(size.height, c.height, 1e-9) << c.name;
    EXPECT_NEAR(size.width, c.width, 1e-9) << c.name;
  }
}

TEST_F(VPoint, AnEmptyDrawingGetsAViewOfOneUnit) {
  setPointVar(L"VIEWDIR", 0, 0, 1);
  // Nothing is drawn, so there are no extents to fit and the view falls back to 1 by 1, as in the
  // last case of ViewSize.
  run({L"-VPOINT", L"1,1,1"});
  QvHostView view;
  ASSERT_TRUE(qvhostCurrentView(view));
  EXPECT_TRUE(view.direction.isEqualTo({1, 1, 1}));
  EXPECT_DOUBLE_EQ(view.height, 1);
  EXPECT_DOUBLE_EQ(view.width, 1);
}

TEST_F(VPoint, TheViewIsFittedToTheDrawing) {
  addLine({0, 0, 0}, {100, 0, 0});
  addLine({0, 0, 0}, {0, 40, 0});
  // At the screen's aspect of 1.6 a width of 100 shows a height of 62.5, enough for the 40 of the
  // drawing. Here the width is fitted without a margin, and the centre is the middle of the
  // extents, (50,20).
  run({L"-VPOINT", L"0,0,1"});
  QvHostView view;
  ASSERT_TRUE(qvhostCurrentView(view));
  // ZOOM Extents: 100 x 40 on the 1280 x 800 screen follows the width.
  EXPECT_NEAR(view.width, 100, 1e-9);
  EXPECT_NEAR(view.center.x, 50, 1e-9);
  EXPECT_NEAR(view.center.y, 20, 1e-9);
}

}  // namespace
