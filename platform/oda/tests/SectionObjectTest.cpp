// Section objects: the line rules, heights, copies, jogs and unique names;
// plane cuts of solids and surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/DbRegion.h"
#include "oda/DbSection.h"
#include "oda/DbSurface.h"
#include "oda/OdBuffer.h"

namespace {

OdGePoint3dArray points(std::initializer_list<OdGePoint3d> list) {
  OdGePoint3dArray result;
  for (const OdGePoint3d& p : list)
    result.append(p);
  return result;
}

// Each line is tried on a section that already holds a good two-point line, so a refusal must show
// twice: in the result, and in the old line still being there.
TEST(SectionObject, RefusesLinesThatCloseCrossOrStandStill) {
  struct Case {
    const char* label;
    OdGePoint3dArray line;
    bool accepted;
  };
  // Comparisons with NaN are false, so a check that only asks whether a segment is too short would
  // let this point through.
  const double nan = std::nan("");
  const Case cases[] = {
      {"two points", points({{0, 0, 0}, {10, 0, 0}}), true},
      {"an L", points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), true},
      {"one point", points({{0, 0, 0}}), false},
      {"a zero segment", points({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}), false},
      {"closed", points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}}), false},
      {"crossing", points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, -5, 0}}), false},
      {"turning back", points({{0, 0, 0}, {10, 0, 0}, {5, 0, 0}}), false},
      // Seen along the vertical (Z) direction, a segment along it has no
      // length.
      {"straight up", points({{0, 0, 0}, {0, 0, 10}}), false},
      {"not a number", points({{0, 0, 0}, {nan, 0, 0}}), false},
  };
  for (const Case& c : cases) {
    OdDbSection section;
    ASSERT_EQ(section.setVertices(points({{0, 0, 0}, {1, 0, 0}})), eOk);
    EXPECT_EQ(section.setVertices(c.line) == eOk, c.accepted) << c.label;
    // An accepted line replaces the old one whole. A refused one must leave the two starting
    // vertices, so the count stays 2.
    EXPECT_EQ(section.numVertices(), c.accepted ? static_cast<int>(c.line.size()) : 2) << c.label;
  }
  OdDbSection section;
  section.setVertices(points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}));
  // The L has three vertices, so index 3 is the end of the line. The new point repeats the first
  // one and would close it.
  EXPECT_NE(section.addVertex(3, {0, 0, 0}), eOk);
  // Two vertices is the least a line can have, so the third of three may still go.
  EXPECT_EQ(section.removeVertex(2), eOk);
  EXPECT_EQ(section.numVertices(), 2);
  EXPECT_NE(section.setHeight(OdDbSection::kHeightAboveSectionLine, -1), eOk);
  EXPECT_NE(section.setHeight(OdDbSection::kHeightBelowSectionLine, INFINITY), eOk);
  // A zero vector has no direction to view along.
  EXPECT_NE(section.setViewingDirection(OdGeVector3d()), eOk);
}

TEST(SectionObject, ViewsSquareToItsPlaneOnTheSideAsked) {
  OdDbSection section;
  section.setVertices(points({{0, 0, 0}, {10, 0, 0}}));
  // The line runs along X, so the X part of the direction is dropped and (1, 1, 0) becomes (0, 1,
  // 0).
  section.setViewingDirection({1, 1, 0});
  EXPECT_TRUE(section.viewingDirection().isEqualTo({0, 1, 0}));
  // The vertical part is dropped and the rest brought to unit length: (0, -3, 1) gives (0, -1, 0),
  // on the opposite side from before.
  section.setViewingDirection({0, -3, 1});
  EXPECT_TRUE(section.normal().isEqualTo({0, -1, 0}));
}

