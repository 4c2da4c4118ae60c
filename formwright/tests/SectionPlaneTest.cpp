// SECTIONPLANE, LIVESECTION and SECTIONPLANEJOG: section objects laid
// through the model box, dragged through a point or along a drawn line,
// their heights, the remembered type and orientation, live sectioning and
// jogs.
#include <cmath>

#include "CommandFixture.h"
#include "host/Selection.h"
#include "mfc/DialogDriver.h"
#include "oda/DbSection.h"
#include "sections/SectionPlaneJogCmd.h"
#include "sharedkit/GlobalVarManager.h"

namespace {

// Creates section objects with the SectionPlane command, then toggles them with LiveSection and
// bends them with SectionPlaneJog. Tests script the prompts and read the results through
// sections(), which copies each object's properties into a SectionState. The type and orientation
// chosen in one command carry over to the next, so SetUp discards them and tests that need a given
// type set it themselves. The live and jog fixtures build on the same base and find their target
// with sectionId().
const wchar_t kInvalid[] = L"*无效*";
const wchar_t kLineRule[] = L"截面线不能闭合且不能自交。";

// Narrows character by character, which is enough for the ASCII coordinates and keywords used as
// labels here but would mangle other text.
std::string narrowLabel(const wchar_t* text) {
  return std::string(text, text + wcslen(text));
}

// A plain copy of the properties, so that tests can compare them after the object itself has been
// closed.
struct SectionState {
  OdString name;
  OdGePoint3dArray vertices;
  double above = 0, below = 0;
  OdGeVector3d vertical, viewing;
  OdDbSection::State state = OdDbSection::kPlane;
  bool slice = false, live = false;
  double depth = 0;
};

class SectionPlane : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // The type and orientation are kept for the host's life: start afresh.
    delete QvGlobalVarManager::instancePtr();
  }

  static std::vector<SectionState> sections() {
    std::vector<SectionState> found;
    for (const OdDbObjectId& id : idsOf<OdDbSection>()) {
      OdDbSection* section = nullptr;
      oddbOpenObjectAs(section, id, OdDb::kForRead);
      SectionState s;
      s.name = section->getName();
      section->getVertices(s.vertices);
      s.above = section->height(OdDbSection::kHeightAboveSectionLine);
      s.below = section->height(OdDbSection::kHeightBelowSectionLine);
      s.vertical = section->verticalDirection();
      s.viewing = section->viewingDirection();
      s.state = section->state();
      s.slice = section->isSlice();
      s.live = section->isLiveSectionEnabled();
      s.depth = section->thicknessDepth();
      found.push_back(s);
      section->close();
    }
    return found;
  }

  static OdDbObjectId addCube(const OdGePoint3d& centre, double size) {
    auto* solid = new OdDb3dSolid;
    solid->createBox(size, size, size);
    // createBox centres the box on the origin, so moving it by the centre's vector puts its middle
    // at that point.
    solid->transformBy(OdGeMatrix3d::translation(centre.asVector()));
    return addToModelSpace(solid);
  }

  static OdDbObjectId sectionId() {
    const auto ids = idsOf<OdDbSection>();
    // Gives the last section found, or a null id when there is none, since back() on an empty list
    // is undefined.
    return ids.empty() ? OdDbObjectId() : ids.back();
  }
};

TEST_F(SectionPlane, TopSectionOfAnEmptyModelSpansTheConstructionBox) {
  run({L"SectionPlane", L"O", L"T"});
  const auto made = sections();
  ASSERT_EQ(made.size(), 1u);
  const SectionState& s = made[0];
  ASSERT_EQ(s.vertices.size(), 2u);
  EXPECT_NEAR(s.vertices[0].distanceTo(s.vertices[1]), 604.8, 1e-9);
  // Half of 604.8 on either side of x = 210 puts the ends at -92.4 and 512.4, between which the
  // jog test later picks its points.
  EXPECT_TRUE((s.vertices[0] + (s.vertices[1] - s.vertices[0]) / 2).isEqualTo(OdGePoint3d(210, 148.5, 210)));
  EXPECT_NEAR(s.above, 231.66, 1e-9);
  EXPECT_NEAR(s.below, 231.66, 1e-9);
  // The plane of a top section lies flat, so its heights above and below run along Y and not along
  // Z.
  EXPECT_TRUE(s.vertical.isEqualTo(OdGeVector3d(0, 1, 0)));
  EXPECT_TRUE(s.viewing.isEqualTo(OdGeVector3d(0, 0, -1)));
  EXPECT_FALSE(s.slice);
  EXPECT_TRUE(s.live);
  EXPECT_EQ(s.name, OdString(L"Section Plane (1)"));
}

