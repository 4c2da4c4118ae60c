// POLYSOLID: walls drawn segment by segment, and walls made from curves.
#include <cmath>
#include <functional>
#include <type_traits>

#include "CommandFixture.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbLeader.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbRay.h"
#include "oda/DbSpline.h"
#include "oda/DbXline.h"

namespace {

const double pi = M_PI;

// The script holds the command name and all answers; min and max are the corners of the box the
// wall must fill.
struct Wall {
  std::vector<const wchar_t*> script;
  double volume;  // negative: not checked
  OdGePoint3d min, max;
};

class Polysolid : public CommandFixture {
protected:
  static OdDbDatabase* db() { return oddbHostApplicationServices()->workingDatabase(); }

  // Draws each wall in a fresh drawing and expects one solid and nothing else in it. A failed
  // ASSERT leaves this function, so the walls after it are not tried.
  void runWalls(const std::vector<Wall>& walls) {
    for (const Wall& wall : walls) {
      SetUp();
      run(wall.script);
      std::vector<MadeSolid> made = solids();
      ASSERT_EQ(made.size(), 1u) << label(wall.script);
      expectSolid(made[0], wall.volume, wall.min, wall.max, label(wall.script));
      EXPECT_EQ(liveEntities(), 1) << label(wall.script) << ": the temporary path is gone";
      TearDown();
    }
  }

  // Both model space and the entity are closed on return, so the command can open them. Callers go
  // on with the id and not with the pointer.
  OdDbObjectId append(OdDbEntity* entity) {
    OdDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(space, db()->getModelSpaceId(), OdDb::kForWrite), eOk);
    OdDbObjectId id = space->appendOdDbEntity(entity);
    space->close();
    entity->close();
    return id;
  }
  // A polyline whose vertices are objects of their own, which it takes
  // only once it is in the drawing.
  template <class Polyline, class Vertex>
  OdDbObjectId appendWithVertices(std::initializer_list<OdGePoint3d> points, std::initializer_list<double> bulges = {}) {
    // Added to the drawing empty, then opened again for write to take its vertices.
    OdDbObjectId id = append(new Polyline);
    Polyline* polyline = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(polyline, id, OdDb::kForWrite), eOk);
    const double* bulge = bulges.begin();
    for (const OdGePoint3d& p : points) {
      OdDbObjectId vertexId;
      auto* vertex = new Vertex(p);
      // Decided at compile time, so a vertex type without bulges compiles too. Bulges are handed
      // out in order and run out to 0: with four points and {0, 0, 1} the third vertex gets 1 and
      // the fourth 0.
      if constexpr (std::is_same_v<Vertex, OdDb2dVertex>)
        vertex->setBulge(bulge != bulges.end() ? *bulge++ : 0);
      polyline->appendVertex(vertexId, vertex);
      vertex->close();
    }
    polyline->close();
    return id;
  }
  // Builds the console's form of a pick: # and the handle, then @ and the point.
  static std::wstring pick(const OdDbObjectId& id, const wchar_t* at) {
    wchar_t text[32];
    id.getHandle().getIntoAsciiBuffer(text, 32);
    return std::wstring(L"#") + text + L"@" + at;
  }
  // The O starts the object option. The ^C leaves the command if it is still asking, for instance
  // after a refusal; a wall already made from the pick stays.
  void convert(const OdDbObjectId& id, const wchar_t* at) {
    std::wstring picked = pick(id, at);
    run({L"POLYSOLID", L"O", picked.c_str(), L"^C"});
  }
  // restype tells which member of the union holds the value, so it has to be set along with rreal.
  static void setRealVar(const wchar_t* name, double value) {
    resbuf rb{};
    rb.restype = RTREAL;
    rb.resval.rreal = value;
    qvedSetVar(name, &rb);
  }
  // Reads rreal without looking at the type, so it suits only variables that hold a real.
  static double realVar(const wchar_t* name) {
    resbuf rb{};
    qvedGetVar(name, &rb);
    return rb.resval.rreal;
  }
};

// The caller owns the result until append puts it in the drawing.
OdDbPolyline* polyline(std::initializer_list<OdGePoint2d> points, bool closed = false) {
  auto* p = new OdDbPolyline;
  for (const OdGePoint2d& point : points)
    p->addVertexAt(p->numVerts(), point);
  p->setClosed(closed);
  return p;
}

