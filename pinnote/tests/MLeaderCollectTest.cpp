/*
 * Runs mleadercollect on multileaders with block content and checks where the blocks go, which
 * item keeps a leader and what the profile remembers. addBlockMLeader() builds the input straight
 * in the drawing; the tests then pick the items, answer the layout prompts and give the corner the
 * group is dragged to. Since the contents are circles of radius 1, the expected positions follow
 * from 2 by 2 boxes set side by side or below one another.
 */
#include "PinnoteFixture.h"
#include "host/Host.h"
#include "oda/DbDatabase.h"

namespace {

// A multileader of the block (a circle of radius 1 about its origin) at
// the position, with one leader line from the arrowhead to the landing.
OdDbObjectId addBlockMLeader(const OdDbObjectId& block, const OdGePoint3d& position, const OdGePoint3d& arrowhead,
                             const OdGeVector3d& normal = OdGeVector3d::kZAxis) {
  auto* leader = new OdDbMLeader;
  leader->setDatabaseDefaults(oddbHostApplicationServices()->workingDatabase(), true);
  // The plane's origin is the foot of the perpendicular from the drawing's origin, so multileaders
  // at different positions in one plane get the same plane. For position 0,5,7 and normal X the
  // offset is 0, giving the plane x = 0.
  leader->setPlane(OdGePlane(OdGePoint3d::kOrigin + normal * position.asVector().dotProduct(normal), normal));
  leader->setContentType(OdDbMLeaderStyle::kBlockContent);
  leader->setBlockContentId(block);
  int leaderIndex = 0, line = 0;
  leader->addLeader(leaderIndex);
  leader->addLeaderLine(leaderIndex, line);
  // The arrowhead has to go in first, since the tests read it back as the first vertex. The
  // landing is 2 units left of the block's centre, for a block at 5,0 at 3,0.
  leader->addLastVertex(line, arrowhead);
  leader->addLastVertex(line, position - OdGeVector3d(2, 0, 0));
  leader->setBlockPosition(position);
  leader->updateLeaderLinePosition();
  // ASSERT_EQ can't be used in a function that returns a value, so a failed post is recorded and
  // the helper carries on.
  EXPECT_EQ(leader->postMLeaderToDb(oddbHostApplicationServices()->workingDatabase()), eOk);
  OdDbObjectId id = leader->objectId();
  // Once posted, the object belongs to the database and is closed, not deleted.
  leader->close();
  return id;
}

OdGePoint3d blockPosition(const OdDbObjectId& id) {
  OdGePoint3d position;
  OpenedMLeader(id)->getBlockPosition(position);
  return position;
}

int leaderCount(const OdDbObjectId& id) {
  return OpenedMLeader(id)->numLeaders();
}

struct Place {
  double x, y;
};

class MLeaderCollectTest : public PinnoteFixture {};

// Contents 2 by 2: each top-left corner lands where the layout puts it,
// and the block position lies one unit right of and below that corner.
TEST_F(MLeaderCollectTest, LayoutsPlaceTheContentsFromTheDraggedCorner) {
  // A null storedLayout stands for Horizontal. corners holds the expected top-left corner of each
  // content in pick order. With width 5 two contents take 4 units and a third would need 6, so it
  // starts the next row at y 10 - 2 = 8; with width 0 nothing fits beside another and each gets
  // its own row.
  struct Case {
    const char* name;
    std::vector<std::pair<const wchar_t*, DWORD>> storedNumbers;
    const wchar_t* storedLayout;
    std::vector<std::wstring> answers;
    std::vector<Place> corners;
    const wchar_t* layoutAfter;
  } cases[] = {
      {"horizontal by default", {}, nullptr, {L"10,10"}, {{10, 10}, {12, 10}, {14, 10}}, L"Horizontal"},
      {"vertical", {}, nullptr, {L"V", L"10,10"}, {{10, 10}, {10, 8}, {10, 6}}, L"Vertical"},
      {"wrap two to a row", {}, nullptr, {L"W", L"N", L"2", L"10,10"}, {{10, 10}, {12, 10}, {10, 8}}, L"Wrap"},
      {"wrap by number at least the count is one row", {}, nullptr, {L"W", L"N", L"5", L"10,10"},
       {{10, 10}, {12, 10}, {14, 10}}, L"Wrap"},
      {"wrap width 0 gives a column", {}, nullptr, {L"W", L"0", L"10,10"}, {{10, 10}, {10, 8}, {10, 6}}, L"Wrap"},
      {"wrap width 5 wraps after two", {}, nullptr, {L"W", L"5", L"10,10"}, {{10, 10}, {12, 10}, {10, 8}}, L"Wrap"},
      {"a stored number below 1 is read as 1",
       {{L"MLCollectWrapMode", 1}, {L"MLCollectWrapNumber", 0}}, L"Wrap", {L"10,10"}, {{10, 10}, {10, 8}, {10, 6}},
       L"Wrap"},
      {"a stored layout of no keyword starts horizontal", {}, L"Diagonal", {L"10,10"},
       {{10, 10}, {12, 10}, {14, 10}}, L"Horizontal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvHost::instance().shutDown();
    QvHost::instance().startUp();
    for (const auto& stored : c.storedNumbers)
      setProfileDword(stored.first, stored.second);
    // Written in each row, so the starting layout never depends on the row before.
    setProfileText(L"MLCollectDefaultKWd", c.storedLayout ? c.storedLayout : L"Horizontal");
    const OdDbObjectId block = addBlock(L"Tag");
    std::vector<OdDbObjectId> ids;
    for (int i = 0; i < 3; ++i)
      ids.push_back(addBlockMLeader(block, OdGePoint3d(5, 30.0 * i, 0), OdGePoint3d(-20, 30.0 * i, 0)));
    std::vector<std::wstring> script = {L"mleadercollect", pick(ids[0]), pick(ids[1]), pick(ids[2]), L""};
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    run(script);
    for (size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(i);
      // For the corner 10,10 the block position is 11,9, the centre of its 2 by 2 box.
      EXPECT_TRUE(blockPosition(ids[i]).isEqualTo(OdGePoint3d(c.corners[i].x + 1, c.corners[i].y - 1, 0)))
          << blockPosition(ids[i]).x << "," << blockPosition(ids[i]).y;
    }
    EXPECT_EQ(profileValue(L"MLCollectDefaultKWd"), c.layoutAfter);
  }
}

// The group covers x 10 to 16. Arrowheads at x -20 lie to its left, so the first item holds the
// leader; at x 60 they lie to its right and the last item does. The other two items must end up
// without a leader.
TEST_F(MLeaderCollectTest, TheLastLeadersLinesHangOnTheGroupBySide) {
  struct Case {
    const char* name;
    double arrowX;
    size_t holder;
    double doglegX;
  } cases[] = {{"from the left: the first item, landing to the right", -20, 0, 1},
               {"from the right: the last item, landing to the left", 60, 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvHost::instance().shutDown();
    QvHost::instance().startUp();
    const OdDbObjectId block = addBlock(L"Tag");
    std::vector<OdDbObjectId> ids;
    for (int i = 0; i < 3; ++i)
      ids.push_back(addBlockMLeader(block, OdGePoint3d(5, 30.0 * i, 0), OdGePoint3d(c.arrowX, 10, 0)));
    run({L"mleadercollect", pick(ids[0]), pick(ids[1]), pick(ids[2]), L"", L"10,10"});
    for (size_t i = 0; i < ids.size(); ++i)
      EXPECT_EQ(leaderCount(ids[i]), i == c.holder ? 1 : 0) << i;
    OpenedMLeader holder(ids[c.holder]);
    OdIntArray leaders;
    holder->getLeaderIndexes(leaders);
    ASSERT_EQ(leaders.size(), 1u);
    OdGeVector3d dogleg;
    holder->getDoglegDirection(leaders[0], dogleg);
    EXPECT_NEAR(dogleg.x, c.doglegX, 1e-9);
    OdIntArray lines;
    holder->getLeaderLineIndexes(lines);
    OdGePoint3d arrowhead;
    holder->getFirstVertex(lines[0], arrowhead);
    EXPECT_TRUE(arrowhead.isEqualTo(OdGePoint3d(c.arrowX, 10, 0))) << "the arrowhead stays where it pointed";
  }
}

TEST_F(MLeaderCollectTest, OnlyTheLargestPlaneOfBlockMultileadersIsCollected) {
  const OdDbObjectId block = addBlock(L"Tag");
  const OdDbObjectId a1 = addBlockMLeader(block, OdGePoint3d(5, 0, 0), OdGePoint3d(-20, 0, 0));
  // Lies in the plane x = 0 while the three a items lie in z = 0. It is picked between them, so
  // the choice can't depend on neighbouring picks.
  const OdDbObjectId b1 = addBlockMLeader(block, OdGePoint3d(0, 5, 7), OdGePoint3d(0, -20, 7), OdGeVector3d::kXAxis);
  const OdDbObjectId a2 = addBlockMLeader(block, OdGePoint3d(5, 30, 0), OdGePoint3d(-20, 30, 0));
  const OdDbObjectId a3 = addBlockMLeader(block, OdGePoint3d(5, 60, 0), OdGePoint3d(-20, 60, 0));
  auto* text = new OdDbMLeader;
  text->setDatabaseDefaults(database(), true);
  int line = 0;
  text->addLeaderLine(OdGePoint3d(40, 40, 0), line);
  ASSERT_EQ(text->postMLeaderToDb(database()), eOk);
  const OdDbObjectId textLeader = text->objectId();
  text->close();
  const OdGePoint3d b1Before = blockPosition(b1);
  run({L"mleadercollect", pick(a1), pick(b1), pick(textLeader), pick(a2), pick(a3), L"", L"10,10"});
  EXPECT_TRUE(printed(L"\n1 条多重引线未选择，因为它们不共面。")) << "the text multileader is not even selected";
  EXPECT_TRUE(blockPosition(b1).isEqualTo(b1Before));
  EXPECT_EQ(leaderCount(textLeader), 1) << "the text multileader keeps its leader";
  // Corner 10,10 puts the first centre at 11,9. The third is two widths on, 11 + 2 * 2 = 15, which
  // leaves no gap for the multileader that was left out.
  EXPECT_TRUE(blockPosition(a1).isEqualTo(OdGePoint3d(11, 9, 0)));
  EXPECT_TRUE(blockPosition(a3).isEqualTo(OdGePoint3d(15, 9, 0)));
}

// The wrap settings are stored when they are answered, before the drag, and so outlast its cancel.
// The second item is the one compared, and it must also still have its own leader.
TEST_F(MLeaderCollectTest, CancellingTheDragWritesNothingButKeepsTheSettings) {
  const OdDbObjectId block = addBlock(L"Tag");
  const OdDbObjectId a1 = addBlockMLeader(block, OdGePoint3d(5, 0, 0), OdGePoint3d(-20, 0, 0));
  const OdDbObjectId a2 = addBlockMLeader(block, OdGePoint3d(5, 30, 0), OdGePoint3d(-20, 30, 0));
  const OdGePoint3d before = blockPosition(a2);
  run({L"mleadercollect", pick(a1), pick(a2), L"", L"W", L"N", L"4", L"^C"});
  EXPECT_TRUE(blockPosition(a2).isEqualTo(before));
  EXPECT_EQ(leaderCount(a2), 1);
  EXPECT_EQ(profileValue(L"MLCollectWrapNumber"), L"4");
  EXPECT_EQ(profileValue(L"MLCollectWrapMode"), L"1");
}

}  // namespace