TEST_F(SectionPlane, OrientationAndTypeAreRememberedAndNamesStayUnique) {
  run({L"SectionPlane", L"T", L"V", L"O", L"L"});
  // No type is given this time and Enter accepts the orientation offered, so both must come from
  // the first command. The loop below checks that the two sections agree.
  run({L"SectionPlane", L"O", L""});
  EXPECT_TRUE(printed(L"Type = Volume"));
  EXPECT_TRUE(printed(L"<左>"));
  const auto made = sections();
  ASSERT_EQ(made.size(), 2u);
  for (const SectionState& s : made) {
    EXPECT_EQ(s.state, OdDbSection::kVolume);
    // Left: along the UCS Y axis, looking along +X.
    EXPECT_TRUE((s.vertices[1] - s.vertices[0]).normal().isEqualTo(OdGeVector3d(0, 1, 0)));
    EXPECT_TRUE(s.viewing.isEqualTo(OdGeVector3d(1, 0, 0)));
  }
  EXPECT_EQ(made[1].name, OdString(L"Section Plane (2)"));
}

TEST_F(SectionPlane, SliceTypeOffersNoDrawOption) {
  // With the slice type the D is not an option, so it must not start a drawn line; the cancel then
  // ends the command with nothing created.
  run({L"SectionPlane", L"T", L"S", L"D", L"^C"});
  EXPECT_TRUE(printed(L"[Orthographic/Type]"));
  EXPECT_TRUE(sections().empty());
}

TEST_F(SectionPlane, HeightsReachTheModelBoxWithAMargin) {
  // A 10-unit cube from z 0 to 10 cut along X at height z: the line's
  // middle against the cube's bottom and top.
  struct Case {
    const wchar_t *first, *through;
    double above, below;
  };
  // The margin is 15 % of 10, or 1.5, so the reach is z = -1.5 to 11.5. From z = 11 that is 0.5 up
  // and 12.5 down. At z = 12 the line is already past 11.5, so the height above becomes the margin
  // itself, 1.5, and the height below is 12 + 1.5 = 13.5. The rows under the cube mirror this.
  const Case cases[] = {
      {L"-5,5,5", L"15,5,5", 6.5, 6.5},     // between: 15 % beyond each end
      {L"-5,5,11", L"15,5,11", 0.5, 12.5},  // just above the top
      {L"-5,5,12", L"15,5,12", 1.5, 13.5},  // further above
      {L"-5,5,-1", L"15,5,-1", 12.5, 0.5},  // just below the bottom
      {L"-5,5,-3", L"15,5,-3", 14.5, 1.5},  // further below
  };
  for (const Case& c : cases) {
    // Each row expects exactly one section and a model box made by one cube, so nothing may remain
    // from the row before.
    clearDrawing();
    addCube(OdGePoint3d(5, 5, 5), 10);
    run({L"SectionPlane", c.first, c.through});
    const auto made = sections();
    ASSERT_EQ(made.size(), 1u) << narrowLabel(c.first);
    EXPECT_NEAR(made[0].above, c.above, 1e-9) << narrowLabel(c.first);
    EXPECT_NEAR(made[0].below, c.below, 1e-9) << narrowLabel(c.first);
    // The model gives the slice depth: 4 % of its extent along the view.
    EXPECT_TRUE(made[0].slice);
    EXPECT_NEAR(made[0].depth, 0.4, 1e-9);
    EXPECT_TRUE(made[0].live);
  }
}

