// PLANESURF: rectangles dragged between two corners in the UCS, planar
// surfaces from regions, curves and 3D faces, the refusals and failure
// counts, and what DELOBJ and SURFACEASSOCIATIVITY do with the sources.
#include <cmath>
#include <functional>

#include "CommandFixture.h"
#include "TestEntities.h"
#include "host/DrawOrder.h"
#include "host/Ucs.h"
#include "oda/Db3dPolyline.h"
#include "oda/Db3dPolylineVertex.h"
#include "oda/DbFace.h"
#include "oda/DbPlaneSurface.h"
#include "oda/DbRegion.h"

namespace {

using namespace test_entities;

// Looked up as fragments of what the command printed. The form with a count, such as L"不能转换 2
// 个对象。", has a space after 不能转换, so none of these texts is part of it and both forms can be told
// apart.
const wchar_t kCoincide[] = L"点重合。";
const wchar_t kNoArea[] = L"点无效。 曲面必须具有非零面积。";
const wchar_t kNonPlanar[] = L"不能转换非平面曲线。";
const wchar_t kSelfCrossing[] = L"不能转换自交曲线。";
const wchar_t kOpen[] = L"不能转换打开曲线。";
const wchar_t kOneFailed[] = L"不能转换对象。";

// Cuts wide characters down to char, so Chinese text comes out unreadable. It only goes into
// failure messages, beside a label that names the case.
std::string narrow(const std::wstring& text) {
  return std::string(text.begin(), text.end());
}

class Planesurf : public CommandFixture {
protected:
  // PLANESURF's object route on the objects.
  static void fromObjects(const std::vector<OdDbObjectId>& ids, const std::vector<const wchar_t*>& tail = {}) {
    // The pick strings are complete before the first c_str() is taken. Growing the vector later
    // could move short strings and leave dangling pointers in the script.
    std::vector<std::wstring> picks;
    for (const OdDbObjectId& id : ids)
      picks.push_back(pickAt(id, L"0,0,0"));
    // The empty answer at the first prompt takes the default, which leads to picking objects; the
    // keyword _Objects gets there too.
    std::vector<const wchar_t*> lines = {L"PLANESURF", L""};
    for (const std::wstring& pick : picks)
      lines.push_back(pick.c_str());
    // This empty answer ends the selection, so the tail answers what is asked afterwards, such as
    // whether to delete the sources.
    lines.push_back(L"");
    lines.insert(lines.end(), tail.begin(), tail.end());
    run(lines);
  }

  // The outline stays owned here and is deleted on return, while the region made from it goes to
  // the drawing. at(0) throws if no region came back, since the EXPECT before it does not stop the
  // test.
  static OdDbObjectId addRegion(double x0, double y0, double x1, double y1) {
    std::unique_ptr<OdDbPolyline> outline(rectangle(x0, y0, x1, y1));
    std::vector<OdDbRegion*> regions;
    EXPECT_EQ(OdDbRegion::createFromCurves({outline.get()}, regions), eOk);
    return addToModelSpace(regions.at(0));
  }

  static OdDbObjectId add3dPolyline(const std::vector<OdGePoint3d>& points) {
    auto* polyline = new OdDb3dPolyline;
    for (const OdGePoint3d& p : points) {
      OdDbObjectId none;
      polyline->appendVertex(none, new OdDb3dPolylineVertex(p));
    }
    return addToModelSpace(polyline);
  }

