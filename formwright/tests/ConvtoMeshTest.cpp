// CONVTOMESH and its converters: primitives rebuilt from their records in
// place, other objects faceted or handed over, DELOBJ, and the failures
// that must leave their sources alone.
#include <array>
#include <cmath>
#include <functional>

#include "CommandFixture.h"
#include "mfc/DialogDriver.h"
#include "sharedkit/QvUiTaskDialog.h"
#include "win/Controls.h"
#include "win/Registry.h"
#include "meshes/convtomesh/MeshConverters.h"
#include "oda/DbLine.h"
#include "oda/DbPolyFaceMesh.h"
#include "oda/DbSubDMesh.h"
#include "oda/GePlane.h"

namespace {

// make shapes the solid it is given and reports the result, and vertices is the count expected in
// the mesh built from it.
struct PrimitiveCase {
  std::string name;
  std::function<OdResult(OdDb3dSolid&)> make;
  int vertices;
};

// The right-hand factor applies first: a quarter turn about Z at the origin, then the move. The
// point (1, 0, 0) turns to (0, 1, 0) and lands on (10, -3, 2). A mesh that ignored the solid's
// position or turn would miss the expected extents.
OdGeMatrix3d placement() {
  return OdGeMatrix3d::translation({10, -4, 2}) * OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis);
}

class ConvToMesh : public CommandFixture {
protected:
  // A failed make is reported with EXPECT, because ASSERT can't be used in a function that returns
  // a value. The solid is placed before it enters the drawing.
  static OdDbObjectId addSolid(const std::function<OdResult(OdDb3dSolid&)>& make, bool placed = true) {
    auto* solid = new OdDb3dSolid;
    EXPECT_EQ(make(*solid), eOk);
    if (placed)
      solid->transformBy(placement());
    return addToModelSpace(solid);
  }

  // The meshes stay open for reading, so a test has to pass the list to closeMeshes before it ends
  // or converts again.
  static std::vector<OdDbSubDMesh*> openMeshes() {
    std::vector<OdDbSubDMesh*> meshes;
    for (const OdDbObjectId& id : idsOf<OdDbSubDMesh>()) {
      OdDbSubDMesh* mesh = nullptr;
      oddbOpenObjectAs(mesh, id, OdDb::kForRead);
      meshes.push_back(mesh);
    }
    return meshes;
  }

  static void closeMeshes(const std::vector<OdDbSubDMesh*>& meshes) {
    for (OdDbSubDMesh* mesh : meshes)
      mesh->close();
  }

  // The tests use a line as the object that CONVTOMESH can't convert.
  static OdDbObjectId addLine() {
    auto* line = new OdDbLine;
    line->setEndPoint({1, 0, 0});
    return addToModelSpace(line);
  }

  static void setDelObj(short value) { setShortVar(L"DELOBJ", value); }

  // The empty line ends the selection, and tail then answers whatever the command asks afterwards,
  // such as the DELOBJ question. The picks are complete before their pointers are taken, as the
  // pointers must stay valid until run returns.
  static void convert(const std::vector<OdDbObjectId>& ids, std::vector<const wchar_t*> tail = {}) {
    std::vector<std::wstring> picks;
    for (const OdDbObjectId& id : ids)
      picks.push_back(pickAt(id, L"0,0,0"));
    std::vector<const wchar_t*> lines = {L"CONVTOMESH"};
    for (const std::wstring& pick : picks)
      lines.push_back(pick.c_str());
    lines.push_back(L"");
    lines.insert(lines.end(), tail.begin(), tail.end());
    run(lines);
  }
};

