// Face, edge and body edits of solids in place: what each makes of boxes
// and cylinders, that colours and materials follow the faces they were
// given, and that a failed edit leaves the solid exactly as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SolidProbes.h"
#include "oda/Db3dSolid.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/ModellerFaults.h"

namespace {

using solid_probes::faceAt;
using solid_probes::fileInto;
using solid_probes::filerImage;
using solid_probes::volumeOf;

// Measures a face by copying it out as a region, which is deleted on return. The result is 0 when
// no copy can be made or the copy is not a region, so a wrong point shows up as a wrong area and
// not as a crash.
double areaAt(const OdDb3dSolid& solid, const OdGePoint3d& point) {
  OdDbEntity* face = nullptr;
  if (solid.copyFace(OdDbSubentId(OdDb::kFaceSubentType, faceAt(solid, point)), face) != eOk)
    return 0;
  std::unique_ptr<OdDbEntity> owned(face);
  double area = 0;
  auto* region = odrxCast<OdDbRegion>(face);
  return region && region->getArea(area) == eOk ? area : 0;
}

// Turns points into the pointer array that the face edits take. The pointers aim into ids, so the
// object must outlive their use, and a copy of it would still point at the ids of the original.
// Faces are numbered as the solid stands at construction, so build it before the edit and look
// faces up again afterwards.
struct Faces {
  std::vector<OdDbSubentId> ids;
  OdArray<OdDbSubentId*> pointers;
  Faces(const OdDb3dSolid& solid, const std::vector<OdGePoint3d>& points) {
    for (const OdGePoint3d& p : points)
      ids.emplace_back(OdDb::kFaceSubentType, faceAt(solid, p));
    // Pointers are taken only once ids is complete, because a growing vector may move its elements
    // and leave earlier pointers dangling.
    for (OdDbSubentId& id : ids)
      pointers.append(&id);
  }
};

// A box 2 x 3 x 4 (volume 24) and a cylinder of radius 1 and height 4
// (volume 4 pi), both centred on the origin.
void makeBox(OdDb3dSolid& solid) { ASSERT_EQ(solid.createBox(2, 3, 4), eOk); }
void makeCylinder(OdDb3dSolid& solid) { ASSERT_EQ(solid.createFrustum(4, 1, 1, 1), eOk); }

// A comb extruded 1 high: a bar 5 x 1 with three teeth 1 wide, 2 long.
void makeComb(OdDb3dSolid& solid) {
  OdDbPolyline outline;
  // Twelve corners give twelve side faces and two caps, 14 in all. The volume is 5 for the bar
  // plus 3 x 2 for the teeth, 11. The notches lie at x from 1 to 2 and from 3 to 4.
  const double points[][2] = {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  for (unsigned i = 0; i < 12; ++i)
    outline.addVertexAt(i, OdGePoint2d(points[i][0], points[i][1]));
  // The last corner is not a repeat of the first, so the closing side from (0, 3) to (0, 0) comes
  // from this flag.
  outline.setClosed(true);
  OdDbSweepOptions options;
  ASSERT_EQ(solid.createExtrudedSolid(&outline, OdGeVector3d(0, 0, 1), options), eOk);
}

// One edit and its outcome: make builds the solid, the points in faces pick what to edit on it,
// and volume and faceCount describe the solid after the edit.
struct EditCase {
  const char* name;
  std::function<void(OdDb3dSolid&)> make;
  std::vector<OdGePoint3d> faces;
  std::function<OdResult(OdDb3dSolid&, const OdArray<OdDbSubentId*>&)> edit;
  double volume;
  int faceCount;
};

TEST(SolidFaceEdits, EachEditGivesTheVolumeAndFacesOfItsResult) {
  // The tapered volume follows the prismatoid rule: foot area 6, four times the area halfway up
  // and the top area, divided by 6, for a height of 1. Its slanted sides do not line up with the
  // box sides, so four new faces join the old six. A straight extrusion only lengthens the old
  // sides and keeps six.
  const double taper = 0.1, d = std::tan(taper);  // a 1 high tapered extrusion draws each side in by d
  OdDbLine path;
  // The path starts on the box top and is 3 long, so the face of area 6 sweeps 18 and the box
  // grows from 24 to 42.
  path.setStartPoint(OdGePoint3d(0, 0, 2));
  path.setEndPoint(OdGePoint3d(0, 0, 5));
  // The straight cases follow from the sizes. The top offset by 1 gives 2 x 3 x 5 = 30, two sides
  // brought in by 0.5 give 1 x 3 x 4 = 12, and a cylinder of radius 2 gives 16 pi. Removing the
  // three notch faces fills 2 more units of the comb, 13. Of its 14 faces those three go, and the
  // tips of the two teeth join into one, which leaves 10.
  const std::vector<EditCase> cases = {
      {"box top offset out", makeBox, {{0, 0, 2}},
       [](OdDb3dSolid& s, const OdArray<OdDbSubentId*>& f) { return s.offsetFaces(f, 1); }, 30, 6},
      {"box two sides offset in", makeBox, {{1, 0, 0}, {-1, 0, 0}},
       [](OdDb3dSolid& s, const OdArray<OdDbSubentId*>& f) { return s.offsetFaces(f, -0.5); }, 12, 6},
      {"cylinder side offset out", makeCylinder, {{1, 0, 0}},
       [](OdDb3dSolid& s, const OdArray<OdDbSubentId*>& f) { return s.offsetFaces(f, 1); }, 16 * M_PI, 3},
      {"box top extruded", makeBox, {{0, 0, 2}},
       [](OdDb3dSolid& s, const OdArray<OdDbSubentId*>& f) { return s.extrudeFaces(f, 2, 0); }, 36, 6},
      {"box top extruded inwards", makeBox, {{0, 0, 2}},
       [](OdDb3dSolid& s, const OdArray<OdDbSubentId*>& f) { return s.extrudeFaces(f, -1, 0); }, 18, 6},
      {"box top extruded with taper", makeBox, {{0, 0, 2}},
       [&](OdDb3dSolid& s, const OdArray<OdDbSubentId*>& f) { return s.extrudeFaces(f, 1, taper); },
       24 + (6 + 4 * (2 - d) * (3 - d) + (2 - 2 * d) * (3 - 2 * d)) / 6, 10},
      {"cylinder top extruded", makeCylinder, {{0, 0, 2}},
       [](OdDb3dSolid& s, const OdArray<OdDbSubentId*>& f) { return s.extrudeFaces(f, 1, 0); }, 5 * M_PI, 3},
      {"box top along a path", makeBox, {{0, 0, 2}},
       [&](OdDb3dSolid& s, const OdArray<OdDbSubentId*>& f) { return s.extrudeFacesAlongPath(f, &path); }, 42, 6},
      {"box top moved up", makeBox, {{0, 0, 2}},
       [](OdDb3dSolid& s, const OdArray<OdDbSubentId*>& f) {
         // Only the part of the move across the face counts: 1 up adds 6, and the 0.5 sideways
         // slides the plane within itself.
         return s.transformFaces(f, OdGeMatrix3d::translation(OdGeVector3d(0.5, 0, 1)));
       }, 30, 6},
      {"box side turned out about its foot", makeBox, {{1, 0, 0}},
       [](OdDb3dSolid& s, const OdArray<OdDbSubentId*>& f) {
         // The axis is the lower edge of the side, which stays put. At the top, 4 higher, the face
         // swings out by 4 x 0.25 = 1 and adds a wedge of 6.
         return s.transformFaces(f, OdGeMatrix3d::rotation(std::atan(0.25), OdGeVector3d(0, 1, 0), OdGePoint3d(1, 0, -2)));
       }, 24 + 0.5 * 4 * 1 * 3, 6},
      {"box side tapered about its foot", makeBox, {{1, 0, 0}},
       [](OdDb3dSolid& s, const OdArray<OdDbSubentId*>& f) {
         // The same angle as the turned side, but a positive taper leans the face inwards, so the
         // wedge of 6 is taken away. The foot is fixed at the height of the base point, which need
         // not lie on the face.
         return s.taperFaces(f, OdGePoint3d(0, 0, -2), OdGeVector3d(0, 0, 1), std::atan(0.25));
       }, 24 - 0.5 * 4 * 1 * 3, 6},
      {"comb notch removed", makeComb, {{1, 2, 0.5}, {2, 2, 0.5}, {1.5, 1, 0.5}},
       [](OdDb3dSolid& s, const OdArray<OdDbSubentId*>& f) { return s.removeFaces(f); }, 13, 10},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    OdDb3dSolid solid;
    c.make(solid);
    Faces faces(solid, c.faces);
    ASSERT_EQ(c.edit(solid, faces.pointers), eOk);
    // The tolerance is relative, so the larger results are held to the same precision as the small
    // ones.
    EXPECT_NEAR(volumeOf(solid), c.volume, 1e-6 * c.volume);
    EXPECT_EQ(solid.numFaces(), c.faceCount);
    EXPECT_TRUE(solid.isValid());
    // An edited solid is no longer the box or cylinder it was made as, so its record as a
    // primitive must be gone.
    EXPECT_TRUE(solid.primitiveRecord().isEmpty());
  }
}

TEST(SolidFaceEdits, WhatTheModellerCannotDoLeavesTheSolidAsItWas) {
  OdDb3dSolid cylinder;
  makeCylinder(cylinder);
  OdDb3dSolid box;
  makeBox(box);
  Faces side(cylinder, {{1, 0, 0}}), top(box, {{0, 0, 2}});
  // A box has six faces, so 7 is one past the last. Edge 1 exists, but is of the wrong type where
  // a face is wanted.
  OdDbSubentId unknown(OdDb::kFaceSubentType, 7), edge(OdDb::kEdgeSubentType, 1);
  OdArray<OdDbSubentId*> unknownFaces, edges;
  unknownFaces.append(&unknown);
  edges.append(&edge);
  // The solid is held by reference and shared by several refusals. Each case starts from the shape
  // as made only because the cases before it changed nothing.
  struct Refusal {
    const char* name;
    OdDb3dSolid& solid;
    std::function<OdResult(OdDb3dSolid&)> edit;
    OdResult expected;
  };
  const std::vector<Refusal> refusals = {
      {"a box face cannot go: nothing closes the gap", box, [&](OdDb3dSolid& s) { return s.removeFaces(top.pointers); },
       eGeneralModelingFailure},
      {"a curved face is not extruded", cylinder, [&](OdDb3dSolid& s) { return s.extrudeFaces(side.pointers, 1, 0); },
       eGeneralModelingFailure},
      {"a curved face is not moved", cylinder,
       [&](OdDb3dSolid& s) { return s.transformFaces(side.pointers, OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))); },
       eNotImplementedYet},
      {"a face is not turned about an axis off its plane", box,
       [&](OdDb3dSolid& s) {
         // The axis runs at z = 1, below the top face at z = 2.
         return s.transformFaces(top.pointers, OdGeMatrix3d::rotation(0.1, OdGeVector3d(1, 0, 0), OdGePoint3d(0, 0, 1)));
       },
       eNotImplementedYet},
      {"nor about an axis across it", box,
       [&](OdDb3dSolid& s) {
         // This axis does meet the face, but stands square to it, so the turn would only spin the
         // plane within itself.
         return s.transformFaces(top.pointers, OdGeMatrix3d::rotation(0.1, OdGeVector3d(0, 0, 1), OdGePoint3d(0, 0, 2)));
       },
       eNotImplementedYet},
      {"faces are not scaled", box,
       [&](OdDb3dSolid& s) {
         // The matrix starts as the identity, so only the three diagonal entries need setting for
         // an even scale.
         OdGeMatrix3d twice;
         for (int i = 0; i < 3; ++i)
           twice.entry[i][i] = 2;
         return s.transformFaces(top.pointers, twice);
       },
       eNotImplementedYet},
      {"a move within the face's plane", box,
       [&](OdDb3dSolid& s) { return s.transformFaces(top.pointers, OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))); },
       eNotImplementedYet},
      {"an unknown face", box, [&](OdDb3dSolid& s) { return s.offsetFaces(unknownFaces, 1); }, eInvalidInput},
      {"an edge given as a face", box, [&](OdDb3dSolid& s) { return s.shellBody(edges, 0.1); }, eInvalidInput},
      {"an injected modeller failure", box,
       [&](OdDb3dSolid& s) {
         // The failure is armed inside the edit, after the bytes to compare with were taken, so it
         // strikes the offset and nothing else.
         odFailNextModellerStep();
         return s.offsetFaces(top.pointers, 1);
       },
       eGeneralModelingFailure},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    const std::vector<uint8_t> before = filerImage(r.solid);
    EXPECT_EQ(r.edit(r.solid), r.expected);
    // Comparing the filed bytes covers whatever the solid stores, not just its volume or face
    // count.
    EXPECT_EQ(filerImage(r.solid), before);
  }
}

