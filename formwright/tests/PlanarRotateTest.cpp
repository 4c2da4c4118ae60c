// 3DROTATE in a plan view runs the planar rotate: angles typed, by
// reference, as copies, step by step with undo, spread between items or
// over a fill angle, remembered per layout; layout viewports get a
// polyline clip while they are turned and lose it when they end up square.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "TransformTestKit.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db2dVertex.h"
#include "oda/DbDatabase.h"
#include "oda/DbLine.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbViewport.h"
#include "oda/RxClass.h"

namespace {

// Drives 3DROTATE with typed answers about the origin and reads the outcome back from the drawing,
// chiefly as the angles of lines that started out along the X axis. The transcript serves as a
// second witness: it shows the default angle each prompt offers and how often an answer was
// refused, so it is cleared before a run whose output is to be judged alone. The viewport tests
// build on the same helpers in a layout and follow the clip, the twist and the number of polylines
// left on the sheet.
const wchar_t kCountRefused[] = L"需要 1 和 32767 之间的整数";
const wchar_t kFillZeroRefused[] = L"填充角度不能为0。";
const wchar_t kAllUndone[] = L"命令已完全放弃。";
const wchar_t kFirstMultiplePrompt[] = L"[项目间角度(B)/填充角度(F)]";

class PlanarRotate : public CommandFixture {
protected:
  // Adds to whichever space is current, model or layout, as TILEMODE decides. The entity is closed
  // once the database has it, so callers go on with the id alone.
  static OdDbObjectId addToCurrentSpace(OdDbEntity* entity) {
    OdDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(space, database()->currentSpaceId(), OdDb::kForWrite), eOk);
    const OdDbObjectId id = space->appendOdDbEntity(entity);
    space->close();
    entity->close();
    return id;
  }
  static OdDbDatabase* database() { return oddbHostApplicationServices()->workingDatabase(); }
  // A line from (1,0,0) to (2,0,0): its start point's angle about the
  // origin is the angle it was turned by.
  static OdDbObjectId addRadialLine() {
    auto* line = new OdDbLine;
    line->setStartPoint({1, 0, 0});
    line->setEndPoint({2, 0, 0});
    return addToCurrentSpace(line);
  }
  // The angles (degrees, -180 to 180, rounded to 1e-6) of the lines of the
  // current space, in ascending order.
  static std::vector<double> lineAngles() {
    std::vector<double> angles;
    OdDbBlockTableRecord* space = nullptr;
    oddbOpenObjectAs(space, database()->currentSpaceId(), OdDb::kForRead);
    for (const OdDbObjectId& id : space->entityIds()) {
      OdDbLine* line = nullptr;
      // Erased ids stay in the list and have to be passed over, as do entities of other kinds,
      // which the class of the id reveals before anything is opened.
      if (id.isErased() || !id.objectClass()->isDerivedFrom(OdDbLine::desc()) ||
          oddbOpenObjectAs(line, id, OdDb::kForRead) != eOk)
        continue;
      const OdGePoint3d start = line->startPoint();
      line->close();
      // Rounding removes the noise of repeated rotations, so the tests can compare whole lists
      // with exact equality.
      angles.push_back(std::round(std::atan2(start.y, start.x) * 180 / M_PI * 1e6) / 1e6);
    }
    space->close();
    // The order in which copies were appended is of no interest, so the angles are sorted and the
    // expected lists are written in ascending order.
    std::sort(angles.begin(), angles.end());
    return angles;
  }
  // 3DROTATE picking the entities about the origin, then the answers.
  static void rotate(const std::vector<OdDbObjectId>& ids, std::vector<const wchar_t*> answers) {
    // Owns the texts of the handles. It is filled completely before the pointers below are taken,
    // because a growing vector would move its strings and leave those pointers invalid.
    std::vector<std::wstring> picks;
    for (const OdDbObjectId& id : ids)
      picks.push_back(handleOf(id));
    std::vector<const wchar_t*> lines = {L"3DROTATE"};
    for (const std::wstring& pick : picks)
      lines.push_back(pick.c_str());
    // The empty line ends the selection, and the next one gives the base point.
    lines.push_back(L"");
    lines.push_back(L"0,0,0");
    lines.insert(lines.end(), answers.begin(), answers.end());
    run(lines);
  }
};

