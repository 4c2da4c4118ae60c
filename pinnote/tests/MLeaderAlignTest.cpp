/*
 * Runs mleaderalign from scripted answers and checks where the contents land and which option and
 * spacing the profile holds afterwards. A test adds its multileaders, notes the positions it
 * needs, builds the command and its picks with select(), appends the option answers and passes the
 * list to run(). Results are then read back from the multileaders. Tests with a table of cases
 * restart the host for each row, and write the profile values after the restart but before the
 * run, because the command starts from them.
 */
#include <cmath>
#include <cwchar>
#include <memory>

#include "PinnoteFixture.h"
#include "host/Host.h"
#include "oda/DbDatabase.h"

namespace {

OdGePoint3d textLocation(const OdDbObjectId& id) {
  OdGePoint3d location;
  OpenedMLeader(id)->getTextLocation(location);
  return location;
}

// Makes a point into a typed answer. std::to_wstring writes six decimals, so a coordinate can be
// off by half a millionth; z is dropped, which suits points in the plane z = 0.
std::wstring at(const OdGePoint3d& point) {
  return std::to_wstring(point.x) + L"," + std::to_wstring(point.y);
}

class MLeaderAlignTest : public PinnoteFixture {
protected:
  // Three text multileaders stacked up the page, landings pointing right.
  std::vector<OdDbObjectId> threeLeaders() {
    return {addTextMLeader({{{0, 0, 0}, {4, 2, 0}}}), addTextMLeader({{{0, 10, 0}, {4, 12, 0}}}),
            addTextMLeader({{{0, 20, 0}, {4, 22, 0}}})};
  }
  std::vector<std::wstring> select(const std::vector<OdDbObjectId>& ids) {
    std::vector<std::wstring> lines = {L"mleaderalign"};
    for (const OdDbObjectId& id : ids)
      lines.push_back(pick(id));
    // The empty answer is the Enter that ends the selection, so whatever a test appends goes to
    // the prompts after it.
    lines.push_back(L"");
    return lines;
  }
};

// The 30 units between the two points are split into two steps for three contents, 30 / 2 = 15,
// giving y 0, 15 and 30. The left edge of the content, not its text location, has to lie on x 50,
// hence the extents for x.
TEST_F(MLeaderAlignTest, DistributeStepsEvenlyFromTheFirstPointToTheSecond) {
  std::vector<OdDbObjectId> ids = threeLeaders();
  std::vector<std::wstring> script = select(ids);
  script.insert(script.end(), {L"O", L"D", L"50,0", L"50,30"});
  run(script);
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(i);
    OdGeExtents3d extents;
    ASSERT_EQ(OpenedMLeader(ids[i])->getContentGeomExtents(extents), eOk);
    EXPECT_NEAR(extents.minPoint().x, 50.0, 1e-9);
    EXPECT_NEAR(textLocation(ids[i]).y, 15.0 * static_cast<double>(i), 1e-9);
  }
  EXPECT_EQ(profileValue(L"MLAlignDefaultKwd"), L"Distribute");
  EXPECT_FALSE(printed(L"不共面")) << "all three lie in one plane";
}

// The second point lies 10 units right of the target and gives just the direction: with spacing 3
// the others land 3 and 6 units to the right, with -3 as far to the left. An empty answer takes
// the stored 2.5.
TEST_F(MLeaderAlignTest, SpacingPlacesTheOthersOneSpacingApartFromTheTarget) {
  struct Case {
    const wchar_t* spacing;
    double step;
  } cases[] = {{L"3", 3.0}, {L"-3", -3.0}, {L"", 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "spacing " << c.step);
    QvHost::instance().shutDown();
    QvHost::instance().startUp();
    // Stored as something other than Spacing, so that the last check proves the run wrote the
    // option back.
    setProfileText(L"MLAlignDefaultKwd", L"Use");
    setProfileText(L"MLAlignDist", L"2.5");
    std::vector<OdDbObjectId> ids = threeLeaders();
    const OdGePoint3d base = textLocation(ids[0]);
    std::vector<std::wstring> script = select(ids);
    script.insert(script.end(), {L"O", L"S", c.spacing, pick(ids[0]), at(base + OdGeVector3d(10, 0, 0))});
    run(script);
    for (size_t i = 1; i < ids.size(); ++i) {
      EXPECT_NEAR(textLocation(ids[i]).x, base.x + c.step * static_cast<double>(i), 1e-9);
      EXPECT_NEAR(textLocation(ids[i]).y, base.y, 1e-9);
    }
    EXPECT_EQ(profileValue(L"MLAlignDefaultKwd"), L"Spacing");
  }
}

// No option is typed, so the command goes straight to the target pick. The line through the target
// is vertical, and projecting onto it changes x to the target's while y stays.
TEST_F(MLeaderAlignTest, UseProjectsOntoTheLineThroughTheTargetKeepingSpacing) {
  std::vector<OdDbObjectId> ids = {addTextMLeader({{{0, 0, 0}, {4, 2, 0}}}), addTextMLeader({{{7, 10, 0}, {9, 12, 0}}})};
  const OdGePoint3d target = textLocation(ids[0]);
  const double otherY = textLocation(ids[1]).y;
  std::vector<std::wstring> script = select(ids);
  script.insert(script.end(), {pick(ids[0]), at(target + OdGeVector3d(0, 10, 0))});
  run(script);
  EXPECT_NEAR(textLocation(ids[1]).x, target.x, 1e-9) << "lined up under the target";
  EXPECT_NEAR(textLocation(ids[1]).y, otherY, 1e-9) << "the spacing along the line stays";
  EXPECT_EQ(profileValue(L"MLAlignDefaultKwd"), L"Use");
}