TEST(SolidFaceEdits, ColoursAndMaterialsStayOnTheirFacesThroughEditsAndFiling) {
  OdDb3dSolid box;
  makeBox(box);
  const int top = faceAt(box, {0, 0, 2});
  OdCmColor red(1);
  ASSERT_EQ(box.setSubentColor(OdDbSubentId(OdDb::kFaceSubentType, top), red), eOk);
  ASSERT_EQ(box.setSubentColor(OdDbSubentId(OdDb::kEdgeSubentType, 1), OdCmColor(3)), eOk);
  EXPECT_EQ(box.setSubentColor(OdDbSubentId(OdDb::kFaceSubentType, 7), red), eInvalidInput);
  Faces side(box, {{1, 0, 0}});
  ASSERT_EQ(box.offsetFaces(side.pointers, 1), eOk);
  // The edit may number the faces anew, so the top is looked up again. The side moved from x = 1
  // to 2, and the point still lies within the top.
  const int topAfter = faceAt(box, {0, 0, 2});
  OdCmColor color;
  for (int i = 1; i <= box.numFaces(); ++i) {
    ASSERT_EQ(box.getSubentColor(OdDbSubentId(OdDb::kFaceSubentType, i), color), eOk);
    // Holds both ways: the top must still be red, and no other face may have picked the colour up.
    EXPECT_EQ(color == red, i == topAfter) << "face " << i;
  }
  OdDb3dSolid copy;
  ASSERT_EQ(fileInto(box, copy), eOk);
  // The number found on the box is used on the copy, so filing must keep the order of the faces as
  // well as the colour.
  ASSERT_EQ(copy.getSubentColor(OdDbSubentId(OdDb::kFaceSubentType, topAfter), color), eOk);
  EXPECT_EQ(color, red);
}