TEST_F(Polysolid, WallsFollowTheirPathsWithTheirJustification) {
  // A wall 1 wide inside the right triangle of legs 10: its centre line
  // is the triangle drawn in by 0.5, shrunk by 0.5 over the inradius.
  const double perimeter = 20 + 10 * std::sqrt(2.0), inradius = 100 / perimeter;
  // The triangle's perimeter is about 34.14 and its inradius about 2.93, so the factor is about
  // 0.829 and the centre line about 28.31 long.
  const double triangleCentreLine = perimeter * (1 - 0.5 / inradius);
  // Volume is centre line length times width times height. Going along +X, L puts the wall at y
  // from -1 to 0, so the path is its left edge; R is the mirror image. The second point takes the
  // start point's height, so 0,0,5 gives a wall from 5 to 7. The half circle from 10,0 to 10,10
  // has radius 5 and adds 5 pi to the length; its outer face reaches 10 + 5 + 0.5 = 15.5. The
  // square ring gives 40 * 1 * 2 = 80.
  runWalls({
      {{L"POLYSOLID", L"H", L"3", L"W", L"1", L"J", L"L", L"0,0", L"10,0", L""}, 30, {0, -1, 0}, {10, 0, 3}},
      {{L"POLYSOLID", L"H", L"3", L"W", L"1", L"J", L"C", L"0,0", L"10,0", L""}, 30, {0, -0.5, 0}, {10, 0.5, 3}},
      {{L"POLYSOLID", L"H", L"3", L"W", L"1", L"J", L"R", L"0,0", L"10,0", L""}, 30, {0, 0, 0}, {10, 1, 3}},
      {{L"POLYSOLID", L"H", L"2", L"W", L"1", L"0,0,5", L"10,0", L""}, 20, {0, -0.5, 5}, {10, 0.5, 7}},
      // A line, then a half circle going on along it.
      {{L"POLYSOLID", L"H", L"2", L"W", L"1", L"0,0", L"10,0", L"A", L"10,10", L""}, 2 * (10 + 5 * pi),
       {0, -0.5, 0}, {15.5, 10.5, 2}},
      {{L"POLYSOLID", L"H", L"2", L"W", L"1", L"0,0", L"10,0", L"A", L"S", L"15,5", L"10,10", L""}, 2 * (10 + 5 * pi),
       {0, -0.5, 0}, {15.5, 10.5, 2}},
      // Enter at the tangent direction keeps the way the path goes on.
      {{L"POLYSOLID", L"H", L"2", L"W", L"1", L"0,0", L"10,0", L"A", L"D", L"", L"10,10", L""}, 2 * (10 + 5 * pi),
       {0, -0.5, 0}, {15.5, 10.5, 2}},
      {{L"POLYSOLID", L"H", L"2", L"W", L"1", L"0,0", L"10,0", L"A", L"D", L"10,5", L"20,0", L""}, -1,
       {0, -0.5, 0}, {20.5, 5.5, 2}},
      // Closed rings: Close is offered from the third vertex (a C before
      // it is no answer).
      {{L"POLYSOLID", L"H", L"2", L"W", L"1", L"0,0", L"10,0", L"10,10", L"0,10", L"C"}, 80, {-0.5, -0.5, 0},
       {10.5, 10.5, 2}},
      {{L"POLYSOLID", L"H", L"2", L"W", L"1", L"J", L"R", L"0,0", L"10,0", L"C", L"10,10", L"C"},
       2 * triangleCentreLine, {0, 0, 0}, {10, 10, 2}},
      {{L"POLYSOLID", L"H", L"2", L"W", L"1", L"0,0", L"10,0", L"A", L"10,10", L"C"}, -1, {-0.5, -0.5, 0},
       {15.5, 10.5, 2}},
  });
}

