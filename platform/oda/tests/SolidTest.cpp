/*
 * Follows solids from creation through transforms, booleans and filing, and finally through a
 * drawing saved to disk. Results are judged by volume and extents, both read with one call to
 * getMassProp, and failed changes by comparing the filed bytes before and after. Modeller failures
 * are provoked with odFailNextModellerStep, which has to be called directly before the step meant
 * to fail. The last test saves one database, reads the file into a second and finds the solid
 * there by its handle, then damages the file to show that a failed read leaves the second database
 * as it was.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "SolidProbes.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/ModellerFaults.h"

namespace {

using solid_probes::fileInto;

// Unlike the helper of the same name in solid_probes, this one reports a test failure when there
// are no mass properties, and also hands back the extents.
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
  // A box without height encloses nothing and is refused. The same object can still be made into a
  // proper box afterwards.
  EXPECT_EQ(solid.createBox(2, 3, 0), eInvalidInput);
  ASSERT_EQ(solid.createBox(2, 3, 4), eOk);
  EXPECT_EQ(solid.primitiveClassName(), OdString(L"AcDbShBox"));
  EXPECT_EQ(solid.numFaces(), 6);
  OdGeExtents3d extents;
  EXPECT_NEAR(volumeOf(solid, extents), 24.0, 1e-6);
  expectPoint(extents.minPoint(), -1, -1.5, -2);

  OdGeMatrix3d mirrored;  // z axis reversed, moved up by 2
  // The axes are left-handed, so this is a true mirror, and the volume must not turn negative.
  // Heights map as 2 - z, which takes -2..2 to 0..4, and x moves by 10 to 9..11.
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
  // Only X is doubled, which makes the scale uneven.
  stretch.entry[0][0] = 2;
  EXPECT_EQ(solid.transformBy(stretch), eCannotScaleNonUniformly);
  EXPECT_EQ(solid_probes::filerImage(solid), before);
  odFailNextModellerStep();
  EXPECT_EQ(solid.transformBy(OdGeMatrix3d::scaling(2, OdGePoint3d(1, 0, 0))), eGeneralModelingFailure);
  EXPECT_EQ(solid_probes::filerImage(solid), before);
  // The injected failure is used up by the call before, so the same scaling now succeeds.
  ASSERT_EQ(solid.transformBy(OdGeMatrix3d::scaling(2, OdGePoint3d(1, 0, 0))), eOk);
  OdGeExtents3d extents;
  EXPECT_NEAR(volumeOf(solid, extents), 8 * 24.0, 1e-6);
  // Scaling is about (1, 0, 0), so the lowest x goes from -1 to 1 + 2 x (-2) = -3, while y and z
  // simply double.
  expectPoint(extents.minPoint(), -3, -3, -4);
}

// Measures are kept between questions; each way the shape can change must
// give the new shape's figures, never the kept ones.
TEST(Solid, MeasuresFollowEveryChangeOfTheShape) {
  OdDb3dSolid solid, saved;
  ASSERT_EQ(solid.createBox(2, 2, 2), eOk);
  ASSERT_EQ(fileInto(solid, saved), eOk);
  OdDb3dSolid tool;
  ASSERT_EQ(tool.createBox(2, 2, 2), eOk);
  // The tool now covers x from 1 to 3.
  ASSERT_EQ(tool.transformBy(OdGeMatrix3d::translation(OdGeVector3d(2, 0, 0))), eOk);
  OdGeMatrix3d doubled;
  doubled.entry[0][0] = doubled.entry[1][1] = doubled.entry[2][2] = 2;
  // The steps run in order on the same solid, each starting from the shape the last one left.
  // Moved by 1 the cube covers x 0..2, and doubled about the origin 0..4. The tool then lies
  // wholly inside, so it takes out 8 without touching the extents. Reading back restores the first
  // cube.
  struct Step {
    const char* name;
    std::function<OdResult()> change;
    double volume, maxX;
  } steps[] = {
      {"made", [] { return eOk; }, 8, 1},
      {"moved", [&] { return solid.transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))); }, 8, 2},
      {"scaled", [&] { return solid.transformBy(doubled); }, 64, 4},
      {"hollowed", [&] { return solid.booleanOper(OdDb::kBoolSubtract, &tool); }, 64 - 8, 4},
      {"read back", [&] { return fileInto(saved, solid); }, 8, 1},
      {"made again", [&] { return solid.createBox(1, 1, 1); }, 1, 0.5},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(step.change(), eOk) << step.name;
    // Asked twice, because the first question may work the figures out and the second may answer
    // from what was kept.
    for (int asked = 0; asked < 2; ++asked) {
      OdGeExtents3d extents, plain;
      EXPECT_NEAR(volumeOf(solid, extents), step.volume, 1e-6) << step.name;
      EXPECT_NEAR(extents.maxPoint().x, step.maxX, 1e-6) << step.name;
      // The plain extents are a separate call and must follow the change just as the mass
      // properties do.
      ASSERT_EQ(solid.getGeomExtents(plain), eOk);
      EXPECT_NEAR(plain.maxPoint().x, step.maxX, 1e-6) << step.name;
      EXPECT_TRUE(solid.isValid()) << step.name;
    }
  }
}

TEST(Solid, FieldsRoundTripThroughTheFiler) {
  OdDb3dSolid solid;
  solid.createBox(1, 2, 3);
  // Set on the source only, so a copy that says true must have read it from the filer.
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
  // Only the unique name is needed, so the descriptor is closed again and saveAs writes to the
  // path itself.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // The last element of the array is the terminating null, which must not become part of the name.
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
  // An object id belongs to one database, while the handle is stored in the file. The handle is
  // what finds the same solid in the copy.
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
  // The file was opened for update, so only the bytes from offset 40 are overwritten and the rest
  // stays as saved.
  std::fseek(file, 40, SEEK_SET);
  std::fputs("garbage garbage garbage", file);
  std::fclose(file);
  EXPECT_EQ(copy.readDwgFile(drawing), eFileError);
  // The same handle must still lead to the same id, so the contents from the first read outlive
  // the failed one.
  EXPECT_EQ(copy.getOdDbObjectId(id.getHandle()), copied);
  EXPECT_EQ(copy.readDwgFile(L"/nonexistent/drawing.dwg"), eFileError);
  unlink(path);
}

}  // namespace
