// Each primitive command, one table of scripts over its input forms: one
// valid solid with the asked volume, extents, face count and history record.
#include <cmath>

#include "CommandFixture.h"

namespace {

const double pi = M_PI;

// One row: the answers typed and the single solid they must leave. An empty numbers list skips the
// check of the record's numbers but not of its class name.
struct Case {
  std::vector<const wchar_t*> script;
  double volume;  // negative: not checked
  OdGePoint3d min, max;
  int faces;
  const wchar_t* record;
  std::vector<double> numbers;  // the record's numbers, when checked
};

class PrimitiveTables : public CommandFixture {
protected:
  // Sets up and tears down around each row, on top of GoogleTest's own calls, so that values
  // remembered by one row do not reach the next. A wrong solid count leaves the table at once,
  // because made[0] is read afterwards.
  void runTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SetUp();
      run(c.script);
      std::vector<MadeSolid> made = solids();
      ASSERT_EQ(made.size(), 1u) << label(c.script);
      expectSolid(made[0], c.volume, c.min, c.max, label(c.script));
      EXPECT_EQ(made[0].faces, c.faces) << label(c.script);
      EXPECT_EQ(made[0].record.className, OdString(c.record)) << label(c.script);
      // Goes by the row's list, so a shorter list checks just the leading numbers. The tolerance
      // allows for computed values such as sqrt(8).
      for (size_t i = 0; i < c.numbers.size(); ++i)
        EXPECT_NEAR(made[0].record.numbers[i], c.numbers[i], 1e-9) << label(c.script) << " number " << i;
      TearDown();
    }
  }
};

// A wedge is half its box: 4 x 2 x 3 / 2 = 12. A second corner level with the first makes the
// command ask for a height, and -3 then builds downwards. With C first, 2,1,1.5 is measured from
// the centre, so the full size is 4 x 2 x 3.
TEST_F(PrimitiveTables, Wedge) {
  runTable({
      {{L"WEDGE", L"0,0,0", L"4,2,3"}, 12, {0, 0, 0}, {4, 2, 3}, 5, L"AcDbShWedge", {4, 2, 3}},
      {{L"WEDGE", L"0,0,0", L"4,2,0", L"3"}, 12, {0, 0, 0}, {4, 2, 3}, 5, L"AcDbShWedge", {}},
      {{L"WEDGE", L"0,0,0", L"4,2,0", L"-3"}, 12, {0, 0, -3}, {4, 2, 0}, 5, L"AcDbShWedge", {}},
      {{L"WEDGE", L"0,0,0", L"C", L"4"}, 32, {0, 0, 0}, {4, 4, 4}, 5, L"AcDbShWedge", {}},
      {{L"WEDGE", L"0,0,0", L"L", L"5", L"2", L"3"}, 15, {0, 0, 0}, {5, 2, 3}, 5, L"AcDbShWedge", {5, 2, 3}},
      {{L"WEDGE", L"C", L"0,0,0", L"2,1,1.5"}, 12, {-2, -1, -1.5}, {2, 1, 1.5}, 5, L"AcDbShWedge", {}},
      {{L"WEDGE", L"0,0,0", L"4,2,0", L"2P", L"0,0,0", L"0,0,5"}, 20, {0, 0, 0}, {4, 2, 5}, 5, L"AcDbShWedge", {}},
  });
}

