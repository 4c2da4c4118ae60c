/*
 * Builds each primitive solid, then compares measured volume, extents and face count, and the
 * stored primitive record, with values worked out by hand. The record is then followed through its
 * life: a refused create keeps it, motions and scales change its placement, filing carries it
 * along and a slice clears it. The last test reaches the same record through a history node in a
 * drawing database, including a save and reload. Measurements come from one helper that asks the
 * solid for its mass properties, so a wrong shape and a wrong record show up separately.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SolidProbes.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/RxClass.h"

namespace {

using solid_probes::fileInto;

// The part of the mass properties that these tests compare; moments, axes and radii are asked for
// but dropped.
struct Measured {
  double volume = 0;
  OdGePoint3d centroid;
  OdGeExtents3d extents;
};

Measured measure(const OdDb3dSolid& solid) {
  Measured m;
  double moments[3], products[3], principal[3], radii[3];
  OdGeVector3d axes[3];
  // A failed query is reported here but does not stop the caller, which then goes on with whatever
  // values were filled in.
  EXPECT_EQ(solid.getMassProp(m.volume, m.centroid, moments, products, principal, axes, radii, m.extents), eOk);
  return m;
}

void expectPoint(const OdGePoint3d& p, const OdGePoint3d& q, const std::string& label) {
  EXPECT_NEAR(p.x, q.x, 1e-6) << label;
  EXPECT_NEAR(p.y, q.y, 1e-6) << label;
  EXPECT_NEAR(p.z, q.z, 1e-6) << label;
}

TEST(Primitives, EachShapeHasItsVolumeExtentsFacesAndRecord) {
  const double pi = M_PI;
  // The extents are given for a solid centred on the origin. numbers lists what the primitive
  // record must hold, in the record's own order, which differs between classes.
  struct Case {
    std::string label;
    std::function<OdResult(OdDb3dSolid&)> make;
    double volume;  // negative: not checked
    OdGePoint3d min, max;
    int faces;
    const wchar_t* className;
    std::vector<double> numbers;
  };
  // createFrustum takes height, x radius, y radius and top radius. A top equal to the x radius is
  // recorded as a cylinder, any other here as a cone whose first number is top / x radius. The
  // plain frustum is pi * 3 / 3 * 4 * (1 + 0.5 + 0.25) = 7 pi. A top of 0 removes the upper face,
  // so 2 faces remain. The lemon torus (-5, 6) reaches 6 - 5 = 1 sideways and sqrt(36 - 25)
  // upwards, and the apple torus reaches 5 + 8 = 13.
  const std::vector<Case> cases = {
      {"box", [](OdDb3dSolid& s) { return s.createBox(2, 3, 4); }, 24, {-1, -1.5, -2}, {1, 1.5, 2}, 6,
       L"AcDbShBox", {2, 3, 4}},
      {"wedge", [](OdDb3dSolid& s) { return s.createWedge(4, 2, 3); }, 12, {-2, -1, -1.5}, {2, 1, 1.5}, 5,
       L"AcDbShWedge", {4, 2, 3}},
      {"cylinder", [](OdDb3dSolid& s) { return s.createFrustum(4, 2, 2, 2); }, 16 * pi, {-2, -2, -2}, {2, 2, 2}, 3,
       L"AcDbShCylinder", {2, 2, 4, 2, 2}},
      {"frustum", [](OdDb3dSolid& s) { return s.createFrustum(3, 2, 2, 1); }, 7 * pi, {-2, -2, -1.5}, {2, 2, 1.5},
       3, L"AcDbShCone", {0.5, 2, 2, 3}},
      {"pointed cone", [](OdDb3dSolid& s) { return s.createFrustum(3, 2, 2, 0); }, 4 * pi, {-2, -2, -1.5},
       {2, 2, 1.5}, 2, L"AcDbShCone", {0, 2, 2, 3}},
      {"elliptical cylinder", [](OdDb3dSolid& s) { return s.createFrustum(2, 3, 1, 3); }, 6 * pi, {-3, -1, -1},
       {3, 1, 1}, 3, L"AcDbShCylinder", {3, 1, 2, 3, 1}},
      {"elliptical frustum", [](OdDb3dSolid& s) { return s.createFrustum(2, 1, 3, 0.5); }, 3.5 * pi, {-1, -3, -1},
       {1, 3, 1}, 3, L"AcDbShCone", {0.5, 1, 3, 2}},
      {"elliptical cone", [](OdDb3dSolid& s) { return s.createFrustum(2, 3, 1, 0); }, 2 * pi, {-3, -1, -1},
       {3, 1, 1}, 2, L"AcDbShCone", {0, 3, 1, 2}},
      {"sphere", [](OdDb3dSolid& s) { return s.createSphere(2); }, 32 * pi / 3, {-2, -2, -2}, {2, 2, 2}, 1,
       L"AcDbShSphere", {2}},
      {"torus", [](OdDb3dSolid& s) { return s.createTorus(5, 1); }, 10 * pi * pi, {-6, -6, -1}, {6, 6, 1}, 1,
       L"AcDbShTorus", {5, 1}},
      {"apple torus", [](OdDb3dSolid& s) { return s.createTorus(5, 8); }, -1, {-13, -13, -8}, {13, 13, 8}, 1,
       L"AcDbShTorus", {5, 8}},
      {"lemon torus", [](OdDb3dSolid& s) { return s.createTorus(-5, 6); }, -1, {-1, -1, -std::sqrt(11.0)},
       {1, 1, std::sqrt(11.0)}, 1, L"AcDbShTorus", {-5, 6}},
      {"square pyramid", [](OdDb3dSolid& s) { return s.createPyramid(3, 4, std::sqrt(2.0), 0); }, 4, {-1, -1, -1.5},
       {1, 1, 1.5}, 5, L"AcDbShPyramid", {std::sqrt(2.0), 0, 3}},
      {"hexagonal frustum", [](OdDb3dSolid& s) { return s.createPyramid(2, 6, 1, 0.5); },
       2.0 / 3 * (3 * std::sqrt(3.0) / 2) * (1 + 0.25 + 0.5), {-std::sqrt(0.75), -1, -1}, {std::sqrt(0.75), 1, 1}, 8,
       L"AcDbShPyramid", {1, 0.5, 2}},
  };
  for (const Case& c : cases) {
    OdDb3dSolid solid;
    ASSERT_EQ(c.make(solid), eOk) << c.label;
    EXPECT_TRUE(solid.isValid()) << c.label;
    Measured m = measure(solid);
    if (c.volume > 0)
      EXPECT_NEAR(m.volume, c.volume, 1e-6 * c.volume) << c.label;
    else
      EXPECT_GT(m.volume, 0) << c.label;
    expectPoint(m.extents.minPoint(), c.min, c.label);
    expectPoint(m.extents.maxPoint(), c.max, c.label);
    EXPECT_EQ(solid.numFaces(), c.faces) << c.label;
    const OdDbShPrimitiveRecord& record = solid.primitiveRecord();
    EXPECT_EQ(record.className, OdString(c.className)) << c.label;
    // The counts must agree before the loop, which indexes the expected numbers by the record's
    // count.
    ASSERT_EQ(record.count, static_cast<int>(c.numbers.size())) << c.label;
    for (int i = 0; i < record.count; ++i)
      EXPECT_NEAR(record.numbers[i], c.numbers[static_cast<size_t>(i)], 1e-12) << c.label << " number " << i;
    // A new primitive is centred on the origin, so its placement starts as the identity.
    EXPECT_TRUE(record.placement.isEqualTo(OdGeMatrix3d::kIdentity)) << c.label;
  }
}

TEST(Primitives, WedgeStandsAtMinusXAndPyramidFacesPlusXWithAnEdge) {
  OdDb3dSolid wedge;
  ASSERT_EQ(wedge.createWedge(4, 2, 3), eOk);
  // The centroid of a right triangle lies a third of the way from its tall side: 4 / 3 from x =
  // -2, and likewise 3 / 3 = 1 above the bottom at z = -1.5.
  EXPECT_NEAR(measure(wedge).centroid.x, -2 + 4.0 / 3, 1e-6);  // the tall side at -X
  EXPECT_NEAR(measure(wedge).centroid.z, -1.5 + 1.0, 1e-6);

  OdDb3dSolid pyramid;
  // An odd number of sides makes the two ends of the X axis differ: the middle of an edge at
  // cos(36 degrees), about 0.809, on +X and a corner at -1 on the other side. Turning the base by
  // half a step would swap them.
  ASSERT_EQ(pyramid.createPyramid(1, 5, 1, 0), eOk);
  Measured m = measure(pyramid);
  EXPECT_NEAR(m.extents.maxPoint().x, std::cos(M_PI / 5), 1e-6);  // an edge's midpoint
  EXPECT_NEAR(m.extents.minPoint().x, -1, 1e-6);                   // the opposite vertex
  EXPECT_EQ(pyramid.primitiveRecord().sides, 5);
}

TEST(Primitives, AFailedCreateLeavesTheSolidAsItWas) {
  OdDb3dSolid solid;
  ASSERT_EQ(solid.createSphere(1), eOk);
  // With a negative major radius the minor one must be larger in size. (-5, 6) is accepted above,
  // while at (-5, 5) the height sqrt(25 - 25) would shrink to nothing.
  EXPECT_EQ(solid.createTorus(-5, 3), eInvalidInput);
  EXPECT_EQ(solid.createTorus(-5, 5), eInvalidInput);
  // Side counts of 33 and 2 are both refused; the tests above build 4, 5 and 6.
  EXPECT_EQ(solid.createPyramid(1, 33, 1, 0), eInvalidInput);
  EXPECT_EQ(solid.createPyramid(1, 2, 1, 0), eInvalidInput);
  EXPECT_EQ(solid.createFrustum(1, 1, 1, -1), eInvalidInput);
  EXPECT_EQ(solid.createWedge(1, 0, 1), eInvalidInput);
  EXPECT_EQ(solid.createSphere(0), eInvalidInput);
  // After all the refusals the solid must still be the unit sphere, in its shape as well as in its
  // record.
  EXPECT_NEAR(measure(solid).volume, 4 * M_PI / 3, 1e-6);
  EXPECT_EQ(solid.primitiveClassName(), OdString(L"AcDbShSphere"));
}

TEST(Primitives, RecordFollowsMotionsAndScalesAndSurvivesTheFiler) {
  OdDb3dSolid solid;
  ASSERT_EQ(solid.createFrustum(2, 1, 1, 0.5), eOk);
  // The right-hand factor acts first, so the cone is turned about X at the origin and then moved
  // to x = 10. In the other order the result would match here too, since the move runs along the
  // turning axis.
  OdGeMatrix3d moved = OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)) *
                       OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kXAxis);
  ASSERT_EQ(solid.transformBy(moved), eOk);
  OdGeMatrix3d scaled;
  scaled.setCoordSystem(OdGePoint3d::kOrigin, OdGeVector3d(2, 0, 0), OdGeVector3d(0, 2, 0), OdGeVector3d(0, 0, 2));
  ASSERT_EQ(solid.transformBy(scaled), eOk);
  // The later transform multiplies from the left, and the record must gather both in that order.
  OdGeMatrix3d expected = scaled * moved;
  EXPECT_TRUE(solid.primitiveRecord().placement.isEqualTo(expected));
  // The cone's axis now runs along -Y (Z turned about X), twice as long.
  Measured m = measure(solid);
  // The base radius 1 about x = 10 spans 9 to 11 and doubles to 18 to 22. The half height 1 lies
  // along Y and doubles to 2.
  expectPoint(m.extents.minPoint(), {18, -2, -2}, "scaled cone");
  expectPoint(m.extents.maxPoint(), {22, 2, 2}, "scaled cone");

  OdDb3dSolid copy;
  ASSERT_EQ(fileInto(solid, copy), eOk);
  EXPECT_EQ(copy.primitiveClassName(), OdString(L"AcDbShCone"));
  // The ratio of the radii stays 0.5 after scaling, because the factor 2 is carried by the
  // placement and not by the numbers.
  EXPECT_NEAR(copy.primitiveRecord().numbers[0], 0.5, 1e-12);
  EXPECT_TRUE(copy.primitiveRecord().placement.isEqualTo(expected));
  EXPECT_NEAR(measure(copy).volume, m.volume, 1e-9);
}

TEST(Primitives, SliceKeepsThePositiveSideAndDropsTheRecord) {
  OdDb3dSolid solid;
  ASSERT_EQ(solid.createSphere(2), eOk);
  OdDb3dSolid* lower = nullptr;
  // The solid keeps the side the normal points to, and the other half comes back as a new object
  // through lower, which the test deletes. Each half is 32 pi / 3 divided by 2.
  ASSERT_EQ(solid.getSlice(OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis), true, lower), eOk);
  ASSERT_NE(lower, nullptr);
  Measured upper = measure(solid), below = measure(*lower);
  EXPECT_NEAR(upper.volume, 16 * M_PI / 3, 1e-6);
  EXPECT_NEAR(upper.extents.minPoint().z, 0, 1e-6);
  EXPECT_NEAR(below.volume, 16 * M_PI / 3, 1e-6);
  EXPECT_NEAR(below.extents.maxPoint().z, 0, 1e-6);
  // Neither half is a sphere any more, so a record left on one of them would describe the wrong
  // shape.
  EXPECT_TRUE(solid.primitiveRecord().isEmpty());
  EXPECT_TRUE(lower->primitiveRecord().isEmpty());
  EXPECT_TRUE(lower->isValid());
  delete lower;

  // A plane that misses the solid leaves it whole and gives no other half.
  OdDb3dSolid box;
  box.createBox(1, 1, 1);
  // lower still holds the old address going in, so the null afterwards must have been written by
  // getSlice. Missing the solid is no error: the result is eOk.
  ASSERT_EQ(box.getSlice(OdGePlane(OdGePoint3d(0, 0, -5), OdGeVector3d::kZAxis), true, lower), eOk);
  EXPECT_EQ(lower, nullptr);
  EXPECT_NEAR(measure(box).volume, 1, 1e-9);
}

TEST(HistoryService, NodeNamesThePrimitiveAndServesItsRecordFromTheSolid) {
  char path[] = "/tmp/qv-history-XXXXXX";
  // Replaces the X letters in path with a unique name and creates the file. The descriptor is
  // closed at once because the drawing is saved and read by name.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // Leaves out the terminating null, which sizeof counts, while widening the characters.
  const OdString drawing(std::wstring(path, path + sizeof path - 1));

  OdDbDatabase db;
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite), eOk);
  auto* solid = new OdDb3dSolid;
  EXPECT_TRUE(qvdbGetSolidShHistoryNode(solid).isNull());  // not in a database
  // Height 3, six sides, base radius 2 and top radius 1. The node's record is checked against
  // these further down, along with the move to z = 7.
  solid->createPyramid(3, 6, 2, 1);
  solid->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 7)));
  // From here the database owns the solid, so the test closes it and does not delete it. The id is
  // kept to open it again later.
  OdDbObjectId solidId = space->appendOdDbEntity(solid);
  space->close();

  OdDbObjectId node = qvdbGetSolidShHistoryNode(solid);
  ASSERT_FALSE(node.isNull());
  // Asking twice must give the same node, not a new one for each call.
  EXPECT_EQ(node, qvdbGetSolidShHistoryNode(solid));
  EXPECT_EQ(node.objectClass()->name(), OdString(L"AcDbShPyramid"));
  solid->close();

  OdDbShModelerHistory* service = qvdbGetShModelerHistory(false);
  OdDbObject* nodeObject = nullptr;
  ASSERT_EQ(oddbOpenObject(nodeObject, node, OdDb::kForRead), eOk);
  OdDbShPyramidRecord record{};
  OdDbShBoxRecord box{};
  // The node names a pyramid, so asking it for box data has to be refused.
  EXPECT_FALSE(service->getBoxData(nodeObject, &box));
  ASSERT_TRUE(service->getPyramidData(nodeObject, &record));
  EXPECT_EQ(record.sides, 6);
  EXPECT_DOUBLE_EQ(record.radius, 2);
  EXPECT_DOUBLE_EQ(record.topRadius, 1);
  EXPECT_DOUBLE_EQ(record.height, 3);
  expectPoint(record.placement.getCsOrigin(), {0, 0, 7}, "placement");
  nodeObject->close();

  // The node and the record come back from the drawing file.
  ASSERT_EQ(db.saveAs(drawing), eOk);
  OdDbDatabase copy;
  ASSERT_EQ(copy.readDwgFile(drawing), eOk);
  OdDb3dSolid* read = nullptr;
  // Object ids belong to one database, so the handle, which the file keeps, is used to find the
  // solid in the copy. The nodes are compared by handle for the same reason.
  ASSERT_EQ(oddbOpenObjectAs(read, copy.getOdDbObjectId(solidId.getHandle()), OdDb::kForRead), eOk);
  OdDbObjectId readNode = qvdbGetSolidShHistoryNode(read);
  EXPECT_EQ(readNode.getHandle(), node.getHandle());
  read->close();
  ASSERT_EQ(oddbOpenObject(nodeObject, readNode, OdDb::kForRead), eOk);
  EXPECT_TRUE(service->getPyramidData(nodeObject, &record));
  nodeObject->close();
  unlink(path);

  // A slice drops the record: the node no longer serves it.
  ASSERT_EQ(oddbOpenObjectAs(solid, solidId, OdDb::kForWrite), eOk);
  OdDb3dSolid* other = nullptr;
  // The plane passes through the pyramid's centre at z = 7, inside its range from 5.5 to 8.5. With
  // false no other half is asked for.
  ASSERT_EQ(solid->getSlice(OdGePlane(OdGePoint3d(0, 0, 7), OdGeVector3d::kZAxis), false, other), eOk);
  EXPECT_TRUE(qvdbGetSolidShHistoryNode(solid).isNull());
  solid->close();
  // The old node can still be opened by its id; what has gone is the record on the solid that it
  // served.
  ASSERT_EQ(oddbOpenObject(nodeObject, node, OdDb::kForRead), eOk);
  EXPECT_FALSE(service->getPyramidData(nodeObject, &record));
  nodeObject->close();
}

}  // namespace
