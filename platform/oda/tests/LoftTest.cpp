// Lofts through cross sections: the curve checks, solids and surfaces of
// the sizes the sections give (ruled, smooth, closed, to a point, along a
// path and a guide), options from the host's variables, and failures that
// leave the solid or surface as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "SolidProbes.h"
#include "oda/Db3dSolid.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbLine.h"
#include "oda/DbLoftedSurface.h"
#include "oda/DbPoint.h"
#include "oda/DbPolyline.h"
#include "oda/ModellerFaults.h"
#include "oda/RxClass.h"

namespace {

using solid_probes::volumeOf;

using Entities = std::vector<std::shared_ptr<OdDbEntity>>;

// Builds a square of side 2 * half centred on (cx, 0), so square(1, 0) has area 4 and square(2, 3)
// has area 16; the expected volumes below rest on these areas. The four corners run
// counterclockwise and the first is not repeated, so setClosed supplies the fourth side. Without
// it the section would count as open.
std::shared_ptr<OdDbEntity> square(double half, double z, double cx = 0) {
  auto made = std::make_shared<OdDbPolyline>();
  const OdGePoint2d corners[4] = {{cx - half, -half}, {cx + half, -half}, {cx + half, half}, {cx - half, half}};
  for (unsigned i = 0; i < 4; ++i)
    made->addVertexAt(i, corners[i]);
  made->setClosed(true);
  made->setElevation(z);
  return made;
}

std::shared_ptr<OdDbEntity> line(const OdGePoint3d& a, const OdGePoint3d& b) {
  auto made = std::make_shared<OdDbLine>();
  made->setStartPoint(a);
  made->setEndPoint(b);
  return made;
}

std::shared_ptr<OdDbEntity> circle(const OdGePoint3d& centre, double radius,
                                   const OdGeVector3d& normal = OdGeVector3d::kZAxis) {
  auto made = std::make_shared<OdDbCircle>();
  made->setCenter(centre);
  made->setRadius(radius);
  made->setNormal(normal);
  return made;
}

std::shared_ptr<OdDbEntity> point(const OdGePoint3d& at) {
  return std::make_shared<OdDbPoint>(at);
}

// Hands out borrowed pointers in the same order as the entities. The Entities must outlive the
// array, which is why the tests keep their sections in a named local before calling this.
OdArray<OdDbEntity*> raw(const Entities& entities) {
  OdArray<OdDbEntity*> list;
  for (const auto& entity : entities)
    list.append(entity.get());
  return list;
}

OdDbLoftOptions ruled() {
  OdDbLoftOptions options;
  options.setRuled(true);
  return options;
}

// One row of the curve check. The sections are a function, so each row builds its entities when
// the loop reaches it. The two flags are compared just when result is eOk, so the refused rows
// leave them at their defaults.
struct SectionCase {
  const char* name;
  std::function<Entities()> sections;
  OdResult result;
  bool allOpen = false, allClosed = false;
};

TEST(LoftCurves, CrossSectionChecksSayOpenClosedOrRefuse) {
  // Mixed sections pass the check with both flags false; refusing them is left to the loft itself.
  // A point at the end does not spoil closedness: the square with a point still reports all
  // closed. A point between two sections, two points alone, a single section or a line of zero
  // length is an error.
  const std::vector<SectionCase> cases = {
      {"two squares", [] { return Entities{square(1, 0), square(1, 2)}; }, eOk, false, true},
      {"two lines", [] { return Entities{line({0, 0, 0}, {1, 0, 0}), line({0, 0, 1}, {1, 0, 1})}; }, eOk, true,
       false},
      {"open and closed mixed", [] { return Entities{line({0, 0, 0}, {1, 0, 0}), square(1, 2)}; }, eOk, false,
       false},
      {"square to a point", [] { return Entities{square(1, 0), point({0, 0, 3})}; }, eOk, false, true},
      {"one section", [] { return Entities{square(1, 0)}; }, eInvalidInput},
      {"point in the middle", [] { return Entities{square(1, 0), point({0, 0, 1}), square(1, 2)}; },
       eInvalidInput},
      {"two points", [] { return Entities{point({0, 0, 0}), point({0, 0, 1})}; }, eInvalidInput},
      {"a curve of no length", [] { return Entities{line({0, 0, 0}, {0, 0, 0}), line({0, 0, 1}, {1, 0, 1})}; },
       eInvalidInput},
  };
  const OdDbLoftOptions options;
  for (const SectionCase& c : cases) {
    const Entities sections = c.sections();
    // Each flag starts opposite to a value some row expects, so a check that failed to write it
    // would show. The mixed row needs both true flags turned to false, and allPlanar has to become
    // true in each accepted row.
    bool allOpen = true, allClosed = true, allPlanar = false;
    EXPECT_EQ(options.checkCrossSectionCurves(raw(sections), allOpen, allClosed, allPlanar), c.result) << c.name;
    if (c.result == eOk) {
      EXPECT_EQ(allOpen, c.allOpen) << c.name;
      EXPECT_EQ(allClosed, c.allClosed) << c.name;
      EXPECT_TRUE(allPlanar) << c.name;
    }
  }
}

// One solid to loft and what to measure on it. A row that gives -1 as volume is tested for a
// positive volume, and a row that leaves faces at 0 skips the face count.
struct SolidCase {
  const char* name;
  std::function<Entities()> sections;
  OdDbLoftOptions options;
  double volume;  // -1: some volume
  int faces = 0;  // 0: not checked
};

TEST(LoftedSolid, VolumesOfRuledSmoothClosedAndPointedLofts) {
  OdDbLoftOptions smooth;
  OdDbLoftOptions closedRing = ruled();
  closedRing.setClosed(true);
  // Four unit squares standing round the Z axis at 90 degree steps: a
  // closed loft is a ring of four ruled pieces with no end faces.
  auto standing = [](double angle) {
    // The normal (0, -1, 0) maps the polyline's own x to world X and its y to world Z. The square
    // therefore stands upright at y = 0, covering x from 2 to 3 and z from -0.5 to 0.5. The turn
    // about Z then carries it round the ring without tilting it.
    auto made = std::make_shared<OdDbPolyline>();
    const OdGePoint2d corners[4] = {{2, -0.5}, {3, -0.5}, {3, 0.5}, {2, 0.5}};
    for (unsigned i = 0; i < 4; ++i)
      made->addVertexAt(i, corners[i]);
    made->setClosed(true);
    made->setNormal(OdGeVector3d(0, -1, 0));
    OdGeMatrix3d turn;
    turn.setToRotation(angle, OdGeVector3d::kZAxis);
    made->transformBy(turn);
    return made;
  };
  // The frustum row gives 1 * (4 + 16 + 8) = 28, and the pyramid a third of base 4 times height 3,
  // which is 4. The ring has 4 pieces with 4 side walls each, hence 16 faces; end caps would raise
  // that count.
  const std::vector<SolidCase> cases = {
      // Frustum of squares 2x2 and 4x4, height 3: h/3 (A1 + A2 + sqrt(A1 A2)).
      {"ruled squares", [] { return Entities{square(1, 0), square(2, 3)}; }, ruled(), 3.0 / 3 * (4 + 16 + 8)},
      {"smooth through two", [] { return Entities{square(1, 0), square(1, 2)}; }, smooth, 8},
      {"square pyramid", [] { return Entities{square(1, 0), point({0, 0, 3})}; }, ruled(), 4.0},
      {"three sections", [] { return Entities{square(1, 0), square(1, 1), square(1, 2)}; }, ruled(), 8},
      {"closed ring",
       [&] { return Entities{standing(0), standing(M_PI / 2), standing(M_PI), standing(3 * M_PI / 2)}; },
       closedRing, -1, 16},
  };
  for (const SolidCase& c : cases) {
    const Entities sections = c.sections();
    OdDb3dSolid solid;
    // The empty list is the guides and the null pointer the path, so these lofts are shaped by the
    // sections and options alone. The assertion ends the test on failure, since the checks after
    // it need a built solid.
    ASSERT_EQ(solid.createLoftedSolid(raw(sections), {}, nullptr, c.options), eOk) << c.name;
    EXPECT_TRUE(solid.isValid()) << c.name;
    if (c.volume > 0)
      EXPECT_NEAR(volumeOf(solid), c.volume, 1e-6 * c.volume) << c.name;
    else
      EXPECT_GT(volumeOf(solid), 0) << c.name;
    if (c.faces > 0) {
      EXPECT_EQ(solid.numFaces(), c.faces) << c.name;
    }
    // A loft is not one of the primitive shapes, so the solid must not claim a primitive class.
    EXPECT_TRUE(solid.primitiveClassName().isEmpty()) << c.name;
  }
}

TEST(LoftedSurface, OpenSectionsMakeSurfacesOfTheirArea) {
  // Two parallel unit lines 2 apart: a 1 x 2 rectangle.
  const Entities lines = {line({0, 0, 0}, {1, 0, 0}), line({0, 0, 2}, {1, 0, 2})};
  // The same pair of open lines is refused for a solid further down; as a surface it is valid
  // input.
  OdDbLoftedSurface flat;
  ASSERT_EQ(flat.createLoftedSurface(raw(lines), {}, nullptr, ruled()), eOk);
  double area = 0;
  ASSERT_EQ(flat.getArea(area), eOk);
  EXPECT_NEAR(area, 2, 1e-9);
  // Closed sections make the side walls only: 4 sides of 2 x 2.
  const Entities squares = {square(1, 0), square(1, 2)};
  // Four walls of 2 x 2 give 16. If the loft closed its ends, two caps of area 4 would bring the
  // area to 24.
  OdDbLoftedSurface walls;
  ASSERT_EQ(walls.createLoftedSurface(raw(squares), {}, nullptr, ruled()), eOk);
  ASSERT_EQ(walls.getArea(area), eOk);
  EXPECT_NEAR(area, 16, 1e-6);
  EXPECT_STREQ(walls.isA()->name().c_str(), L"AcDbLoftedSurface");
}

TEST(LoftedSolid, AlongAPathAndAGuide) {
  // Circles of radius 1 across a straight path of length 4: a cylinder.
  const Entities sections = {circle({0, 0, 0}, 1), circle({0, 0, 4}, 1)};
  const auto path = line({0, 0, 0}, {0, 0, 4});
  // The path runs along the common axis of the circles, so the expected volume is pi * 1 * 1 * 4,
  // about 12.566. The options stay at their defaults here, not ruled, and the tolerance is looser
  // than for the ruled solids.
  OdDb3dSolid alongPath;
  ASSERT_EQ(alongPath.createLoftedSolid(raw(sections), {}, path.get(), OdDbLoftOptions()), eOk);
  EXPECT_NEAR(volumeOf(alongPath), 4 * M_PI, 1e-3);
  // A guide touching both circles leads the same cylinder.
  const auto guide = line({1, 0, 0}, {1, 0, 4});
  OdDb3dSolid guided;
  ASSERT_EQ(guided.createLoftedSolid(raw(sections), {guide.get()}, nullptr, OdDbLoftOptions()), eOk);
  EXPECT_NEAR(volumeOf(guided), 4 * M_PI, 1e-2);
  // A guide that misses a section is refused.
  const auto missing = line({5, 0, 0}, {5, 0, 4});
  bool allOpen = false, allClosed = false, allPlanar = false;
  // This asks the check alone and builds no solid. The sections are the valid circles from above,
  // so the error must come from the guide at x = 5, far outside radius 1.
  EXPECT_EQ(OdDbLoftOptions().checkLoftCurves(raw(sections), {missing.get()}, nullptr, allOpen, allClosed, allPlanar),
            eInvalidInput);
}

TEST(LoftedSolid, RefusalsAndModellerFailureLeaveItAsItWas) {
  OdDbLoftOptions closedLoft = ruled();
  closedLoft.setClosed(true);
  const Entities twoSquares = {square(1, 0), square(1, 2)};
  const Entities mixed = {line({0, 0, 0}, {1, 0, 0}), square(1, 2)};
  const Entities lines = {line({0, 0, 0}, {1, 0, 0}), line({0, 0, 2}, {1, 0, 2})};
  OdDb3dSolid solid;
  // Closing the loft back to its first section is refused for two sections, whereas the four
  // standing squares above are accepted with the same options.
  EXPECT_EQ(solid.createLoftedSolid(raw(twoSquares), {}, nullptr, closedLoft), eInvalidInput);
  // checkCrossSectionCurves returns eOk for such a mix, so the refusal has to come from the
  // creation call. The open lines on the next line are likewise fine as curves but bound no
  // volume.
  EXPECT_EQ(solid.createLoftedSolid(raw(mixed), {}, nullptr, ruled()), eInvalidInput);
  EXPECT_EQ(solid.createLoftedSolid(raw(lines), {}, nullptr, ruled()), eInvalidInput);
  // Arms a failure for the coming modeller step, so it must stand directly before the call meant
  // to fail. The squares and options are valid together, which leaves the armed step as the cause
  // of the error.
  odFailNextModellerStep();
  EXPECT_EQ(solid.createLoftedSolid(raw(twoSquares), {}, nullptr, ruled()), eGeneralModelingFailure);
  // The solid was never filled, so after three refusals and one modeller failure it must still be
  // null.
  EXPECT_TRUE(solid.isNull());
  OdDbLoftedSurface surface;
  EXPECT_EQ(surface.createLoftedSurface(raw(mixed), {}, nullptr, ruled()), eInvalidInput);
  odFailNextModellerStep();
  EXPECT_EQ(surface.createLoftedSurface(raw(lines), {}, nullptr, ruled()), eGeneralModelingFailure);
  EXPECT_TRUE(surface.isNull());
}

TEST(LoftOptions, TakenFromTheHostsVariables) {
  std::map<std::wstring, double> vars = {{L"LOFTNORMALS", 0}, {L"LOFTPARAM", 8}, {L"LOFTANG1", 1},
                                         {L"LOFTANG2", 2},    {L"LOFTMAG1", 3},  {L"LOFTMAG2", 4}};
  // The lambda holds vars by reference, so later changes to the map are seen on the next read.
  // Returning false tells the caller that the host has no such variable.
  oddbHostApplicationServices()->setSysVarQuery([&](const OdString& name, double& value) {
    auto found = vars.find(name.c_str());
    if (found == vars.end())
      return false;
    value = found->second;
    return true;
  });
  OdDbLoftOptions options;
  // LOFTNORMALS 0 selects ruled, and LOFTPARAM 8 turns on closed while leaving noTwist off. The
  // four angles and magnitudes have different values, so reading a neighbour's variable would
  // show.
  EXPECT_EQ(options.setOptionsFromSysvars(), eOk);
  EXPECT_TRUE(options.ruled());
  EXPECT_TRUE(options.closed());
  EXPECT_FALSE(options.noTwist());
  EXPECT_EQ(options.draftStart(), 1);
  EXPECT_EQ(options.draftEndMag(), 4);
  const std::vector<std::pair<double, OdDbLoftOptions::NormalOption>> normals = {
      {1, OdDbLoftOptions::kNoNormal},        {2, OdDbLoftOptions::kFirstNormal},
      {5, OdDbLoftOptions::kAllNormal},       {6, OdDbLoftOptions::kUseDraftAngles}};
  for (const auto& [value, normal] : normals) {
    // The same options object is reused, so each read must also clear the ruled flag that the
    // first read had set. The host's numbers are mapped to modes, not cast.
    vars[L"LOFTNORMALS"] = value;
    options.setOptionsFromSysvars();
    EXPECT_EQ(options.normal(), normal) << value;
    EXPECT_FALSE(options.ruled()) << value;
  }
  // The query lives in a service shared beyond this test and refers to the local map, so it must
  // be removed before the map goes out of scope. With no query installed the options report
  // eNotApplicable.
  oddbHostApplicationServices()->setSysVarQuery(nullptr);
  EXPECT_EQ(options.setOptionsFromSysvars(), eNotApplicable);
}

TEST(LoftedSolid, NormalModesAndDraftAnglesStillLoftTheSections) {
  // Square to square, 4 apart: every mode makes a valid solid that spans
  // the sections' extents.
  for (int mode = OdDbLoftOptions::kFirstNormal; mode <= OdDbLoftOptions::kUseDraftAngles; ++mode) {
    OdDbLoftOptions options;
    options.setNormal(static_cast<OdDbLoftOptions::NormalOption>(mode));
    // The draft values are present in every pass, so the modes other than kUseDraftAngles are also
    // tried with them set.
    options.setDraftStart(M_PI / 3);
    options.setDraftStartMag(1);
    const Entities sections = {square(1, 0), square(1, 2), square(1, 4)};
    OdDb3dSolid solid;
    ASSERT_EQ(solid.createLoftedSolid(raw(sections), {}, nullptr, options), eOk) << mode;
    EXPECT_TRUE(solid.isValid()) << mode;
    OdGeExtents3d extents;
    ASSERT_EQ(solid.getGeomExtents(extents), eOk);
    EXPECT_NEAR(extents.minPoint().z, 0, 1e-6) << mode;
    EXPECT_NEAR(extents.maxPoint().z, 4, 1e-6) << mode;
  }
}

}  // namespace