// The 2P points are the ends of a diameter, which puts the centre at 2,0,0. DISH is the lower half
// of a ball and DOME the upper, each with a round face and a flat one: 2/3 x pi x 125 = 250 pi /
// 3.
TEST_F(PrimitiveTables, SphereDishAndDome) {
  runTable({
      {{L"SPHERE", L"0,0,0", L"2"}, 32 * pi / 3, {-2, -2, -2}, {2, 2, 2}, 1, L"AcDbShSphere", {2}},
      {{L"SPHERE", L"1,1,1", L"D", L"6"}, 36 * pi, {-2, -2, -2}, {4, 4, 4}, 1, L"AcDbShSphere", {3}},
      {{L"SPHERE", L"2P", L"0,0,0", L"4,0,0"}, 32 * pi / 3, {0, -2, -2}, {4, 2, 2}, 1, L"AcDbShSphere", {2}},
      {{L"SPHERE", L"3P", L"1,0,0", L"0,1,0", L"-1,0,0"}, 4 * pi / 3, {-1, -1, -1}, {1, 1, 1}, 1, L"AcDbShSphere",
       {1}},
      {{L"DISH", L"0,0,0", L"5"}, 250 * pi / 3, {-5, -5, -5}, {5, 5, 0}, 2, L"", {}},
      {{L"DOME", L"0,0,0", L"D", L"10"}, 250 * pi / 3, {-5, -5, 0}, {5, 5, 5}, 2, L"", {}},
  });
}

TEST_F(PrimitiveTables, ConeAndCylinder) {
  // The first number of a cone's record is top over base, 1 / 2 = 0.5 in the second row, where the
  // volume is pi x (4 + 2 + 1) = 7 pi. In the last row the top radius 1.5 is set against the
  // longer half axis 3, again 0.5, so the volume is 2 pi x (1 + 0.5 + 0.25) = 3.5 pi.
  runTable({
      {{L"CONE", L"0,0,0", L"2", L"5"}, 20 * pi / 3, {-2, -2, 0}, {2, 2, 5}, 2, L"AcDbShCone", {0, 2, 2, 5}},
      {{L"CONE", L"0,0,0", L"D", L"4", L"T", L"1", L"3"}, 7 * pi, {-2, -2, 0}, {2, 2, 3}, 3, L"AcDbShCone",
       {0.5, 2, 2, 3}},
      {{L"CONE", L"0,0,0", L"2", L"2P", L"0,0,0", L"0,0,4"}, 16 * pi / 3, {-2, -2, 0}, {2, 2, 4}, 2, L"AcDbShCone",
       {}},
      {{L"CYLINDER", L"0,0,0", L"1", L"4"}, 4 * pi, {-1, -1, 0}, {1, 1, 4}, 3, L"AcDbShCylinder", {1, 1, 4}},
      {{L"CYLINDER", L"0,0,0", L"1", L"-4"}, 4 * pi, {-1, -1, -4}, {1, 1, 0}, 3, L"AcDbShCylinder", {}},
      {{L"CYLINDER", L"0,0,0", L"1", L"A", L"5,0,0"}, 5 * pi, {0, -1, -1}, {5, 1, 1}, 3, L"AcDbShCylinder", {}},
      {{L"CYLINDER", L"2P", L"0,0,0", L"4,0,0", L"2"}, 8 * pi, {0, -2, 0}, {4, 2, 2}, 3, L"AcDbShCylinder", {}},
      {{L"CYLINDER", L"3P", L"1,0,0", L"0,1,0", L"-1,0,0", L"2"}, 2 * pi, {-1, -1, 0}, {1, 1, 2}, 3,
       L"AcDbShCylinder", {}},
      {{L"CYLINDER", L"E", L"-3,0,0", L"3,0,0", L"0,1,0", L"2"}, 6 * pi, {-3, -1, 0}, {3, 1, 2}, 3,
       L"AcDbShCylinder", {1, 3, 2}},
      {{L"CYLINDER", L"E", L"C", L"0,0,0", L"3", L"0,1,0", L"2"}, 6 * pi, {-3, -1, 0}, {3, 1, 2}, 3,
       L"AcDbShCylinder", {}},
      {{L"CONE", L"E", L"C", L"0,0,0", L"1", L"0,3,0", L"T", L"1.5", L"2"}, 3.5 * pi, {-1, -3, 0}, {1, 3, 2}, 3,
       L"AcDbShCone", {}},
  });
}

