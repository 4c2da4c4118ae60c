// IMPRINT: picked objects become edges of the target's faces; objects that
// miss the target, the target itself and objects of other kinds are
// refused; the delete-source question; a failing modeller changes nothing.
#include <memory>
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "host/EntityName.h"
#include "imprint/ImprintCmd.h"
#include "oda/DbCircle.h"
#include "oda/DbFiler.h"
#include "oda/DbLeader.h"
#include "oda/DbPoint.h"
#include "oda/DbSurface.h"
#include "oda/ModellerFaults.h"

namespace {

class Imprint : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    auto* solid = new OdDb3dSolid;
    solid->createBox(2, 2, 2);
    box = addToModelSpace(solid);
  }

  static OdDbObjectId addCircle(double z) {
    auto* circle = new OdDbCircle;
    circle->setCenter(OdGePoint3d(0, 0, z));
    circle->setRadius(0.5);
    return addToModelSpace(circle);
  }

  static std::wstring pick(const OdDbObjectId& id) { return pickAt(id, L"0,0,0"); }

  // Runs IMPRINT with the lines after the command name.
  static void imprint(const std::vector<std::wstring>& lines) {
    console().pushInput(L"IMPRINT");
    for (const std::wstring& line : lines)
      console().pushInput(line);
    QvHost::instance().runScript();
  }

  std::pair<int, int> facesAndEdges() const {
    OdDb3dSolid* solid = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(solid, box, OdDb::kForRead), eOk);
    const std::pair<int, int> counts(solid->numFaces(), solid->numEdges());
    solid->close();
    return counts;
  }

  std::vector<uint8_t> boxImage() const {
    OdDb3dSolid* solid = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(solid, box, OdDb::kForRead), eOk);
    OdDbMemoryFiler filer(OdDbDwgFiler::kCopyFiler, nullptr);
    solid->dwgOutFields(&filer);
    solid->close();
    return filer.buffer();
  }

  OdDbObjectId box;
};

TEST_F(Imprint, EachAcceptedObjectAddsItsEdgesAndIsErasedOnlyWhenAsked) {
  const OdDbObjectId kept = addCircle(1);
  const OdDbObjectId erased = addCircle(-1);
  // The first answer defaults to No; Yes then becomes the default.
  imprint({pick(box), pick(kept), L"", pick(erased), L"y", L""});
  // Each circle cuts a disc out of its face.
  EXPECT_EQ(facesAndEdges(), std::make_pair(8, 14));
  EXPECT_FALSE(kept.isErased());
  EXPECT_TRUE(erased.isErased());
  EXPECT_TRUE(printed(L"<N>: "));
  EXPECT_TRUE(solids()[0].valid);
}

TEST_F(Imprint, ObjectsThatCannotBeImprintedAreRefusedAndThePickAsksAgain) {
  const OdDbObjectId away = addCircle(5);
  const OdDbObjectId point = addToModelSpace(new OdDbPoint(OdGePoint3d(0, 0, 1)));
  const OdDbObjectId leader = addToModelSpace(new OdDbLeader);
  const std::vector<uint8_t> before = boxImage();
  imprint({pick(box), pick(away), pick(box), pick(point), pick(leader), L""});
  EXPECT_TRUE(printed(L"\n选定的对象必须与该实体的面相交。"));
  EXPECT_TRUE(printed(L"\n必须为压印选择不同的对象。"));
  EXPECT_TRUE(printed(L"\n您必须选择曲线、面域、体或另一个三维实体。"));
  EXPECT_FALSE(printed(L"删除源对象"));
  EXPECT_EQ(boxImage(), before);
  EXPECT_FALSE(away.isErased());

  // Only a solid or surface can be the target, and a surface says so in
  // its own words.
  imprint({pick(away), L""});
  EXPECT_TRUE(printed(L"\n必须选择三维实体或曲面。"));
  OdDbSurface* surface = nullptr;
  OdDbCircle outline;
  outline.setRadius(1);
  ASSERT_EQ(OdDbSurface::createFrom(&outline, surface), eOk);
  imprint({pick(addToModelSpace(surface)), pick(away), L""});
  EXPECT_TRUE(printed(L"\nThe selected object must intersect the faces of the surface."));
}

TEST_F(Imprint, AFailingModellerEndsTheCommandWithTheSolidUnchanged) {
  const OdDbObjectId circle = addCircle(1);
  const std::vector<uint8_t> before = boxImage();
  odFailNextModellerStep();
  // The pick after the failure is read as a command that does not exist.
  imprint({pick(box), pick(circle), L"y"});
  EXPECT_EQ(boxImage(), before);
  EXPECT_FALSE(circle.isErased());
  EXPECT_FALSE(printed(L"删除源对象"));
}

TEST_F(Imprint, TheDeleteSourceAnswerIsAnyLeadingPartOfYesOrNo) {
  struct Case {
    std::vector<std::wstring> inputs;
    bool erase;
    int refusals;
  };
  const std::vector<Case> cases = {
      {{L"y"}, true, 0},          {{L"YE"}, true, 0},
      {{L"yes"}, true, 0},        {{L"_y"}, true, 0},
      {{L"n"}, false, 0},         {{L"no"}, false, 0},
      {{L"_n"}, false, 0},        {{L""}, false, 0},
      {{L"yess", L"y"}, true, 1}, {{L"x", L"_", L"n"}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inputs[0].begin(), c.inputs[0].end()));
    console().clearTranscript();
    for (const std::wstring& input : c.inputs)
      console().pushInput(input);
    CQvImprintCmd command;
    bool erase = !c.erase;
    EXPECT_EQ(command.askDeleteSource(erase), RTNORM);
    EXPECT_EQ(erase, c.erase);
    size_t refusals = 0;
    for (size_t at = console().transcript().find(L"请回答"); at != std::wstring::npos;
         at = console().transcript().find(L"请回答", at + 1))
      ++refusals;
    EXPECT_EQ(refusals, static_cast<size_t>(c.refusals));
  }
  // Enter keeps the answer given before.
  CQvImprintCmd command;
  bool erase = false;
  console().pushInput(L"Y");
  console().pushInput(L"");
  command.askDeleteSource(erase);
  EXPECT_EQ(command.askDeleteSource(erase), RTNORM);
  EXPECT_TRUE(erase);
  EXPECT_TRUE(printed(L"<Y>: "));
}

}  // namespace