TEST_F(Polysolid, RefusedPointsUndoAndEndsWithoutAWall) {
  // The second U finds no segment left to undo. After 5,0 the same point again is coincident, and
  // 0,0 would run back over the segment; both are refused, so Enter ends with one segment of
  // length 5.
  run({L"POLYSOLID", L"0,0", L"10,0", L"U", L"U", L"5,0", L"5,0", L"0,0", L""});
  EXPECT_TRUE(printed(L"\nAll segments already undone."));
  EXPECT_TRUE(printed(L"\nPoints are coincident."));
  EXPECT_TRUE(printed(L"\nInvalid point.  Solid cannot intersect itself."));
  std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 1u);
  // Height 4 and width 0.25 are the defaults, as no option was given: a volume of 5.
  EXPECT_NEAR(made[0].volume, 4 * 0.25 * 5, 1e-9);

  // A point that would make the path cross itself is not taken, and the
  // path goes on as before it: the arc leaves (10,10) along +Y.
  TearDown();
  SetUp();
  // The line from 10,10 to 5,-5 would cross the first segment near x = 6.67, so it is refused. The
  // arc then goes from 10,10 to 0,10 as a half circle of radius 5 around 5,10, whose outer face
  // reaches y = 15.5.
  run({L"POLYSOLID", L"W", L"1", L"H", L"1", L"0,0", L"10,0", L"10,10", L"5,-5", L"A", L"0,10", L""});
  EXPECT_TRUE(printed(L"\nInvalid point.  Solid cannot intersect itself."));
  made = solids();
  ASSERT_EQ(made.size(), 1u);
  expectSolid(made[0], 20 + 5 * pi, {-0.5, -0.5, 0}, {10.5, 15.5, 1}, "an arc after a refused point");
  // The half circle set off along +Y, so it ends heading along -Y, at 270 degrees.
  EXPECT_NEAR(realVar(L"LASTANGLE"), 1.5 * pi, 1e-12) << "the tangent at the last vertex";

  // Nothing at all stays after a cancel, Enter after one point, or an arc
  // that can't be made.
  for (const std::vector<const wchar_t*>& script :
       {std::vector<const wchar_t*>{L"POLYSOLID", L"0,0", L"10,0", L"^C"},
        std::vector<const wchar_t*>{L"POLYSOLID", L"0,0", L""},
        std::vector<const wchar_t*>{L"POLYSOLID", L"0,0", L"10,0", L"A", L"20,0"}}) {
    // Closes the drawing of the part before. The drawing of the last script is left open for the
    // checks after the loop and for the framework's own TearDown.
    TearDown();
    SetUp();
    run(script);
    EXPECT_EQ(liveEntities(), 0) << label(script);
  }
  // Belongs to the last script: the path heads along +X and 20,0 lies straight ahead, so no arc
  // can leave along that direction and end there.
  EXPECT_TRUE(printed(L"\n*Invalid*"));
  // The direction of the segment along +X; the arc that failed must not leave an angle of its own.
  EXPECT_EQ(realVar(L"LASTANGLE"), 0);
}

TEST_F(Polysolid, OptionsAreRememberedAndPutBack) {
  // Height refuses 0 and -2 with different messages and takes 7. Enter at the width keeps 0.25.
  // The final cancel must not undo the options already set.
  run({L"POLYSOLID", L"H", L"0", L"-2", L"7", L"W", L"", L"J", L"R", L"^C"});
  EXPECT_TRUE(printed(L"\nValue must be nonzero."));
  EXPECT_TRUE(printed(L"\nValue must be positive."));
  EXPECT_EQ(realVar(L"PSOLHEIGHT"), 7);
  EXPECT_EQ(realVar(L"PSOLWIDTH"), 0.25);
  // A second run shows the remembered values before its first prompt.
  run({L"POLYSOLID", L"^C"});
  EXPECT_TRUE(printed(L"\nHeight = 7.0000, Width = 0.2500, Justification = Right"));
  // Neither the start point's height, 4, nor 0, so the check after the command shows that the
  // user's own value was put back.
  setRealVar(L"ELEVATION", 1.5);
  run({L"POLYSOLID", L"0,0,4", L"10,0", L""});
  EXPECT_EQ(realVar(L"ELEVATION"), 1.5);
  std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 1u);
  expectSolid(made[0], 7 * 0.25 * 10, {0, 0, 4}, {10, 0.25, 11}, "at the start point's height");
}

// NaN and infinity are no height or width: asked again, and every wall
// drawn afterwards is built.
TEST_F(Polysolid, NumbersThatAreNotNumbersAreAskedAgain) {
  // "nan" and "inf" are refused and the number after each is taken; otherwise the answers that
  // follow would land at the wrong prompts.
  run({L"POLYSOLID", L"H", L"nan", L"7", L"W", L"inf", L"0.5", L"0,0", L"10,0", L"10,10", L""});
  EXPECT_EQ(realVar(L"PSOLHEIGHT"), 7);
  EXPECT_EQ(realVar(L"PSOLWIDTH"), 0.5);
  std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(made[0].valid);
  // The path is 20 long, so the volume is about 70. The tolerance of 1.75 is what a piece of wall
  // one width long would hold, which leaves room for the corner.
  EXPECT_NEAR(made[0].volume, 7 * 0.5 * 20, 7 * 0.5 * 0.5);
}

