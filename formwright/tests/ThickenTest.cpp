// THICKEN: solids from surfaces, the remembered thickness, the messages,
// DELOBJ, the mesh question's branches, and sources kept whenever a solid
// or surface could not be made or posted.
#include <cmath>
#include <functional>

#include "CommandFixture.h"
#include "TestEntities.h"
#include "host/Selection.h"
#include "mfc/DialogDriver.h"
#include "oda/DbPlaneSurface.h"
#include "oda/DbRegion.h"
#include "oda/DbSubDMesh.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/QvSelectMessageboxDlg.h"

namespace {

// Heads a modelling error. The tests count it, as it is expected once for every surface that
// fails.
const wchar_t kModelling[] = L"建模操作错误:";
const wchar_t kNothing[] = L"未选定曲面。";

class Thicken : public CommandFixture {
protected:
  // The dialog drivers capture locals of the test by reference, so they are dropped before the
  // next test could call one whose locals are gone.
  void TearDown() override {
    qvmfc::clearDialogDrivers();
    CommandFixture::TearDown();
  }

  // A flat square at z = 0 with its left side at x. At the default size its area is 1, so a
  // solid's volume equals its thickness.
  static OdDbObjectId addSquare(double x, double size = 1) {
    std::unique_ptr<OdDbPolyline> outline(test_entities::rectangle(x, 0, x + size, size));
    std::vector<OdDbRegion*> regions;
    EXPECT_EQ(OdDbRegion::createFromCurves({outline.get()}, regions), eOk);
    auto* surface = new OdDbPlaneSurface;
    EXPECT_EQ(surface->createFromRegion(regions.at(0)), eOk);
    // The surface has been built from the region, which was never added to a database and is freed
    // here.
    delete regions[0];
    surface->setColorIndex(4);
    return addToModelSpace(surface);
  }

  // A flat open mesh of 4 x 4 units at x.
  static OdDbObjectId addMesh(double x, const OdCmColor& color) {
    OdGePoint3dArray vertices;
    for (const OdGePoint2d& p : {OdGePoint2d(0, 0), OdGePoint2d(4, 0), OdGePoint2d(4, 4), OdGePoint2d(0, 4)})
      vertices.append(OdGePoint3d(x + p.x, p.y, 0));
    OdInt32Array faces;
    // The face list holds a corner count followed by that many vertex indices: 4, then 0 to 3, for
    // one four-sided face.
    for (int32_t index : {4, 0, 1, 2, 3})
      faces.append(index);
    auto* mesh = new OdDbSubDMesh;
    EXPECT_EQ(mesh->setSubDMesh(vertices, faces, 0), eOk);
    mesh->setColor(color);
    return addToModelSpace(mesh);
  }

  // Selects the entities one by one, ends the selection with an empty line and then gives the tail
  // as answers to the prompts that follow.
  static void thicken(const std::vector<OdDbObjectId>& ids, const std::vector<const wchar_t*>& tail) {
    std::vector<std::wstring> picks;
    for (const OdDbObjectId& id : ids)
      picks.push_back(pickAt(id, L"0,0,0"));
    // Pointers are taken only once all picks are stored. A vector that grows moves its strings,
    // and pointers taken earlier could be left dangling.
    std::vector<const wchar_t*> lines = {L"THICKEN"};
    for (const std::wstring& pick : picks)
      lines.push_back(pick.c_str());
    lines.push_back(L"");
    lines.insert(lines.end(), tail.begin(), tail.end());
    run(lines);
  }

  static double rememberedThickness() {
    // Stays at -99 when no thickness is stored, and the cases use that to tell "nothing
    // remembered" from a real value.
    double value = -99;
    QvGlobalVarManager::instance()->get(L"Thickness", value);
    return value;
  }

