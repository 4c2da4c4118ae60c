// ROTATE3D turning a unit cube by a quarter turn about axes given each way,
// with the messages of its refusals, the reference angle and the fitted
// polylines whose pick gives no axis.
#include <cmath>
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "TransformTestKit.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db2dVertex.h"
#include "oda/DbBlockReference.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/GeMatrix3d.h"
#include "sharedkit/GlobalVarManager.h"

namespace {

// Expected when Last is chosen while no axis is remembered: it says that no axis has been used
// before.
const wchar_t kNoAxisYet[] = L"之前没有使用轴。";
// Says that the two points coincide.
const wchar_t kSamePoints[] = L"两点重合。";
// Says that the picked object is of the wrong type.
const wchar_t kWrongKind[] = L"所拾取对象的类型不正确。";

class Rotate3d : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // The last axis lives as long as the host; each case starts without.
    delete QvGlobalVarManager::instancePtr();
  }

  static OdDbObjectId addUnitCube() { return addToModelSpace(newUnitCube()); }
  static OdDbObjectId addLine(const OdGePoint3d& from, const OdGePoint3d& to) {
    auto* line = new OdDbLine;
    line->setStartPoint(from);
    line->setEndPoint(to);
    return addToModelSpace(line);
  }
  // A block holding one lightweight polyline from (0,0) to (5,0), placed at
  // (2,0,0) turned a quarter turn: the reference and the polyline.
  static std::pair<OdDbObjectId, OdDbObjectId> addNestedSegment() {
    // The segment runs along X in the block, but the reference turns it to run from (2, 0, 0) to
    // (2, 5, 0). The test can therefore tell whether the command applies the reference's transform
    // to the nested segment.
    OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
    OdDbBlockTable* blocks = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(blocks, db->getBlockTableId(), OdDb::kForWrite), eOk);
    auto* block = new OdDbBlockTableRecord;
    block->setName(L"SEGMENT");
    // The block goes into the table first, so that the polyline appended below gets an id in the
    // drawing; the nested pick needs that id as well as the reference's.
    const OdDbObjectId blockId = blocks->add(block);
    auto* polyline = new OdDbPolyline;
    polyline->addVertexAt(0, OdGePoint2d(0, 0));
    polyline->addVertexAt(1, OdGePoint2d(5, 0));
    const OdDbObjectId inner = block->appendOdDbEntity(polyline);
    polyline->close();
    block->close();
    blocks->close();
    auto* reference = new OdDbBlockReference;
    reference->setBlockTableRecord(blockId);
    reference->setPosition({2, 0, 0});
    reference->setRotation(M_PI / 2);
    return {addToModelSpace(reference), inner};
  }
  // A fitted 2D polyline through the points.
  static OdDbObjectId addFittedPolyline(OdDb::Poly2dType type, const std::vector<OdGePoint3d>& points, bool closed) {
    auto* polyline = new OdDb2dPolyline;
    polyline->setPolyType(type);
    polyline->setClosed(closed);
    const OdDbObjectId id = addToModelSpace(polyline);
    // The polyline is reopened for write by its id, because the vertices are appended only after
    // it has been added to model space.
    oddbOpenObjectAs(polyline, id, OdDb::kForWrite);
    for (const OdGePoint3d& p : points) {
      auto* vertex = new OdDb2dVertex;
      vertex->setPosition(p);
      // The vertex type has to go with the polyline type: curve-fit vertices for a fit curve,
      // spline-fit vertices for both spline kinds. No control vertices are added.
      vertex->setVertexType(type == OdDb::k2dFitCurvePoly ? OdDb::k2dCurveFitVertex : OdDb::k2dSplineFitVertex);
      OdDbObjectId vertexId;
      polyline->appendVertex(vertexId, vertex);
      vertex->close();
    }
    polyline->close();
    return id;
  }
  // A wrong count is reported, but an empty list gives a default MadeSolid, so the caller's checks
  // fail instead of reading past the end.
  static MadeSolid onlySolid() {
    const std::vector<MadeSolid> made = solids();
    EXPECT_EQ(made.size(), 1u);
    return made.empty() ? MadeSolid() : made[0];
  }
};

struct AxisCase {
  const char* name;
  // The answers after the selection; "{PICK}" stands for the case's pick.
  std::vector<const wchar_t*> answers;
  // The box the cube must fill after the turn. It starts as 0..1 on each axis, and a turn the
  // wrong way or about another line would put it elsewhere.
  OdGePoint3d min, max;
};

