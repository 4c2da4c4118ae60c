// CVADD, CVREMOVE, CVSHOW and CVHIDE on splines and NURBS surfaces: the
// shapes after each edit, the notice before a curve becomes a spline, the
// removal rules, the display switch and the reports.
#include <cmath>
#include <functional>

#include "CommandFixture.h"
#include "TestEntities.h"
#include "cv/CvPreviewEntities.h"
#include "host/Graphics.h"
#include "host/Selection.h"
#include "host/Views.h"
#include "mfc/DialogDriver.h"
#include "oda/DbHelix.h"
#include "oda/DbNurbSurface.h"
#include "oda/DbSpline.h"
#include "sharedkit/QvUiTaskDialog.h"

namespace {

using namespace test_entities;

// The 1e-9 is the vector's tolerance for taking two knots as equal. Values must come in ascending
// order.
OdGeKnotVector knots(std::initializer_list<double> values) {
  OdGeKnotVector made(1e-9);
  for (double v : values)
    made.append(v);
  return made;
}

// A copy of what getNurbsData returns, so that a test can look at it after the spline has been
// closed.
struct SplineData {
  int degree = 0;
  bool rational = false, closed = false, periodic = false;
  OdGePoint3dArray points;
  OdGeKnotVector knots;
  OdGeDoubleArray weights;
};

// The helpers that read an entity open it, copy what they need and close it again before
// returning, so none of them leaves it open when the next command has to write to it.
class CvCommands : public CommandFixture {
protected:
  // Drivers go first because they may capture a test's local variables by reference, and those no
  // longer exist once the test body has ended.
  void TearDown() override {
    qvmfc::clearDialogDrivers();
    CommandFixture::TearDown();
  }

  // A spline along X through the control points (x, y), clamped.
  static OdDbObjectId addSpline(int degree, const std::vector<OdGePoint2d>& points, bool closed = false,
                                const std::vector<double>& weights = {}) {
    OdGePoint3dArray controls;
    for (const OdGePoint2d& p : points)
      controls.append(OdGePoint3d(p.x, p.y, 0));
    OdGeKnotVector flat(1e-9);
    // A clamped vector needs points + degree + 1 knots, of which the two ends take degree + 1
    // each. Six points of degree 3 leave inner = 2 and give 0 0 0 0 1 2 3 3 3 3, ten knots. There
    // must be at least degree + 1 points, or inner turns negative and the count no longer fits.
    const int inner = static_cast<int>(points.size()) - degree - 1;
    for (int i = 0; i <= degree; ++i)
      flat.append(0);
    for (int i = 1; i <= inner; ++i)
      flat.append(i);
    for (int i = 0; i <= degree; ++i)
      flat.append(inner + 1);
    OdGeDoubleArray w;
    for (double value : weights)
      w.append(value);
    auto* spline = new OdDbSpline;
    // Passing weights is what makes the spline rational; an empty list leaves it non-rational.
    EXPECT_EQ(spline->setNurbsData(degree, !weights.empty(), closed, false, controls, flat, w, 0), eOk);
    return addToModelSpace(spline);
  }

  static SplineData splineData(const OdDbObjectId& id) {
    SplineData data;
    OdDbSpline* spline = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(spline, id, OdDb::kForRead), eOk);
    double tolerance = 0;
    spline->getNurbsData(data.degree, data.rational, data.closed, data.periodic, data.points, data.knots,
                         data.weights, tolerance);
    spline->close();
    return data;
  }