TEST(SolidBodyEdits, ShellOpensTheGivenFacesAndCleanMergesFaces) {
  OdDb3dSolid box;
  makeBox(box);
  Faces top(box, {{0, 0, 2}});
  // The negative thickness builds the walls inwards. The hollow is 1.5 x 2.5 in plan and 3.75
  // deep, because the floor keeps its quarter and the top has none.
  ASSERT_EQ(box.shellBody(top.pointers, -0.25), eOk);
  // Walls a quarter thick inside the old outline, the top open.
  EXPECT_NEAR(volumeOf(box), 24 - 1.5 * 2.5 * 3.75, 1e-6);
  // Six outer faces, with the rim as the top one, and five inside: four walls and the floor.
  EXPECT_EQ(box.numFaces(), 11);
  // The centre of the top is now open, but faceAt goes by extents, and those of the rim still span
  // the hole.
  EXPECT_NEAR(areaAt(box, {0, 0, 2}), 6 - 1.5 * 2.5, 1e-9) << "only a rim is left of the top";
  EXPECT_NEAR(areaAt(box, {0, 0, -2}), 6, 1e-9) << "the bottom stays closed";

  OdDb3dSolid tall;
  makeBox(tall);
  Faces upper(tall, {{0, 0, 2}});
  ASSERT_EQ(tall.extrudeFaces(upper.pointers, 1, 0), eOk);
  // The count before cleaning is the upper limit: cleaning may merge faces but must not add any.
  const int split = tall.numFaces();
  ASSERT_EQ(tall.cleanBody(), eOk);
  EXPECT_LE(tall.numFaces(), split);
  EXPECT_EQ(tall.numFaces(), 6);
  EXPECT_NEAR(volumeOf(tall), 30, 1e-6);
}