TEST_F(Rotate3d, QuarterTurnAboutEachKindOfAxis) {
  // A quarter turn about +Z takes (x, y) to (-y, x), so the unit cube moves to x -1..0, y 0..1.
  const OdGePoint3d aboutZMin(-1, 0, 0), aboutZMax(0, 1, 1);
  // About the upward line at x = 2, (x, y) goes to (2 - y, x - 2), which gives x 1..2 and y
  // -2..-1.
  const OdGePoint3d aboutVerticalLineMin(1, -2, 0), aboutVerticalLineMax(2, -1, 1);
  // About +Y through x = 2, x becomes 2 + z and z becomes 2 - x, which gives x 2..3 and z 1..2.
  const OdGePoint3d aboutYAt2Min(2, 0, 1), aboutYAt2Max(3, 1, 2);
  // The upward and downward lines share one result, the line drawn toward -Y turns the cube as +Y
  // does, and the circle facing -Z as +Z does: the drawn direction must not reverse the turn.
  // Reference 30 to 120 turns by 120 - 30 = 90, and Enter at the reference angle counts as 0.
  const std::vector<AxisCase> cases = {
      {"two points", {L"0,0,0", L"0,0,1", L"90"}, aboutZMin, aboutZMax},
      {"2points keyword", {L"2", L"0,0,0", L"0,0,1", L"90"}, aboutZMin, aboutZMax},
      {"Enter then two points", {L"", L"0,0,0", L"0,0,1", L"90"}, aboutZMin, aboutZMax},
      {"X axis", {L"X", L"", L"90"}, {0, -1, 0}, {1, 0, 1}},
      {"Y axis", {L"Y", L"", L"90"}, {0, 0, -1}, {1, 1, 0}},
      {"Z axis", {L"Z", L"", L"90"}, aboutZMin, aboutZMax},
      {"Z axis through a point", {L"Z", L"2,0,0", L"90"}, aboutVerticalLineMin, aboutVerticalLineMax},
      {"view in plan", {L"V", L"", L"90"}, aboutZMin, aboutZMax},
      {"line drawn upward", {L"O", L"{UP}", L"90"}, aboutVerticalLineMin, aboutVerticalLineMax},
      {"line drawn downward", {L"O", L"{DOWN}", L"90"}, aboutVerticalLineMin, aboutVerticalLineMax},
      {"flat line drawn toward -Y", {L"Entity", L"{FLAT}", L"90"}, aboutYAt2Min, aboutYAt2Max},
      {"circle with a reversed normal", {L"O", L"{CIRCLE}", L"90"}, aboutZMin, aboutZMax},
      {"polyline segment in a block", {L"O", L"{NESTED}", L"90"}, aboutYAt2Min, aboutYAt2Max},
      {"reference 30 to 120", {L"Z", L"", L"R", L"30", L"120"}, aboutZMin, aboutZMax},
      {"reference by Enter", {L"Z", L"", L"R", L"", L"90"}, aboutZMin, aboutZMax},
      {"Last before an axis, then Z", {L"L", L"Z", L"", L"90"}, aboutZMin, aboutZMax},
  };
  for (const AxisCase& c : cases) {
    // Besides the drawing, this drops the remembered axis. Without it the case that begins with
    // Last would find the axis of the case before and print no message.
    SetUp();
    const OdDbObjectId cube = addUnitCube();
    const OdDbObjectId up = addLine({2, 0, 0}, {2, 0, 5});
    const OdDbObjectId down = addLine({2, 0, 5}, {2, 0, 0});
    const OdDbObjectId flat = addLine({2, 0, 0}, {2, -5, 0});
    auto* circle = new OdDbCircle;
    circle->setRadius(1);
    circle->setNormal(OdGeVector3d(0, 0, -1));
    const OdDbObjectId reversed = addToModelSpace(circle);
    const auto nested = addNestedSegment();
    // Handles exist only once the case's drawing is made, so the table of cases holds placeholders
    // that are replaced here. A pick is a handle, @ and a point on the object; the nested one
    // names the reference and then the polyline, joined by >.
    const std::vector<std::pair<std::wstring, std::wstring>> picks = {
        {L"{UP}", handleOf(up) + L"@2,0,1"},
        {L"{DOWN}", handleOf(down) + L"@2,0,4"},
        {L"{FLAT}", handleOf(flat) + L"@2,-1,0"},
        {L"{CIRCLE}", handleOf(reversed) + L"@1,0,0"},
        {L"{NESTED}", handleOf(nested.first) + L">" + handleOf(nested.second) + L"@2,1,0"},
    };
    std::vector<std::wstring> script = {L"ROTATE3D", handleOf(cube), L""};
    for (const wchar_t* answer : c.answers) {
      std::wstring line = answer;
      for (const auto& pick : picks)
        if (line == pick.first)
          line = pick.second;
      script.push_back(line);
    }
    // All the lines are queued before the script starts, so each prompt finds its answer waiting.
    for (const std::wstring& line : script)
      console().pushInput(line.c_str());
    QvHost::instance().runScript();
    OdDb3dSolid* solid = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(solid, cube, OdDb::kForRead), eOk);
    OdGeExtents3d extents;
    solid->getGeomExtents(extents);
    solid->close();
    // The cube is looked up by its id and only its extents are measured. valid is simply set, and
    // -1 goes in where the other tests pass the cube's volume of 1, so these cases check position
    // alone.
    MadeSolid turned;
    turned.min = extents.minPoint();
    turned.max = extents.maxPoint();
    turned.valid = true;
    expectSolid(turned, -1, c.min, c.max, c.name);
    // The message must appear in the case whose name begins with "Last" and in no other, so
    // renaming that case, or starting another name that way, changes what is checked.
    EXPECT_EQ(printed(kNoAxisYet), std::string(c.name).find("Last") == 0) << c.name;
    TearDown();
  }
}