  // Points of the spline along its parameter range.
  static std::vector<OdGePoint3d> samples(const OdDbObjectId& id) {
    std::vector<OdGePoint3d> points;
    OdDbSpline* spline = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(spline, id, OdDb::kForRead), eOk);
    double start = 0, end = 0;
    spline->getStartParam(start);
    spline->getEndParam(end);
    // 41 samples at equal parameter steps, both ends included. Comparing two lists index by index
    // works because inserting a knot changes neither the parameter range nor the point at a given
    // parameter.
    for (int i = 0; i <= 40; ++i) {
      OdGePoint3d p;
      spline->getPointAtParam(start + (end - start) * i / 40, p);
      points.push_back(p);
    }
    spline->close();
    return points;
  }

  // A gently waving cubic 4 x 4 net over [0, 3] x [0, 3].
  static OdDbObjectId addSurface() {
    OdGePoint3dArray points;
    OdGeDoubleArray weights;
    // The points are stored with V running fastest: i goes along U and X, j along V and Y. The
    // height alternates between 0 and 0.25 like a chessboard, so a lost or shifted row would alter
    // the shape.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        points.append(OdGePoint3d(i, j, ((i + j) % 2) * 0.25));
        weights.append(1);
      }
    auto* surface = new OdDbNurbSurface;
    // Eight clamped knots for four points of degree 3 make a single patch over [0, 1] in both
    // directions. As the control points are evenly spaced, x = 3u and y = 3v hold exactly.
    const OdGeKnotVector clamped = knots({0, 0, 0, 0, 1, 1, 1, 1});
    EXPECT_EQ(surface->set(3, 3, false, 4, 4, points, weights, clamped, clamped), eOk);
    return addToModelSpace(surface);
  }

  // The counts come back through references because ASSERT_EQ needs a function that returns void.
  // When opening fails they keep the caller's values, which is why callers start them at 0.
  static void counts(const OdDbObjectId& id, int& u, int& v) {
    OdDbNurbSurface* surface = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(surface, id, OdDb::kForRead), eOk);
    surface->getNumberOfControlPoints(u, v);
    surface->close();
  }

  static std::vector<OdGePoint3d> surfaceSamples(const OdDbObjectId& id) {
    std::vector<OdGePoint3d> points;
    OdDbNurbSurface* surface = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(surface, id, OdDb::kForRead), eOk);
    // A 9 x 9 grid over the [0, 1] domain set in addSurface. It can be compared by index, since
    // inserting a row or knot keeps that domain.
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j) {
        OdGePoint3d p;
        surface->evaluate(i / 8.0, j / 8.0, p);
        points.push_back(p);
      }
    surface->close();
    return points;
  }

  static void expectSameShape(const std::vector<OdGePoint3d>& a, const std::vector<OdGePoint3d>& b,
                              const std::string& label) {
    // The lengths must agree before the loop, which indexes b by the size of a.
    ASSERT_EQ(a.size(), b.size()) << label;
    for (size_t i = 0; i < a.size(); ++i)
      EXPECT_LT(a[i].distanceTo(b[i]), 1e-9) << label << " sample " << i;
  }

  static bool cvShown(const OdDbObjectId& id) {
    OdDbEntity* entity = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(entity, id, OdDb::kForRead), eOk);
    bool shown = false;
    // Splines and NURBS surfaces keep the display switch under different members. A helix passes
    // the first cast because it derives from the spline class; an entity of another type reads as
    // not shown.
    if (auto* spline = odrxCast<OdDbSpline>(entity))
      shown = spline->cvFrame();
    else if (auto* surface = odrxCast<OdDbNurbSurface>(entity))
      shown = surface->isShowCVHull();
    entity->close();
    return shown;
  }
};