TEST_F(Polysolid, CurvesConvertIntoWalls) {
  struct Case {
    const char* label;
    // Runs after the row's SetUp, so the curve is made in the drawing the command works on.
    std::function<OdDbObjectId()> place;
    const wchar_t* at;
    double volume;
    OdGePoint3d min, max;
  };
  // The product is 1, so for curves without a width of their own the expected volume equals the
  // length, such as 5 pi / 2 for the quarter arc of radius 5.
  const double area = 4 * 0.25;  // PSOLHEIGHT by PSOLWIDTH
  std::vector<Case> cases = {
      {"line", [this] {
         auto* line = new OdDbLine;
         line->setEndPoint({10, 0, 0});
         return append(line);
       }, L"5,0", area * 10, {0, -0.125, 0}, {10, 0.125, 4}},
      {"arc", [this] {
         auto* arc = new OdDbArc;
         arc->setRadius(5);
         arc->setEndAngle(pi / 2);
         return append(arc);
       }, L"5,0", area * 5 * pi / 2, {0, 0, 0}, {5.125, 5.125, 4}},
      {"circle", [this] {
         auto* circle = new OdDbCircle;
         circle->setRadius(5);
         return append(circle);
       }, L"5,0", area * 10 * pi, {-5.125, -5.125, 0}, {5.125, 5.125, 4}},
      {"polyline of width 2 and thickness 5", [this] {
         OdDbPolyline* p = polyline({{0, 0}, {10, 0}});
         // A constant width and a thickness take the place of PSOLWIDTH and PSOLHEIGHT: 2 * 5 * 10
         // = 100.
         p->setConstantWidth(2);
         p->setThickness(5);
         return append(p);
       }, L"5,0", 2 * 5 * 10, {0, -1, 0}, {10, 1, 5}},
      {"polyline of varying width", [this] {
         OdDbPolyline* p = polyline({{0, 0}, {10, 0}});
         // Put in front as the new first vertex, its segment widening from 1 to 2. Without one
         // constant width the wall falls back to PSOLWIDTH, and the path is now 11 long.
         p->addVertexAt(0, {-1, 0}, 0, 1, 2);
         return append(p);
       }, L"5,0", area * 11, {-1, -0.125, 0}, {10, 0.125, 4}},
      {"spline", [this] {
         auto* spline = new OdDbSpline;
         OdGeKnotVector knots;
         for (double k : {0, 0, 0, 1, 1, 1})
           knots.append(k);
         // Three control points with a middle weight of sqrt(0.5) give an exact quarter circle of
         // radius 5, hence the same box as the arc above.
         spline->setNurbsData(2, true, false, false, {{5, 0, 0}, {5, 5, 0}, {0, 5, 0}}, knots,
                              {1, std::sqrt(0.5), 1}, 0);
         return append(spline);
         // The modeller sweeps a spline approximately.
       }, L"5,0", -1, {0, 0, 0}, {5.125, 5.125, 4}},
      // Mitred at its corner, then a half circle round to above its start.
      {"2D polyline", [this] {
         // Bulge 1 is a half circle and belongs to the third vertex, so it runs from 10,5 to 0,5
         // with radius 5. Its top is at y = 10, and half the width makes that 10.125.
         return appendWithVertices<OdDb2dPolyline, OdDb2dVertex>({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}},
                                                                 {0, 0, 1});
       }, L"5,0", area * (15 + 5 * pi), {-0.125, -0.125, 0}, {10.125, 10.125, 4}},
  };
  for (const Case& c : cases) {
    SetUp();
    OdDbObjectId curve = c.place();
    convert(curve, c.at);
    std::vector<MadeSolid> made = solids();
    ASSERT_EQ(made.size(), 1u) << c.label;
    expectSolid(made[0], c.volume, c.min, c.max, c.label);
    EXPECT_TRUE(curve.isErased()) << c.label << ": DELOBJ 3 takes the curve";
    TearDown();
  }
}

