// Booleans of solids, regions and surfaces, and meshes made into solids,
// surfaces and 3D faces.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SolidProbes.h"
#include "oda/Db3dSolid.h"
#include "oda/DbFace.h"
#include "oda/DbPlaneSurface.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "oda/GeMatrix3d.h"
#include "oda/ModellerFaults.h"
#include "oda/RxClass.h"

namespace {

using solid_probes::fileInto;
using solid_probes::filerImage;
using solid_probes::volumeOf;

// Uses EXPECT and not ASSERT because the fatal checks of googletest work only in functions
// returning void.
std::unique_ptr<OdDb3dSolid> box(double size, const OdGeVector3d& at) {
  auto solid = std::make_unique<OdDb3dSolid>();
  EXPECT_EQ(solid->createBox(size, size, size), eOk);
  EXPECT_EQ(solid->transformBy(OdGeMatrix3d::translation(at)), eOk);
  return solid;
}

// A square region or planar surface in the plane z = 0.
template <class T>
std::unique_ptr<T> square(double x0, double y0, double size, double z = 0) {
  // The outline runs round the square from its lower left corner and must be closed to bound a
  // region. The z argument lifts it off the base plane.
  OdDbPolyline outline;
  for (const OdGePoint2d& p : {OdGePoint2d(x0, y0), OdGePoint2d(x0 + size, y0), OdGePoint2d(x0 + size, y0 + size),
                               OdGePoint2d(x0, y0 + size)})
    outline.addVertexAt(outline.numVerts(), p);
  outline.setClosed(true);
  outline.setElevation(z);
  std::vector<OdDbRegion*> regions;
  EXPECT_EQ(OdDbRegion::createFromCurves({&outline}, regions), eOk);
  // createFromCurves hands over raw pointers, so the region is owned at once. at(0) throws if none
  // came back, which ends the test instead of reading past the end.
  std::unique_ptr<OdDbRegion> region(regions.at(0));
  if constexpr (std::is_same_v<T, OdDbRegion>) {
    return region;
  } else {
    // The surface is made from the region, which is freed when this function returns; a surface
    // result therefore has to stand without it.
    auto surface = std::make_unique<T>();
    EXPECT_EQ(surface->createFromRegion(region.get()), eOk);
    return surface;
  }
}

// An entity that is neither a region nor a surface gives 0, so a result of the wrong type fails
// the area checks.
double areaOf(const OdDbEntity* entity) {
  double area = 0;
  if (auto* region = odrxCast<OdDbRegion>(entity))
    region->getArea(area);
  else if (auto* surface = odrxCast<OdDbSurface>(entity))
    surface->getArea(area);
  return area;
}

// Runs three operations on four placements of two cubes. In the overlapping case the shift by 1
// leaves a common block of 1 x 2 x 2 = 4, so the union is 8 + 8 - 4 = 12 and the difference 8 - 4
// = 4. The touching cubes share just a face, which has no volume and must not count as
// interference.
TEST(SolidBooleans, OperandSetsGiveTheirVolumesAndUseUpTheOtherSolid) {
  struct Case {
    const char* label;
    double otherSize;
    OdGeVector3d otherAt;
    double unite, intersect, subtract;
    bool interfere;
  };
  // The first solid is a cube of edge 2 round the origin.
  const Case cases[] = {
      {"overlapping", 2, OdGeVector3d(1, 0, 0), 12, 4, 4, true},
      {"touching", 2, OdGeVector3d(2, 0, 0), 16, 0, 8, false},
      {"disjoint", 2, OdGeVector3d(5, 0, 0), 16, 0, 8, false},
      {"nested", 1, OdGeVector3d(0, 0, 0), 8, 1, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const OdDb::BoolOperType operations[] = {OdDb::kBoolUnite, OdDb::kBoolIntersect, OdDb::kBoolSubtract};
    const double volumes[] = {c.unite, c.intersect, c.subtract};
    for (int k = 0; k < 3; ++k) {
      // Both solids are built anew for each operation, because the one before changed the first
      // and emptied the other.
      auto first = box(2, OdGeVector3d()), other = box(c.otherSize, c.otherAt);
      ASSERT_EQ(first->booleanOper(operations[k], other.get()), eOk) << k;
      EXPECT_NEAR(volumeOf(*first), volumes[k], 1e-6) << k;
      // An empty result is a success with a null solid, not an error: disjoint cubes intersect to
      // volume 0.
      EXPECT_EQ(first->isNull(), volumes[k] == 0) << k;
      if (!first->isNull()) {
        EXPECT_TRUE(first->isValid()) << k;
      }
      // The other solid is used up even when the result is empty.
      EXPECT_TRUE(other->isNull()) << k;
      // A combined solid no longer counts as a primitive, so it must not keep the class name of
      // the box.
      EXPECT_TRUE(first->primitiveClassName().isEmpty()) << k;
    }
    auto first = box(2, OdGeVector3d()), other = box(c.otherSize, c.otherAt);
    // Starts as the opposite of the expected answer, so a call that leaves it unset fails the
    // test.
    bool interfere = !c.interfere;
    OdDb3dSolid* common = nullptr;
    ASSERT_EQ(first->checkInterference(other.get(), true, interfere, common), eOk);
    EXPECT_EQ(interfere, c.interfere);
    // The common solid belongs to the caller. It is owned before the next checks, so a failing one
    // does not leak it.
    std::unique_ptr<OdDb3dSolid> owned(common);
    EXPECT_EQ(common != nullptr, c.interfere);
    if (common) {
      EXPECT_NEAR(volumeOf(*common), c.intersect, 1e-6);
    }
  }
}

// The filed form of both solids is taken before the forced failure and compared afterwards, which
// covers all filed data and not just the volume.
TEST(SolidBooleans, AFailedStepLeavesBothSolidsAsTheyWere) {
  auto first = box(2, OdGeVector3d()), other = box(2, OdGeVector3d(1, 0, 0));
  const auto firstImage = filerImage(*first), otherImage = filerImage(*other);
  odFailNextModellerStep();
  EXPECT_EQ(first->booleanOper(OdDb::kBoolUnite, other.get()), eGeneralModelingFailure);
  EXPECT_EQ(filerImage(*first), firstImage);
  EXPECT_EQ(filerImage(*other), otherImage);
  bool interfere = true;
  OdDb3dSolid* common = nullptr;
  // The failure is armed again because it was used up by the union above.
  odFailNextModellerStep();
  EXPECT_NE(first->checkInterference(other.get(), false, interfere, common), eOk);
  EXPECT_EQ(common, nullptr);
  // A solid cannot be combined with itself, since one operand is changed and the other emptied.
  EXPECT_EQ(first->booleanOper(OdDb::kBoolUnite, first.get()), eInvalidInput);
}

// A solid without a body has no area and is refused. For the 2 x 3 x 4 box the sum is 2 * (6 + 8 +
// 12) = 52.
TEST(SolidBooleans, AreaIsTheSumOfTheFaces) {
  OdDb3dSolid solid;
  double area = 0;
  EXPECT_EQ(solid.getArea(area), eInvalidInput);
  solid.createBox(2, 3, 4);
  ASSERT_EQ(solid.getArea(area), eOk);
  EXPECT_NEAR(area, 52, 1e-9);
}

TEST(RegionBooleans, CoplanarRegionsCombineAndOthersAreRefused) {
  const OdDb::BoolOperType operations[] = {OdDb::kBoolUnite, OdDb::kBoolIntersect, OdDb::kBoolSubtract};
  // Two squares of area 4 share a unit square: 4 + 4 - 1 = 7 for the union, 1 for the intersection
  // and 4 - 1 = 3 for the difference.
  const double areas[] = {7, 1, 3};
  for (int k = 0; k < 3; ++k) {
    auto first = square<OdDbRegion>(0, 0, 2), other = square<OdDbRegion>(1, 1, 2);
    ASSERT_EQ(first->booleanOper(operations[k], other.get()), eOk) << k;
    EXPECT_NEAR(areaOf(first.get()), areas[k], 1e-9) << k;
    EXPECT_TRUE(other->isNull()) << k;
  }
  auto first = square<OdDbRegion>(0, 0, 2), apart = square<OdDbRegion>(5, 5, 1);
  ASSERT_EQ(first->booleanOper(OdDb::kBoolIntersect, apart.get()), eOk);
  // As with solids, an empty intersection succeeds and leaves a null region.
  EXPECT_TRUE(first->isNull());

  // The same square at z = 0 and z = 1: parallel planes are not enough, the regions must lie in
  // one plane.
  auto lower = square<OdDbRegion>(0, 0, 2), upper = square<OdDbRegion>(0, 0, 2, 1);
  const auto lowerImage = filerImage(*lower), upperImage = filerImage(*upper);
  EXPECT_EQ(lower->booleanOper(OdDb::kBoolUnite, upper.get()), eNotApplicable);
  odFailNextModellerStep();
  auto other = square<OdDbRegion>(1, 1, 2);
  EXPECT_EQ(lower->booleanOper(OdDb::kBoolUnite, other.get()), eGeneralModelingFailure);
  // The images date from before both calls, so this one comparison covers the refused union and
  // the failed one.
  EXPECT_EQ(filerImage(*lower), lowerImage);
  EXPECT_EQ(filerImage(*upper), upperImage);
}

// Unlike the solids and regions above, surfaces keep their operands: results come back as new
// entities that the caller owns, and both inputs must file the same as before.
TEST(SurfaceBooleans, SurfacesGiveNewSurfacesOrCurvesAndStayThemselves) {
  auto first = square<OdDbPlaneSurface>(0, 0, 2), other = square<OdDbPlaneSurface>(1, 1, 2);
  const auto firstImage = filerImage(*first), otherImage = filerImage(*other);
  OdDbSurface* made = nullptr;
  ASSERT_EQ(first->booleanUnion(other.get(), made), eOk);
  // The temporary owner frees the result at the end of the statement, so made can be used for the
  // next call without a leak.
  EXPECT_NEAR(areaOf(std::unique_ptr<OdDbSurface>(made).get()), 7, 1e-9);
  ASSERT_EQ(first->booleanSubtract(other.get(), made), eOk);
  EXPECT_NEAR(areaOf(std::unique_ptr<OdDbSurface>(made).get()), 3, 1e-9);
  std::vector<OdDbEntity*> pieces;
  ASSERT_EQ(first->booleanIntersect(other.get(), pieces), eOk);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_NEAR(areaOf(std::unique_ptr<OdDbEntity>(pieces[0]).get()), 1, 1e-9);
  EXPECT_EQ(filerImage(*first), firstImage);
  EXPECT_EQ(filerImage(*other), otherImage);

  // A square standing across the first meets it in a line.
  OdDbFace standing(OdGePoint3d(1, -1, -1), OdGePoint3d(1, 3, -1), OdGePoint3d(1, 3, 1), OdGePoint3d(1, -1, 1));
  OdDbSurface* crossing = nullptr;
  ASSERT_EQ(OdDbSurface::createFrom(&standing, crossing), eOk);
  std::unique_ptr<OdDbSurface> crossingOwned(crossing);
  // The list still holds a pointer to an entity already freed above. Clearing it also lets the
  // size check count only the new pieces.
  pieces.clear();
  ASSERT_EQ(first->booleanIntersect(crossing, pieces), eOk);
  ASSERT_EQ(pieces.size(), 1u);
  std::unique_ptr<OdDbEntity> curve(pieces[0]);
  // The standing square lies in x = 1 and cuts the flat one from y = 0 to y = 2, so the
  // intersection is a curve and has no area.
  EXPECT_STREQ(curve->isA()->name().c_str(), L"AcDbLine");

  // Against a solid: the part of the surface inside it, or outside it.
  auto solid = box(2, OdGeVector3d(2, 0, 0));
  pieces.clear();
  ASSERT_EQ(first->booleanIntersect(solid.get(), pieces), eOk);
  ASSERT_EQ(pieces.size(), 1u);
  // The solid spans x from 1 to 3 and y from -1 to 1, so it covers the unit square x 1 to 2, y 0
  // to 1 of the surface. The remaining area is 3.
  EXPECT_NEAR(areaOf(std::unique_ptr<OdDbEntity>(pieces[0]).get()), 1, 1e-9);
  ASSERT_EQ(first->booleanSubtract(solid.get(), made), eOk);
  EXPECT_NEAR(areaOf(std::unique_ptr<OdDbSurface>(made).get()), 3, 1e-9);

  odFailNextModellerStep();
  // Reset because it still holds the address of a freed surface, which would spoil the null check
  // below.
  made = nullptr;
  EXPECT_EQ(first->booleanUnion(other.get(), made), eGeneralModelingFailure);
  EXPECT_EQ(made, nullptr);
}

TEST(SurfaceBooleans, IsolineDensitiesAreFiled) {
  OdDbSurface surface;
  // The two densities differ, so fields swapped between writing and reading would show up.
  surface.setUIsolineDensity(3);
  surface.setVIsolineDensity(9);
  OdDbSurface copy;
  ASSERT_EQ(fileInto(surface, copy), eOk);
  EXPECT_EQ(copy.uIsolineDensity(), 3);
  EXPECT_EQ(copy.vIsolineDensity(), 9);
}

TEST(SubDMeshConversion, ClosedMeshesBecomeSolidsAndOpenOnesSurfaces) {
  OdDbSubDMesh closed;
  // One division per side and no smoothing give a plain cage of six squares, hence the volume 8
  // and the six faces below.
  ASSERT_EQ(closed.setBox(2, 2, 2, 1, 1, 1, 0), eOk);
  OdDb3dSolid* solid = nullptr;
  ASSERT_EQ(closed.convertToSolid(false, true, solid), eOk);
  std::unique_ptr<OdDb3dSolid> faceted(solid);
  EXPECT_NEAR(volumeOf(*faceted), 8, 1e-9);
  EXPECT_TRUE(faceted->isValid());
  EXPECT_EQ(faceted->numFaces(), 6);

  // Smoothing pulls the cage's corners in, while the solid stays closed.
  ASSERT_EQ(closed.convertToSolid(true, false, solid), eOk);
  std::unique_ptr<OdDb3dSolid> smooth(solid);
  EXPECT_TRUE(smooth->isValid());
  // The bounds are loose on purpose of the check: the exact smooth volume does not matter, only
  // that it is clearly below the cage's 8 and has not collapsed.
  EXPECT_GT(volumeOf(*smooth), 3);
  EXPECT_LT(volumeOf(*smooth), 7.9);

  // The box without its top is open: a surface of five squares.
  OdGePoint3dArray vertices = closed.vertices();
  OdInt32Array faces;
  const OdInt32Array& all = closed.faceArray();
  int kept = 0;
  // The face array holds a corner count followed by that many vertex indices, so the step to the
  // next face is the count plus one.
  for (OdInt32Array::size_type at = 0; at < all.size(); at += all[at] + 1) {
    // A face is the top only if all its corners are high; the side faces have two high corners and
    // two low ones and are kept.
    bool top = true;
    for (int k = 1; k <= all[at]; ++k)
      top = top && vertices[all[at + k]].z > 0.5;
    if (top)
      continue;
    ++kept;
    // Starts at 0 to copy the corner count along with the indices. The vertex list can stay whole,
    // as the side faces still use the top corners.
    for (int k = 0; k <= all[at]; ++k)
      faces.push_back(all[at + k]);
  }
  ASSERT_EQ(kept, 5);
  OdDbSubDMesh open;
  ASSERT_EQ(open.setSubDMesh(vertices, faces, 0), eOk);
  // An open mesh encloses no volume, so it is refused as a solid but accepted as a surface below,
  // with the area 5 * 4 = 20.
  EXPECT_EQ(open.convertToSolid(false, false, solid), eInvalidInput);
  OdDbSurface* surface = nullptr;
  ASSERT_EQ(open.convertToSurface(false, true, surface), eOk);
  std::unique_ptr<OdDbSurface> owned(surface);
  EXPECT_NEAR(areaOf(surface), 20, 1e-9);

  odFailNextModellerStep();
  EXPECT_EQ(closed.convertToSolid(false, true, solid), eGeneralModelingFailure);
  // A failed conversion must hand back null, as the pointer could otherwise still refer to a solid
  // owned above.
  EXPECT_EQ(solid, nullptr);
}

TEST(SubDMeshConversion, ExplodeGivesOne3dFacePerFace) {
  OdDbSubDMesh mesh;
  // A pentagon and a triangle.
  OdGePoint3dArray vertices = {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(3, 1, 0),
                               OdGePoint3d(1, 2, 0), OdGePoint3d(-1, 1, 0), OdGePoint3d(1, -2, 0)};
  // Two faces, each a corner count followed by its vertex indices: 5 corners, then 3.
  OdInt32Array faces = {5, 0, 1, 2, 3, 4, 3, 0, 5, 1};
  ASSERT_EQ(mesh.setSubDMesh(vertices, faces, 0), eOk);
  std::vector<OdDbEntity*> pieces;
  ASSERT_EQ(mesh.explode(pieces), eOk);
  // explode hands over the pieces, so they are owned before the first check that could end the
  // test.
  std::vector<std::unique_ptr<OdDbEntity>> owned(pieces.begin(), pieces.end());
  ASSERT_EQ(pieces.size(), 4u);  // the pentagon as a fan of three
  for (OdDbEntity* piece : pieces)
    EXPECT_NE(odrxCast<OdDbFace>(piece), nullptr);
  // Set to true first, so that the check fails if the call does not write it.
  bool visible = true;
  // The second piece is the middle triangle of the pentagon's fan. Its first edge is a diagonal
  // inside the pentagon and has to be hidden, so that the pieces still look like the mesh face.
  static_cast<OdDbFace*>(pieces[1])->isEdgeVisibleAt(0, visible);
  EXPECT_FALSE(visible);
  OdGePoint3d last;
  // A 3D face has four corners, so a triangle repeats its last one. The second mesh face ends in
  // vertex 1, which is (2, 0, 0).
  static_cast<OdDbFace*>(pieces[3])->getVertexAt(3, last);
  EXPECT_TRUE(last.isEqualTo(OdGePoint3d(2, 0, 0)));
}

}  // namespace