TEST_F(CvCommands, AddingToASplineKeepsItsShapeOrAddsOneControlPoint) {
  // A cubic of six control points; the pick lies on the curve.
  const std::vector<OdGePoint2d> wave = {{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}, {5, 2}};
  {
    const OdDbObjectId id = addSpline(3, wave);
    const std::vector<OdGePoint3d> before = samples(id);
    // The range is 0 to 3, so sample 15 lies at parameter 1.125, between the knots 1 and 2 and not
    // on either.
    const OdGePoint3d on = before[15];
    // std::to_wstring writes six decimals, so the typed point can miss the curve by about a
    // millionth. The shape still has to match within 1e-9, because a knot inserted at a slightly
    // different parameter leaves the curve unchanged as well.
    const std::wstring pick = pickAt(id, L"0,0,0"), point = std::to_wstring(on.x) + L"," + std::to_wstring(on.y);
    run({L"CVADD", pick.c_str(), L"E", point.c_str()});
    const SplineData data = splineData(id);
    EXPECT_EQ(data.points.size(), 7u) << "a knot brings one control point";
    expectSameShape(samples(id), before, "edit point");
    EXPECT_FALSE(cvShown(id)) << "the display goes back";
  }
  clearDrawing();
  {
    const OdDbObjectId id = addSpline(3, wave);
    const OdGePoint3d on = samples(id)[22];
    const std::wstring pick = pickAt(id, L"0,0,0"), point = std::to_wstring(on.x) + L"," + std::to_wstring(on.y);
    // Without the E keyword the shape may change, so only the structure is checked: one control
    // point more, the same degree, and 7 + 3 + 1 = 11 knots.
    run({L"CVADD", pick.c_str(), point.c_str()});
    const SplineData data = splineData(id);
    EXPECT_EQ(data.points.size(), 7u);
    EXPECT_EQ(data.knots.length(), 11);
    EXPECT_EQ(data.degree, 3);
  }
}

TEST_F(CvCommands, AddingToASurfaceInsertsARowOrAKnotWithoutChangingItsShape) {
  struct Case {
    const char* label;
    std::vector<const wchar_t*> keys;
    int u, v;
  };
  // A row along U adds to the count across it, so u stays 4 and v becomes 5. D turns the direction
  // round and swaps the two results.
  const Case cases[] = {
      {"row along U", {}, 4, 5},
      {"row along V", {L"D"}, 5, 4},
      {"knot along U", {L"K"}, 4, 5},
      {"knot along V", {L"K", L"D"}, 5, 4},
  };
  for (const Case& c : cases) {
    // Setting up and tearing down around every case keeps one case's surface out of the next one's
    // drawing.
    SetUp();
    const OdDbObjectId id = addSurface();
    const std::vector<OdGePoint3d> before = surfaceSamples(id);
    const std::wstring pick = pickAt(id, L"1.3,1.7,0");
    std::vector<const wchar_t*> lines = {L"CVADD", pick.c_str()};
    lines.insert(lines.end(), c.keys.begin(), c.keys.end());
    // The point has z = -5 while the net lies between 0 and 0.25, so a point well off the surface
    // is covered too.
    lines.push_back(L"1.3,1.7,-5");
    run(lines);
    int u = 0, v = 0;
    counts(id, u, v);
    EXPECT_EQ(u, c.u) << c.label;
    EXPECT_EQ(v, c.v) << c.label;
    // Both ways of adding must keep the shape, the control point row as much as the knot.
    expectSameShape(surfaceSamples(id), before, c.label);
    TearDown();
  }
}

TEST_F(CvCommands, FailedSurfaceEditsLeaveTheSurfaceAsItWas) {
  struct Case {
    const char* label;
    std::vector<const wchar_t*> lines;  // after the pick
  };
  // The label also chooses the command: one that starts with CVADD runs CVADD, any other runs
  // CVREMOVE. Renaming a label can therefore change what its case tests.
  const Case cases[] = {
      {"CVADD row", {L"1.3,1.7,-5"}},
      {"CVADD knot", {L"K", L"1.3,1.7,-5"}},
      {"CVREMOVE row", {L"1,2,0"}},
  };
  for (const Case& c : cases) {
    OdDbObjectId id;
    std::vector<uint8_t> before;
    // The three callbacks build the drawing, run the command and check the outcome. They share id
    // and before by reference, so the check compares with the image taken by the latest build and
    // not with one from an earlier step.
    const int steps = failEachModellerStep(
        [&] {
          id = addSurface();
          before = imageOf(id);
        },
        [&] {
          const std::wstring pick = pickAt(id, L"1.3,1.7,0");
          std::vector<const wchar_t*> lines = {std::string(c.label).rfind("CVADD", 0) == 0 ? L"CVADD" : L"CVREMOVE",
                                               pick.c_str()};
          lines.insert(lines.end(), c.lines.begin(), c.lines.end());
          run(lines);
        },
        [&](int step) {
          EXPECT_EQ(imageOf(id), before) << c.label << ", step " << step;
          // An unchanged image alone would not reveal a half-made replacement left in the drawing,
          // so the entity count is checked as well.
          EXPECT_EQ(liveEntities(), 1) << c.label << ", step " << step;
        });
    // With no failing step the checks above would not have run, and the case would pass without
    // testing anything.
    EXPECT_GT(steps, 0) << c.label;
  }
}