// The target's first segment runs at 45 degrees. The other's goes from 20,0 to 25,0, length 5, so
// its second vertex turns about 20,0 to roughly 23.54,3.54.
TEST_F(MLeaderAlignTest, ParallelTurnsEveryFirstSegmentAlongTheTargetsKeepingItsLength) {
  std::vector<OdDbObjectId> ids = {addTextMLeader({{{0, 0, 0}, {10, 10, 0}}}),
                                   addTextMLeader({{{20, 0, 0}, {25, 0, 0}, {30, 0, 0}}})};
  std::vector<std::wstring> script = select(ids);
  script.insert(script.end(), {L"O", L"P", pick(ids[0])});
  run(script);
  OpenedMLeader other(ids[1]);
  OdIntArray lines;
  other->getLeaderLineIndexes(lines);
  OdGePoint3d second;
  other->getVertex(lines[0], 1, second);
  EXPECT_NEAR(second.x, 20 + 5 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(second.y, 5 / std::sqrt(2.0), 1e-9);
}

TEST_F(MLeaderAlignTest, MultileadersOutsideTheLargestPlaneAreLeftOutAndCounted) {
  std::vector<OdDbObjectId> ids = threeLeaders();
  const OdDbObjectId tilted = addTextMLeader({{{0, 0, 5}, {0, 4, 7}}}, OdGeVector3d::kXAxis);
  const OdGePoint3d tiltedBefore = textLocation(tilted);
  // The tilted multileader is picked first, so the result shows that the plane with the most
  // members wins, not the plane of the first pick.
  std::vector<OdDbObjectId> all = {tilted, ids[0], ids[1], ids[2]};
  std::vector<std::wstring> script = select(all);
  script.insert(script.end(), {L"O", L"D", L"50,0", L"50,30"});
  run(script);
  EXPECT_TRUE(printed(L"\n1 条多重引线未选择，因为它们不共面。"));
  EXPECT_TRUE(textLocation(tilted).isEqualTo(tiltedBefore));
  EXPECT_NEAR(textLocation(ids[2]).y, 30.0, 1e-9);
}

// Both arrowheads are at x 20 with the text to their right. Distributing from 0,0 takes the
// content to their left, so the landings must point along -X and the text align right.
TEST_F(MLeaderAlignTest, ContentMovedAcrossItsLeaderTurnsTheLandingAndMirrorsTheText) {
  const OdDbObjectId id = addTextMLeader({{{20, 0, 0}, {25, 2, 0}}, {{20, -6, 0}, {25, 2, 0}}});
  std::vector<std::wstring> script = select({id});
  script.insert(script.end(), {L"O", L"D", L"0,0", L"1,0"});
  run(script);
  OpenedMLeader leader(id);
  EXPECT_EQ(leader->textAlignmentType(), OdDbMLeaderStyle::kRightAlignment);
  OdIntArray leaders;
  leader->getLeaderIndexes(leaders);
  ASSERT_EQ(leaders.size(), 2u) << "each line comes back on a leader of its own";
  for (int index : leaders) {
    OdGeVector3d dogleg;
    leader->getDoglegDirection(index, dogleg);
    EXPECT_TRUE(dogleg.isEqualTo(-OdGeVector3d::kXAxis));
  }
}

// The form of the stored spacing tells whether the run wrote it: a written value has six decimals.
// After the cancelled run it is still "1" as set here, while the completed run turns "1" into
// "1.000000".
TEST_F(MLeaderAlignTest, RememberedValuesAndHowTheRunEnds) {
  struct Case {
    const char* name;
    const wchar_t* keyword;
    const wchar_t* spacing;
    std::vector<std::wstring> answers;
    bool moved;
    const wchar_t* keywordAfter;
    const wchar_t* spacingAfter;
  } cases[] = {
      {"unknown option does nothing and is stored again", L"Bogus", L"abc", {}, false, L"Bogus", L"0.000000"},
      {"a spacing that is no finite number reads as 0", L"Bogus", L"inf", {}, false, L"Bogus", L"0.000000"},
      {"Number at the spacing prompt cancels", L"Use", L"1", {L"O", L"S", L"N"}, false, L"Use", L"1"},
      {"Enter repeats the option", L"Distribute", L"1", {L"O", L"", L"50,0", L"50,30"}, true, L"Distribute",
       L"1.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvHost::instance().shutDown();
    QvHost::instance().startUp();
    setProfileText(L"MLAlignDefaultKwd", c.keyword);
    setProfileText(L"MLAlignDist", c.spacing);
    std::vector<OdDbObjectId> ids = threeLeaders();
    const OdGePoint3d before = textLocation(ids[2]);
    std::vector<std::wstring> script = select(ids);
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    run(script);
    EXPECT_EQ(!textLocation(ids[2]).isEqualTo(before), c.moved);
    EXPECT_EQ(profileValue(L"MLAlignDefaultKwd"), c.keywordAfter);
    EXPECT_EQ(profileValue(L"MLAlignDist"), c.spacingAfter);
  }
}

}  // namespace