TEST(SectionObject, AJogStepsTheRestOfTheLineBack) {
  OdDbSection section;
  section.setVertices(points({{0, 0, 0}, {10, 0, 0}}));
  section.setViewingDirection({0, 1, 0});
  // The first point is an end of the line, where nothing is left to split. The next lies 1 beside
  // the line.
  EXPECT_NE(section.createJog({0, 0, 0}), eOk);
  EXPECT_NE(section.createJog({5, 1, 0}), eOk);
  ASSERT_EQ(section.createJog({4, 0, 7}), eOk);  // above the line counts
  OdGePoint3dArray jogged;
  section.getVertices(jogged);
  // The line splits at x = 4. The part from there to x = 10 moves 1 along the viewing direction,
  // and a short segment joins the two levels.
  const OdGePoint3dArray expected = points({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {10, 1, 0}});
  // The sizes must agree before the loop, which indexes both arrays by the expected count.
  ASSERT_EQ(jogged.size(), expected.size());
  for (unsigned i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(jogged[i].isEqualTo(expected[i])) << i;
}

TEST(SectionObject, CopiesKeepEverythingAndNamesStayUnique) {
  OdDbDatabase db;
  auto* section = new OdDbSection;
  section->setVertices(points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}));
  section->setHeight(OdDbSection::kHeightAboveSectionLine, 3);
  // The two heights differ, so a copy that mixed them up would be noticed.
  section->setHeight(OdDbSection::kHeightBelowSectionLine, 4);
  section->setState(OdDbSection::kVolume);
  section->setIsSlice(true);
  section->setThicknesDepth(0.5);
  section->enableLiveSection(true);
  section->setName(L"Section Plane (1)");
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite), eOk);
  // From here the drawing owns the section, so the test closes it and does not delete it. The
  // clone belongs to no drawing and needs the unique_ptr.
  space->appendOdDbEntity(section);
  space->close();
  std::unique_ptr<OdDbObject> copy(section->clone());
  auto* copied = odrxCast<OdDbSection>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->numVertices(), 3);
  EXPECT_EQ(copied->height(OdDbSection::kHeightBelowSectionLine), 4);
  EXPECT_EQ(copied->state(), OdDbSection::kVolume);
  EXPECT_TRUE(copied->isSlice() && copied->isLiveSectionEnabled());
  EXPECT_EQ(copied->thicknessDepth(), 0.5);
  section->close();

  OdDbSectionManager* manager = nullptr;
  ASSERT_EQ(db.getSectionManager(manager, OdDb::kForRead), eOk);
  wchar_t* name = nullptr;
  // The name asked for differs from the existing "Section Plane (1)" only in case and number.
  // Getting (2) shows that case is ignored and that the taken number is passed over.
  ASSERT_EQ(manager->getUniqueSectionName(L"section plane", name), eOk);
  EXPECT_EQ(OdString(name), OdString(L"section plane (2)"));
  // The name comes back in a buffer that the caller must free.
  odutDelBuffer(name);
  EXPECT_NE(manager->getUniqueSectionName(L"", name), eOk);
  manager->close();
}

TEST(SolidSections, APlaneThatMissesGivesNoRegion) {
  OdDb3dSolid cube;
  ASSERT_EQ(cube.createBox(2, 2, 2), eOk);
  OdDbRegion* region = nullptr;
  // The cube reaches from -1 to 1 in Z, so the plane at z = 5 passes well above it. That has a
  // result code of its own, and the region pointer stays null.
  EXPECT_EQ(cube.getSection(OdGePlane({0, 0, 5}, {0, 0, 1}), region), eSectionMissesObject);
  EXPECT_EQ(region, nullptr);
  ASSERT_EQ(cube.getSection(OdGePlane({0, 0, 0.5}, {0, 1, 1}), region), eOk);
  std::unique_ptr<OdDbRegion> owned(region);
  double area = 0;
  region->getArea(area);
  // y + z = 0.5 runs from (y, z) = (-0.5, 1) to (1, -0.5) across 2 units
  // of x.
  EXPECT_NEAR(area, 2 * 1.5 * std::sqrt(2.0), 1e-9);
}

}  // namespace
