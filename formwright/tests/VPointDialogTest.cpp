// VPOINT: the dialog's angles from the view, the checks of OK, the clicks
// on the compass and the half dial, the plan-view button and the picture.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "TransformTestKit.h"
#include "host/Ucs.h"
#include "host/Views.h"
#include "mfc/DialogDriver.h"
#include "sharedkit/tvutads.h"
#include "transforms/VPointDialog.h"

namespace {

const wchar_t kBadXyAngle[] = L"相对于 X 轴的角度无效。";
const wchar_t kBadElevation[] = L"相对于 XY 平面的角度无效。";

class VPointDialog : public CommandFixture {
protected:
  // Drops the drivers before the base fixture goes down. Their functions hold references to locals
  // of the test, so none may be left registered when the next test opens the dialog.
  void TearDown() override {
    qvmfc::clearDialogDrivers();
    CommandFixture::TearDown();
  }
  // Runs VPOINT with the driver acting in the dialog.
  static void runDialog(const std::function<void(CDdvPointDlg&)>& act) {
    // The outer lambda keeps its own copy of act, so the driver doesn't depend on the reference
    // parameter. The static_cast has no run-time check and relies on the class name given here
    // matching the dialog type.
    qvmfc::setDialogDriver("CDdvPointDlg", [act](CDialog& dialog) { act(static_cast<CDdvPointDlg&>(dialog)); });
    run({L"VPOINT"});
  }
  static std::wstring text(CDialog& dialog, int id) { return dialog.GetDlgItemText(id); }
  static QvHostView currentView() {
    QvHostView view;
    EXPECT_TRUE(qvhostCurrentView(view));
    return view;
  }
};

TEST_F(VPointDialog, OpensWithTheAnglesOfTheCurrentView) {
  // Straight up and straight down have no XY angle of their own; the dialog must show 270 for up
  // and 90 for down. The second case has 1 in the plane and tan 30° in height, so its elevation is
  // 30; (2,0,-2) gives -45, with its sign kept.
  struct Case {
    OdGeVector3d viewDir;
    const wchar_t* xy;
    const wchar_t* elevation;
  } cases[] = {
      {{0, 0, 1}, L"270.0", L"90.0"},
      {{0, 1, std::tan(M_PI / 6)}, L"90.0", L"30.0"},
      {{0, 0, -1}, L"90.0", L"-90.0"},
      {{2, 0, -2}, L"0.0", L"-45.0"},
  };
  for (const Case& c : cases) {
    // Each case runs its own SetUp and TearDown on top of the pair GoogleTest puts around the
    // body, so the fixture has to stand repeated set-up.
    SetUp();
    setPointVar(L"VIEWDIR", c.viewDir.x, c.viewDir.y, c.viewDir.z);
    std::wstring xy, elevation;
    runDialog([&](CDdvPointDlg& dialog) {
      xy = text(dialog, 1004);
      elevation = text(dialog, 1005);
      // Control 2 is the standard Cancel id. The texts are read before the click, while the dialog
      // is still open.
      qvmfc::clickControl(dialog, L"2");
    });
    EXPECT_EQ(xy, c.xy) << c.viewDir.z;
    EXPECT_EQ(elevation, c.elevation) << c.viewDir.z;
    EXPECT_TRUE(currentView().direction.normal().isEqualTo(c.viewDir.normal(), OdGeTol(1e-9))) << "cancel keeps the view";
    TearDown();
  }
}

TEST_F(VPointDialog, OkRefusesAnglesOutOfRangeAndSetsTheViewFromTheOthers) {
  // The cases close in on the limits: 359.9999995 is refused as a full turn while 359.999999
  // passes, and -90 passes while -90.0001 doesn't. For 135 and 30 the unit direction is cos 30° ·
  // cos 135° = -0.612, cos 30° · sin 135° = 0.612, and sin 30° = 0.5.
  struct Case {
    const wchar_t* xy;
    const wchar_t* elevation;
    const wchar_t* refusal;  // null: accepted
    OdGeVector3d direction;
  } cases[] = {
      {L"360", L"0", kBadXyAngle, {}},
      {L"359.9999995", L"0", kBadXyAngle, {}},
      {L"-1", L"0", kBadXyAngle, {}},
      {L"abc", L"0", kBadXyAngle, {}},
      {L"10", L"-90.0001", kBadElevation, {}},
      {L"0", L"0", nullptr, {1, 0, 0}},
      {L"359.999999", L"-90", nullptr, {0, 0, -1}},
      {L"90", L"90", nullptr, {0, 0, 1}},
      {L"135", L"30", nullptr, {-std::sqrt(0.375), std::sqrt(0.375), 0.5}},
  };
  for (const Case& c : cases) {
    SetUp();
    setPointVar(L"VIEWDIR", 0, 0, 3);
    std::wstring message;
    bool ended = false;
    runDialog([&](CDdvPointDlg& dialog) {
      qvmfc::typeText(dialog, L"1004", c.xy);
      qvmfc::typeText(dialog, L"1005", c.elevation);
      qvmfc::clickControl(dialog, L"1");
      // Read before the Cancel below, which would end the dialog in any case and hide whether OK
      // was accepted.
      ended = dialog.IsEnded();
      message = text(dialog, 1018);
      if (!ended)
        qvmfc::clickControl(dialog, L"2");
    });
    const std::string label(c.xy, c.xy + wcslen(c.xy));
    EXPECT_EQ(ended, c.refusal == nullptr) << label;
    if (c.refusal) {
      EXPECT_EQ(message, c.refusal) << label;
      EXPECT_TRUE(currentView().direction.normal().isEqualTo({0, 0, 1}, OdGeTol(1e-9))) << label;
    } else {
      OdGeVector3d viewDir;
      tvutads::getVar(L"VIEWDIR", viewDir);
      // OK keeps the length of VIEWDIR, which was set to 3 above, so the unit direction is scaled
      // by 3: 135 and 30 give about (-1.837, 1.837, 1.5).
      EXPECT_TRUE(viewDir.isEqualTo(c.direction * 3, OdGeTol(1e-6)))
          << label << ": " << viewDir.x << ", " << viewDir.y << ", " << viewDir.z;
    }
    TearDown();
  }
}

TEST_F(VPointDialog, ClicksSnapToTheMarksOfTheOuterRing) {
  // At radius 50 a click snaps to a mark, so 50 degrees shows 45.0 and 80 shows 90.0. At radius 20
  // it doesn't snap; a null text stands for this and makes the test work out the exact angle.
  struct Case {
    const char* name;
    bool compass;
    double degrees, radius;
    const wchar_t* shown;
  } cases[] = {
      {"compass near 50 degrees", true, 50, 50, L"45.0"},
      {"compass near 350 degrees", true, 350, 50, L"0.0"},
      {"compass close to the centre", true, 50, 20, nullptr},
      {"half dial at 80 degrees", false, 80, 50, L"90.0"},
      {"half dial at -47 degrees", false, -47, 50, L"-45.0"},
      {"half dial close to the centre", false, 25, 20, nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    std::wstring shown, expected;
    runDialog([&](CDdvPointDlg& dialog) {
      const CRect& rect = dialog.picture().rect();
      // The centres below are pixel positions inside a picture of just this size, so the click
      // would miss them if the size changed.
      ASSERT_EQ(rect.Width(), 232);
      ASSERT_EQ(rect.Height(), 170);
      const int cx = c.compass ? 71 : 155, cy = c.compass ? 71 : 68;
      const int dx = static_cast<int>(std::lround(c.radius * std::cos(c.degrees * M_PI / 180)));
      // Window y grows downwards, so an angle above the X axis needs a negative offset.
      const int dy = -static_cast<int>(std::lround(c.radius * std::sin(c.degrees * M_PI / 180)));
      qvmfc::pressLeftButton(dialog, rect.left + cx + dx, rect.top + cy + dy);
      shown = text(dialog, c.compass ? 1004 : 1005);
      wchar_t exact[32];
      // The exact angle comes from the rounded pixel offset, not from the degrees in the table.
      // The compass click at 50 degrees, radius 20, lands 13 right and 15 up, which reads 49.1.
      std::swprintf(exact, 32, L"%.1lf", std::atan2(-dy, dx) * 180 / M_PI);
      expected = c.shown ? c.shown : exact;
      qvmfc::clickControl(dialog, L"2");
    });
    EXPECT_EQ(shown, expected) << c.name;
    TearDown();
  }
}

TEST_F(VPointDialog, PlanViewDrawsTheChosenAnglesOverThePicture) {
  // A view along X makes the current XY angle 0, well away from the 270 that the plan-view button
  // chooses, so the two marks don't cover each other.
  setPointVar(L"VIEWDIR", 1, 0, 0);
  std::wstring xy, elevation;
  COLORREF start = 0, chosen = 0, ring = 0;
  runDialog([&](CDdvPointDlg& dialog) {
    qvmfc::clickControl(dialog, L"1017");
    xy = text(dialog, 1004);
    elevation = text(dialog, 1005);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, dialog.picture().image());
    // The pixels are taken around the compass centre (71,71): this one is 10 to the right, the
    // next 7 below, the last 63 to the right.
    start = GetPixel(dc, 81, 68);   // the current angle 0 in the compass
    chosen = GetPixel(dc, 71, 78);  // the chosen angle 270
    ring = GetPixel(dc, 134, 68);   // the compass's outer ring
    // The picture's bitmap is taken out of the DC before the DC is deleted, as GDI asks, and
    // before OK ends the dialog.
    SelectObject(dc, previous);
    DeleteDC(dc);
    qvmfc::clickControl(dialog, L"1");
  });
  EXPECT_EQ(xy, L"270.0");
  EXPECT_EQ(elevation, L"90.0");
  EXPECT_EQ(start, RGB(128, 128, 128));
  EXPECT_EQ(chosen, RGB(0, 0, 0));
  EXPECT_EQ(ring, RGB(0, 0, 160));
  EXPECT_TRUE(currentView().direction.normal().isEqualTo({0, 0, 1}, OdGeTol(1e-9)));
}

TEST_F(VPointDialog, TheWcsRadioUnderAUcsSaysSoAndTakesWorldAngles) {
  // Both cases type 90 and 0. Read in the world this is world Y; read in the turned UCS it is the
  // UCS's Y axis, which is the world's -X.
  struct Case {
    const char* name;
    const wchar_t* radio;
    short worldView;
    OdGeVector3d direction;
  } cases[] = {
      {"WCS", L"1012", 1, {0, 1, 0}},
      {"UCS", L"1002", 0, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SetUp();
    // The UCS turned a quarter turn about Z: its X axis is the world's Y.
    qvedSetCurrentUCS(OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis));
    runDialog([&](CDdvPointDlg& dialog) {
      qvmfc::clickControl(dialog, c.radio);
      qvmfc::typeText(dialog, L"1004", L"90");
      qvmfc::typeText(dialog, L"1005", L"0");
      qvmfc::clickControl(dialog, L"1");
    });
    // The switch to the WCS and the return are each announced once for the world radio and not at
    // all for the UCS radio.
    const size_t messages = c.worldView == 1 ? 1 : 0;
    EXPECT_EQ(timesPrinted(L"*** 切换至 WCS ***"), messages) << c.name;
    EXPECT_EQ(timesPrinted(L"*** 返回 UCS ***"), messages) << c.name;
    EXPECT_EQ(shortVar(L"WORLDVIEW"), c.worldView) << c.name;
    const QvHostView view = currentView();
    EXPECT_TRUE(view.direction.normal().isEqualTo(c.direction, OdGeTol(1e-9)))
        << c.name << ": " << view.direction.x << ", " << view.direction.y << ", " << view.direction.z;
    OdGeMatrix3d ucs;
    qvedGetCurrentUCS(ucs);
    // The UCS has to be the turned one again in both cases, also after the world radio.
    EXPECT_TRUE(ucs.isEqualTo(OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis))) << c.name;
    TearDown();
  }
}

}  // namespace