  static int occurrences(const std::wstring& text) {
    const std::wstring transcript = console().transcript();
    int count = 0;
    for (size_t at = transcript.find(text); at != std::wstring::npos; at = transcript.find(text, at + 1))
      ++count;
    return count;
  }
};

// The two surfaces are thickened in one run, so the failure messages must count 2 and name each
// error separately.
TEST_F(Thicken, SurfacesBecomeSolidsOfTheirThickness) {
  struct Case {
    const char* label;
    std::vector<const wchar_t*> answers;
    // Equals the size of the thickness, since each square has area 1: both 2 and -2 give 2.
    double volume;  // each solid's; negative: none made
    double remembered;
    int modellingErrors;
    const wchar_t* failures;
  };
  const Case cases[] = {
      {"by 2", {L"2"}, 2, 2, 0, nullptr},
      {"by -2, the other side", {L"-2"}, 2, -2, 0, nullptr},
      {"Enter with nothing remembered", {L""}, -1, -99, 2, L"有 2 个曲面不能以指定值加厚。对象自交。"},
      {"1e-6", {L"0.000001"}, -1, -99, 2, L"有 2 个曲面不能以指定值加厚。"},
      {"zero is a cancel", {L"0"}, -1, -99, 0, nullptr},
  };
  for (const Case& c : cases) {
    // Each case sets the fixture up and tears it down itself. The case for Enter with nothing
    // remembered needs this, because the two before it store 2 and -2.
    SetUp();
    setShortVar(L"DELOBJ", 0);
    thicken({addSquare(0), addSquare(5)}, c.answers);
    const std::vector<MadeSolid> made = solids();
    if (c.volume < 0) {
      EXPECT_TRUE(made.empty()) << c.label;
    } else {
      ASSERT_EQ(made.size(), 2u) << c.label;
      for (const MadeSolid& solid : made)
        EXPECT_NEAR(solid.volume, c.volume, 1e-9) << c.label;
      // Volume can't show the side, but the z range can. A positive thickness grows up from the
      // surface, so the bottom stays at 0; a negative one grows down, so the top does.
      EXPECT_NEAR(c.answers[0][0] == L'-' ? made[0].max.z : made[0].min.z, 0, 1e-9) << c.label;
    }
    // A thickness that failed or was cancelled must not be stored, so those cases still expect
    // -99.
    EXPECT_DOUBLE_EQ(rememberedThickness(), c.remembered) << c.label;
    EXPECT_EQ(occurrences(kModelling), c.modellingErrors) << c.label;
    if (c.failures) {
      EXPECT_TRUE(printed(c.failures)) << c.label;
    }
    EXPECT_EQ(areasOf<OdDbPlaneSurface>().size(), 2u) << c.label << ": DELOBJ 0 keeps the surfaces";
    TearDown();
  }
}

TEST_F(Thicken, TheRememberedThicknessIsOfferedAndDelobjErasesWithoutAsking) {
  struct Case {
    short delobj;
    bool surfaceKept;
  };
  // -2 makes SWEEP ask before erasing. THICKEN is expected to erase without the question, just as
  // with 1.
  for (const Case& c : {Case{0, true}, Case{1, false}, Case{-2, false}}) {
    SetUp();
    setShortVar(L"DELOBJ", c.delobj);
    // This run stores 3, which the next one offers as its default and takes when Enter is pressed.
    thicken({addSquare(0)}, {L"3"});
    const OdDbObjectId again = addSquare(5);
    thicken({again}, {L""});
    EXPECT_TRUE(printed(L"指定厚度 <3.0000>: ")) << c.delobj;
    EXPECT_EQ(solids().size(), 2u) << c.delobj;
    EXPECT_EQ(!again.isErased(), c.surfaceKept) << c.delobj;
    EXPECT_FALSE(printed(L"删除定义对象")) << c.delobj;
    TearDown();
  }
}

TEST_F(Thicken, ASurfaceStaysWhenItsSolidCanNotBePosted) {
  setShortVar(L"DELOBJ", 1);
  const OdDbObjectId surface = addSquare(0);
  // Selected in advance, so the command skips its selection prompt and the script holds only the
  // thickness.
  qvhostAddToPickFirst(surface);
  // Model space held open for write: nothing can be appended to it.
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, oddbHostApplicationServices()->workingDatabase()->getModelSpaceId(),
                             OdDb::kForWrite),
            eOk);
  run({L"THICKEN", L"2"});
  // Closed before the checks, which need to open model space themselves. The solid could be
  // computed but not stored, and the surface must then survive DELOBJ 1.
  space->close();
  EXPECT_FALSE(surface.isErased());
  EXPECT_TRUE(solids().empty());
}

TEST_F(Thicken, FailedThickeningsLeaveTheSurfacesAsTheyWere) {
  OdDbObjectId surface;
  std::vector<uint8_t> before;
  // Takes three functions: one draws a fresh surface, one runs the command and one checks the
  // result after a given step has failed. They share the id and the image through references.
  const int steps = failEachModellerStep(
      [&] {
        setShortVar(L"DELOBJ", 1);
        surface = addSquare(0);
        before = imageOf(surface);
      },
      [&] { thicken({surface}, {L"2"}); },
      [&](int step) {
        ASSERT_FALSE(surface.isErased()) << "step " << step;
        // Comparing the whole stored image catches a surface that is still there but was changed
        // on the way to the failure.
        EXPECT_EQ(imageOf(surface), before) << "step " << step;
        EXPECT_TRUE(solids().empty()) << "step " << step;
        EXPECT_TRUE(printed(L"有 1 个曲面不能以指定值加厚。")) << "step " << step;
      });
  // Without this, a run that met no modeller step would make no checks and still pass.
  EXPECT_GT(steps, 0);
}

