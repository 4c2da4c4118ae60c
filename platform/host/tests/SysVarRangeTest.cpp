// Whole-number system variables with a range, and the temporary vectors.
#include <gtest/gtest.h>

#include "host/Graphics.h"
#include "host/Host.h"
#include "host/SysVars.h"
#include "host/Views.h"
#include "oda/DbLine.h"
#include "oda/GiWorldDraw.h"

namespace {

// Returns the status of qvedSetVar unchanged, so a test can tell a refused value (RTERROR) from a
// stored one (RTNORM).
int setShort(const wchar_t* name, short value) {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = value;
  return qvedSetVar(name, &rb);
}

short getShort(const wchar_t* name) {
  resbuf rb{};
  qvedGetVar(name, &rb);
  return rb.resval.rint;
}

}  // namespace

TEST(SysVarRanges, ValuesOutsideTheRangeAreRefusedAndTheOldValueKept) {
  // The variables outlive a single test, so they are reset here for the fallback checks and again
  // at the end for later tests.
  qvhostResetSysVars();
  struct Case {
    const wchar_t* name;
    short fallback, low, high;
  };
  for (const Case& c : {Case{L"SURFTAB1", 6, 2, 32766}, Case{L"SURFTAB2", 6, 2, 32766}, Case{L"MESHTYPE", 1, 0, 1},
                        Case{L"DIVMESHCYLAXIS", 8, 3, 256}, Case{L"DIVMESHSPHEREHEIGHT", 6, 2, 1024},
                        Case{L"DIVMESHWEDGEBASE", 1, 1, 64}, Case{L"PLINETYPE", 2, 0, 2},
                        Case{L"SMOOTHMESHCONVERT", 0, 0, 3}}) {
    // Copies the wide name character by character, which works because these names are plain
    // ASCII; it labels a failure with its case.
    std::string name(c.name, c.name + wcslen(c.name));
    EXPECT_EQ(getShort(c.name), c.fallback) << name;
    // Both probes sit one step outside the range and still fit a short: MESHTYPE tries -1 and 2,
    // SURFTAB1 tries 1 and 32767.
    EXPECT_EQ(setShort(c.name, static_cast<short>(c.low - 1)), RTERROR) << name;
    EXPECT_EQ(setShort(c.name, static_cast<short>(c.high + 1)), RTERROR) << name;
    EXPECT_EQ(getShort(c.name), c.fallback) << name;
    // Both ends of the range are inclusive. The high end is set last, so it is the value read
    // back.
    EXPECT_EQ(setShort(c.name, c.low), RTNORM) << name;
    EXPECT_EQ(setShort(c.name, c.high), RTNORM) << name;
    EXPECT_EQ(getShort(c.name), c.high) << name;
  }
  EXPECT_EQ(setShort(L"SURFTAB1", 0), RTERROR);
  qvhostResetSysVars();
}

TEST(TemporaryVectors, XorDrawingTwiceTakesTheVectorOffAndARedrawClearsAll) {
  qvhostClearTemporaryVectors();
  qv_point a = {0, 0, 0}, b = {1, 0, 0}, c = {1, 1, 0};
  qvedGrDraw(a, b, -1, 0);
  qvedGrDraw(b, c, -1, 0);
  // Color -1 draws in XOR, so repeating a to b cancels the first one. Only b to c remains, which
  // is why the survivor starts at (1, 0, 0).
  qvedGrDraw(a, b, -1, 0);
  ASSERT_EQ(qvhostTemporaryVectors().size(), 1u);
  EXPECT_TRUE(qvhostTemporaryVectors()[0].from.isEqualTo(OdGePoint3d(1, 0, 0)));
  // An ordinary color does not cancel: both copies stay, giving 1 + 2 = 3 vectors.
  qvedGrDraw(a, c, 3, 0);
  qvedGrDraw(a, c, 3, 0);
  EXPECT_EQ(qvhostTemporaryVectors().size(), 3u);
  qvedRedraw(nullptr, 1);
  EXPECT_TRUE(qvhostTemporaryVectors().empty());
}