TEST_F(PlanarRotate, MultipleCopiesSpreadBetweenItemsOrOverAFillAngle) {
  struct Case {
    const char* name;
    std::vector<const wchar_t*> answers;
    std::vector<double> angles;
    // The step is remembered without its sign: -30 between items, or a fill of -90 over 4 items,
    // offers <30> next time.
    const wchar_t* remembered;  // the default the next run offers
    // How often the count and the fill angle were asked for again. 0, 40000 and a word make three
    // refusals before the 2 is taken.
    size_t countRefusals, fillRefusals;
  } cases[] = {
      {"between 30, 4 items", {L"M", L"B", L"30", L"4"}, {0, 30, 60, 90}, L"<30>:", 0, 0},
      {"between -30, 3 items", {L"M", L"B", L"-30", L"3"}, {-60, -30, 0}, L"<30>:", 0, 0},
      {"between a full turn is no angle", {L"M", L"B", L"360", L"2"}, {0, 0}, L"<0>:", 0, 0},
      {"fill by Enter, 4 items", {L"M", L"F", L"", L"4"}, {-90, 0, 90, 180}, L"<90>:", 0, 0},
      {"fill 180, 4 items", {L"M", L"F", L"180", L"4"}, {0, 60, 120, 180}, L"<60>:", 0, 0},
      {"fill -90, 4 items", {L"M", L"F", L"-90", L"4"}, {-90, -60, -30, 0}, L"<30>:", 0, 0},
      {"counts 0, 40000 and text asked again", {L"M", L"B", L"45", L"0", L"40000", L"many", L"2"}, {0, 45}, L"<45>:", 3, 0},
      {"fill 0 asked again", {L"M", L"F", L"0", L"90", L"2"}, {0, 90}, L"<90>:", 0, 1},
      // One item short of a full turn has no step: nothing is copied and
      // the remembered angle stays (the 350 that took the line back to 0).
      {"fill 180, 1 item", {L"M", L"F", L"180", L"1"}, {0}, L"<350>:", 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    const OdDbObjectId line = addRadialLine();
    // 10 and then 350 bring the line back to angle 0 but leave 350 as the remembered angle, which
    // no other case expects, so a run that stores nothing can be recognised.
    rotate({line}, {L"10"});
    rotate({line}, {L"350"});
    console().clearTranscript();
    // The count includes the original. A partial fill is divided by the gaps, 180 / (4 - 1) = 60.
    // A full turn is divided by the items, 360 / 4 = 90, since its last copy would fall on the
    // first; the copy at 270 reads as -90.
    rotate({line}, c.answers);
    EXPECT_EQ(lineAngles(), c.angles) << c.name;
    EXPECT_EQ(timesPrinted(kCountRefused), c.countRefusals) << c.name;
    EXPECT_EQ(timesPrinted(kFillZeroRefused), c.fillRefusals) << c.name;
    console().clearTranscript();
    // Run only to make the prompt show its default; the cancel changes nothing.
    rotate({line}, {L"^C"});
    EXPECT_TRUE(printed(c.remembered)) << c.name;
    TearDown();
  }
}

TEST_F(PlanarRotate, AnglesCopiesAndReferencesAreRemembered) {
  const OdDbObjectId line = addRadialLine();
  rotate({line}, {L"90"});
  EXPECT_EQ(lineAngles(), std::vector<double>{90});
  // Enter repeats the last angle.
  rotate({line}, {L""});
  EXPECT_EQ(lineAngles(), std::vector<double>{180});
  EXPECT_TRUE(printed(L"<90>:"));
  // Copy asked twice makes one copy; the line stays.
  rotate({line}, {L"C", L"C", L"45"});
  // The copy stands at 180 + 45 = 225 degrees, which reads as -135.
  EXPECT_EQ(lineAngles(), (std::vector<double>{-135, 180}));
  // Reference 30, new angle 90 turns by 60; the next run offers both.
  const OdDbObjectId fresh = addRadialLine();
  rotate({fresh}, {L"R", L"30", L"90"});
  EXPECT_EQ(lineAngles(), (std::vector<double>{-135, 60, 180}));
  console().clearTranscript();
  // Enter twice accepts 30 and 90, so the line turns by another 90 - 30 = 60, from 60 to 120.
  rotate({fresh}, {L"R", L"", L""});
  EXPECT_TRUE(printed(L"指定参照角 <30>: "));
  EXPECT_TRUE(printed(L"[点(P)] <90>: "));
  EXPECT_EQ(lineAngles(), (std::vector<double>{-135, 120, 180}));
  // A cancelled angle turns nothing.
  rotate({fresh}, {L"^C"});
  EXPECT_EQ(lineAngles(), (std::vector<double>{-135, 120, 180}));
}

TEST_F(PlanarRotate, MultipleCopiesUndoOneStepAtATime) {
  const OdDbObjectId line = addRadialLine();
  // Three copies are made and two undone, the latest first, so 90 and 60 go and 30 stays beside
  // the original.
  rotate({line}, {L"M", L"30", L"60", L"90", L"U", L"U", L"E"});
  EXPECT_EQ(lineAngles(), (std::vector<double>{0, 30}));
  EXPECT_EQ(timesPrinted(kAllUndone), 0u);
  console().clearTranscript();
  // Undoing every step says so and offers Between and Fill again.
  rotate({line}, {L"M", L"45", L"U", L"B", L"20", L"2"});
  EXPECT_EQ(timesPrinted(kAllUndone), 1u);
  // Once when the option starts and once more after the only step was undone. Between is then
  // taken again, and its 2 items add one copy at 20.
  EXPECT_EQ(timesPrinted(kFirstMultiplePrompt), 2u);
  EXPECT_EQ(lineAngles(), (std::vector<double>{0, 20, 30}));
}

TEST_F(PlanarRotate, EachLayoutKeepsItsOwnAngles) {
  const OdDbObjectId modelLine = addRadialLine();
  rotate({modelLine}, {L"90"});
  // Goes to the layout. New lines and the angles read back now belong to its space, so the model's
  // line no longer appears in the lists.
  setShortVar(L"TILEMODE", 0);
  const OdDbObjectId paperLine = addRadialLine();
  console().clearTranscript();
  rotate({paperLine}, {L""});
  EXPECT_TRUE(printed(L"<0>:"));
  // Enter took the layout's own default of 0, not the 90 used in the model.
  EXPECT_EQ(lineAngles(), std::vector<double>{0});
  rotate({paperLine}, {L"45"});
  setShortVar(L"TILEMODE", 1);
  console().clearTranscript();
  rotate({modelLine}, {L""});
  EXPECT_TRUE(printed(L"<90>:"));
  // The 45 typed in the layout did not replace the model's 90, so Enter turns the line from 90 to
  // 180.
  EXPECT_EQ(lineAngles(), std::vector<double>{180});
}

class PlanarRotateViewports : public PlanarRotate {
protected:
  void SetUp() override {
    PlanarRotate::SetUp();
    setShortVar(L"TILEMODE", 0);
  }
  // A 4 x 2 viewport centred at (5, 5) on the sheet.
  static OdDbObjectId addViewport() {
    auto* viewport = new OdDbViewport;
    // The viewport covers (3, 4) to (7, 6), the rectangle from which the expected extents are
    // worked out.
    viewport->setCenterPoint({5, 5, 0});
    viewport->setWidth(4);
    viewport->setHeight(2);
    return addToCurrentSpace(viewport);
  }
  // A closed polyline clip drawn by the user around the viewport.
  static OdDbObjectId clipByUser(const OdDbObjectId& viewportId) {
    auto* outline = new OdDb2dPolyline;
    // The fourth corner, (5, 7), makes the outline differ from the viewport's own rectangle.
    for (const OdGePoint3d& corner :
         {OdGePoint3d(3, 4, 0), OdGePoint3d(7, 4, 0), OdGePoint3d(7, 6, 0), OdGePoint3d(5, 7, 0)}) {
      OdDbObjectId none;
      outline->appendVertex(none, new OdDb2dVertex(corner));
    }
    outline->makeClosed();
    const OdDbObjectId outlineId = addToCurrentSpace(outline);
    OdDbViewport* viewport = nullptr;
    oddbOpenObjectAs(viewport, viewportId, OdDb::kForWrite);
    viewport->setNonRectClipEntityId(outlineId);
    viewport->setNonRectClipOn(true);
    viewport->close();
    return outlineId;
  }
  // A copy of the values, so the viewport can be closed before they are checked and is free for
  // the next command.
  struct Clip {
    bool on;
    OdDbObjectId entity;
    double twistDegrees;
  };
  static Clip clipOf(const OdDbObjectId& id) {
    OdDbViewport* viewport = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(viewport, id, OdDb::kForRead), eOk);
    Clip clip{viewport->isNonRectClipOn(), viewport->nonRectClipEntityId(), viewport->twistAngle() * 180 / M_PI};
    viewport->close();
    return clip;
  }
  // Counts the boundaries that are not erased, which shows whether a clip that is no longer needed
  // was removed along with its use.
  static int livePolylines() {
    int count = 0;
    OdDbBlockTableRecord* space = nullptr;
    oddbOpenObjectAs(space, database()->currentSpaceId(), OdDb::kForRead);
    for (const OdDbObjectId& id : space->entityIds())
      count += !id.isErased() && id.objectClass()->isDerivedFrom(OdDb2dPolyline::desc());
    space->close();
    return count;
  }
};

