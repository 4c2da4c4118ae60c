// The plane of a 3D face's corners.
#include <gtest/gtest.h>

#include <cmath>

#include "oda/DbFace.h"
#include "oda/GePlane.h"

namespace {

// One row of the table: four corners, then what getPlane must return and fill in for them.
struct PlaneCase {
  const char* name;
  OdGePoint3d corners[4];
  OdResult result;
  OdDb::Planarity planarity;
  OdGeVector3d normal;  // checked when the result is eOk
};

TEST(FacePlane, CornersGiveThePlaneOrSayWhyNot) {
  // The tilted square's edges (2,0,0) and (0,2,2) cross to (0,-4,4), which has the unit length
  // form (0,-r,r).
  const double r = 1 / std::sqrt(2.0);
  const PlaneCase cases[] = {
      {"tilted square", {{0, 0, 0}, {2, 0, 0}, {2, 2, 2}, {0, 2, 2}}, eOk, OdDb::kPlanar, {0, -r, r}},
      {"clockwise triangle", {{0, 0, 5}, {0, 2, 5}, {2, 0, 5}, {2, 0, 5}}, eOk, OdDb::kPlanar, {0, 0, -1}},
      {"bow tie", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}, eOk, OdDb::kPlanar, {0, 0, 1}},
      {"twisted", {{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 0}}, eOk, OdDb::kNonPlanar, {}},
      {"on one line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, eDegenerateGeometry, OdDb::kLinear, {}},
  };
  for (const PlaneCase& c : cases) {
    OdDbFace face(c.corners[0], c.corners[1], c.corners[2], c.corners[3]);
    OdGePlane plane;
    // Starts as kNonPlanar, so the planar and linear rows pass only if getPlane writes the value,
    // even when it returns an error.
    OdDb::Planarity planarity = OdDb::kNonPlanar;
    EXPECT_EQ(face.getPlane(plane, planarity), c.result) << c.name;
    EXPECT_EQ(planarity, c.planarity) << c.name;
    // The twisted corners return eOk as well, but their normal is left as {} in the table, so the
    // comparison depends on planarity and not on the result.
    if (c.planarity == OdDb::kPlanar) {
      EXPECT_TRUE(plane.normal().isEqualTo(c.normal)) << c.name;
    }
  }
}

}  // namespace
