// SOLIDEDIT's body Imprint: IMPRINT's object loop under one undo mark, so
// that one Undo takes back everything imprinted in it; and meshes picked
// where SOLIDEDIT wants a solid.
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "mfc/DialogDriver.h"
#include "oda/DbCircle.h"
#include "oda/DbSubDMesh.h"

namespace {

class SolidEditImprint : public CommandFixture {
protected:
  void TearDown() override {
    qvmfc::clearDialogDrivers();
    CommandFixture::TearDown();
  }

  static OdDbObjectId addBox() {  // 2 x 2 x 2 about the origin
    auto* solid = new OdDb3dSolid;
    EXPECT_EQ(solid->createBox(2, 2, 2), eOk);
    return addToModelSpace(solid);
  }
  static OdDbObjectId addCircle(double z) {
    auto* circle = new OdDbCircle;
    circle->setCenter(OdGePoint3d(0, 0, z));
    circle->setRadius(0.5);
    return addToModelSpace(circle);
  }
  static OdDbObjectId addMeshBox() {
    auto* mesh = new OdDbSubDMesh;
    EXPECT_EQ(mesh->setBox(2, 2, 2, 1, 1, 1, 0), eOk);
    return addToModelSpace(mesh);
  }
  static std::pair<int, int> facesAndEdges(const OdDbObjectId& id) {
    OdDb3dSolid* solid = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(solid, id, OdDb::kForRead), eOk);
    const std::pair<int, int> counts(solid->numFaces(), solid->numEdges());
    solid->close();
    return counts;
  }
  static void runLines(const std::vector<std::wstring>& lines) {
    for (const std::wstring& line : lines)
      console().pushInput(line);
    QvHost::instance().runScript();
  }
  static size_t count(const wchar_t* text) {
    size_t found = 0;
    for (size_t at = console().transcript().find(text); at != std::wstring::npos;
         at = console().transcript().find(text, at + 1))
      ++found;
    return found;
  }
};

TEST_F(SolidEditImprint, OneUndoTakesBackEveryObjectOfTheImprint) {
  struct Case {
    const char* label;
    std::vector<std::wstring> after;  // at the body prompt after the imprint
    std::pair<int, int> facesAndEdges;
    size_t announcements;  // "undone completely"
  };
  const std::vector<Case> cases = {
      {"kept", {L"X", L"X"}, {8, 14}, 0},
      {"undone in the body editor", {L"U", L"X", L"X"}, {6, 12}, 1},
      {"undone from the top level", {L"X", L"U", L"X"}, {6, 12}, 1},
      {"one undo too many", {L"U", L"U", L"X", L"X"}, {6, 12}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    // IMPRINT answered Yes before: the body editor still starts at No.
    const OdDbObjectId earlier = addBox(), first = addCircle(1), second = addCircle(-1);
    runLines({L"IMPRINT", pickAt(earlier, L"0,0,0"), pickAt(addCircle(1), L"0,0,1"), L"y", L""});
    const OdDbObjectId box = addBox();
    std::vector<std::wstring> lines = {L"SOLIDEDIT", L"B",  L"I", pickAt(box, L"0,0,0"), pickAt(first, L"0,0,1"),
                                       L"",          pickAt(second, L"0,0,-1"), L"y", L""};
    lines.insert(lines.end(), c.after.begin(), c.after.end());
    runLines(lines);
    EXPECT_EQ(facesAndEdges(box), c.facesAndEdges);
    EXPECT_EQ(count(L"<N>: "), 3u);  // once in IMPRINT, twice in the body editor
    EXPECT_FALSE(printed(L"<Y>: "));
    EXPECT_FALSE(first.isErased());
    EXPECT_EQ(second.isErased(), c.facesAndEdges.first == 8);
    EXPECT_EQ(count(L"命令已完全放弃。"), c.announcements);
    TearDown();
  }
}

TEST_F(SolidEditImprint, AMeshPickedForABodyOperationIsOfferedForConversion) {
  struct Case {
    const char* label;
    const wchar_t* control;  // the choice clicked; null closes the question
    bool converted;
  };
  // Converted, the solid is imprinted with the circle; the closed question
  // returns to the body prompt.
  const std::vector<Case> cases = {
      {"faceted", L"1102", true},
      {"question closed", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    qvmfc::setDialogDriver("CQvSelectMessageboxDlg", [&](CDialog& dialog) {
      if (c.control)
        qvmfc::clickControl(dialog, c.control);
      else
        qvmfc::pressKey(dialog, VK_ESCAPE);
    });
    const OdDbObjectId mesh = addMeshBox(), circle = addCircle(1);
    std::vector<std::wstring> lines = {L"SOLIDEDIT", L"B", L"I", pickAt(mesh, L"0,0,0")};
    if (c.converted)
      lines.insert(lines.end(), {pickAt(circle, L"0,0,1"), L"", L""});
    lines.insert(lines.end(), {L"X", L"X"});
    runLines(lines);
    EXPECT_EQ(mesh.isErased(), c.converted);
    const std::vector<OdDbObjectId> made = idsOf<OdDb3dSolid>();
    ASSERT_EQ(made.size(), c.converted ? 1u : 0u);
    if (c.converted) {
      EXPECT_EQ(facesAndEdges(made[0]).first, 7);
    }
    EXPECT_EQ(printed(L"选择要压印的对象"), c.converted);
    EXPECT_FALSE(printed(L"必须选择三维实体。"));
    TearDown();
  }
}

TEST_F(SolidEditImprint, AMeshPickedForEdgesBecomesTheSolidTheEdgesComeFrom) {
  qvmfc::setDialogDriver("CQvSelectMessageboxDlg", [](CDialog& dialog) { qvmfc::clickControl(dialog, L"1102"); });
  const OdDbObjectId mesh = addMeshBox();
  const OdDbObjectId other = addBox();
  // The converted mesh is the chosen solid, so an edge of another solid is
  // refused as being on a second solid.
  std::wstring otherEdge = pickAt(other, L"0,0,0");
  otherEdge = otherEdge.substr(0, otherEdge.find(L'@')) + L"/E1";
  runLines({L"SOLIDEDIT", L"E", L"C", pickAt(mesh, L"0,0,0"), otherEdge, L"", L"X", L"X"});
  EXPECT_TRUE(mesh.isErased());
  EXPECT_EQ(idsOf<OdDb3dSolid>().size(), 2u);
  EXPECT_TRUE(printed(L"请在原先选择的实体上选择一条边。"));
  EXPECT_FALSE(printed(L"必须选择三维实体。"));
}

}  // namespace
