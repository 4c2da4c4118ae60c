// 3DMOVE: moves by a base point and a second point, by the base point
// alone, and by a typed displacement that each drawing remembers; moved
// arc-aligned texts keep their arc only when it moved with them.
#include <cmath>
#include <string>

#include "CommandFixture.h"
#include "TransformTestKit.h"
#include "host/DocManager.h"
#include "host/Ucs.h"
#include "oda/DbArc.h"
#include "oda/DbArcAlignedText.h"
#include "oda/GeMatrix3d.h"

namespace {

class Move3d : public CommandFixture {
protected:
  static OdDbObjectId addUnitCube() { return addToModelSpace(newUnitCube()); }
  static OdGePoint3d cubeMin(const OdDbObjectId& cube) {
    OdDbEntity* entity = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(entity, cube, OdDb::kForRead), eOk);
    OdGeExtents3d extents;
    entity->getGeomExtents(extents);
    entity->close();
    return extents.minPoint();
  }
  static void moveOnce(const OdDbObjectId& id, const std::vector<const wchar_t*>& answers) {
    const std::wstring pick = handleOf(id);
    std::vector<const wchar_t*> script = {L"3DMOVE", pick.c_str(), L""};
    script.insert(script.end(), answers.begin(), answers.end());
    run(script);
  }
};

void expectAt(const OdGePoint3d& got, const OdGePoint3d& want, const char* label) {
  EXPECT_TRUE(got.isEqualTo(want, OdGeTol(1e-9))) << label << ": " << got.x << "," << got.y << "," << got.z;
}

TEST_F(Move3d, BasePointAndSecondPointOrEnter) {
  const OdDbObjectId cube = addUnitCube();
  moveOnce(cube, {L"1,2,3", L"4,2,3"});
  expectAt(cubeMin(cube), {3, 0, 0}, "second point");
  // Enter at the second point moves by the base point taken as a vector.
  moveOnce(cube, {L"0,0,2", L""});
  expectAt(cubeMin(cube), {3, 0, 2}, "base point alone");
  // A cancelled drag moves nothing.
  moveOnce(cube, {L"0,0,0", L"^C"});
  expectAt(cubeMin(cube), {3, 0, 2}, "cancelled");
}

TEST_F(Move3d, DisplacementIsRememberedPerDrawing) {
  const OdDbObjectId cube = addUnitCube();
  // The first run shows the zero displacement and moves by it on Enter.
  moveOnce(cube, {L"D", L""});
  EXPECT_TRUE(printed(L"<0.0000, 0.0000, 0.0000>"));
  expectAt(cubeMin(cube), {0, 0, 0}, "zero displacement");
  moveOnce(cube, {L"", L"5,0,0"});
  expectAt(cubeMin(cube), {5, 0, 0}, "typed displacement");
  console().clearTranscript();
  moveOnce(cube, {L"D", L""});
  EXPECT_TRUE(printed(L"<5.0000, 0.0000, 0.0000>"));
  expectAt(cubeMin(cube), {10, 0, 0}, "remembered displacement");

  // Another drawing starts from zero and leaves this one's value alone.
  QvApDocManager* documents = qvDocManagerPtr();
  QvApDocument* first = documents->curDocument();
  QvApDocument* second = documents->newDocument();
  documents->setCurDocument(second);
  const OdDbObjectId other = addUnitCube();
  console().clearTranscript();
  moveOnce(other, {L"D", L"0,7,0"});
  EXPECT_TRUE(printed(L"<0.0000, 0.0000, 0.0000>"));
  expectAt(cubeMin(other), {0, 7, 0}, "other drawing");
  documents->setCurDocument(first);
  console().clearTranscript();
  moveOnce(cube, {L"D", L""});
  EXPECT_TRUE(printed(L"<5.0000, 0.0000, 0.0000>"));
  expectAt(cubeMin(cube), {15, 0, 0}, "first drawing again");
  documents->closeDocument(second);
}

TEST_F(Move3d, DisplacementFollowsTheUcs) {
  const OdDbObjectId cube = addUnitCube();
  // A UCS turned a quarter turn: its X axis is the world's Y axis.
  qvedSetCurrentUCS(OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis));
  moveOnce(cube, {L"D", L"5,0,0"});
  expectAt(cubeMin(cube), {0, 5, 0}, "along the UCS X axis");
  // Shown again in the UCS, and repeated by Enter.
  moveOnce(cube, {L"D", L""});
  EXPECT_TRUE(printed(L"<5.0000, 0.0000, 0.0000>"));
  expectAt(cubeMin(cube), {0, 10, 0}, "repeated");
}

TEST_F(Move3d, ArcTextLosesItsArcUnlessTheArcMoves) {
  auto* arc = new OdDbArc;
  arc->setRadius(2);
  arc->setEndAngle(3);
  const OdDbObjectId arcId = addToModelSpace(arc);
  auto* text = new OdDbArcAlignedText;
  text->setTextString(L"ARC");
  text->setRadius(2);
  text->setArcId(arcId);
  const OdDbObjectId textId = addToModelSpace(text);
  auto arcOf = [&] {
    OdDbArcAlignedText* opened = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(opened, textId, OdDb::kForRead), eOk);
    const OdDbObjectId linked = opened->arcId();
    opened->close();
    return linked;
  };
  const std::wstring both[2] = {handleOf(arcId), handleOf(textId)};
  run({L"3DMOVE", both[0].c_str(), both[1].c_str(), L"", L"0,0,0", L"1,0,0"});
  EXPECT_EQ(arcOf(), arcId);
  moveOnce(textId, {L"0,0,0", L"1,0,0"});
  EXPECT_TRUE(arcOf().isNull());
}

}  // namespace
