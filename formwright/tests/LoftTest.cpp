// LOFT: solids and surfaces through picked cross sections (ruled squares,
// open lines, guides, a path), the live result and its settings dialog,
// the refusals, DELOBJ, and cancels that must leave the drawing as it was.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "CommandFixture.h"
#include "TestEntities.h"
#include "host/DialogRequest.h"
#include "loft/LoftCmd.h"
#include "loft/LoftParamSetDlg.h"
#include "mfc/DialogDriver.h"
#include "oda/DbFace.h"
#include "oda/DbLoftedSurface.h"
#include "oda/DbRegion.h"
#include "oda/ModellerFaults.h"

namespace {

using test_entities::circle;
using test_entities::line;
using test_entities::polyline;

OdDbEntity* square(double half, double z) {
  return polyline({{-half, -half}, {half, -half}, {half, half}, {-half, half}}, true, z);
}

// Ruled squares 2x2 at z 0 and 4x4 at z 3: a frustum of
// h/3 (A1 + A2 + sqrt(A1 A2)) = 28.
constexpr double kFrustum = 28;
// Squares 2x2, 4x4 and 2x2 at z 0, 2, 4: two ruled frusta of 2/3 28.
constexpr double kTwoFrusta = 2 * 2.0 / 3 * 28;

class Loft : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    setShortVar(L"DELOBJ", 0);
    setShortVar(L"LOFTNORMALS", 0);
  }
  void TearDown() override {
    qvmfc::clearDialogDrivers();
    qvhostSetScriptRun(false);
    CommandFixture::TearDown();
  }

  // Adds the sections and picks them in order after LOFT and the mode
  // keyword (Solid unless told), then the rest of the script.
  void loft(const std::vector<OdDbEntity*>& sections, std::vector<const wchar_t*> tail, const wchar_t* mode = L"SO") {
    ids.clear();
    picks.clear();
    for (OdDbEntity* section : sections)
      ids.push_back(addToModelSpace(section));
    for (const OdDbObjectId& id : ids)
      picks.push_back(pickAt(id, L"0,0,0"));
    std::vector<const wchar_t*> lines = {L"LOFT", L"MO", mode};
    for (const std::wstring& pick : picks)
      lines.push_back(pick.c_str());
    lines.insert(lines.end(), tail.begin(), tail.end());
    run(lines);
  }

  static int erasedCount(const std::vector<OdDbObjectId>& of) {
    int erased = 0;
    for (const OdDbObjectId& id : of)
      erased += id.isErased() ? 1 : 0;
    return erased;
  }

  std::vector<OdDbObjectId> ids;
  std::vector<std::wstring> picks;
};

TEST_F(Loft, RuledSquaresMakeAFrustumAndOpenSectionsASurface) {
  loft({square(1, 0), square(2, 3)}, {L"", L""});
  const std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 1u);
  expectSolid(made[0], kFrustum, {-2, -2, 0}, {2, 2, 3}, "ruled squares");
  EXPECT_TRUE(printed(L"选中了 2 个横截面"));
  EXPECT_EQ(erasedCount(ids), 0);

  // Two unit lines 2 apart: a 1 x 2 surface; squares in Surface mode: the
  // four side walls.
  loft({line({0, 0, 10}, {1, 0, 10}), line({0, 0, 12}, {1, 0, 12})}, {L"", L""});
  loft({square(1, 20), square(1, 22)}, {L"", L""}, L"SU");
  const std::vector<double> areas = areasOf<OdDbLoftedSurface>();
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_NEAR(areas[0], 2, 1e-9);
  EXPECT_NEAR(areas[1], 16, 1e-6);
  EXPECT_EQ(solids().size(), 1u);
}

struct KindCase {
  const char* name;
  std::function<OdDbEntity*()> first;
  bool pickFirst;
};