TEST_F(CvCommands, ACurveBecomesASplineAfterANoticeThatCanBeTurnedOff) {
  makeCurrentProfile();
  int shown = 0;
  std::wstring instruction;
  // The driver stands in for the user. It reads the instruction, ticks the verification box and
  // only then presses OK, because the choice has to be made before the dialog closes.
  qvmfc::setDialogDriver("CQvUiTaskDialog", [&](CDialog& dialog) {
    ++shown;
    wchar_t text[200] = {};
    ::GetWindowTextW(::GetDlgItem(dialog.m_hWnd, CQvUiTaskDialog::kInstructionId), text, 200);
    instruction = text;
    qvmfc::clickControl(dialog, std::to_wstring(CQvUiTaskDialog::kVerificationId));
    qvmfc::clickControl(dialog, std::to_wstring(IDOK));
  });
  const OdDbObjectId first = addToModelSpace(line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)));
  const std::wstring pick = pickAt(first, L"2,0,0");
  // The command is cancelled at the prompt that follows the conversion. The conversion stays all
  // the same: the line is erased and one spline has taken its place.
  run({L"CVADD", pick.c_str(), L"^C"});
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(instruction, L"直线将转换为样条曲线对象。");
  EXPECT_TRUE(first.isErased());
  EXPECT_EQ(idsOf<OdDbSpline>().size(), 1u);
  EXPECT_EQ(profileValue(L"CvaddShowConvToSplineWaringDialog", L"Dialogs\\Options"), 1u);
  const OdDbObjectId second = addToModelSpace(line(OdGePoint3d(0, 5, 0), OdGePoint3d(4, 5, 0)));
  const std::wstring again = pickAt(second, L"2,5,0");
  run({L"CVADD", again.c_str(), L"^C"});
  // The second line is still converted, which brings the splines to two. Just the notice is left
  // out.
  EXPECT_EQ(shown, 1) << "turned off";
  EXPECT_EQ(idsOf<OdDbSpline>().size(), 2u);
}

TEST_F(CvCommands, RemovingAControlPointRebuildsTheKnots) {
  struct Case {
    const char* label;
    std::vector<OdGePoint2d> points;
    bool closed;
    std::vector<double> weights;
    // The point need not lie on a control point. L"2,0.6" stands for the middle one at (2, 0).
    const wchar_t* at;  // a point near the control point to remove
    unsigned points_after;
    int degree_after, knots_after;
    bool closed_after;
  };
  // Knots after removal are points + degree + 1: 3 + 2 + 1 = 6 once the degree has dropped, 4 + 3
  // + 1 = 8 where it is kept. A cubic needs four points, so three force degree 2. In the first
  // case (1.5, 1.5) is equally far from the two upper points, and the expected counts hold
  // whichever one goes.
  const Case cases[] = {
      {"four points drop the degree", {{0, 0}, {1, 2}, {2, 2}, {3, 0}}, false, {}, L"1.5,1.5", 3, 2, 6, false},
      {"five points keep it", {{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}}, false, {}, L"2,0.6", 4, 3, 8, false},
      {"weights stay with their points", {{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}}, false, {1, 2, 3, 4, 5}, L"2,0.6",
       4, 3, 8, false},
  };
  for (const Case& c : cases) {
    SetUp();
    const OdDbObjectId id = addSpline(3, c.points, c.closed, c.weights);
    const std::wstring pick = pickAt(id, L"0,0,0");
    run({L"CVREMOVE", pick.c_str(), c.at});
    const SplineData data = splineData(id);
    EXPECT_EQ(data.points.size(), c.points_after) << c.label;
    EXPECT_EQ(data.degree, c.degree_after) << c.label;
    EXPECT_EQ(data.knots.length(), c.knots_after) << c.label;
    EXPECT_EQ(data.closed, c.closed_after) << c.label;
    // The last weight must still be 5. Had the list merely been cut at its end instead of losing
    // the removed point's weight, it would be 4.
    if (!c.weights.empty()) {
      ASSERT_EQ(data.weights.size(), 4u) << c.label;
      EXPECT_DOUBLE_EQ(data.weights[0], 1) << c.label;
      EXPECT_DOUBLE_EQ(data.weights[3], 5) << c.label;
    }
    TearDown();
  }
  SetUp();
  // Two points are the fewest that degree 1 allows and the degree can't drop further, so the
  // command has to refuse and leave both in place.
  const OdDbObjectId two = addSpline(1, {{0, 0}, {4, 0}});
  const std::wstring pick = pickAt(two, L"0,0,0");
  run({L"CVREMOVE", pick.c_str(), L"2,0"});
  EXPECT_TRUE(printed(L"没有足够的控制点支持删除操作。"));
  EXPECT_EQ(splineData(two).points.size(), 2u);
}