TEST(SolidBodyEdits, SeparateKeepsTheFirstLumpAndHandsBackTheOthers) {
  OdDb3dSolid comb;
  makeComb(comb);
  OdDb3dSolid* rest = nullptr;
  // The side the normal points to is kept, so the tooth ends from y = 2 to 3 remain: three
  // separate unit cubes in one solid. With false the other half is not asked for, which leaves
  // nothing to delete.
  ASSERT_EQ(comb.getSlice(OdGePlane(OdGePoint3d(0, 2, 0), OdGeVector3d(0, 1, 0)), false, rest), eOk);
  OdArray<OdDb3dSolid*> lumps;
  // One cube stays in the comb and the other two come back as new solids, which the caller must
  // delete.
  ASSERT_EQ(comb.separateBody(lumps), eOk);
  ASSERT_EQ(lumps.size(), 2u);
  EXPECT_NEAR(volumeOf(comb), 1, 1e-9);
  for (OdDb3dSolid* lump : lumps) {
    EXPECT_NEAR(volumeOf(*lump), 1, 1e-9);
    EXPECT_EQ(lump->numFaces(), 6);
    delete lump;
  }
  // The array still holds the two deleted pointers, so this call has to empty it even though there
  // is nothing to hand back.
  ASSERT_EQ(comb.separateBody(lumps), eOk);
  EXPECT_TRUE(lumps.isEmpty()) << "one lump stays whole";
}

TEST(SolidEdgeCopies, FacesAndEdgesComeOutAsEntitiesOfTheirOwn) {
  OdDb3dSolid box;
  makeBox(box);
  OdDbEntity* entity = nullptr;
  ASSERT_EQ(box.copyFace(OdDbSubentId(OdDb::kFaceSubentType, 1), entity), eOk);
  EXPECT_NE(odrxCast<OdDbRegion>(entity), nullptr);
  delete entity;
  // A box has twelve edges, so 12 is the last valid number and 13 the first to be refused.
  ASSERT_EQ(box.copyEdge(OdDbSubentId(OdDb::kEdgeSubentType, 12), entity), eOk);
  EXPECT_NE(odrxCast<OdDbLine>(entity), nullptr);
  delete entity;
  EXPECT_EQ(box.copyEdge(OdDbSubentId(OdDb::kEdgeSubentType, 13), entity), eInvalidInput);
  EXPECT_EQ(box.copyEdge(OdDbSubentId(OdDb::kFaceSubentType, 1), entity), eInvalidInput);
  // The pointer still held the deleted line before the two refusals, so a failed copy must set it
  // to null.
  EXPECT_EQ(entity, nullptr);
}

}  // namespace
