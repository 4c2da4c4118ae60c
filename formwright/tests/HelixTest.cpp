// HELIX: its stages and options, the helices they make, and the values
// remembered for the next one.
#include <cmath>

#include "CommandFixture.h"
#include "oda/DbHelix.h"

namespace {

// Runs HELIX from scripted input lines and checks the curve that ends up in model space, along
// with some of the prompts. Each test feeds its lines to run(), then helix() copies the stored
// values into a MadeHelix, and the expectations work on that copy. The command remembers values
// from one run to the next, so a test that wants the defaults again, or no earlier helix in the
// way, calls TearDown and SetUp between its scripts.
const double pi = M_PI;

struct MadeHelix {
  bool found = false;
  double base = 0, top = 0, height = 0, turns = 0, turnHeight = 0;
  bool ccw = true;
  OdGePoint3d start, end;
  double length = 0;
};

class Helix : public CommandFixture {
protected:
  // Entities that do not open as a helix are skipped. If several helices exist, the last one
  // overwrites the others; if there is none, found stays false and the numbers stay zero.
  static MadeHelix helix() {
    MadeHelix made;
    OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
    OdDbBlockTableRecord* space = nullptr;
    oddbOpenObjectAs(space, db->getModelSpaceId(), OdDb::kForRead);
    for (const OdDbObjectId& id : space->entityIds()) {
      OdDbHelix* h = nullptr;
      if (oddbOpenObjectAs(h, id, OdDb::kForRead) != eOk)
        continue;
      made.found = true;
      made.base = h->baseRadius();
      made.top = h->topRadius();
      made.height = h->height();
      made.turns = h->turns();
      made.turnHeight = h->turnHeight();
      made.ccw = h->twist();
      double last = 0;
      h->getStartPoint(made.start);
      h->getEndPoint(made.end);
      // The end parameter has to be read first, because the length is the distance measured at it.
      h->getEndParam(last);
      h->getDistAtParam(last, made.length);
      h->close();
    }
    space->close();
    return made;
  }
};

void expectNear(const OdGePoint3d& p, const OdGePoint3d& q, const std::string& label) {
  EXPECT_TRUE(p.isEqualTo(q, OdGeTol(1e-5))) << label << ": (" << p.x << ", " << p.y << ", " << p.z << ")";
}

TEST_F(Helix, EnterTakesRadiusOneHeightOneAndThreeTurnsCounterClockwise) {
  run({L"HELIX", L"2,3,0", L"", L"", L""});
  MadeHelix made = helix();
  ASSERT_TRUE(made.found);
  EXPECT_EQ(made.base, 1);
  EXPECT_EQ(made.top, 1);
  EXPECT_EQ(made.height, 1);
  EXPECT_EQ(made.turns, 3);
  EXPECT_TRUE(made.ccw);
  // The centre (2,3,0) plus the radius 1 along X gives (3,3,0). Three whole turns end at the same
  // angle, so the end point differs only by the height of 1.
  expectNear(made.start, {3, 3, 0}, "start on the UCS X axis");
  expectNear(made.end, {3, 3, 1}, "end after three whole turns");
  EXPECT_TRUE(printed(L"\n圈数 = 3     扭曲=CCW"));
}

TEST_F(Helix, TurnsTurnHeightAndHeightFixEachOther) {
  struct Case {
    std::vector<const wchar_t*> script;
    double base, top, height, turns;
  };
  // Height is turns times turn height. With turn height 0.5, five turns give 2.5, while a typed
  // height of 10 gives 10 / 0.5 = 20 turns. With 7 turns typed, the height 10 leaves the turns
  // alone.
  const Case cases[] = {
      {{L"HELIX", L"0,0,0", L"D", L"4", L"", L"5"}, 2, 2, 5, 3},
      {{L"HELIX", L"0,0,0", L"2", L"D", L"2", L"T", L"5", L"H", L"0.5"}, 2, 1, 2.5, 5},
      {{L"HELIX", L"0,0,0", L"2", L"", L"H", L"0.5", L"T", L"5"}, 2, 2, 2.5, 5},
      {{L"HELIX", L"0,0,0", L"2", L"", L"H", L"0.5", L"10"}, 2, 2, 10, 20},
      {{L"HELIX", L"0,0,0", L"2", L"", L"T", L"7", L"10"}, 2, 2, 10, 7},
      {{L"HELIX", L"0,0,0", L"2", L"", L"A", L"0,0,6"}, 2, 2, 6, 3},
      // A flat spiral: no height.
      {{L"HELIX", L"0,0,0", L"1", L"3", L"0"}, 1, 3, 0, 3},
  };
  for (const Case& c : cases) {
    // The sixth row expects three turns although the fifth typed seven, so each row depends on a
    // SetUp that brings the defaults back.
    SetUp();
    run(c.script);
    MadeHelix made = helix();
    ASSERT_TRUE(made.found) << label(c.script);
    EXPECT_NEAR(made.base, c.base, 1e-12) << label(c.script);
    EXPECT_NEAR(made.top, c.top, 1e-12) << label(c.script);
    EXPECT_NEAR(made.height, c.height, 1e-12) << label(c.script);
    EXPECT_NEAR(made.turns, c.turns, 1e-12) << label(c.script);
    TearDown();
  }
}

TEST_F(Helix, TwistLengthAndTheCurveEnds) {
  run({L"HELIX", L"0,0,0", L"2", L"", L"W", L"CW", L"T", L"2.25", L"4"});
  MadeHelix made = helix();
  ASSERT_TRUE(made.found);
  EXPECT_FALSE(made.ccw);
  // Two whole turns return to (2,0); the remaining quarter, run clockwise, leads to (0,-2).
  expectNear(made.end, {0, -2, 4}, "a quarter turn past two, clockwise");
  // Unrolled, one turn is the hypotenuse of the circumference 4 pi and the turn height 4 / 2.25,
  // so the whole curve is about 28.56 long.
  EXPECT_NEAR(made.length, 2.25 * std::hypot(4 * pi, 4 / 2.25), 1e-4);
  run({L"DBLIST"});
  EXPECT_TRUE(printed(L"\n  turns 2.250000\n  turn height 1.777778\n  clockwise"));


  TearDown();
  SetUp();
  run({L"HELIX", L"0,0,0", L"2", L"", L"T", L"2.25", L"4"});
  expectNear(helix().end, {0, 2, 4}, "counter-clockwise");


  TearDown();
  SetUp();
  run({L"HELIX", L"0,0,0", L"1", L"3", L"0"});
  made = helix();
  expectNear(made.end, {3, 0, 0}, "the spiral ends on its top radius");
}

TEST_F(Helix, RefusalsAndTheLimitOfFiveHundredTurns) {
  // A height of 300 at 0.5 per turn needs 600 turns, so the limit also covers turns that were
  // never typed.
  run({L"HELIX", L"0,0,0", L"2", L"", L"H", L"0.5", L"300"});
  EXPECT_FALSE(helix().found) << "600 turns are too many";
  TearDown();
  SetUp();
  run({L"HELIX", L"0,0,0", L"0", L"0", L"1", L"T", L"501", L"T", L"-3", L"4", L"^C"});
  EXPECT_TRUE(printed(L"\n底面半径和顶面半径不能同时为零。"));
  EXPECT_TRUE(printed(L"\n圈数不能超过 500"));
  EXPECT_TRUE(printed(L"\nValue must be positive."));
  EXPECT_FALSE(helix().found) << "cancelled";
  TearDown();
  SetUp();
  run({L"HELIX", L"0,0,0", L"1", L"", L"A", L"0,0,0", L"^C"});
  EXPECT_FALSE(helix().found) << "an axis end on the centre is asked again";
}

// NaN and infinity typed at the radius, height and turn prompts are asked
// again; the helix takes the numbers that follow.
TEST_F(Helix, NumbersThatAreNotNumbersAreAskedAgain) {
  // Each bad number is followed by its replacement: 2 for the base radius, Enter for the top, 4
  // turns and height 5. 1e999 is too large for a double and so counts as infinity.
  run({L"HELIX", L"0,0,0", L"nan", L"2", L"inf", L"", L"T", L"-nan", L"4", L"1e999", L"5"});
  MadeHelix made = helix();
  ASSERT_TRUE(made.found);
  EXPECT_EQ(made.base, 2);
  EXPECT_EQ(made.top, 2);
  EXPECT_EQ(made.turns, 4);
  EXPECT_EQ(made.height, 5);
  EXPECT_TRUE(std::isfinite(made.length));
}

TEST_F(Helix, ValuesAreRememberedForTheNextHelix) {
  run({L"HELIX", L"0,0,0", L"2.5", L"", L"W", L"CW", L"T", L"4", L"-6"});
  MadeHelix made = helix();
  ASSERT_TRUE(made.found);
  EXPECT_EQ(made.height, -6);
  // Three Enters accept the remembered base radius, top radius and height; the centre is typed
  // anew.
  run({L"HELIX", L"20,0,0", L"", L"", L""});
  EXPECT_TRUE(printed(L"\n圈数 = 4     扭曲=CW"));
  EXPECT_TRUE(printed(L"\n指定底面半径或 [直径(D)] <2.5000>: "));
  EXPECT_TRUE(printed(L"<6.0000>: ")) << "the height is remembered as its size";
}

TEST_F(Helix, FromLispTheStartLiesOnTheUcsXAxis) {
  // The picked point only gives the radius, its distance 2 from the centre; its direction along Y
  // is not used for the start.
  run({L"(command \"HELIX\" \"0,0,0\" \"0,2,0\" \"\" \"3\")"});
  MadeHelix made = helix();
  ASSERT_TRUE(made.found);
  expectNear(made.start, {2, 0, 0}, "picked across, started on X");
}

}  // namespace
