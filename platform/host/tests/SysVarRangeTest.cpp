// Whole-number system variables with a range, and the temporary vectors.
#include <gtest/gtest.h>

#include "host/Graphics.h"
#include "host/SysVars.h"

namespace {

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
  qvhostResetSysVars();
  struct Case {
    const wchar_t* name;
    short fallback, low, high;
  };
  for (const Case& c : {Case{L"SURFTAB1", 6, 2, 32766}, Case{L"SURFTAB2", 6, 2, 32766}, Case{L"MESHTYPE", 1, 0, 1},
                        Case{L"DIVMESHCYLAXIS", 8, 3, 256}, Case{L"DIVMESHSPHEREHEIGHT", 6, 2, 1024},
                        Case{L"DIVMESHWEDGEBASE", 1, 1, 64}, Case{L"PLINETYPE", 2, 0, 2}}) {
    std::string name(c.name, c.name + wcslen(c.name));
    EXPECT_EQ(getShort(c.name), c.fallback) << name;
    EXPECT_EQ(setShort(c.name, static_cast<short>(c.low - 1)), RTERROR) << name;
    EXPECT_EQ(setShort(c.name, static_cast<short>(c.high + 1)), RTERROR) << name;
    EXPECT_EQ(getShort(c.name), c.fallback) << name;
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
  qvedGrDraw(a, b, -1, 0);
  ASSERT_EQ(qvhostTemporaryVectors().size(), 1u);
  EXPECT_TRUE(qvhostTemporaryVectors()[0].from.isEqualTo(OdGePoint3d(1, 0, 0)));
  qvedGrDraw(a, c, 3, 0);
  qvedGrDraw(a, c, 3, 0);
  EXPECT_EQ(qvhostTemporaryVectors().size(), 3u);
  qvedRedraw(nullptr, 1);
  EXPECT_TRUE(qvhostTemporaryVectors().empty());
}
