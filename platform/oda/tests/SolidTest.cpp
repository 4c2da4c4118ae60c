#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "SolidProbes.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/ModellerFaults.h"

namespace {

using solid_probes::fileInto;

double volumeOf(const OdDb3dSolid& solid, OdGeExtents3d& extents) {
  double volume = 0, moments[3], products[3], principal[3], radii[3];
  OdGePoint3d centroid;
  OdGeVector3d axes[3];
  EXPECT_EQ(solid.getMassProp(volume, centroid, moments, products, principal, axes, radii, extents), eOk);
  return volume;
}

void expectPoint(const OdGePoint3d& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-6);
  EXPECT_NEAR(p.y, y, 1e-6);
  EXPECT_NEAR(p.z, z, 1e-6);
}

TEST(Solid, BoxIsCentredAndKeepsItsVolumeThroughMotionsAndMirrors) {
  OdDb3dSolid solid;
  EXPECT_EQ(solid.createBox(2, 3, 0), eInvalidInput);
  ASSERT_EQ(solid.createBox(2, 3, 4), eOk);
  EXPECT_EQ(solid.primitiveClassName(), OdString(L"AcDbShBox"));
  EXPECT_EQ(solid.numFaces(), 6);
  OdGeExtents3d extents;
  EXPECT_NEAR(volumeOf(solid, extents), 24.0, 1e-6);
  expectPoint(extents.minPoint(), -1, -1.5, -2);

  OdGeMatrix3d mirrored;  // z axis reversed, moved up by 2
  mirrored.setCoordSystem(OdGePoint3d(10, 0, 2), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, -OdGeVector3d::kZAxis);
  ASSERT_EQ(solid.transformBy(mirrored), eOk);
  EXPECT_NEAR(volumeOf(solid, extents), 24.0, 1e-6);
  expectPoint(extents.minPoint(), 9, -1.5, 0);
  expectPoint(extents.maxPoint(), 11, 1.5, 4);

}

// A stretch is refused with its own code and a modeller failure of a
// scale or mirror is passed on; either way the solid files as before.
TEST(Solid, AFailedTransformLeavesTheSolidAsItWas) {
  OdDb3dSolid solid;
  ASSERT_EQ(solid.createBox(2, 3, 4), eOk);
  const std::vector<uint8_t> before = solid_probes::filerImage(solid);
  OdGeMatrix3d stretch;
  stretch.entry[0][0] = 2;
  EXPECT_EQ(solid.transformBy(stretch), eCannotScaleNonUniformly);
  EXPECT_EQ(solid_probes::filerImage(solid), before);
  odFailNextModellerStep();
  EXPECT_EQ(solid.transformBy(OdGeMatrix3d::scaling(2, OdGePoint3d(1, 0, 0))), eGeneralModelingFailure);
  EXPECT_EQ(solid_probes::filerImage(solid), before);
  ASSERT_EQ(solid.transformBy(OdGeMatrix3d::scaling(2, OdGePoint3d(1, 0, 0))), eOk);
  OdGeExtents3d extents;
  EXPECT_NEAR(volumeOf(solid, extents), 8 * 24.0, 1e-6);
  expectPoint(extents.minPoint(), -3, -3, -4);
}

TEST(Solid, FieldsRoundTripThroughTheFiler) {
  OdDb3dSolid solid;
  solid.createBox(1, 2, 3);
  solid.setRecordHistory(true);
  OdDb3dSolid copy;
  ASSERT_EQ(fileInto(solid, copy), eOk);
  OdGeExtents3d extents;
  EXPECT_NEAR(volumeOf(copy, extents), 6.0, 1e-6);
  EXPECT_TRUE(copy.recordHistory());
  EXPECT_EQ(copy.primitiveClassName(), OdString(L"AcDbShBox"));
}

}  // namespace

namespace {

TEST(DrawingFile, SavedDrawingReadsBackWithItsSolidsLayersAndHandles) {
  char path[] = "/tmp/qv-drawing-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  const OdString drawing(std::wstring(path, path + sizeof path - 1));

  OdDbDatabase db;
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite);
  auto* solid = new OdDb3dSolid;
  solid->createBox(2, 3, 4);
  OdDbObjectId id = space->appendOdDbEntity(solid);
  solid->close();
  space->close();
  ASSERT_EQ(db.saveAs(drawing), eOk);

  OdDbDatabase copy;
  ASSERT_EQ(copy.readDwgFile(drawing), eOk);
  OdDbObjectId copied = copy.getOdDbObjectId(id.getHandle());
  OdDb3dSolid* read = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(read, copied, OdDb::kForRead), eOk);
  OdGeExtents3d extents;
  EXPECT_NEAR(volumeOf(*read, extents), 24.0, 1e-6);
  EXPECT_EQ(read->layer(), OdString(L"0"));
  EXPECT_EQ(read->ownerId(), copy.getModelSpaceId());
  read->close();

  // A damaged file changes nothing.
  std::FILE* file = std::fopen(path, "r+b");
  std::fseek(file, 40, SEEK_SET);
  std::fputs("garbage garbage garbage", file);
  std::fclose(file);
  EXPECT_EQ(copy.readDwgFile(drawing), eFileError);
  EXPECT_EQ(copy.getOdDbObjectId(id.getHandle()), copied);
  EXPECT_EQ(copy.readDwgFile(L"/nonexistent/drawing.dwg"), eFileError);
  unlink(path);
}

}  // namespace