TEST_F(CvCommands, RemovingARowOfASurface) {
  struct Case {
    const char* label;
    std::vector<const wchar_t*> keys;
    int u, v;
  };
  // The count across the chosen direction drops from 4 to 3. Three points can't carry degree 3, so
  // the surface has to be rebuilt with a lower degree that way, and its shape is not compared.
  const Case cases[] = {
      {"along U", {}, 4, 3},
      {"along V", {L"D"}, 3, 4},
  };
  for (const Case& c : cases) {
    SetUp();
    const OdDbObjectId id = addSurface();
    const std::wstring pick = pickAt(id, L"1,2,0");
    std::vector<const wchar_t*> lines = {L"CVREMOVE", pick.c_str()};
    lines.insert(lines.end(), c.keys.begin(), c.keys.end());
    lines.push_back(L"1,2,0");
    run(lines);
    int u = 0, v = 0;
    counts(id, u, v);
    EXPECT_EQ(u, c.u) << c.label;
    EXPECT_EQ(v, c.v) << c.label;
    // The message names the direction. A case without keywords stays with the default U, and the D
    // case must report V.
    EXPECT_TRUE(printed(c.keys.empty() ? L"沿 U 方向删除控制点" : L"沿 V 方向删除控制点")) << c.label;
    TearDown();
  }
}

