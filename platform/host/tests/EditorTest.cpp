/*
 * Checks how the host turns typed text into values: keyword matching, the command table, the
 * prompt functions, number formatting and system variables. The fixture tests queue lines on the
 * console, then call a prompt function, which takes as many lines as it needs to get an acceptable
 * answer. What was printed is read back from the transcript. Queue and transcript live in the one
 * console instance that all tests share, so the fixture empties both after starting the host. The
 * keyword and command table tests work on objects of their own and need no running host.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "host/CommandStack.h"
#include "host/Console.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/Host.h"
#include "host/Keywords.h"
#include "host/SysVars.h"

namespace {

class Editor : public ::testing::Test {
protected:
  void SetUp() override {
    // The start comes first and the clearing after it, so that nothing printed while starting can
    // end up in a transcript that a test compares as a whole.
    QvHost::instance().startUp();
    console().clearInputs();
    console().clearTranscript();
  }
  void TearDown() override { QvHost::instance().shutDown(); }
  static QvHostConsole& console() { return QvHostConsole::instance(); }
};

void noop() {}

TEST(KeywordList, MatchesLocalAndUnderscoredGlobalNamesWholeOrAbbreviated) {
  // The names before the underscore are the local ones, those after it the global ones in the same
  // order. A match gives the position within its half, so "L" and "_LENGTH" both give 1.
  QvKeywordList list(L"Cube Length 2Point _Cube Length 2Point");
  EXPECT_EQ(list.match(L"cube"), 0);
  EXPECT_EQ(list.match(L"L"), 1);
  EXPECT_EQ(list.match(L"2p"), 2);
  EXPECT_EQ(list.match(L"2"), -1);  // a number, not a keyword
  EXPECT_EQ(list.match(L"Cu"), 0);
  EXPECT_EQ(list.match(L"_LENGTH"), 1);
  EXPECT_EQ(list.match(L"x"), -1);
  EXPECT_EQ(list.match(L""), -1);
  EXPECT_EQ(list.global(2), L"2Point");
  QvKeywordList inner(L"Turns turnHeight tWist _Turns turnHeight tWist");
  EXPECT_EQ(inner.match(L"h"), 1) << "the capitals inside a word";
  EXPECT_EQ(inner.match(L"W"), 2);
  // "turnh" starts with the small letters before the capital but stops short of the whole word, so
  // it is neither the abbreviation "H" nor the full name.
  EXPECT_EQ(inner.match(L"turnh"), -1);
  EXPECT_EQ(inner.match(L"TURNHEIGHT"), 1);
}

TEST(CommandStack, AddsLooksUpAndRemovesByGroupAndName) {
  OdEdCommandStack stack;
  EXPECT_EQ(stack.addCommand(L"G1", L"BOX", L"KASTEN", 0, noop), eOk);
  // Group and name are compared without regard to case, so g1/box collides with G1/BOX.
  EXPECT_EQ(stack.addCommand(L"g1", L"box", nullptr, 0, noop), eDuplicateKey);
  EXPECT_EQ(stack.addCommand(L"G1", L"", nullptr, 0, noop), eInvalidInput);
  EXPECT_EQ(stack.addCommand(L"G2", L"LINE", nullptr, 0, noop), eOk);
  // Plain text finds a command by its local or its global name. A leading underscore limits the
  // search to global names, which is why "_kasten" finds nothing.
  EXPECT_EQ(stack.lookupCmd(L"kasten"), stack.lookupGlobalCmd(L"BOX"));
  EXPECT_EQ(stack.lookupCmd(L"_box"), stack.lookupGlobalCmd(L"BOX"));
  EXPECT_EQ(stack.lookupCmd(L"_kasten"), nullptr);
  // A null local name makes the global name serve as both.
  EXPECT_EQ(stack.lookupLocalCmd(L"LINE")->localName, OdString(L"LINE"));

  // The group must fit as well as the name: BOX exists, but in G1.
  EXPECT_EQ(stack.removeCmd(L"G2", L"BOX"), eKeyNotFound);
  EXPECT_EQ(stack.removeGroup(L"G1"), eOk);
  EXPECT_EQ(stack.lookupGlobalCmd(L"BOX"), nullptr);
  EXPECT_NE(stack.lookupGlobalCmd(L"LINE"), nullptr);
  EXPECT_EQ(stack.removeCmd(L"G2", L"line"), eOk);
  // LINE was the last command of G2, and a group without commands no longer exists.
  EXPECT_EQ(stack.removeGroup(L"G2"), eKeyNotFound);
}

TEST_F(Editor, WholeNumbersAreAskedUntilOneIsGiven) {
  // 1.5 has a fraction, 40000 is whole but above 32767, and abc is no number, so three lines are
  // refused before -42 is taken. ^C is left for the second call.
  console().pushScript(L"1.5\n40000\nabc\n-42\n^C\n");
  int value = 0;
  EXPECT_EQ(qvedGetInt(L":", &value), RTNORM);
  EXPECT_EQ(value, -42);
  EXPECT_EQ(console().transcript(), L":1.5\nRequires an integer value.:40000\nRequires an integer value.:abc\n"
                                    L"Requires an integer value.:-42");
  // A cancelled prompt leaves the caller's variable alone, so it still holds -42.
  EXPECT_EQ(qvedGetInt(L":", &value), RTCAN);
  EXPECT_EQ(value, -42);
}

TEST_F(Editor, KeywordsAndEnterFollowTheInitGetFlags) {
  console().pushScript(L"\nc\n3,4,5\n");
  // Flag 1 forbids Enter, so the empty first line is asked again and "c" is the answer. The prompt
  // reports just RTKWORD; the keyword itself is fetched afterwards with qvedGetInput, spelled out
  // in full.
  qvedInitGet(1, L"Center _Center");
  qv_point p;
  EXPECT_EQ(qvedGetPoint(nullptr, L"\nCorner: ", p), RTKWORD);
  wchar_t keyword[64];
  EXPECT_EQ(qvedGetInput(keyword, 64), RTNORM);
  EXPECT_EQ(std::wstring(keyword), L"Center");
  // The flags held for one call only: Enter now answers.
  console().pushInput(L"");
  EXPECT_EQ(qvedGetPoint(nullptr, L"\nCorner: ", p), RTNORM);
  EXPECT_EQ(p[2], 5.0);
  EXPECT_EQ(qvedGetPoint(nullptr, L"\nCorner: ", p), RTNONE);
  // The queue is empty by now, and a prompt that finds no input counts as cancelled.
  EXPECT_EQ(qvedGetPoint(nullptr, L"\nCorner: ", p), RTCAN);
  EXPECT_NE(console().transcript().find(L"\nCorner: *Cancel*"), std::wstring::npos);
}

TEST_F(Editor, DistancesComeTypedOrFromABasePointAndRespectTheSignFlags) {
  // Flag 4 refuses -2, abc is no distance, and 3,4 is read as a second point: from the base at the
  // origin that is sqrt(9 + 16) = 5.
  console().pushScript(L"-2\nabc\n3,4\n");
  qv_point base = {0, 0, 0};
  double d = 0;
  qvedInitGet(4, nullptr);
  EXPECT_EQ(qvedGetDist(base, L"\nDistance: ", &d), RTNORM);
  EXPECT_DOUBLE_EQ(d, 5.0);
  EXPECT_NE(console().transcript().find(L"Value must be positive."), std::wstring::npos);
}

TEST_F(Editor, PrintfTakesWideTextForPercentS) {
  // In standard C, %s in a wide format means narrow text, so handing this format unchanged to the
  // C library would not print the name properly on Linux.
  qvutPrintf(L"\n%s=%d %c", L"ORTHOMODE", 1, L'x');
  EXPECT_EQ(console().transcript(), L"\nORTHOMODE=1 x");
}

TEST_F(Editor, NumbersAreFormattedAndReadInCurrentUnits) {
  wchar_t text[64];
  // -1 stands for the current unit mode and the current precision.
  ASSERT_EQ(qvdbRToS(2.5, -1, -1, text, 64), RTNORM);
  EXPECT_EQ(std::wstring(text), L"2.5");  // DIMZIN 8 drops trailing zeros
  // Mode 1 is scientific and 2 the number of decimals: 1234.5 is 1.2345E+03, cut to 1.23E+03.
  ASSERT_EQ(qvdbRToS(1234.5, 1, 2, text, 64), RTNORM);
  EXPECT_EQ(std::wstring(text), L"1.23E+03");
  double value = 0;
  EXPECT_EQ(qvdbDisToF(L"12.5", -1, &value), RTNORM);
  EXPECT_EQ(value, 12.5);
  // The whole text has to be a number; a good beginning is not enough.
  EXPECT_EQ(qvdbDisToF(L"12.5x", -1, &value), RTERROR);
  // "123.5" needs five characters and a terminator. With room for three the call fails instead of
  // handing back a shortened number.
  EXPECT_EQ(qvdbRToS(123.5, 2, 4, text, 3), RTERROR);
}

}  // namespace

namespace {

// "nan", "inf" and numbers beyond a double's range are no answer at any
// numeric prompt: the prompt says so and asks again, and the next good
// answer is the one taken.
TEST_F(Editor, NumbersThatAreNotNumbersAreAskedAgain) {
  // The last two look like ordinary numbers, but a double ends near 1.8e308, so reading them gives
  // an infinity.
  const wchar_t* notNumbers[] = {L"nan", L"NaN", L"-nan(0x7)", L"inf", L"-Infinity", L"1e999", L"-1e400"};
  qv_point base = {-1e308, 0, 0};
  struct Prompt {
    const char* name;
    const wchar_t* refusal;
    std::function<int(double&)> ask;
  };
  // Each entry hands its answer back as a double, so one loop can test them all. The point entry
  // adds its coordinates, so a bad one in any place makes the sum bad.
  const Prompt prompts[] = {
      {"real", L"Requires numeric value.", [](double& v) { return qvedGetReal(L":", &v); }},
      {"distance", L"Requires numeric distance or two points.",
       [&](double& v) { return qvedGetDist(base, L":", &v); }},
      {"angle", L"Requires valid numeric angle or second point.", [](double& v) { return qvedGetAngle(nullptr, L":", &v); }},
      {"integer", L"Requires an integer value.",
       [](double& v) {
         int i = 0;
         int status = qvedGetInt(L":", &i);
         v = i;
         return status;
       }},
      {"point", L"Invalid point.", [](double& v) {
         qv_point p;
         int status = qvedGetPoint(nullptr, L":", p);
         v = p[0] + p[1] + p[2];
         return status;
       }}};
  for (const Prompt& prompt : prompts) {
    for (const wchar_t* typed : notNumbers) {
      console().clearTranscript();
      std::wstring answer = typed;
      if (std::string(prompt.name) == "point")
        answer = L"1," + answer + L",2";
      console().pushInput(answer.c_str());
      // The number prompts are content with 3, while 3,0 is there for the point prompt. Whatever
      // is left over is cleared at the end of the round, or it would answer the next prompt.
      console().pushInput(L"3");
      console().pushInput(L"3,0");
      double value = -1;
      EXPECT_EQ(prompt.ask(value), RTNORM) << prompt.name;
      EXPECT_TRUE(std::isfinite(value)) << prompt.name;
      EXPECT_NE(console().transcript().find(prompt.refusal), std::wstring::npos) << prompt.name;
      console().clearInputs();
    }
  }
  // Two points further apart than a double reaches are no distance.
  console().clearTranscript();
  // From the base at x = -1e308 to x = 1e308 is 2e308, more than a double holds, so the point is
  // refused and the 2 is taken.
  console().pushScript(L"1e308,0\n2\n");
  double distance = 0;
  EXPECT_EQ(qvedGetDist(base, L":", &distance), RTNORM);
  EXPECT_EQ(distance, 2);
  EXPECT_NE(console().transcript().find(L"Requires numeric distance or two points."), std::wstring::npos);

  // A failed conversion does not write its result, which the 7 shows.
  double converted = 7;
  EXPECT_EQ(qvdbDisToF(L"inf", -1, &converted), RTERROR);
  EXPECT_EQ(qvdbAngToF(L"nan", -1, &converted), RTERROR);
  EXPECT_EQ(converted, 7);
}

// Nor does a system variable take one.
TEST_F(Editor, SystemVariablesRefuseNumbersThatAreNotNumbers) {
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    resbuf rb{};
    rb.restype = RTREAL;
    rb.resval.rreal = bad;
    EXPECT_EQ(qvedSetVar(L"PSOLHEIGHT", &rb), RTERROR);
    EXPECT_EQ(qvedSetVar(L"LOFTMAG1", &rb), RTERROR);
    rb.restype = RT3DPOINT;
    rb.resval.rpoint[0] = rb.resval.rpoint[2] = 0;
    // One bad coordinate between two good ones must be enough to refuse the point.
    rb.resval.rpoint[1] = bad;
    EXPECT_EQ(qvedSetVar(L"VIEWDIR", &rb), RTERROR);
  }
  // After all the refusals both variables still hold the values they had at the start.
  resbuf rb{};
  ASSERT_EQ(qvedGetVar(L"PSOLHEIGHT", &rb), RTNORM);
  EXPECT_EQ(rb.resval.rreal, 4);
  ASSERT_EQ(qvedGetVar(L"VIEWDIR", &rb), RTNORM);
  EXPECT_EQ(rb.resval.rpoint[1], 0);
}

}  // namespace
