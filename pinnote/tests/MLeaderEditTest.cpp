/*
 * Scripts the leader add and remove commands against a text multileader and checks the geometry
 * left in the drawing. Each table row builds its own multileader, runs one command to its closing
 * Enter, then reads lines, dogleg and text back through the helpers. The helpers open the
 * multileader for read and close it before returning, so nothing here holds it open while a
 * command runs.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PinnoteFixture.h"
#include "host/Host.h"
#include "oda/DbDatabase.h"
#include "oda/DbMText.h"

namespace {

const double kPi = 3.141592653589793;

struct Vertex {
  double x, y;
};

// One entry per leader line, in the order getLeaderLineIndexes reports them; a line's vertices run
// from the arrowhead to the end at the text. In these tests entry 0 is the line made first.
std::vector<std::vector<Vertex>> linesOf(const OdDbObjectId& id) {
  OpenedMLeader leader(id);
  OdIntArray indexes;
  leader->getLeaderLineIndexes(indexes);
  std::vector<std::vector<Vertex>> lines;
  for (int line : indexes) {
    int count = 0;
    leader->numVertices(line, count);
    std::vector<Vertex> vertices;
    for (int i = 0; i < count; ++i) {
      OdGePoint3d p;
      leader->getVertex(line, i, p);
      vertices.push_back({p.x, p.y});
    }
    lines.push_back(vertices);
  }
  return lines;
}

OdGeVector3d lastDogleg(const OdDbObjectId& id) {
  OpenedMLeader leader(id);
  OdIntArray indexes;
  leader->getLeaderIndexes(indexes);
  OdGeVector3d direction;
  // Takes the highest position in the index list, so the multileader must have at least one
  // leader.
  leader->getDoglegDirection(indexes[indexes.size() - 1], direction);
  return direction;
}

OdGePoint3d textLocation(const OdDbObjectId& id) {
  OdGePoint3d location;
  // The temporary lives until the end of this statement, so the multileader is closed again before
  // the function returns.
  OpenedMLeader(id)->getTextLocation(location);
  return location;
}

class MLeaderEditTest : public PinnoteFixture {};

TEST_F(MLeaderEditTest, AddedLeadersFollowTheStylesPointLimitAndLandTowardsTheContent) {
  // A pick at (-10,5) seen from (4,2) lies at 167.9 degrees: a 15 degree
  // step puts it at 165 degrees, the same distance away.
  const double reach = std::hypot(14.0, 3.0), stepped = 11 * kPi / 12;
  struct Case {
    const char* name;
    int maxPoints;
    OdDbMLeaderStyle::SegmentAngleType firstAngle;
    // Points are typed from the text outwards, but stored arrowhead first: entering (-5,8) then
    // (-10,10) gives the line (-10,10), (-5,8).
    std::vector<std::wstring> points;  // after the pick, before the Enter that ends
    std::vector<Vertex> added;         // the new line, arrowhead first, without its landing end
    double doglegX;                    // also the side of the text the line ends on
    const wchar_t* firstPrompt;
  } cases[] = {
      {"two points, left of the text", 2, OdDbMLeaderStyle::kAny, {L"-10,5"}, {{-10, 5}}, 1.0, L"指定引线箭头位置或"},
      {"two points, right of the text", 2, OdDbMLeaderStyle::kAny, {L"30,5"}, {{30, 5}}, -1.0, L"指定引线箭头位置或"},
      {"first segment in 15 degree steps", 2, OdDbMLeaderStyle::k15, {L"-10,5"},
       {{4 + reach * std::cos(stepped), 2 + reach * std::sin(stepped)}}, 1.0, L"指定引线箭头位置或"},
      {"three points", 3, OdDbMLeaderStyle::kAny, {L"-5,8", L"-10,10"}, {{-10, 10}, {-5, 8}}, 1.0,
       L"选择新引线线段的下一个点"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The restart comes before the style change and the new multileader, so both belong to the
    // session in which this row's command runs.
    QvHost::instance().shutDown();
    QvHost::instance().startUp();
    console().clearTranscript();
    // setCurrentStyle takes a plain function pointer, which a capturing lambda cannot become.
    // Static locals can be used without a capture, so each row copies its values here before the
    // call.
    static int s_maxPoints;
    static OdDbMLeaderStyle::SegmentAngleType s_firstAngle;
    s_maxPoints = c.maxPoints;
    s_firstAngle = c.firstAngle;
    setCurrentStyle([](OdDbMLeaderStyle* style) {
      style->setMaxLeaderSegmentsPoints(s_maxPoints);
      style->setFirstSegmentAngleConstraint(s_firstAngle);
      style->setSecondSegmentAngleConstraint(OdDbMLeaderStyle::kAny);
    });
    // The first line ends at (4,2). That is the point the angle steps are measured from and where
    // a leader added on the left has to land.
    OdDbObjectId id = addTextMLeader({{{0, 0, 0}, {4, 2, 0}}});
    // Read before the command runs, to compare with the position afterwards.
    const OdGePoint3d text = textLocation(id);
    std::vector<std::wstring> script = {L"mleaderedit", pick(id)};
    script.insert(script.end(), c.points.begin(), c.points.end());
    script.push_back(L"");
    run(script);
    std::vector<std::vector<Vertex>> lines = linesOf(id);
    // Fatal, because lines[1] is indexed below.
    ASSERT_EQ(lines.size(), 2u) << "the leader begun after the Enter is dropped";
    EXPECT_EQ(OpenedMLeader(id)->numLeaders(), 2);
    // The extra vertex is the landing end: the three point row adds 2 listed points, so the stored
    // line has 3.
    ASSERT_EQ(lines[1].size(), c.added.size() + 1);
    for (size_t i = 0; i < c.added.size(); ++i) {
      EXPECT_NEAR(lines[1][i].x, c.added[i].x, 1e-9) << i;
      EXPECT_NEAR(lines[1][i].y, c.added[i].y, 1e-9) << i;
    }
    // The dogleg points from the leader to the text: a pick at x = -10 gives +1, one at x = 30
    // gives -1.
    EXPECT_NEAR(lastDogleg(id).x, c.doglegX, 1e-9);
    const Vertex end = lines[1].back();
    // On the left the landing end is known exactly from the first leader. On the right only the
    // side is checked, since the row holds no expected x for it.
    if (c.doglegX > 0)
      EXPECT_NEAR(end.x, 4.0, 1e-9) << "hung where the first leader meets the text";
    else
      EXPECT_GT(end.x, text.x) << "hung on the text's far side";
    EXPECT_NEAR(end.y, 2.0, 1e-9);
    EXPECT_TRUE(textLocation(id).isEqualTo(text)) << "the content stays where it was";
    EXPECT_TRUE(printed(c.firstPrompt));
    EXPECT_EQ(OpenedMLeader(id)->visibility(), OdDb::kVisible);
  }
}

TEST_F(MLeaderEditTest, RemovingDeletesThePickedLinesOrSwitchesToAdding) {
  struct Case {
    const char* name;
    const wchar_t* command;
    std::vector<std::wstring> answers;  // after the multileader's pick
    // Lines left at the end, starting from two: removing one leaves 1, picking only the text
    // leaves 2, and adding one leaves 3.
    size_t lines;
  } cases[] = {
      {"pick the second line", L"aimleadereditremove", {L"E10002", L""}, 1},
      {"pick the text only", L"aimleadereditremove", {L"C", L""}, 2},
      {"Add at once, then Enter", L"aimleadereditremove", {L"A", L""}, 2},
      {"Add, then a new leader", L"aimleadereditremove", {L"A", L"-10,5", L""}, 3},
      {"Remove while adding", L"mleaderedit", {L"R", L"E10002", L""}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbObjectId id = addTextMLeader({{{0, 0, 0}, {4, 2, 0}}});
    {
      // Gives the multileader its second line, with (-5,12) put in front of (0,10) as the
      // arrowhead. The write open has to be closed before the command is run on the same object.
      OdDbMLeader* leader = nullptr;
      ASSERT_EQ(oddbOpenObjectAs(leader, id, OdDb::kForWrite), eOk);
      int line = 0;
      leader->addLeaderLine(OdGePoint3d(0, 10, 0), line);
      leader->addFirstVertex(line, OdGePoint3d(-5, 12, 0));
      leader->close();
    }
    std::vector<std::wstring> script = {c.command, pick(id)};
    // A pick needs the multileader's handle, which exists only once the row has made it. So the
    // table holds the short forms E10002 (second line) and C (text), expanded here; other answers,
    // such as A, R or a point, pass through as typed.
    for (const std::wstring& answer : c.answers) {
      if (answer == L"E10002")
        script.push_back(pick(id) + L"/E10002");
      else if (answer == L"C")
        script.push_back(pick(id) + L"/E5001");
      else
        script.push_back(answer);
    }
    run(script);
    EXPECT_EQ(linesOf(id).size(), c.lines);
    // The unique_ptr deletes the text object that mtext() hands out.
    std::unique_ptr<OdDbMText> text(OpenedMLeader(id)->mtext());
    EXPECT_NE(text, nullptr) << "the text stays";
  }
}

}  // namespace