TEST_F(Loft, FacesAndRegionsAreSectionsPickedOrPreselected) {
  // Each stands for the 2x2 square at z 0 below the 4x4 one at z 3.
  auto face = [] {
    auto* made = new OdDbFace;
    const OdGePoint3d corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int i = 0; i < 4; ++i)
      made->setVertexAt(i, corners[i]);
    return static_cast<OdDbEntity*>(made);
  };
  auto region = [] {
    std::unique_ptr<OdDbEntity> outline(square(1, 0));
    std::vector<OdDbRegion*> regions;
    OdDbRegion::createFromCurves({outline.get()}, regions);
    return static_cast<OdDbEntity*>(regions.at(0));
  };
  const std::vector<KindCase> cases = {
      {"3D face", face, false}, {"region", region, false}, {"3D face, preselected", face, true}};
  for (const KindCase& c : cases) {
    SetUp();
    if (c.pickFirst) {
      const OdDbObjectId first = addToModelSpace(c.first()), second = addToModelSpace(square(2, 3));
      const std::wstring pickA = pickAt(first, L"0,0,0"), pickB = pickAt(second, L"0,0,0");
      run({pickA.c_str(), pickB.c_str(), L"LOFT", L""});
    } else {
      loft({c.first(), square(2, 3)}, {L"", L""});
    }
    ASSERT_EQ(solids().size(), 1u) << c.name;
    expectSolid(solids()[0], kFrustum, {-2, -2, 0}, {2, 2, 3}, c.name);
    TearDown();
  }
  SetUp();
}

TEST_F(Loft, OneSectionLeavesNothing) {
  loft({square(1, 0)}, {L""});
  EXPECT_TRUE(printed(L"至少必须选择两个轮廓"));
  EXPECT_TRUE(solids().empty());
  EXPECT_EQ(idsOf<OdDbEntity>().size(), 1u);
}

TEST_F(Loft, LiveResultFromTheSecondSectionAModellerFailureAndAMixedSection) {
  // The selection filter as the picks reach it: nothing after the first
  // square, the solid after the second; a line then is refused and the
  // result stays.
  const OdDbObjectId first = addToModelSpace(square(1, 0)), second = addToModelSpace(square(2, 3)),
                     open = addToModelSpace(line({0, 0, 5}, {1, 0, 5}));
  auto* command = new CQvLoftCmd;
  EXPECT_FALSE(command->isSSGetFilterObject(first));
  EXPECT_FALSE(command->resultId().isValid());
  // The modeller fails on the second: the section counts, no loft shows
  // until the next rebuild.
  odFailNextModellerStep();
  EXPECT_FALSE(command->isSSGetFilterObject(second));
  EXPECT_FALSE(command->resultId().isValid());
  EXPECT_TRUE(solids().empty());
  EXPECT_EQ(command->rebuildFromSysvars(), RTNORM);
  const OdDbObjectId live = command->resultId();
  ASSERT_TRUE(live.isValid());
  ASSERT_EQ(solids().size(), 1u);
  EXPECT_NEAR(solids()[0].volume, kFrustum, 1e-6 * kFrustum);
  EXPECT_TRUE(command->isSSGetFilterObject(open));
  EXPECT_EQ(command->resultId(), live);
  EXPECT_FALSE(live.isErased());
  command->eraseResult();
  EXPECT_TRUE(live.isErased());
  delete command;
}

TEST_F(Loft, ClosedWithTwoSectionsMakesNothing) {
  setShortVar(L"LOFTPARAM", 15);
  loft({square(1, 0), square(2, 3)}, {L"", L""});
  EXPECT_TRUE(printed(L"闭合选项至少需要三个横截面"));
  EXPECT_TRUE(printed(L"选定的图元无效"));
  EXPECT_TRUE(solids().empty());
  EXPECT_TRUE(areasOf<OdDbLoftedSurface>().empty());
}