TEST_F(ConvToMesh, EachPrimitiveIsRebuiltFromItsRecordWhereTheSolidStands) {
  // The default divisions: box 3 each way, cone and cylinder 8 round, 3
  // high, 3 rings; pyramid 3 along edges, height and base; sphere 12 by 6;
  // wedge 4, 3, 3, slope 3, base 1; torus 8 by 8.
  const std::vector<PrimitiveCase> cases = {
      {"box", [](OdDb3dSolid& s) { return s.createBox(2, 3, 4); }, 56},
      {"cylinder", [](OdDb3dSolid& s) { return s.createFrustum(4, 2, 1, 2); }, 8 * 4 + 2 * (8 * 2 + 1)},
      {"cone", [](OdDb3dSolid& s) { return s.createFrustum(4, 2, 2, 0); }, 8 * 3 + 1 + 8 * 2 + 1},
      {"sphere", [](OdDb3dSolid& s) { return s.createSphere(2); }, 12 * 5 + 2},
      {"pyramid", [](OdDb3dSolid& s) { return s.createPyramid(3, 5, 2, 1); }, 5 * 3 * 4 + 2 * (5 * 3 * 2 + 1)},
      {"wedge", [](OdDb3dSolid& s) { return s.createWedge(4, 2, 3); }, 4 * (4 + 3 + 3)},
      {"torus", [](OdDb3dSolid& s) { return s.createTorus(5, 1); }, 64},
  };
  for (const PrimitiveCase& c : cases) {
    // Each case gets its own fixture state, so the mesh count of 1 isn't affected by the cases
    // before it.
    SetUp();
    setDelObj(0);
    OdDbObjectId id = addSolid(c.make);
    // The solid's extents are taken after placement() was applied, so the comparison below covers
    // position and turn as well as size.
    OdGeExtents3d solidExtents;
    OdDb3dSolid* solid = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(solid, id, OdDb::kForRead), eOk);
    solid->getGeomExtents(solidExtents);
    solid->close();
    convert({id});
    std::vector<OdDbSubDMesh*> meshes = openMeshes();
    ASSERT_EQ(meshes.size(), 1u) << c.name;
    EXPECT_EQ(meshes[0]->numOfVertices(), c.vertices) << c.name;
    // Starting from false makes the check fail if the call leaves the flag untouched.
    bool watertight = false;
    meshes[0]->isWatertight(watertight);
    EXPECT_TRUE(watertight) << c.name;
    // The cage's corners and poles reach the solid's extremes: the cage
    // stands where the solid does, the pyramid turned to its corners.
    OdGeExtents3d meshExtents;
    meshes[0]->getGeomExtents(meshExtents);
    EXPECT_TRUE(meshExtents.minPoint().isEqualTo(solidExtents.minPoint(), OdGeTol(1e-6)))
        << c.name << " " << meshExtents.minPoint().x << "," << meshExtents.minPoint().y << "," << meshExtents.minPoint().z << " vs " << solidExtents.minPoint().x << "," << solidExtents.minPoint().y << "," << solidExtents.minPoint().z;
    EXPECT_TRUE(meshExtents.maxPoint().isEqualTo(solidExtents.maxPoint(), OdGeTol(1e-6))) << c.name;
    closeMeshes(meshes);
    EXPECT_FALSE(id.isErased()) << c.name;
    TearDown();
  }
}

TEST_F(ConvToMesh, DelobjDecidesWhetherConvertedSourcesGo) {
  const auto box = [](OdDb3dSolid& s) { return s.createBox(1, 1, 1); };
  setDelObj(1);
  // The box is converted and erased under DELOBJ 1, while the line is counted as invalid and must
  // survive.
  OdDbObjectId first = addSolid(box), line = addLine();
  convert({first, line});
  EXPECT_TRUE(first.isErased());
  EXPECT_FALSE(line.isErased());
  EXPECT_TRUE(printed(L"\n1 个未选定，对象类型无效。\n"));

  // Negative: asked; cancelling the question takes the new mesh back.
  setDelObj(-1);
  OdDbObjectId second = addSolid(box);
  convert({second}, {L"^C"});
  EXPECT_TRUE(printed(L"删除定义对象"));
  EXPECT_FALSE(second.isErased());
  // The one mesh left is from the first conversion; the one made for the second box went with the
  // cancelled question.
  EXPECT_EQ(idsOf<OdDbSubDMesh>().size(), 1u);

  // From LISP a negative DELOBJ counts as positive.
  std::wstring call = L"(command \"CONVTOMESH\" \"" + pickAt(second, L"0,0,0") + L"\" \"\")";
  // No answer to the deletion question is supplied here, and the source is erased all the same.
  // This brings the count to 2.
  run({call.c_str()});
  EXPECT_TRUE(second.isErased());
  EXPECT_EQ(idsOf<OdDbSubDMesh>().size(), 2u);
}