namespace {

// Draws markers that keep their size on screen, as control-vertex previews
// do: a circle of 10 pixels and a line through the origin.
class ScreenSizedMarker : public OdDbEntity {
public:
  ScreenSizedMarker() { m_line.setEndPoint(OdGePoint3d(1, 0, 0)); }

protected:
  // Returning false asks for a separate drawing per viewport, which is what calls subViewportDraw.
  bool subWorldDraw(OdGiWorldDraw*) const override { return false; }
  void subViewportDraw(OdGiViewportDraw* draw) const override {
    OdGePoint2d density;
    draw->viewport().getNumPixelsInUnitSquare(OdGePoint3d(), density);
    draw->subEntityTraits().setColor(11);
    draw->subEntityTraits().setFillType(kOdGiFillAlways);
    // Dividing pixels by pixels per unit gives a radius in drawing units: at 8 pixels per unit, 10
    // / 8 = 1.25.
    draw->geometry().circle(OdGePoint3d(), 10 / density.x, OdGeVector3d::kZAxis);
    const OdGePoint3d points[2] = {OdGePoint3d(), OdGePoint3d(0, 1, 0)};
    draw->geometry().polyline(2, points);
    draw->geometry().draw(&m_line);
  }

private:
  OdDbLine m_line;
};

}  // namespace

TEST(ViewRecord, ViewSizeIsTheCurrentViewsAndPreviewsDrawInTheZoomedView) {
  QvHost::instance().startUp();
  qvhostClearDrawnPrimitives();
  resbuf size{};
  ASSERT_EQ(qvedGetVar(L"VIEWSIZE", &size), RTNORM);
  EXPECT_DOUBLE_EQ(size.resval.rreal, 100);
  EXPECT_EQ(qvedSetVar(L"VIEWSIZE", &size), RTERROR) << "read-only";
  ScreenSizedMarker marker;
  qvhostDrawEntity(&marker);
  ASSERT_EQ(qvhostZoom(2), RTNORM);
  // A zero factor is refused and leaves the view alone, so the height below is still 100 / 2 = 50.
  EXPECT_EQ(qvhostZoom(0), RTERROR);
  qvedGetVar(L"VIEWSIZE", &size);
  EXPECT_DOUBLE_EQ(size.resval.rreal, 50);
  QvHostView view;
  ASSERT_TRUE(qvhostCurrentView(view));
  EXPECT_DOUBLE_EQ(view.height, 50) << "the zoom changed the drawing's view";
  EXPECT_DOUBLE_EQ(view.width, 80);
  qvhostDrawEntity(&marker);
  const auto& drawn = qvhostDrawnPrimitives();
  // Each draw records a circle, a polyline and the nested line, in that order, so the second draw
  // starts at index 3.
  ASSERT_EQ(drawn.size(), 6u);
  EXPECT_EQ(drawn[0].kind, QvDrawnPrimitive::kCircle);
  // 10 pixels at 800 rows for 100 units, then for 50.
  EXPECT_DOUBLE_EQ(drawn[0].radius, 1.25);
  EXPECT_DOUBLE_EQ(drawn[3].radius, 0.625);
  EXPECT_EQ(drawn[0].colorIndex, 11);
  EXPECT_EQ(drawn[0].fillType, kOdGiFillAlways);
  EXPECT_EQ(drawn[1].kind, QvDrawnPrimitive::kPolyline);
  EXPECT_EQ(drawn[1].points.size(), 2u);
  EXPECT_EQ(drawn[2].kind, QvDrawnPrimitive::kEntity);
  EXPECT_EQ(drawn[2].className, L"AcDbLine");
  ASSERT_EQ(drawn[2].points.size(), 2u);
  EXPECT_TRUE(drawn[2].points[1].isEqualTo(OdGePoint3d(1, 0, 0)));
  qvhostClearDrawnPrimitives();
  QvHost::instance().shutDown();
}