// A refusal must leave the object in place and make no solid. The bow-tie is of a kind that
// converts, so it gets a message of its own about crossing itself.
TEST_F(Polysolid, ObjectsThatCannotBecomeWallsAreRefused) {
  struct Case {
    const char* label;
    std::function<OdDbEntity*()> make;
    const wchar_t* message;
  };
  const wchar_t* cannot = L"\nObject cannot be converted.";
  std::vector<Case> cases = {
      {"ray", [] { return new OdDbRay; }, cannot},
      {"construction line", [] { return new OdDbXline; }, cannot},
      {"leader", [] {
         auto* leader = new OdDbLeader;
         leader->appendVertex({0, 0, 0});
         leader->appendVertex({5, 0, 0});
         return leader;
       }, cannot},
      {"circle standing up", [] {
         auto* circle = new OdDbCircle;
         circle->setRadius(2);
         // The normal along X stands the circle upright, so its plane is not one a wall can
         // follow.
         circle->setNormal({1, 0, 0});
         return circle;
       }, cannot},
      {"line along Z", [] {
         auto* line = new OdDbLine;
         // Seen from above, a line along Z has no length and gives no path.
         line->setEndPoint({0, 0, 5});
         return line;
       }, cannot},
      {"bow-tie", [] { return polyline({{0, 0}, {4, 2}, {4, 0}, {0, 2}}, true); },
       L"\nCannot convert a self-intersecting curve."},
  };
  for (const Case& c : cases) {
    SetUp();
    OdDbObjectId id = append(c.make());
    convert(id, L"0,0");
    EXPECT_TRUE(printed(c.message)) << c.label;
    EXPECT_TRUE(solids().empty()) << c.label;
    EXPECT_FALSE(id.isErased()) << c.label;
    TearDown();
  }


  TearDown();
  SetUp();
  // Handled outside the table because its vertices can be added only once it is in the drawing,
  // while the table makes entities that are not yet appended.
  OdDbObjectId id = appendWithVertices<OdDb3dPolyline, OdDb3dPolylineVertex>({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}});
  convert(id, L"0,0");
  EXPECT_TRUE(printed(cannot)) << "a 3D polyline, even a flat one";
  EXPECT_TRUE(solids().empty());
}

// The three parts share one drawing, so the number of solids grows from 1 to 3. The lines are 5
// apart, so the picks and walls keep clear of one another.
TEST_F(Polysolid, DelObjAndLockedLayersDecideAboutTheCurve) {
  auto lineAt = [this](double y) {
    auto* line = new OdDbLine;
    line->setStartPoint({0, y, 0});
    line->setEndPoint({10, y, 0});
    return append(line);
  };
  setShortVar(L"DELOBJ", 0);
  OdDbObjectId kept = lineAt(0);
  convert(kept, L"5,0");
  EXPECT_EQ(solids().size(), 1u);
  EXPECT_FALSE(kept.isErased()) << "DELOBJ 0";

  setShortVar(L"DELOBJ", 1);
  OdDbObjectId gone = lineAt(5);
  convert(gone, L"5,5");
  EXPECT_EQ(solids().size(), 2u);
  EXPECT_TRUE(gone.isErased()) << "DELOBJ 1";

  OdDbLayerTableRecord* layer = nullptr;
  // New entities go on the current layer, so locking it puts the next line on a locked layer. The
  // record is closed again before the line is added.
  oddbOpenObjectAs(layer, db()->getCLAYER(), OdDb::kForWrite);
  layer->setIsLocked(true);
  layer->close();
  OdDbObjectId locked = lineAt(10);
  convert(locked, L"5,10");
  EXPECT_EQ(solids().size(), 3u);
  EXPECT_FALSE(locked.isErased()) << "a curve on a locked layer stays";
}

// The curve may be erased only after its wall is in the drawing, otherwise a failure at that step
// would lose both.
TEST_F(Polysolid, ACurveStaysWhenItsWallCannotBePosted) {
  auto* line = new OdDbLine;
  line->setEndPoint({10, 0, 0});
  OdDbObjectId id = append(line);
  // Model space takes no entity while it is open for read.
  OdDbBlockTableRecord* space = nullptr;
  // Open across the whole conversion, so the wall can be built but not added, and the command has
  // to report the failure.
  ASSERT_EQ(oddbOpenObjectAs(space, db()->getModelSpaceId(), OdDb::kForRead), eOk);
  convert(id, L"5,0");
  space->close();
  EXPECT_FALSE(id.isErased());
  EXPECT_TRUE(printed(L"\nObject cannot be converted."));
  EXPECT_TRUE(solids().empty());
}

}  // namespace