  static std::vector<double> surfaceAreas() { return areasOf<OdDbPlaneSurface>(); }
};

// A refused second corner is asked for again and the first corner stays. That is why some rows
// hold three points and expect both a message and a surface.
TEST_F(Planesurf, CornersSpanARectangleInTheUcs) {
  struct Case {
    const char* label;
    std::vector<const wchar_t*> corners;
    double area;  // negative: none
    std::vector<const wchar_t*> printed;
  };
  // Areas are the product of the distances along X and Y between the first corner and the last
  // one: backwards gives 2 by 3, so 6. In the X axis row 5,0 spans no height and is refused, then
  // 4,2 is measured from 0,0 and gives 8.
  const Case cases[] = {
      {"corners", {L"1,1", L"4,3"}, 6, {}},
      {"corners backwards", {L"1,1", L"-1,-2"}, 6, {}},
      {"on the X axis, then off", {L"0,0", L"5,0", L"4,2"}, 8, {kNoArea}},
      {"on the Y axis, then off", {L"0,0", L"0,5", L"2,2"}, 4, {kNoArea}},
      {"the same point, then another", {L"0,0", L"0,0", L"1,1"}, 1, {kCoincide}},
      {"cancelled", {L"0,0", L"^C"}, -1, {}},
  };
  for (const Case& c : cases) {
    // Gives every row a drawing and transcript of its own. The test framework has already called
    // SetUp once before the body, so SetUp has to stand a second call in a row.
    SetUp();
    std::vector<const wchar_t*> lines = {L"PLANESURF"};
    lines.insert(lines.end(), c.corners.begin(), c.corners.end());
    run(lines);
    const std::vector<double> areas = surfaceAreas();
    if (c.area < 0) {
      EXPECT_TRUE(areas.empty()) << c.label;
    } else {
      ASSERT_EQ(areas.size(), 1u) << c.label;
      EXPECT_NEAR(areas[0], c.area, 1e-9) << c.label;
    }
    for (const wchar_t* text : c.printed)
      EXPECT_TRUE(printed(text)) << c.label << " " << narrow(text);
    TearDown();
  }
  // In a UCS turned about Z the rectangle turns with it.
  SetUp();
  // The corners are read in the turned UCS, so the sides are 2 and 3 and the area stays 6. A
  // rectangle along the world axes between the same two points would measure about 0.23 by 3.60,
  // an area near 0.83.
  qvedSetCurrentUCS(OdGeMatrix3d::rotation(M_PI / 6, OdGeVector3d::kZAxis));
  run({L"PLANESURF", L"0,0", L"2,3"});
  const std::vector<double> areas = surfaceAreas();
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_NEAR(areas[0], 6, 1e-9);
  qvedSetCurrentUCS(OdGeMatrix3d::kIdentity);
}

// One selection mixes three kinds of source, and each has to yield its own surface without a
// failure message.
TEST_F(Planesurf, ObjectsBecomeSurfacesOfTheirAreas) {
  // With DELOBJ at 0 the sources stay, which the isErased checks below rely on.
  setShortVar(L"DELOBJ", 0);
  const OdDbObjectId region = addRegion(0, 0, 2, 3);
  const OdDbObjectId circle = addToModelSpace(test_entities::circle(OdGePoint3d(10, 0, 0), 1));
  const OdDbObjectId face = addToModelSpace(
      new OdDbFace(OdGePoint3d(20, 0, 0), OdGePoint3d(24, 0, 0), OdGePoint3d(24, 1, 0), OdGePoint3d(20, 1, 0)));
  fromObjects({region, circle, face});
  std::vector<double> areas = surfaceAreas();
  // Sorted so that the test does not depend on the order in which surfaces are made: the circle
  // gives pi, the 4 by 1 face 4 and the 2 by 3 region 6.
  std::sort(areas.begin(), areas.end());
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_NEAR(areas[0], M_PI, 1e-9);
  EXPECT_NEAR(areas[1], 4, 1e-9);
  EXPECT_NEAR(areas[2], 6, 1e-9);
  for (const OdDbObjectId& id : {region, circle, face})
    EXPECT_FALSE(id.isErased());
  EXPECT_FALSE(printed(kOneFailed));
  // The keyword goes the same way.
  clearDrawing();
  // Drawn after the clearing, so the one surface counted below can come from this square alone.
  const OdDbObjectId square = addToModelSpace(rectangle(0, 0, 2, 2));
  const std::wstring pick = pickAt(square, L"0,0,0");
  run({L"PLANESURF", L"_Objects", pick.c_str(), L""});
  areas = surfaceAreas();
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_NEAR(areas[0], 4, 1e-9);
}

// A single picked object that fails gets its own reason. With several picked, the failures are
// summed up in one count, even if just one failed, as in the row with a line and a square.
TEST_F(Planesurf, WhatCanNotBeConvertedIsCounted) {
  struct Case {
    const char* label;
    // Called inside the loop after SetUp, so the objects land in that row's drawing and not in one
    // already closed.
    std::function<std::vector<OdDbObjectId>()> add;
    std::vector<const wchar_t*> printed, absent;
    // How many times kNonPlanar has to appear. It comes once for each bent curve, also when a
    // count is printed as well.
    int messages8164;
  };
  auto openLine = [](double y) { return addToModelSpace(line(OdGePoint3d(0, y, 0), OdGePoint3d(5, y, 0))); };
  // The first three vertices lie in the plane z = y, but the last has y = 1 and z = 0, so no plane
  // holds all four.
  auto bent = [](double x) {
    return add3dPolyline({{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 1}, {x, 1, 0}});
  };
  const Case cases[] = {
      {"one open line", [&] { return std::vector<OdDbObjectId>{openLine(0)}; }, {kOpen}, {kOneFailed}, 0},
      {"two open lines", [&] { return std::vector<OdDbObjectId>{openLine(0), openLine(1)}; },
       {L"不能转换 2 个对象。"}, {kOpen}, 0},
      {"one bow tie",
       [] { return std::vector<OdDbObjectId>{addToModelSpace(polyline({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, true))}; },
       {kSelfCrossing}, {kOneFailed}, 0},
      {"one bent 3D polyline", [&] { return std::vector<OdDbObjectId>{bent(0)}; }, {}, {kOneFailed, L"不能转换 "}, 1},
      {"two bent 3D polylines", [&] { return std::vector<OdDbObjectId>{bent(0), bent(5)}; },
       {L"不能转换 2 个对象。"}, {}, 2},
      {"a line and a square", [&] { return std::vector<OdDbObjectId>{openLine(9), addToModelSpace(rectangle(0, 0, 1, 1))}; },
       {L"不能转换 1 个对象。"}, {}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    fromObjects(c.add());
    for (const wchar_t* text : c.printed)
      EXPECT_TRUE(printed(text)) << c.label << " " << narrow(text);
    for (const wchar_t* text : c.absent)
      EXPECT_FALSE(printed(text)) << c.label << " " << narrow(text);
    const std::wstring transcript = console().transcript();
    int nonPlanar = 0;
    // Counts the occurrences, because printed() would not tell one message from two.
    for (size_t at = transcript.find(kNonPlanar); at != std::wstring::npos; at = transcript.find(kNonPlanar, at + 1))
      ++nonPlanar;
    EXPECT_EQ(nonPlanar, c.messages8164) << c.label;
    TearDown();
  }
}

// DELOBJ 0 keeps the source and 1 erases it. At -1 the command asks, and cancelling that question
// gives up the surface too, so the source stays. With associativity on, a draw order request must
// follow.
TEST_F(Planesurf, SourcesFollowDelobjAndTheDrawOrderFollowsAssociativity) {
  struct Case {
    short delobj, associativity;
    std::vector<const wchar_t*> answers;
    bool sourceKept;
    size_t surfaces;
    bool drawOrder;
  };
  const Case cases[] = {
      {0, 0, {}, true, 1, false},
      {1, 0, {}, false, 1, false},
      {0, 1, {}, true, 1, true},
      {-1, 0, {L"^C"}, true, 0, false},
  };
  for (const Case& c : cases) {
    SetUp();
    // Requests are recorded by the host, outside the drawing. Clearing them before the command
    // makes the check below see this row's requests and no earlier ones.
    qvhostClearDrawOrderRequests();
    setShortVar(L"DELOBJ", c.delobj);
    setShortVar(L"SURFACEASSOCIATIVITY", c.associativity);
    const OdDbObjectId source = addToModelSpace(rectangle(0, 0, 3, 3));
    fromObjects({source}, c.answers);
    const std::string label = "DELOBJ " + std::to_string(c.delobj) + " assoc " + std::to_string(c.associativity);
    EXPECT_EQ(!source.isErased(), c.sourceKept) << label;
    EXPECT_EQ(surfaceAreas().size(), c.surfaces) << label;
    EXPECT_EQ(!qvhostDrawOrderRequests().empty(), c.drawOrder) << label;
    TearDown();
  }
}

}  // namespace