TEST_F(PrimitiveTables, Torus) {
  // Half height of the lemon for radius -5 and tube 6: the tube circle, its centre 5 from the
  // axis, meets the axis at sqrt(36 - 25).
  const double lemonZ = std::sqrt(11.0);
  // Volumes follow 2 x pi^2 x 5 x 1 = 10 pi^2. The two rows whose tube is larger than the radius
  // cross themselves, so their volume is left unchecked.
  runTable({
      {{L"TORUS", L"0,0,0", L"5", L"1"}, 10 * pi * pi, {-6, -6, -1}, {6, 6, 1}, 1, L"AcDbShTorus", {5, 1}},
      {{L"TORUS", L"0,0,0", L"D", L"10", L"D", L"2"}, 10 * pi * pi, {-6, -6, -1}, {6, 6, 1}, 1, L"AcDbShTorus", {5, 1}},
      {{L"TORUS", L"0,0,0", L"5", L"2P", L"0,0,0", L"0,1,0"}, 10 * pi * pi, {-6, -6, -1}, {6, 6, 1}, 1,
       L"AcDbShTorus", {}},
      {{L"TORUS", L"0,0,0", L"5", L"8"}, -1, {-13, -13, -8}, {13, 13, 8}, 1, L"AcDbShTorus", {5, 8}},
      {{L"TORUS", L"0,0,0", L"-5", L"6"}, -1, {-1, -1, -lemonZ}, {1, 1, lemonZ}, 1, L"AcDbShTorus", {-5, 6}},
      {{L"TORUS", L"2P", L"0,0,0", L"10,0,0", L"1"}, 10 * pi * pi, {-1, -6, -1}, {11, 6, 1}, 1, L"AcDbShTorus", {}},
      {{L"TORUS", L"3P", L"5,0,0", L"0,5,0", L"-5,0,0", L"1"}, 10 * pi * pi, {-6, -6, -1}, {6, 6, 1}, 1,
       L"AcDbShTorus", {}},
  });
}

TEST_F(PrimitiveTables, Pyramid) {
  // With inner radius 1 the squared side is 4/3, which is also the squared distance to a corner,
  // seen in the Y extents.
  const double hexagon = 3 * std::sqrt(3.0) / 2 * (4.0 / 3);  // inner radius 1
  runTable({
      {{L"PYRAMID", L"0,0,0", L"2", L"3"}, 16, {-2, -2, 0}, {2, 2, 3}, 5, L"AcDbShPyramid", {std::sqrt(8.0), 0, 3}},
      {{L"PYRAMID", L"0,0,0", L"I", L"2", L"3"}, 8, {-2, -2, 0}, {2, 2, 3}, 5, L"AcDbShPyramid", {2, 0, 3}},
      {{L"PYRAMID", L"S", L"6", L"0,0,0", L"1", L"2"}, hexagon * 2 / 3, {-1, -std::sqrt(4.0 / 3), 0},
       {1, std::sqrt(4.0 / 3), 2}, 7, L"AcDbShPyramid", {}},
      {{L"PYRAMID", L"E", L"0,0,0", L"2,0,0", L"3"}, 4, {0, 0, 0}, {2, 2, 3}, 5, L"AcDbShPyramid", {}},
      {{L"PYRAMID", L"0,0,0", L"2", L"T", L"1", L"3"}, 28, {-2, -2, 0}, {2, 2, 3}, 6, L"AcDbShPyramid", {}},
      {{L"PYRAMID", L"0,0,0", L"2", L"2P", L"0,0,5", L"0,0,1"}, 64.0 / 3, {-2, -2, 0}, {2, 2, 4}, 5,
       L"AcDbShPyramid", {}},
      {{L"PYRAMID", L"0,0,0", L"2", L"A", L"0,0,3"}, 16, {-2, -2, 0}, {2, 2, 3}, 5, L"AcDbShPyramid", {}},
  });
}

}  // namespace
