/*
 * Feeds scripted console lines to a jig base class and checks the status each drag returns, the
 * fields it stores and whether a rebuild was requested. The fixture starts the host and empties
 * the input queue and transcript before a test, then shuts the host down. Tests set the mode and
 * base point, queue lines in advance and let successive drags consume them in order. The probe's
 * update count separates an accepted change from an input that was read but altered nothing, since
 * both return the normal status.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Tv3DJigBase.h"
#include "host/Console.h"
#include "host/Host.h"

namespace {

// Counts the previews the host asks it to rebuild.
class ProbeJig : public Tv3DJigBase {
public:
  bool update() override {
    ++updates;
    return true;
  }
  OdDbEntity* entity() const override { return nullptr; }
  int updates = 0;
};

// Drags with the point-or-typed-distance acquisition.
class TypedDistanceJig : public ProbeJig {
public:
  // Calls the acquisition directly, so the mode field does not choose it here.
  DragStatus sampler() override {
    applyJigBaseSettings();
    return acquirePointOrTypedDistance();
  }
};

class JigBase : public ::testing::Test {
protected:
  void SetUp() override {
    QvHost::instance().startUp();
    console().clearInputs();
    console().clearTranscript();
  }
  void TearDown() override { QvHost::instance().shutDown(); }
  static QvHostConsole& console() { return QvHostConsole::instance(); }
  static void inputs(std::initializer_list<const wchar_t*> lines) {
    for (const wchar_t* line : lines)
      console().pushInput(line);
  }
};

TEST_F(JigBase, ConstructorDefaults) {
  ProbeJig jig;
  EXPECT_EQ(jig.userInputControls, 128);
  EXPECT_EQ(jig.cursorType, -1);
  EXPECT_TRUE(jig.keywords.isEmpty());
  EXPECT_FALSE(jig.pointPicked);
  EXPECT_EQ(jig.value, 0.0);
  EXPECT_TRUE(jig.currentPoint.isEqualTo(OdGePoint3d::kOrigin));
}

TEST_F(JigBase, PointBackAtTheStoredPointIsNoChange) {
  ProbeJig jig;
  jig.mode = 0;
  inputs({L"1,1", L"1,1"});
  EXPECT_EQ(jig.drag(), QvEdJig::kNormal);
  EXPECT_EQ(jig.updates, 1);
  EXPECT_TRUE(jig.currentPoint.isEqualTo(OdGePoint3d(1, 1, 0)));
  // The second 1,1 still returns the normal status; only the unchanged update count shows that it
  // was dropped.
  EXPECT_EQ(jig.drag(), QvEdJig::kNormal);
  EXPECT_EQ(jig.updates, 1);
}

TEST_F(JigBase, DistanceModesCompareTheDistanceOnly) {
  ProbeJig jig;
  jig.mode = 3;
  // Both points lie 5 from the origin, sqrt(9 + 16) and 5, so the second is no change and the
  // stored point stays at 3,4.
  inputs({L"3,4", L"0,5"});
  jig.drag();
  EXPECT_DOUBLE_EQ(jig.value, 5.0);
  jig.drag();
  EXPECT_EQ(jig.updates, 1);
  EXPECT_TRUE(jig.currentPoint.isEqualTo(OdGePoint3d(3, 4, 0)));

  jig.mode = 6;
  jig.basePoint.set(10, 0, 0);
  // Typed 7 puts the point 7 along X from the base, at 17,0. Picking 10,7 gives 7 again, so
  // neither point nor flag moves; 10,8 gives 8 and updates both.
  inputs({L"7", L"10,7", L"10,8"});
  jig.drag();
  EXPECT_DOUBLE_EQ(jig.value, 7.0);
  EXPECT_FALSE(jig.pointPicked);
  EXPECT_TRUE(jig.currentPoint.isEqualTo(OdGePoint3d(17, 0, 0)));
  jig.drag();  // the same distance, picked
  EXPECT_TRUE(jig.currentPoint.isEqualTo(OdGePoint3d(17, 0, 0)));
  EXPECT_FALSE(jig.pointPicked);
  jig.drag();
  EXPECT_DOUBLE_EQ(jig.value, 8.0);
  EXPECT_TRUE(jig.pointPicked);
  EXPECT_TRUE(jig.currentPoint.isEqualTo(OdGePoint3d(10, 8, 0)));
}

TEST_F(JigBase, ModesOutsideTheTableAcquireNothing) {
  for (int mode : {7, 9, -1}) {
    ProbeJig jig;
    jig.mode = mode;
    inputs({L"4,4"});
    EXPECT_EQ(jig.sampler(), QvEdJig::kNormal);
    EXPECT_TRUE(jig.currentPoint.isEqualTo(OdGePoint3d::kOrigin));
    // The unread line proves that nothing was asked for; it is cleared so the next mode starts
    // with an empty queue.
    EXPECT_TRUE(console().hasInput());
    console().clearInputs();
  }
}

TEST_F(JigBase, AngleIsMeasuredAboutTheCurrentPoint) {
  ProbeJig jig;
  jig.mode = 8;
  jig.currentPoint.set(1, 1, 0);
  // A decoy: from 1,1 to 2,2 is 45 degrees, while from this base point it would be about 134.
  jig.basePoint.set(100, -100, 0);
  inputs({L"2,2"});
  EXPECT_EQ(jig.drag(), QvEdJig::kNormal);
  EXPECT_NEAR(jig.angle, M_PI / 4, 1e-12);
}

TEST_F(JigBase, KeywordsEscapeAndEnterPassThroughAndLeaveTheFields) {
  ProbeJig jig;
  jig.mode = 1;
  // Local names come first, then the global ones after the underscore. Both "L" and "_cube"
  // resolve to a one-based position, 2 and 1.
  jig.keywords = L"Cube Length _Cube Length";
  inputs({L"L", L"_cube", L"^C", L"", L"2,2"});
  EXPECT_EQ(jig.drag(), 2);
  EXPECT_EQ(jig.drag(), 1);
  EXPECT_EQ(jig.drag(), QvEdJig::kCancel);
  // Enter is refused without the null-input control, so the next input counts.
  EXPECT_EQ(jig.drag(), QvEdJig::kNormal);
  EXPECT_TRUE(jig.currentPoint.isEqualTo(OdGePoint3d(2, 2, 0)));
  EXPECT_EQ(jig.updates, 1);

  jig.userInputControls |= QvEdJig::kNullResponseAccepted;
  jig.keywords = L"";
  inputs({L""});
  EXPECT_EQ(jig.drag(), QvEdJig::kNull);
  EXPECT_EQ(jig.keywordList(), L"");
}

TEST_F(JigBase, TypedDistanceClearsThePickedFlag) {
  TypedDistanceJig jig;
  inputs({L"3,4", L"7"});
  jig.drag();
  EXPECT_TRUE(jig.pointPicked);
  EXPECT_DOUBLE_EQ(jig.value, 5.0);
  jig.drag();
  EXPECT_FALSE(jig.pointPicked);
  EXPECT_DOUBLE_EQ(jig.value, 7.0);
}

}  // namespace
