// Imprinting entities on solids and surfaces: the faces gain the edges
// where the entity meets them, and a failed imprint changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SolidProbes.h"
#include "oda/Db3dSolid.h"
#include "oda/DbCircle.h"
#include "oda/DbFace.h"
#include "oda/DbLine.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"
#include "oda/ModellerFaults.h"

namespace {

using solid_probes::filerImage;
using solid_probes::volumeOf;

// A 2 x 2 x 2 box centred on the origin: 6 faces, 12 edges, top at z = 1.
std::unique_ptr<OdDb3dSolid> box() {
  auto solid = std::make_unique<OdDb3dSolid>();
  EXPECT_EQ(solid->createBox(2, 2, 2), eOk);
  return solid;
}

// The caller owns the new circle, as with the other makers here.
OdDbCircle* circle(double x, double y, double z, double radius) {
  auto* made = new OdDbCircle;
  made->setCenter(OdGePoint3d(x, y, z));
  made->setRadius(radius);
  return made;
}

OdDbLine* line(const OdGePoint3d& from, const OdGePoint3d& to) {
  auto* made = new OdDbLine;
  made->setStartPoint(from);
  made->setEndPoint(to);
  return made;
}

// Makes a square region centred on the Z axis at the given height. It returns null if no region
// came out.
OdDbEntity* squareRegion(double half, double z) {
  std::vector<OdDbEntity*> sides;
  const OdGePoint3d corners[4] = {{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}};
  // The remainder closes the outline: side 3 runs from corner 3 back to corner 0.
  for (int i = 0; i < 4; ++i)
    sides.push_back(line(corners[i], corners[(i + 1) % 4]));
  std::vector<OdDbRegion*> regions;
  EXPECT_EQ(OdDbRegion::createFromCurves(sides, regions), eOk);
  // The region does not take over the lines, so they are deleted here.
  for (OdDbEntity* side : sides)
    delete side;
  EXPECT_EQ(regions.size(), 1u);
  return regions.empty() ? nullptr : regions[0];
}

// Moved by (1,1,1), this box reaches from 0 to 2 and covers the corner (1,1,1) of the box under
// test.
OdDbEntity* offsetBox() {
  auto* solid = new OdDb3dSolid;
  solid->createBox(2, 2, 2);
  OdGeMatrix3d move;
  move.setToTranslation(OdGeVector3d(1, 1, 1));
  solid->transformBy(move);
  return solid;
}

// The faces and edges are the totals after the imprint, starting from 6 and 12.
struct ImprintCase {
  const char* name;
  // A function and not an entity, so that the loop makes the entity on its row's turn and owns it.
  std::function<OdDbEntity*()> make;
  int faces;
  int edges;
};

TEST(Imprint, TheFacesGainTheEdgesWhereTheEntityMeetsThem) {
  // The circle adds one edge, 13 in all. The line adds itself and splits two edges, 15. A square
  // adds four, 16. The overlapping box draws two inner edges on each of three faces and splits the
  // three box edges that meet at the corner: 12+6+3 is 21.
  const std::vector<ImprintCase> cases = {
      // A closed curve inside a face cuts a disc out of it.
      {"circle on the top", [] { return circle(0, 0, 1, 0.5); }, 7, 13},
      // A line from edge to edge splits the face and both edges it ends on.
      {"line across the top",
       [] {
         return line({-1, 0, 1}, {1, 0, 1});
       },
       7, 15},
      {"square region on the top", [] { return squareRegion(0.5, 1); }, 7, 16},
      {"3D face on the top",
       [] {
         return new OdDbFace({-0.5, -0.5, 1}, {0.5, -0.5, 1}, {0.5, 0.5, 1}, {-0.5, 0.5, 1});
       },
       7, 16},
      // A box overlapping one corner cuts a square into each of the three
      // faces round that corner.
      {"overlapping box", offsetBox, 9, 21},
  };
  for (const ImprintCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto solid = box();
    std::unique_ptr<OdDbEntity> entity(c.make());
    ASSERT_EQ(solid->imprintEntity(entity.get()), eOk);
    EXPECT_EQ(solid->numFaces(), c.faces);
    EXPECT_EQ(solid->numEdges(), c.edges);
    EXPECT_TRUE(solid->isValid());
    // An imprint only draws edges on the faces, so the volume stays 2*2*2.
    EXPECT_NEAR(volumeOf(*solid), 8.0, 1e-6);
    // With the extra edges the solid no longer counts as a plain primitive.
    EXPECT_TRUE(solid->primitiveClassName().isEmpty());
  }
}

TEST(Imprint, AnEntityThatMeetsNoFaceOrAFailingModellerLeavesTheSolidAsItWas) {
  auto solid = box();
  // The filed bytes show changes that equal face and edge counts would miss.
  const std::vector<uint8_t> before = filerImage(*solid);
  std::unique_ptr<OdDbEntity> away(circle(0, 0, 5, 0.5));
  // This circle lies in the middle of the solid, and its radius of 0.5 keeps it clear of the
  // sides: being inside is not the same as meeting a face.
  std::unique_ptr<OdDbEntity> inside(circle(0, 0, 0, 0.5));
  EXPECT_EQ(solid->imprintEntity(away.get()), eNoIntersections);
  EXPECT_EQ(solid->imprintEntity(inside.get()), eNoIntersections);
  EXPECT_EQ(filerImage(*solid), before);

  // The same circle imprints well in the test above, so the failure here comes from the modeller
  // step that is made to fail.
  std::unique_ptr<OdDbEntity> touching(circle(0, 0, 1, 0.5));
  odFailNextModellerStep();
  EXPECT_EQ(solid->imprintEntity(touching.get()), eGeneralModelingFailure);
  EXPECT_EQ(filerImage(*solid), before);

  OdDb3dSolid empty;
  EXPECT_EQ(empty.imprintEntity(touching.get()), eInvalidInput);
  EXPECT_EQ(solid->imprintEntity(nullptr), eInvalidInput);
}

TEST(Imprint, ASurfaceTakesTheImprintOnItsFaces) {
  std::unique_ptr<OdDbEntity> square(squareRegion(1, 0));
  OdDbSurface* made = nullptr;
  // On success the new surface belongs to the caller, and the unique_ptr below takes it.
  ASSERT_EQ(OdDbSurface::createFrom(square.get(), made), eOk);
  std::unique_ptr<OdDbSurface> surface(made);
  // Cuts the 2 x 2 square down the middle, from one edge to the opposite one.
  std::unique_ptr<OdDbEntity> cut(line({0, -1, 0}, {0, 1, 0}));
  ASSERT_EQ(surface->imprintEntity(cut.get()), eOk);
  std::vector<OdDbEntity*> pieces;
  ASSERT_EQ(surface->explode(pieces), eOk);
  // Exploding gives one piece for each face, so two pieces show that the line split the surface.
  EXPECT_EQ(pieces.size(), 2u);
  for (OdDbEntity* piece : pieces)
    delete piece;
  std::unique_ptr<OdDbEntity> away(circle(0, 0, 3, 0.5));
  EXPECT_EQ(surface->imprintEntity(away.get()), eNoIntersections);
}

}  // namespace