TEST_F(Loft, GuideAndPathLeadTheLoft) {
  // Unit circles 4 apart, guided by a line on their rims, or along their
  // axis: a cylinder of 4 pi either way.
  const OdDbObjectId guide = addToModelSpace(line({1, 0, 0}, {1, 0, 4}));
  const std::wstring guidePick = pickAt(guide, L"1,0,2");
  loft({circle({0, 0, 0}, 1), circle({0, 0, 4}, 1)}, {L"", L"G", guidePick.c_str(), L""});
  ASSERT_EQ(solids().size(), 1u);
  EXPECT_NEAR(solids()[0].volume, 4 * M_PI, 1e-2);

  const OdDbObjectId path = addToModelSpace(line({20, 0, 0}, {20, 0, 4}));
  const std::wstring pathPick = pickAt(path, L"20,0,2");
  loft({circle({20, 0, 0}, 1), circle({20, 0, 4}, 1)}, {L"", L"P", pathPick.c_str()});
  ASSERT_EQ(solids().size(), 2u);
  EXPECT_NEAR(solids()[1].volume, 4 * M_PI, 1e-3);

  // A cross section can't be its own guide.
  const OdDbObjectId a = addToModelSpace(circle({0, 0, 10}, 1)), b = addToModelSpace(circle({0, 0, 14}, 1));
  const std::wstring pickA = pickAt(a, L"1,0,10"), pickB = pickAt(b, L"1,0,14");
  run({L"LOFT", pickA.c_str(), pickB.c_str(), L"", L"G", pickA.c_str(), L""});
  EXPECT_TRUE(printed(L"不能选择横截面曲线作为导向曲线"));
  EXPECT_EQ(solids().size(), 2u);
}

struct DelobjCase {
  const char* name;
  short delobj, associativity;
  const wchar_t* mode;
  bool alongPath;
  int sectionsErased, pathErased;
};

TEST_F(Loft, DelobjDecidesWhichDefiningObjectsGo) {
  const std::vector<DelobjCase> cases = {
      {"solid, kept", 0, 1, L"SO", false, 0, 0},
      {"solid, erased", 3, 1, L"SO", false, 2, 0},
      {"surface stays associative", 3, 1, L"SU", false, 0, 0},
      {"surface, not associative", 1, 0, L"SU", false, 2, 0},
      {"solid along a path, path too", 2, 1, L"SO", true, 2, 1},
      {"solid along a path, path kept", 1, 1, L"SO", true, 2, 0},
  };
  for (const DelobjCase& c : cases) {
    SetUp();
    setShortVar(L"DELOBJ", c.delobj);
    setShortVar(L"SURFACEASSOCIATIVITY", c.associativity);
    const OdDbObjectId path = addToModelSpace(line({0, 0, 0}, {0, 0, 3}));
    const std::wstring pathPick = pickAt(path, L"0,0,1");
    if (c.alongPath)
      loft({circle({0, 0, 0}, 1), circle({0, 0, 3}, 1)}, {L"", L"P", pathPick.c_str()}, c.mode);
    else
      loft({circle({0, 0, 0}, 1), circle({0, 0, 3}, 1)}, {L"", L""}, c.mode);
    EXPECT_EQ(solids().size() + areasOf<OdDbLoftedSurface>().size(), 1u) << c.name;
    EXPECT_EQ(erasedCount(ids), c.sectionsErased) << c.name;
    EXPECT_EQ(path.isErased() ? 1 : 0, c.pathErased) << c.name;
    TearDown();
  }
  SetUp();
}

TEST_F(Loft, CancelAtAnyPromptLeavesTheDrawingAsItWas) {
  const std::vector<std::vector<const wchar_t*>> tails = {
      {L"^C"},                  // the selection, the result already live
      {L"", L"^C"},             // the option prompt
      {L"MO", L"^C"},           // the mode prompt inside the selection
      {L"", L"MO", L"^C"},      // the mode prompt of the options
      {L"", L"G", L"^C"},       // the guide selection
      {L"", L"P", L"^C"},       // the path selection
  };
  for (const auto& tail : tails) {
    SetUp();
    setShortVar(L"DELOBJ", 3);
    loft({square(1, 0), square(2, 3)}, tail);
    EXPECT_TRUE(solids().empty()) << label(tail);
    EXPECT_EQ(erasedCount(ids), 0) << label(tail);
    EXPECT_EQ(idsOf<OdDbEntity>().size(), 2u) << label(tail);
    TearDown();
  }
  SetUp();
}