TEST_F(PlanarRotateViewports, TurnedViewportsAreClippedByAPolylineUntilTheyAreSquare) {
  struct Case {
    const char* name;
    short rotateAssociated;
    const wchar_t* angle;
    bool clipped;
    double twist;
  } cases[] = {
      {"30, view turns along", 1, L"30", true, 30},
      {"30, view stays", 0, L"30", true, 0},
      {"90, view stays: square by the turn", 0, L"90", false, 0},
      {"90, view turns along: square by its twist", 1, L"90", false, 90},
      {"angle cancelled", 1, L"^C", false, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    // Must follow SetUp and precede the rotation. With 1 the view inside takes on the turn as its
    // twist; with 0 the twist stays 0.
    setShortVar(L"VPROTATEASSOC", c.rotateAssociated);
    const OdDbObjectId viewport = addViewport();
    rotate({viewport}, {c.angle});
    const Clip clip = clipOf(viewport);
    EXPECT_EQ(clip.on, c.clipped) << c.name;
    EXPECT_NEAR(clip.twistDegrees, c.twist, 1e-9) << c.name;
    EXPECT_EQ(livePolylines(), c.clipped ? 1 : 0) << c.name;
    if (c.clipped) {
      OdDb2dPolyline* outline = nullptr;
      ASSERT_EQ(oddbOpenObjectAs(outline, clip.entity, OdDb::kForRead), eOk) << c.name;
      OdGeExtents3d extents;
      outline->getGeomExtents(extents);
      outline->close();
      // The 4 x 2 rectangle turned by 30 degrees about the origin.
      const OdGePoint3d centre = OdGePoint3d(5, 5, 0).transformBy(OdGeMatrix3d::rotation(M_PI / 6, OdGeVector3d::kZAxis));
      // A turned rectangle reaches half its width times the cosine plus half its height times the
      // sine: 2 * 0.866 + 1 * 0.5 = 2.232.
      const double halfWidth = 2 * std::cos(M_PI / 6) + 1 * std::sin(M_PI / 6);
      EXPECT_NEAR(extents.maxPoint().x - centre.x, halfWidth, 1e-9) << c.name;
    }
    TearDown();
  }
}

TEST_F(PlanarRotateViewports, AClipTheUserDrewStaysWhenTheViewportEndsSquare) {
  setShortVar(L"VPROTATEASSOC", 0);
  const OdDbObjectId viewport = addViewport();
  const OdDbObjectId outline = clipByUser(viewport);
  // The same quarter turn leaves an unclipped viewport without a polyline. Here the outline
  // existed before and is turned along, so it must remain the clip and the only polyline.
  rotate({viewport, outline}, {L"90"});
  const Clip clip = clipOf(viewport);
  EXPECT_TRUE(clip.on);
  EXPECT_EQ(clip.entity, outline);
  EXPECT_FALSE(outline.isErased());
  EXPECT_EQ(livePolylines(), 1);
}

TEST_F(PlanarRotateViewports, CopiedViewportsAreClippedByCopiesAndTheOriginalsStayRectangular) {
  const OdDbObjectId viewport = addViewport();
  rotate({viewport}, {L"C", L"30"});
  EXPECT_FALSE(clipOf(viewport).on) << "the original did not turn";
  std::vector<OdDbObjectId> copies;
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, database()->currentSpaceId(), OdDb::kForRead);
  // The command does not report the copy's id, so it is found as the viewport on the sheet that is
  // not the original.
  for (const OdDbObjectId& id : space->entityIds())
    if (!id.isErased() && id != viewport && id.objectClass()->isDerivedFrom(OdDbViewport::desc()))
      copies.push_back(id);
  space->close();
  // The next line takes the first entry, so the test stops here unless exactly one copy was found.
  ASSERT_EQ(copies.size(), 1u);
  const Clip copied = clipOf(copies[0]);
  EXPECT_TRUE(copied.on);
  EXPECT_FALSE(copied.entity.isErased());
  EXPECT_EQ(livePolylines(), 1) << "only the copy's boundary";
}

}  // namespace