TEST_F(Thicken, OnlySurfacesAndMeshesAreTaken) {
  const OdDbObjectId line = addToModelSpace(test_entities::line(OdGePoint3d(), OdGePoint3d(1, 0, 0)));
  qvhostAddToPickFirst(line);
  // A line selected in advance is filtered out with a count, and the command ends without asking
  // for a thickness, so the script needs no more input.
  run({L"THICKEN"});
  EXPECT_TRUE(printed(L"已过滤 1 个"));
  EXPECT_TRUE(printed(kNothing));
  // At the prompt the selection filter keeps the line out.
  console().clearTranscript();
  thicken({line}, {});
  EXPECT_TRUE(printed(kNothing));
  EXPECT_TRUE(solids().empty());
}

TEST_F(Thicken, TheMeshQuestionFiltersOrConvertsTheMeshes) {
  struct Case {
    const char* label;
    const wchar_t* item;  // null closes the dialog
    // One entry for each solid expected, so an empty list means the command must make none.
    std::vector<double> volumes;  // negative: any positive volume
    int meshesLeft;
    bool trueColour;
  };
  // When filtered, only the 2 x 2 surface is thickened by 1, giving 4. Faceted, the 4 x 4 mesh
  // grows by 1 on both sides, giving 16 * 2 = 32. Closing the dialog ends the command and keeps
  // the mesh.
  const Case cases[] = {
      {"filtered", L"1100", {4}, 1, false},
      // Smoothing draws the mesh's outline in; both sides make it twice as thick.
      {"smooth", L"1101", {-1}, 0, true},
      {"faceted", L"1102", {32}, 0, false},
      {"closed", nullptr, {}, 1, false},
  };
  for (const Case& c : cases) {
    SetUp();
    setShortVar(L"DELOBJ", 1);
    std::wstring warning;
    // Runs while the dialog is up: it reads the warning, then clicks the case's item or presses
    // Escape. If the dialog never appeared, the warning would stay empty and fail the comparison
    // below.
    qvmfc::setDialogDriver("MeshConvertDlg", [&](CDialog& dialog) {
      wchar_t text[300] = {};
      ::GetWindowTextW(::GetDlgItem(dialog.m_hWnd, CQvSelectMessageboxDlg::kWarningId), text, 300);
      warning = text;
      if (c.item)
        qvmfc::clickControl(dialog, c.item);
      else
        qvmfc::pressKey(dialog, VK_ESCAPE);
    });
    OdCmColor teal;
    teal.setRGB(0, 128, 128);
    // Mesh and surface are picked together, so the case shows what each choice does with a mixed
    // selection.
    thicken({addMesh(10, teal), addSquare(0, 2)}, {L"1"});
    EXPECT_EQ(warning, L"选择集中的对象不支持 THICKEN 命令。希望执行什么操作？") << c.label;
    const std::vector<MadeSolid> made = solids();
    ASSERT_EQ(made.size(), c.volumes.size()) << c.label;
    for (size_t i = 0; i < made.size(); ++i)
      if (c.volumes[i] < 0)
        EXPECT_GT(made[i].volume, 0) << c.label;
      else
        EXPECT_NEAR(made[i].volume, c.volumes[i], 1e-6) << c.label;
    EXPECT_EQ(static_cast<int>(idsOf<OdDbSubDMesh>().size()), c.meshesLeft) << c.label;
    // The branch goes by label, so renaming either case would silently drop these checks.
    if (std::string(c.label) == "smooth" || std::string(c.label) == "faceted") {
      OdDb3dSolid* solid = nullptr;
      ASSERT_EQ(oddbOpenObjectAs(solid, idsOf<OdDb3dSolid>().at(0), OdDb::kForRead), eOk);
      // The smooth solid keeps the mesh's RGB colour as a true colour, while the faceted one does
      // not.
      EXPECT_EQ(solid->color().colorMethod() == OdCmEntityColor::kByColor, c.trueColour) << c.label;
      solid->close();
      EXPECT_EQ(areasOf<OdDbPlaneSurface>().size(), 1u) << c.label << ": the selected surface is left alone";
    }
    TearDown();
  }
}

TEST_F(Thicken, AMeshStaysWhenItsSurfaceCanNotBePosted) {
  setShortVar(L"DELOBJ", 1);
  OdCmColor grey(8);
  const OdDbObjectId mesh = addMesh(0, grey);
  qvhostAddToPickFirst(mesh);
  OdDbBlockTableRecord* space = nullptr;
  // Model space is locked from inside the dialog, after the mesh has been selected but before the
  // converted surface is added, so posting that surface is the step that fails.
  qvmfc::setDialogDriver("MeshConvertDlg", [&](CDialog& dialog) {
    ASSERT_EQ(oddbOpenObjectAs(space, oddbHostApplicationServices()->workingDatabase()->getModelSpaceId(),
                               OdDb::kForWrite),
              eOk);
    qvmfc::clickControl(dialog, L"1102");
  });
  run({L"THICKEN", L"1"});
  // Still null if the dialog never came up, in which case there is nothing to close.
  if (space)
    space->close();
  EXPECT_FALSE(mesh.isErased());
  EXPECT_TRUE(solids().empty());
}

}  // namespace