TEST_F(ConvToMesh, NothingConvertibleIsSaidAndAskedAgain) {
  OdDbObjectId line = addLine();
  convert({line});
  EXPECT_TRUE(printed(L"\n对象类型无效。\n"));
  const std::wstring transcript = console().transcript();
  // The search for the prompt starts where the message was found, so the first prompt, printed
  // before it, doesn't count. If the message is missing, the inner find gives npos and the outer
  // one fails too.
  EXPECT_NE(transcript.find(L"\n选择要转换的对象: ", transcript.find(L"对象类型无效")), std::wstring::npos)
      << "asked again";
  EXPECT_TRUE(idsOf<OdDbSubDMesh>().empty());
}

TEST_F(ConvToMesh, SolidsWithoutAPrimitiveRecordAreConvertedOnlyWhenChosenAndFacetClosed) {
  setDelObj(1);
  // Slicing changes the sphere in place, so it stops being a plain primitive. The false says that
  // the other half isn't wanted.
  OdDbObjectId cut = addSolid([](OdDb3dSolid& s) {
    OdResult made = s.createSphere(2);
    OdDb3dSolid* other = nullptr;
    return made == eOk ? s.getSlice(OdGePlane(OdGePoint3d(0, 0, 0.5), OdGeVector3d::kZAxis), false, other) : made;
  });
  // The solid is offered from the command line and then from LISP, and in neither case has anyone
  // chosen to convert it. No mesh appears, and DELOBJ 1 must not erase a source that wasn't
  // converted.
  convert({cut});
  std::wstring call = L"(command \"CONVTOMESH\" \"" + pickAt(cut, L"0,0,0") + L"\" \"\")";
  run({call.c_str()});
  EXPECT_TRUE(idsOf<OdDbSubDMesh>().empty());
  EXPECT_FALSE(cut.isErased());

  OdDb3dSolid* solid = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(solid, cut, OdDb::kForRead), eOk);
  // The converter is driven directly from here on, which leaves the command's question out.
  // ensureMesh comes before convert, and the solid stays open until convert has read it.
  std::unique_ptr<CQvEntityToMesh> converter = createConverter(solid);
  ASSERT_TRUE(converter);
  // The level 2 expected below shows that 2.7 loses its fraction and isn't rounded to 3.
  converter->ensureMesh(2.7);
  ASSERT_EQ(converter->convert(solid), RTNORM);
  solid->close();
  bool watertight = false;
  converter->mesh->isWatertight(watertight);
  EXPECT_TRUE(watertight);
  EXPECT_EQ(converter->mesh->smoothLevel(), 2);
}

TEST_F(ConvToMesh, PolyfaceMeshesHandOverTheirFacesAndABreakOffBuildsNothing) {
  auto* faces = new OdDbPolyFaceMesh;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)}) {
    OdDbObjectId none;
    faces->appendVertex(none, new OdDbPolyFaceMeshVertex(p));
  }
  // Face records number vertices from 1, a negative number marks a hidden edge, and 0 means no
  // vertex. {1, 2, 3, 1} repeats its first corner and so becomes the triangle 0, 1, 2, and {1, -3,
  // 4, 0} becomes 0, 2, 3.
  for (std::array<int16_t, 4> record : {std::array<int16_t, 4>{1, 2, 3, 1}, std::array<int16_t, 4>{1, -3, 4, 0}}) {
    OdDbObjectId none;
    faces->appendFaceRecord(none, new OdDbFaceRecord(record[0], record[1], record[2], record[3]));
  }
  OdDbObjectId source = addToModelSpace(faces);
  setDelObj(1);

  int asked = 0;
  // The break is reported on the third query only, when the conversion is already under way. It
  // must leave no mesh behind and keep the source even with DELOBJ 1.
  oddbHostApplicationServices()->setUserBreakQuery([&] { return ++asked == 3; });
  convert({source});
  // The query holds a reference to the local asked, and it is removed so that the next conversion
  // runs undisturbed.
  oddbHostApplicationServices()->setUserBreakQuery(nullptr);
  EXPECT_TRUE(idsOf<OdDbSubDMesh>().empty());
  EXPECT_FALSE(source.isErased());

  // Converting the same source again shows that the break left it intact.
  convert({source});
  std::vector<OdDbSubDMesh*> meshes = openMeshes();
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0]->numOfVertices(), 4);
  EXPECT_EQ(std::vector<int32_t>(meshes[0]->faceArray().begin(), meshes[0]->faceArray().end()),
            (std::vector<int32_t>{3, 0, 1, 2, 3, 0, 2, 3}));
  closeMeshes(meshes);
  EXPECT_TRUE(source.isErased());
}