TEST_F(Loft, SettingsDialogRebuildsTheLiveResult) {
  // Smooth through three squares first; the dialog makes it ruled.
  setShortVar(L"LOFTNORMALS", 1);
  double volumeInDialog = 0;
  size_t solidsInDialog = 0;
  qvmfc::setDialogDriver(CQvLoftParamSetDlg::kTemplateId, [&](CDialog& dialog) {
    solidsInDialog = solids().size();
    ASSERT_TRUE(qvmfc::clickControl(dialog, L"2509"));
    volumeInDialog = solids().empty() ? 0 : solids()[0].volume;
    qvmfc::clickControl(dialog, L"1");
  });
  loft({square(1, 0), square(2, 2), square(1, 4)}, {L"", L"S"});
  EXPECT_EQ(solidsInDialog, 1u);
  EXPECT_NEAR(volumeInDialog, kTwoFrusta, 1e-6 * kTwoFrusta);
  ASSERT_EQ(solids().size(), 1u);
  EXPECT_NEAR(solids()[0].volume, kTwoFrusta, 1e-6 * kTwoFrusta);
  // Only the magnitudes are written back to the variables.
  EXPECT_EQ(shortVar(L"LOFTNORMALS"), 1);
}

TEST_F(Loft, CancelledDialogReturnsToTheOptionsAndACancelErasesTheResult) {
  int shown = 0;
  qvmfc::setDialogDriver(CQvLoftParamSetDlg::kTemplateId, [&](CDialog& dialog) {
    ++shown;
    qvmfc::clickControl(dialog, L"2510");
    qvmfc::clickControl(dialog, L"2");
  });
  loft({square(1, 0), square(2, 3)}, {L"", L"S", L"^C"});
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(printed(L"输入选项"));
  EXPECT_TRUE(solids().empty());
}

TEST_F(Loft, DialogRefusesBadEditsAndKeepsTheFocusThere) {
  std::vector<std::wstring> boxes;
  qvmfc::setMessageBoxDriver([&](const std::wstring& text, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  auto count = [&](const wchar_t* text) { return std::count(boxes.begin(), boxes.end(), std::wstring(text)); };
  bool stayedOpen = false;
  long angleBoxes = 0, magnitudeBoxes = 0;
  double magnitude = -1;
  qvmfc::setDialogDriver(CQvLoftParamSetDlg::kTemplateId, [&](CDialog& dialog) {
    qvmfc::clickControl(dialog, L"2502");
    // A trailing blank: OK is refused and the edit keeps the focus.
    qvmfc::typeText(dialog, L"2503", L"45 ");
    qvmfc::clickControl(dialog, L"1");
    stayedOpen = !dialog.IsEnded();
    angleBoxes = count(L"拔模斜度无效，请输入新角度。");
    qvmfc::typeText(dialog, L"2503", L"45");
    // A leading blank, then a magnitude the variable does not take.
    for (const wchar_t* text : {L" 2", L"11"}) {
      qvmfc::typeText(dialog, L"2505", text);
      qvmfc::focusControl(dialog, L"2506");
    }
    magnitudeBoxes = count(L"幅值无效，请输入有效值。");
    qvmfc::typeText(dialog, L"2505", L"2");
    qvmfc::clickControl(dialog, L"1");
    magnitude = static_cast<CQvLoftParamSetDlg&>(dialog).options().draftStartMag();
  });
  loft({square(1, 0), square(2, 3)}, {L"", L"S"});
  EXPECT_TRUE(stayedOpen);
  EXPECT_GE(angleBoxes, 1);
  EXPECT_EQ(magnitudeBoxes, 2);
  EXPECT_EQ(magnitude, 2);
  resbuf rb{};
  qvedGetVar(L"LOFTMAG1", &rb);
  EXPECT_EQ(rb.resval.rreal, 2);
  EXPECT_EQ(solids().size(), 1u);
}

TEST_F(Loft, AScriptRunNeverShowsTheDialog) {
  qvhostSetScriptRun(true);
  int shown = 0;
  qvmfc::setDialogDriver(CQvLoftParamSetDlg::kTemplateId, [&](CDialog&) { ++shown; });
  loft({square(1, 0), square(2, 3)}, {L"", L"S"});
  EXPECT_EQ(shown, 0);
  ASSERT_EQ(solids().size(), 1u);
  expectSolid(solids()[0], kFrustum, {-2, -2, 0}, {2, 2, 3}, "script run");
}

}  // namespace