TEST_F(SectionPlane, ThroughPointOnTheFirstPointIsRefused) {
  // A through point equal to the first would give a line without direction. The command keeps
  // asking, and 10,0 becomes the second vertex.
  run({L"SectionPlane", L"0,0", L"0", L"0,0", L"10,0"});
  EXPECT_TRUE(printed(kInvalid));
  const auto made = sections();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(made[0].vertices[1].isEqualTo(OdGePoint3d(10, 0, 0)));
  // No 3D objects: no heights, no slice depth, but live all the same.
  EXPECT_EQ(made[0].above, 0);
  EXPECT_FALSE(made[0].slice);
  EXPECT_TRUE(made[0].live);
}

TEST_F(SectionPlane, DrawnLines) {
  struct Case {
    const char* label;
    std::vector<const wchar_t*> input;
    std::vector<OdGePoint3d> vertices;  // empty: no section
    bool refused;                       // message 4410 printed
  };
  // In rows that make a section, the empty answer ends the line and the last point picks the
  // viewing side. Going back to 10,0 is refused and also drops 10,10, so 20,0 follows 10,0.
  // Closing onto the start is refused too, but there 10,10 stays. In the bent row 5,10 would run
  // back over the first segment, so it is moved to 10,10, square to it.
  const Case cases[] = {
      {"three points", {L"0,0", L"10,0", L"10,10", L"", L"5,20"}, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false},
      {"back onto an earlier vertex", {L"0,0", L"10,0", L"10,10", L"10,0", L"20,0", L"", L"5,5"},
       {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, true},
      {"closing the line", {L"0,0", L"10,0", L"10,10", L"0,0", L"", L"5,5"}, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
       true},
      // Running back against the first segment is bent square to it.
      {"back against the first", {L"0,0", L"10,0", L"5,10", L"", L"5,20"},
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false},
      {"only the start point", {L"0,0", L""}, {}, false},
      {"cancelled", {L"0,0", L"10,0", L"^C"}, {}, false},
  };
  for (const Case& c : cases) {
    clearDrawing();
    // The refusal is checked in both directions, printed or not printed, so text from an earlier
    // row would spoil the result.
    console().clearTranscript();
    std::vector<const wchar_t*> lines = {L"SectionPlane", L"D"};
    lines.insert(lines.end(), c.input.begin(), c.input.end());
    run(lines);
    const auto made = sections();
    EXPECT_EQ(printed(kLineRule), c.refused) << c.label;
    if (c.vertices.empty()) {
      EXPECT_TRUE(made.empty()) << c.label;
      continue;
    }
    ASSERT_EQ(made.size(), 1u) << c.label;
    // This has to stop the test on a mismatch, because the loop below indexes the vertices by the
    // expected count.
    ASSERT_EQ(made[0].vertices.size(), c.vertices.size()) << c.label;
    for (size_t i = 0; i < c.vertices.size(); ++i)
      EXPECT_TRUE(made[0].vertices[i].isEqualTo(c.vertices[i])) << c.label << " vertex " << i;
  }
}

TEST_F(SectionPlane, ThePickedSideTurnsTheView) {
  run({L"SectionPlane", L"D", L"0,0", L"10,0", L"", L"5,-5"});
  run({L"SectionPlane", L"D", L"0,0", L"10,0", L"", L"5,5"});
  const auto made = sections();
  ASSERT_EQ(made.size(), 2u);
  // The same line is drawn twice with side points below and above it. Only the opposition of the
  // two views is fixed here, not which way either one looks.
  EXPECT_TRUE(made[0].viewing.isEqualTo(-made[1].viewing));
}

// Adds nothing to the base fixture; the separate name groups the live section tests.
class LiveSection : public SectionPlane {};

TEST_F(LiveSection, TogglesAPickedSectionAndAsksAgainAfterAMiss) {
  run({L"SectionPlane", L"O", L"T"});
  const OdDbObjectId id = sectionId();
  const OdDbObjectId box = addCube(OdGePoint3d(0, 0, 0), 1);
  // Both picks are kept in named strings because the scripts below store only pointers to their
  // text.
  const std::wstring section = pickAt(id, L"0,0,0"), notSection = pickAt(box, L"0,0,0");
  // Enter, an unknown word and a cube are three misses in a row, and the command must still be
  // asking when the section comes. A new section starts live, so a single toggle turns it off.
  run({L"LiveSection", L"", L"nothing", notSection.c_str(), section.c_str()});
  EXPECT_TRUE(printed(L"Object is not a section object."));
  EXPECT_FALSE(sections()[0].live);
  run({L"LiveSection", section.c_str()});
  EXPECT_TRUE(sections()[0].live);
}

TEST_F(LiveSection, APickFirstSectionIsToggledWithoutAPrompt) {
  run({L"SectionPlane", L"O", L"T"});
  qvhostAddToPickFirst(sectionId());
  // Clearing comes after the section is made, so the check for the prompt sees only what
  // LiveSection prints.
  console().clearTranscript();
  run({L"LiveSection"});
  EXPECT_FALSE(printed(L"Select section object"));
  EXPECT_FALSE(sections()[0].live);
}

class SectionPlaneJog : public SectionPlane {
protected:
  void SetUp() override {
    SectionPlane::SetUp();
    // Message boxes are recorded and answered with OK, so a refusal cannot halt the run. The
    // driver captures this fixture, which is why TearDown removes it before the fixture goes away.
    qvmfc::setMessageBoxDriver([this](const std::wstring& text, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    qvmfc::setMessageBoxDriver(nullptr);
    SectionPlane::TearDown();
  }
  std::vector<std::wstring> boxes;
};

TEST_F(SectionPlaneJog, JogsBoundaryAndVolumeSectionsAndRefusesSlices) {
  struct Case {
    const wchar_t* type;
    const wchar_t* point;  // world = UCS here
    int vertices;          // after the command
    const wchar_t* box;    // the message shown, or null
  };
  // Top section of the empty model: from (-92.4, 148.5, 210) to
  // (512.4, 148.5, 210), heights 231.66 along the UCS Y axis.
  const Case cases[] = {
      {L"B", L"100,148.5,210", 4, nullptr},
      {L"V", L"100,148.5,210", 4, nullptr},
      {L"V", L"100,380.16,210", 4, nullptr},  // the volume's top edge
      {L"P", L"100,380.16,210", 2, L"Select a point on the section line to create a jog."},
      {L"S", L"100,148.5,210", 2, L"Jogs are not supported for slice type section object."},
  };
  for (const Case& c : cases) {
    clearDrawing();
    boxes.clear();
    run({L"SectionPlane", L"T", c.type, L"O", L"T"});
    const std::wstring pick = pickAt(sectionId(), L"0,0,0");
    // Each script ends with a cancel, and a jog already made must survive it.
    run({L"SectionPlaneJog", pick.c_str(), c.point, L"^C"});
    const auto made = sections();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(static_cast<int>(made.back().vertices.size()), c.vertices) << narrowLabel(c.type);
    if (c.box) {
      ASSERT_FALSE(boxes.empty()) << narrowLabel(c.type);
      EXPECT_EQ(boxes.front(), c.box);
    } else {
      EXPECT_TRUE(boxes.empty()) << narrowLabel(c.type);
    }
  }
}

TEST_F(SectionPlaneJog, OnlyTheLineItselfCountsOnABoundarySection) {
  // A drawn boundary section of four vertices: its last two segments are
  // not tested.
  run({L"SectionPlane", L"T", L"B", L"D", L"0,0", L"10,0", L"10,10", L"20,10", L"", L"5,5"});
  const OdDbObjectId id = sectionId();
  EXPECT_TRUE(isPointOnSectionLine(id, OdGePoint3d(5, 0, 0)));
  // Both refused points lie exactly on drawn segments, (10, 5) midway along the second and (15,
  // 10) midway along the third. The answer thus depends on which segment is hit and not on the
  // distance to the line.
  EXPECT_FALSE(isPointOnSectionLine(id, OdGePoint3d(10, 5, 0)));
  EXPECT_FALSE(isPointOnSectionLine(id, OdGePoint3d(15, 10, 0)));
}

}  // namespace