// The notice, the choice and pick-first, with the profile's values
// starting at 0.
class ConvToMeshDialogs : public ConvToMesh {
protected:
  // The profile is made current before its values are written. Both are zeroed on each SetUp, so a
  // choice remembered in one case can't silence the dialog in the next.
  void SetUp() override {
    ConvToMesh::SetUp();
    makeCurrentProfile();
    for (const wchar_t* name : {L"ConvToMeshDialog", L"To3dMeshWarnningDialog"})
      setProfileValue(name, 0);
  }
  // The drivers refer to locals of the tests, so they are dropped here. A test that loops over
  // cases has to set its driver again after each SetUp.
  void TearDown() override {
    qvmfc::clearDialogDrivers();
    ConvToMesh::TearDown();
  }


  static OdDbObjectId addCutSphere() {
    return addSolid([](OdDb3dSolid& s) {
      OdResult made = s.createSphere(2);
      OdDb3dSolid* other = nullptr;
      return made == eOk ? s.getSlice(OdGePlane(OdGePoint3d(0, 0, 0.5), OdGeVector3d::kZAxis), false, other) : made;
    });
  }

  static bool enabled(CDialog& dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)) != 0; }
};

TEST_F(ConvToMeshDialogs, TheNonPrimitiveQuestionDecidesAndItsBoxIsRemembered) {
  struct Case {
    const char* label;
    std::function<void(CDialog&)> answer;
    bool converted;
    DWORD remembered;
  };
  const std::vector<Case> cases = {
      {"create mesh", [](CDialog& d) { qvmfc::clickControl(d, L"1100"); }, true, 0},
      {"do not convert", [](CDialog& d) { qvmfc::clickControl(d, L"1101"); }, false, 0},
      {"closed", [](CDialog& d) { qvmfc::pressKey(d, VK_ESCAPE); }, false, 0},
      {"ticked: the other item is disabled",
       [](CDialog& d) {
         // Ticking the box disables the refusing item, so the click on 1101 has no effect and the
         // dialog stays open for 1100. The conversion and the stored 1 both come from that last
         // click.
         qvmfc::clickControl(d, L"1002");
         EXPECT_FALSE(enabled(d, 1101));
         qvmfc::clickControl(d, L"1101");
         qvmfc::clickControl(d, L"1100");
       },
       true, 1},
      {"ticked and cleared again",
       [](CDialog& d) {
         // The second click undoes the first, which enables 1101 again and leaves 0 in the
         // profile.
         qvmfc::clickControl(d, L"1002");
         qvmfc::clickControl(d, L"1002");
         EXPECT_TRUE(enabled(d, 1101));
         qvmfc::clickControl(d, L"1101");
       },
       false, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    // The cut sphere has to survive the first conversion because the same one is converted again
    // below.
    setDelObj(0);
    int shown = 0;
    qvmfc::setDialogDriver("CQvSelectMessageboxDlg", [&](CDialog& dialog) {
      ++shown;
      EXPECT_EQ(dialog.GetWindowText(), L"平滑网格 - 选定了非图元对象") << c.label;
      c.answer(dialog);
    });
    OdDbObjectId cut = addCutSphere();
    convert({cut});
    EXPECT_EQ(shown, 1) << c.label;
    EXPECT_EQ(idsOf<OdDbSubDMesh>().size(), c.converted ? 1u : 0u) << c.label;
    EXPECT_EQ(profileValue(L"To3dMeshWarnningDialog"), c.remembered) << c.label;

    // Remembered "always": converted without asking; else asked again.
    convert({cut});
    // With 1 remembered the count stays at 1, otherwise the dialog comes up a second time.
    EXPECT_EQ(shown, c.remembered ? 1 : 2) << c.label;
    TearDown();
  }
}

TEST_F(ConvToMeshDialogs, FromLispNoDialogIsShownAndNothingIsConverted) {
  int shown = 0;
  // Both drivers would answer if a dialog came up, and this one would even agree to the
  // conversion. A count of 0 with no mesh therefore means that LISP skipped the question and took
  // no consent for granted.
  qvmfc::setDialogDriver("CQvSelectMessageboxDlg", [&](CDialog& d) {
    ++shown;
    qvmfc::clickControl(d, L"1100");
  });
  qvmfc::setDialogDriver("CQvUiTaskDialog", [&](CDialog& d) {
    ++shown;
    qvmfc::clickControl(d, std::to_wstring(IDCLOSE));
  });
  // The selection holds a cause for each dialog, the cut sphere for the question and the line for
  // the notice.
  OdDbObjectId cut = addCutSphere(), line = addLine();
  std::wstring call =
      L"(command \"CONVTOMESH\" \"" + pickAt(cut, L"0,0,0") + L"\" \"" + pickAt(line, L"0,0,0") + L"\" \"\")";
  run({call.c_str()});
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(idsOf<OdDbSubDMesh>().empty());
}

TEST_F(ConvToMeshDialogs, TheInvalidSelectionNoticeInformsUntilTheUserTicksItsBox) {
  std::vector<std::wstring> shown;
  // The driver captures tick by reference, so setting it to true later changes how the same driver
  // answers.
  bool tick = false;
  qvmfc::setDialogDriver("CQvUiTaskDialog", [&](CDialog& d) {
    wchar_t instruction[200] = {};
    ::GetWindowTextW(::GetDlgItem(d.m_hWnd, CQvUiTaskDialog::kInstructionId), instruction, 200);
    shown.push_back(d.GetWindowText() + L"|" + instruction);
    if (tick)
      qvmfc::clickControl(d, L"1002");
    qvmfc::clickControl(d, std::to_wstring(IDCLOSE));
  });
  const auto box = [](OdDb3dSolid& s) { return s.createBox(1, 1, 1); };
  setDelObj(0);
  convert({addSolid(box), addLine()});
  EXPECT_EQ(shown, std::vector<std::wstring>{L"平滑网格 - 无效选择|选定对象中至少有一个对象不可用于创建平滑网格。"});
  EXPECT_EQ(idsOf<OdDbSubDMesh>().size(), 1u) << "the notice only informs";
  EXPECT_EQ(profileValue(L"ConvToMeshDialog"), 0u);

  tick = true;
  // Each call brings a fresh box and a fresh line, so every conversion adds one mesh. The third
  // adds its mesh without a notice, which makes 3 meshes but only 2 notices.
  convert({addSolid(box), addLine()});
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(profileValue(L"ConvToMeshDialog"), 1u);
  convert({addSolid(box), addLine()});
  EXPECT_EQ(shown.size(), 2u) << "not shown again";
  EXPECT_EQ(idsOf<OdDbSubDMesh>().size(), 3u);
}

TEST_F(ConvToMeshDialogs, APickFirstSetIsTakenWithoutAskingWhenPickfirstIsOn) {
  const auto box = [](OdDb3dSolid& s) { return s.createBox(1, 1, 1); };
  struct Case {
    const char* label;
    short pickFirst;
    const wchar_t* between;  // a line between the pick and CONVTOMESH
    bool taken;
  };
  const std::vector<Case> cases = {
      {"on", 1, nullptr, true},
      {"off", 0, nullptr, false},
      {"cleared by Escape", 1, L"^C", false},
      {"cleared by a command that takes no pick-first set", 1, L"DBLIST", false},
  };
  for (const Case& c : cases) {
    SetUp();
    setDelObj(1);
    // PICKFIRST is set before the first pick is typed, since that pick happens outside any
    // command.
    setShortVar(L"PICKFIRST", c.pickFirst);
    OdDbObjectId first = addSolid(box), second = addSolid(box);
    const std::wstring pick = pickAt(first, L"0,0,0");
    // These entries point into pick and other, which must both outlive run.
    std::vector<const wchar_t*> lines = {pick.c_str()};
    if (c.between)
      lines.push_back(c.between);
    lines.push_back(L"CONVTOMESH");
    const std::wstring other = pickAt(second, L"0,0,0");
    lines.push_back(other.c_str());
    lines.push_back(L"");
    run(lines);
    // Taken: no prompt, so the second pick is typed at the command prompt
    // and the next CONVTOMESH asks.
    EXPECT_EQ(printed(L"\n选择要转换的对象: "), !c.taken) << c.label;
    // One mesh is made in every case, so the count alone can't tell the cases apart. Which box was
    // erased shows whether the set picked beforehand or the pick typed at the prompt was used.
    EXPECT_EQ(idsOf<OdDbSubDMesh>().size(), 1u) << c.label;
    EXPECT_EQ(first.isErased(), c.taken) << c.label;
    EXPECT_EQ(second.isErased(), !c.taken) << c.label;
    TearDown();
  }
}

}  // namespace
