// REGION: the closed loops among the selected curves become regions, one
// per loop; DELOBJ decides whether the curves of the loops go.
#include <cmath>
#include <string>

#include "CommandFixture.h"
#include "oda/Db3dPolyline.h"
#include "oda/Db3dPolylineVertex.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"

namespace {

// SetUp draws three planar loops, an open line and a loop out of plane; regionAll then selects all
// of them in that order, so a test only supplies the answers that follow the selection.
class RegionCommand : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // SetUp runs more than once in a test, and ids kept from the run before would be picked again.
    sources.clear();
    auto* rectangle = new OdDbPolyline;
    for (const OdGePoint2d& p : {OdGePoint2d(0, 0), OdGePoint2d(4, 0), OdGePoint2d(4, 3), OdGePoint2d(0, 3)})
      rectangle->addVertexAt(rectangle->numVerts(), p);
    rectangle->setClosed(true);
    // Only the rectangle gets a colour, so the test can tell that a region takes over the colour
    // of its own loop.
    rectangle->setColorIndex(5);
    sources.push_back(addToModelSpace(rectangle));
    auto* circle = new OdDbCircle;
    circle->setCenter({2, 1.5, 0});
    circle->setRadius(1);
    sources.push_back(addToModelSpace(circle));
    // A unit square of lines, given out of order.
    for (const auto& ends : {std::make_pair(OdGePoint3d(10, 0, 0), OdGePoint3d(11, 0, 0)),
                             std::make_pair(OdGePoint3d(10, 1, 0), OdGePoint3d(11, 1, 0)),
                             std::make_pair(OdGePoint3d(11, 0, 0), OdGePoint3d(11, 1, 0)),
                             std::make_pair(OdGePoint3d(10, 0, 0), OdGePoint3d(10, 1, 0))}) {
      // The order is bottom, top, right, left. Going round the square, the top and left lines also
      // run backwards, so the command has to turn lines round as well as sort them.
      auto* line = new OdDbLine;
      line->setStartPoint(ends.first);
      line->setEndPoint(ends.second);
      sources.push_back(addToModelSpace(line));
    }
    auto* stray = new OdDbLine;
    stray->setStartPoint({20, 0, 0});
    stray->setEndPoint({21, 0, 0});
    strayLine = addToModelSpace(stray);
    // Three vertices lie at z 0 and (31, 1, 1) at z 1: the loop closes but has no plane.
    auto* bent = new OdDb3dPolyline;
    OdDbObjectId none;
    for (const OdGePoint3d& p : {OdGePoint3d(30, 0, 0), OdGePoint3d(31, 0, 0), OdGePoint3d(31, 1, 1),
                                 OdGePoint3d(30, 1, 0)})
      bent->appendVertex(none, new OdDb3dPolylineVertex(p));
    bent->makeClosed();
    bentLoop = addToModelSpace(bent);
  }

  void regionAll(std::vector<const wchar_t*> tail) {
    std::vector<std::wstring> picks;
    for (const OdDbObjectId& id : sources)
      picks.push_back(pickAt(id, L"0,0,0"));
    picks.push_back(pickAt(strayLine, L"0,0,0"));
    picks.push_back(pickAt(bentLoop, L"0,0,0"));
    // The script holds bare pointers into the strings of picks. They are taken only once picks is
    // complete, because a later push_back could move the strings and leave the pointers dangling.
    std::vector<const wchar_t*> lines = {L"REGION"};
    for (const std::wstring& pick : picks)
      lines.push_back(pick.c_str());
    // The empty line is the Enter that ends the selection; the tail answers whatever is asked
    // after it.
    lines.push_back(L"");
    lines.insert(lines.end(), tail.begin(), tail.end());
    run(lines);
  }

  std::vector<OdDbObjectId> sources;  // the curves of the three planar loops
  OdDbObjectId strayLine, bentLoop;  // an open curve, a loop out of any plane
};

TEST_F(RegionCommand, EachClosedLoopBecomesARegionAndDelobjDecidesOnItsCurves) {
  struct Case {
    const char* name;
    short delobj;
    std::vector<const wchar_t*> answers;
    bool sourcesErased;
    size_t regions;
  };
  // In the cancelled case the regions have already been made when the question comes, so 0 means
  // that they were undone, and the curves must still be there.
  const Case cases[] = {
      {"DELOBJ 0 keeps the curves", 0, {}, false, 3},
      {"DELOBJ 1 erases them", 1, {}, true, 3},
      {"a negative DELOBJ asks: Enter erases", -1, {L""}, true, 3},
      {"a negative DELOBJ asks: No keeps", -1, {L"N"}, false, 3},
      {"a cancelled question takes the regions back", -1, {L"^C"}, false, 0},
  };
  for (const Case& c : cases) {
    // Each case needs the whole drawing again, since the one before may have erased the source
    // curves and left regions behind.
    SetUp();
    SCOPED_TRACE(c.name);
    setShortVar(L"DELOBJ", c.delobj);
    regionAll(c.answers);
    // The loops are the rectangle, the circle, the square and the bent loop. The bent one is
    // counted but gives no region, hence 4 and 3; the stray line counts as neither. The cancelled
    // case prints the same text.
    EXPECT_TRUE(printed(L"\n4 loops extracted.\n3 Regions created.\n"));
    for (const OdDbObjectId& id : sources)
      EXPECT_EQ(id.isErased(), c.sourcesErased);
    EXPECT_FALSE(strayLine.isErased());
    EXPECT_FALSE(bentLoop.isErased());
    std::vector<OdDbObjectId> made = idsOf<OdDbRegion>();
    // Must stop the case on a wrong count, because the loop below indexes made up to 2.
    ASSERT_EQ(made.size(), c.regions);
    if (c.regions == 3) {
      // One region per loop: the circle inside the rectangle is a region
      // of its own, not a hole.
      const double areas[] = {12, M_PI, 1};
      // Same order as the areas: rectangle, circle, square. 5 was set on the rectangle; the circle
      // and the lines were given no colour.
      const int colours[] = {5, 256, 256};
      for (size_t i = 0; i < 3; ++i) {
        OdDbRegion* region = nullptr;
        ASSERT_EQ(oddbOpenObjectAs(region, made[i], OdDb::kForRead), eOk);
        double area = 0;
        region->getArea(area);
        EXPECT_NEAR(area, areas[i], 1e-6);
        EXPECT_EQ(region->colorIndex(), colours[i]);
        region->close();
      }
    }
    TearDown();
  }
}

TEST_F(RegionCommand, CurvesThatCloseNoLoopMakeNothing) {
  // The string from pickAt is a temporary that lives until the end of this statement, so its
  // c_str() stays valid for the whole run call.
  run({L"REGION", pickAt(strayLine, L"0,0,0").c_str(), L""});
  EXPECT_TRUE(printed(L"\n0 loops extracted.\n0 Regions created.\n"));
  EXPECT_TRUE(idsOf<OdDbRegion>().empty());
  EXPECT_FALSE(strayLine.isErased());
}

}  // namespace