TEST_F(CvCommands, ShowingReportsWhatWasFoundAndHidingTakesEverything) {
  struct Case {
    const char* label;
    int splines, lines;
    std::vector<const wchar_t*> printed, absent;
  };
  // The four-part summary is expected as soon as something found is not valid. Three splines alone
  // give just the count of valid objects, so "找到了" must be absent there.
  const Case cases[] = {
      {"three splines", 3, 0, {L"找到 3 个有效对象。"}, {L"找到了"}},
      {"a line and a spline", 1, 1, {L"找到了 2 个对象", L"1 个对象无效", L"0 个对象位于锁定图层上。",
                                     L"找到 1 个有效对象。"}, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    std::vector<OdDbObjectId> splines;
    for (int i = 0; i < c.splines; ++i) {
      splines.push_back(addSpline(2, {{0, double(i)}, {1, i + 0.5}, {2, double(i)}}));
      // The objects are selected before the command starts, so CVSHOW gets them without a prompt
      // and the script needs no pick lines.
      qvhostAddToPickFirst(splines.back());
    }
    for (int i = 0; i < c.lines; ++i)
      qvhostAddToPickFirst(addToModelSpace(line(OdGePoint3d(0, 10, 0), OdGePoint3d(1, 10, 0))));
    run({L"CVSHOW"});
    for (const wchar_t* text : c.printed)
      EXPECT_TRUE(printed(text)) << c.label;
    for (const wchar_t* text : c.absent)
      EXPECT_FALSE(printed(text)) << c.label;
    for (const OdDbObjectId& id : splines)
      EXPECT_TRUE(cvShown(id)) << c.label;
    TearDown();
  }
  // A line picked alone is refused and the prompt comes back.
  SetUp();
  const OdDbObjectId lonely = addToModelSpace(line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)));
  const OdDbObjectId spline = addSpline(2, {{0, 3}, {1, 4}, {2, 3}});
  auto* helix = new OdDbHelix;
  helix->setBaseRadius(1);
  helix->setTopRadius(1);
  helix->setHeight(2);
  const OdDbObjectId coil = addToModelSpace(helix);
  const OdDbObjectId surface = addSurface();
  const std::wstring pickLine = pickAt(lonely, L"0.5,0,0"), pickSpline = pickAt(spline, L"0,3,0"),
                     pickSurface = pickAt(surface, L"1,1,0"), pickCoil = pickAt(coil, L"1,0,0");
  // The first empty line ends the selection that holds just the line, which is refused. The picks
  // after it answer the repeated prompt. The spline is picked twice and still has to end up shown,
  // so a second pick must not switch it off again.
  run({L"CVSHOW", pickLine.c_str(), L"", pickSpline.c_str(), pickSpline.c_str(), pickSurface.c_str(),
       pickCoil.c_str(), L""});
  EXPECT_TRUE(printed(L"\n对象类型无效。"));
  for (const OdDbObjectId& id : {spline, surface, coil})
    EXPECT_TRUE(cvShown(id));
  // CVHIDE gets neither a selection nor further input, yet it has to switch off all three kinds of
  // object.
  run({L"CVHIDE"});
  for (const OdDbObjectId& id : {spline, surface, coil})
    EXPECT_FALSE(cvShown(id));
}

TEST_F(CvCommands, MarkersStartFromTheViewAndKeepTheirSizeOnScreen) {
  qvhostZoom(0.5);  // VIEWSIZE 200
  CQvCvaddSplineJigEnt markers;
  // At a view height of 200 the radii are 0.006 and 0.01 of it: 1.2 for pick markers and 2 for
  // vertex markers.
  EXPECT_DOUBLE_EQ(markers.markerRadius(), 1.2);
  EXPECT_DOUBLE_EQ(markers.vertexRadius(), 2);
  OdGePoint3dArray pick, vertex;
  pick.append(OdGePoint3d(1, 0, 0));
  vertex.append(OdGePoint3d(2, 0, 0));
  markers.setPickMarkers(pick);
  markers.setVertexMarkers(true, vertex);
  // Returns colour and radius of the circles drawn since the last call, then empties the record,
  // so the next call doesn't count them again.
  auto radii = [] {
    std::vector<std::pair<int, double>> found;
    for (const QvDrawnPrimitive& drawn : qvhostDrawnPrimitives())
      if (drawn.kind == QvDrawnPrimitive::kCircle)
        found.push_back({drawn.colorIndex, drawn.radius});
    qvhostClearDrawnPrimitives();
    return found;
  };
  qvhostClearDrawnPrimitives();
  qvhostDrawEntity(&markers);
  EXPECT_EQ(radii(), (std::vector<std::pair<int, double>>{{1, 1.2}, {11, 2}}));
  qvhostZoom(2);
  qvhostDrawEntity(&markers);
  // Zooming in by 2 halves the view height to 100 and with it both radii. The same object is drawn
  // again without new markers, so the sizes have to be worked out when drawing and not when the
  // markers are set.
  EXPECT_EQ(radii(), (std::vector<std::pair<int, double>>{{1, 0.6}, {11, 1}}));
  // With nothing to show nothing is drawn; the surface preview draws no
  // pick markers.
  markers.setVertexMarkers(false, vertex);
  CQvCvaddSurfaceJigEnt surfaceMarkers;
  surfaceMarkers.setPickMarkers(pick);
  qvhostDrawEntity(&surfaceMarkers);
  EXPECT_TRUE(radii().empty());
}

}  // namespace
