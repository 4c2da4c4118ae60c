// IMPRINT and meshes: a mesh picked as target or as object is offered for
// conversion; its solid (or surface) then takes the mesh's part, while a
// filtered mesh, a closed question or a run from LISP refuses the pick.
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "mfc/DialogDriver.h"
#include "oda/DbCircle.h"
#include "oda/DbSubDMesh.h"

namespace {

const wchar_t kNotATarget[] = L"\n必须选择三维实体或曲面。";
const wchar_t kNotAnObject[] = L"\n您必须选择曲线、面域、体或另一个三维实体。";

class ImprintMeshes : public CommandFixture {
protected:
  void TearDown() override {
    qvmfc::clearDialogDrivers();
    CommandFixture::TearDown();
  }

  // A closed 2 x 2 x 2 mesh centred on the point.
  static OdDbObjectId addMeshBox(const OdGeVector3d& at) {
    auto* mesh = new OdDbSubDMesh;
    EXPECT_EQ(mesh->setBox(2, 2, 2, 1, 1, 1, 0), eOk);
    mesh->transformBy(OdGeMatrix3d::translation(at));
    return addToModelSpace(mesh);
  }
  static OdDbObjectId addCircleAt(const OdGePoint3d& center) {
    auto* circle = new OdDbCircle;
    circle->setCenter(center);
    circle->setRadius(0.5);
    return addToModelSpace(circle);
  }
  static int facesOf(const OdDbObjectId& id) {
    OdDb3dSolid* solid = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(solid, id, OdDb::kForRead), eOk);
    const int faces = solid->numFaces();
    solid->close();
    return faces;
  }
};

TEST_F(ImprintMeshes, APickedMeshIsImprintedOnOrImprintedOnlyOnceConverted) {
  struct Case {
    const char* label;
    bool meshIsTarget;
    const wchar_t* control;  // the choice clicked; null closes the question
    bool fromLisp;
    bool converted;
  };
  const std::vector<Case> cases = {
      {"target, faceted", true, L"1102", false, true},
      {"target, filtered out", true, L"1100", false, false},
      {"target, question closed", true, nullptr, false, false},
      {"target, from LISP", true, L"1102", true, false},
      {"object, faceted", false, L"1102", false, true},
      {"object, filtered out", false, L"1100", false, false},
      {"object, from LISP", false, L"1102", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    int asked = 0;
    qvmfc::setDialogDriver("CQvSelectMessageboxDlg", [&](CDialog& dialog) {
      ++asked;
      if (c.control)
        qvmfc::clickControl(dialog, c.control);
      else
        qvmfc::pressKey(dialog, VK_ESCAPE);
    });
    // As target the mesh gets a circle on its top; as object it overlaps a
    // corner of a solid box.
    OdDbObjectId box;
    if (!c.meshIsTarget) {
      auto* solid = new OdDb3dSolid;
      ASSERT_EQ(solid->createBox(2, 2, 2), eOk);
      box = addToModelSpace(solid);
    }
    const OdDbObjectId mesh = addMeshBox(c.meshIsTarget ? OdGeVector3d(10, 0, 0) : OdGeVector3d(1, 1, 1));
    const OdDbObjectId circle = addCircleAt(OdGePoint3d(10, 0, 1));
    const std::vector<std::wstring> picks =
        c.meshIsTarget ? std::vector<std::wstring>{pickAt(mesh, L"10,0,0"), pickAt(circle, L"10,0,1")}
                       : std::vector<std::wstring>{pickAt(box, L"0,0,0"), pickAt(mesh, L"1,1,1")};
    if (c.fromLisp) {
      const std::wstring call = L"(command \"IMPRINT\" \"" + picks[0] + L"\" \"" + picks[1] + L"\" \"\" \"\")";
      run({call.c_str()});
    } else {
      run({L"IMPRINT", picks[0].c_str(), picks[1].c_str(), L"", L""});
    }

    EXPECT_EQ(asked, c.fromLisp ? 0 : 1);
    EXPECT_EQ(mesh.isErased(), c.converted);
    EXPECT_EQ(printed(c.meshIsTarget ? kNotATarget : kNotAnObject), !c.converted);
    const std::vector<OdDbObjectId> made = idsOf<OdDb3dSolid>();
    if (c.meshIsTarget) {
      // The converted mesh is the target: the circle splits its top.
      ASSERT_EQ(made.size(), c.converted ? 1u : 0u);
      if (c.converted) {
        EXPECT_EQ(facesOf(made[0]), 7);
      }
    } else {
      // The converted mesh is imprinted where it crosses the box's faces,
      // and stays (the delete answer was No).
      ASSERT_EQ(made.size(), c.converted ? 2u : 1u);
      EXPECT_EQ(facesOf(box) > 6, c.converted);
    }
    TearDown();
  }
}

}  // namespace