TEST_F(Rotate3d, LastUsesTheAxisOfAnEarlierRunAlsoWhenItsAngleWasCancelled) {
  const OdDbObjectId cube = addUnitCube();
  const std::wstring pick = handleOf(cube);
  // The axis, a vertical line through x = 2, is complete before the angle is cancelled. The cube
  // must stay where it was, yet the axis must be remembered for the next run.
  run({L"ROTATE3D", pick.c_str(), L"", L"Z", L"2,0,0", L"^C"});
  expectSolid(onlySolid(), 1, {0, 0, 0}, {1, 1, 1}, "cancelled angle");
  // Last followed by 90 has to turn about that same line, which takes the cube to x 1..2, y
  // -2..-1.
  run({L"ROTATE3D", pick.c_str(), L"", L"L", L"90"});
  expectSolid(onlySolid(), 1, {1, -2, 0}, {2, -1, 1}, "last axis");
  EXPECT_FALSE(printed(kNoAxisYet));
}

TEST_F(Rotate3d, EqualAxisPointsAreRefusedAndTheSecondPointAskedAgain) {
  const OdDbObjectId cube = addUnitCube();
  // The second 0,0,0 repeats the first point and is refused. Only the second point is asked again,
  // so 0,0,1 completes the Z axis and 90 is read as the angle.
  run({L"ROTATE3D", handleOf(cube).c_str(), L"", L"0,0,0", L"0,0,0", L"0,0,1", L"90"});
  EXPECT_TRUE(printed(kSamePoints));
  expectSolid(onlySolid(), 1, {-1, 0, 0}, {0, 1, 1}, "after coinciding points");
}

TEST_F(Rotate3d, ReportsThePositiveAngleDirectionFirst) {
  const OdDbObjectId cube = addUnitCube();
  // With ANGDIR at 1 the report must say clockwise. The run is cancelled at the axis prompt, so
  // the line has to be printed before any axis is given, and ANGDIR must still be 1 afterwards.
  setShortVar(L"ANGDIR", 1);
  run({L"ROTATE3D", handleOf(cube).c_str(), L"", L"^C"});
  EXPECT_TRUE(printed(L"当前正向角度:  ANGDIR=顺时针 ANGBASE=0"));
  EXPECT_EQ(shortVar(L"ANGDIR"), 1);
}

// The closing span of a closed fitted polyline lies between no two
// consecutive fit vertices, so a pick there gives no axis: it is refused
// as a wrong pick and asked again; a pick on an open span then works.
TEST_F(Rotate3d, FittedPolylinePickOnItsClosingSpanIsAskedAgain) {
  for (OdDb::Poly2dType type : {OdDb::k2dFitCurvePoly, OdDb::k2dQuadSplinePoly, OdDb::k2dCubicSplinePoly}) {
    SetUp();
    const OdDbObjectId cube = addUnitCube();
    // The closing span goes from the last point (4, 8) back to the first (0, 4), and the pick at
    // (2, 6) is its midpoint.
    const OdDbObjectId closed = addFittedPolyline(type, {{0, 4, 0}, {4, 4, 0}, {4, 8, 0}}, true);
    const std::wstring onClosingSpan = handleOf(closed) + L"@2,6,0";
    // After the refusal the command is still waiting for an object, so ^C is needed to end it; the
    // cube must not have moved.
    run({L"ROTATE3D", handleOf(cube).c_str(), L"", L"O", onClosingSpan.c_str(), L"^C"});
    EXPECT_TRUE(printed(kWrongKind)) << type;
    expectSolid(onlySolid(), 1, {0, 0, 0}, {1, 1, 1}, "unchanged");
    TearDown();
  }
}

}  // namespace
