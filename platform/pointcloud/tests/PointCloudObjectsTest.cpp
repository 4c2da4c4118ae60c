// Definitions, clouds and their reactors on scan and project files written
// by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "LasTestFile.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/OdError.h"
#include "pointcloud/DbPointCloudDefEx.h"
#include "pointcloud/DbPointCloudDefReactorEx.h"
#include "pointcloud/DbPointCloudEx.h"

namespace {

using lastest::lasFile;
using lastest::Point;

// Points at x 98-100, y 199.5-200.25, z 0-3 (scale 0.01, offset 100, 200, 0).
const std::vector<Point> kPoints = {{0, 0, 0, 0, 0}, {-100, -50, 300, 5, 0}, {-200, 25, 150, 0, 0}};

// Each test gets a fresh fixture, so a fresh database m_db and an empty m_written. define() and
// post() put objects into m_db, close them and hand back ids, which a test then opens as it needs.
// Every file written has to be in m_written, as TearDown removes just those.
class PointCloudObjects : public ::testing::Test {
protected:
  // Names are joined to m_folder without a separator, so the folder's text has to end with one.
  void SetUp() override { m_folder = ::testing::TempDir(); }
  void TearDown() override {
    for (const std::string& path : m_written)
      std::remove(path.c_str());
  }
  // The expectation is not fatal, so the path is recorded even after a failed write and a
  // half-written file is still removed.
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = m_folder + name;
    EXPECT_TRUE(lastest::writeFile(path, bytes));
    m_written.push_back(path);
    return path;
  }
  // A new definition of the file in the drawing's dictionary.
  OdDbObjectId define(const std::string& path) {
    // The dictionary is opened for writing because setAt adds an entry, and both objects are
    // closed before the id goes back, so the caller can open the definition in the mode it wants.
    OdDbDictionary* definitions = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(definitions, OdDbPointCloudDefEx::createPointCloudExDictionary(&m_db), OdDb::kForWrite),
              eOk);
    auto* definition = new OdDbPointCloudDefEx;
    // Each byte of the path becomes one wide character, which holds for ASCII paths.
    definition->setSourceFileName(OdString(std::wstring(path.begin(), path.end())));
    OdDbObjectId id = definitions->setAt(definitions->suggestName(definition->sourceFileName()), definition);
    definition->close();
    definitions->close();
    return id;
  }
  // Appends the cloud to model space and closes it. The caller must not go on using its pointer
  // but open the cloud again by the id returned.
  OdDbObjectId post(OdDbPointCloudEx* cloud) {
    OdDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(space, m_db.getModelSpaceId(), OdDb::kForWrite), eOk);
    OdDbObjectId id = space->appendOdDbEntity(cloud);
    cloud->close();
    space->close();
    return id;
  }

  OdDbDatabase m_db;
  std::string m_folder;
  std::vector<std::string> m_written;
};

// Three scans are listed but one file is never written: the count takes in all three, while paths,
// points, extents and properties come from the two that can be read.
TEST_F(PointCloudObjects, AProjectDefinitionCountsItsScansAndUnitesWhatTheUsableOnesHold) {
  write("pc_north.rcs", lasFile(2, 2, kPoints));
  std::vector<Point> far = kPoints;
  // Stored 1000, 1000, -100 is the place (110, 210, -1), which widens the union at its upper x and
  // y and its lower z.
  far[0] = {1000, 1000, -100, 0, 3};
  write("pc_south.rcs", lasFile(4, 6, far));
  const std::string project = write("pc_site.rcp",
                                    "QVRCP 1\ntransform 0 -1 0 10 1 0 0 20 0 0 1 0\n"
                                    "scan pc_north.rcs\nscan pc_missing.rcs\nscan pc_south.rcs\n");
  const OdDbObjectId definitionId = define(project);
  OdDbPointCloudDefEx* definition = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(definition, definitionId, OdDb::kForRead), eOk);
  EXPECT_EQ(definition->totalScansCount(), 3);
  std::vector<OdString> paths;
  definition->getAllRcsFilePaths(paths);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_TRUE(std::wstring(paths[0].c_str()).find(L"pc_north.rcs") != std::wstring::npos);
  EXPECT_TRUE(std::wstring(paths[1].c_str()).find(L"pc_south.rcs") != std::wstring::npos);
  // Three points from each of the two scans that exist.
  EXPECT_EQ(definition->totalPointsCount(), 6u);
  OdGeExtents3d extents;
  ASSERT_EQ(definition->extents(extents), eOk);
  // The extents are those of the scans before the project's transform. Turned by it, x would run
  // from 10 - 210 = -200 to 10 - 199.5 = -189.5 and not from 98 to 110.
  EXPECT_DOUBLE_EQ(extents.minPoint().x, 98);
  EXPECT_DOUBLE_EQ(extents.maxPoint().x, 110);
  EXPECT_DOUBLE_EQ(extents.minPoint().z, -1);
  // Length, width and height are the spans in x, y and z: 110 - 98 = 12, 210 - 199.5 = 10.5 and 3
  // - (-1) = 4.
  EXPECT_DOUBLE_EQ(definition->defaultLength(), 12);
  EXPECT_DOUBLE_EQ(definition->defaultWidth(), 10.5);
  EXPECT_DOUBLE_EQ(definition->defaultHeight(), 4);
  // Colour from the 1.2 scan, classes from the 1.4 one, intensity from both.
  const int expected[] = {1, 1, 0, 1, 0};
  // Property numbers start at 1, hence the index one lower.
  for (int property = 1; property <= 5; ++property)
    EXPECT_EQ(definition->hasProperty(property), expected[property - 1]) << property;
  // A number past the last property gives -1, which differs from the 0 for a property that the
  // scans lack.
  EXPECT_EQ(definition->hasProperty(6), -1);
  OdDbPointCloudEx cloud;
  OdGeMatrix3d transform;
  // The transform is asked for on behalf of a cloud, and one that names no definition yet is
  // refused.
  EXPECT_EQ(definition->getPointCloudFileTransform(&cloud, transform), eInvalidInput);
  cloud.setPointCloudDefExId(definitionId);
  ASSERT_EQ(definition->getPointCloudFileTransform(&cloud, transform), eOk);
  OdGePoint3d corner(1, 0, 0);
  // The rows give x = -y + 10 = 10 and y = x + 20 = 21 for the point (1, 0, 0).
  EXPECT_TRUE(corner.transformBy(transform).isEqualTo(OdGePoint3d(10, 21, 0)));
  definition->close();
}

// Four ways to have nothing usable. The definition still opens, and it reports no paths, no
// points, no extents and -1 for a property.
TEST_F(PointCloudObjects, UnusableFilesHaveNoScansAndNoProperties) {
  struct Case {
    const char* name;
    std::string path;
    // The scans named, usable or not: one for a scan file even if it is missing or cut short, the
    // listed number for a project, and none for a project whose text can't be parsed. The damaged
    // file keeps 300 of 227 + 3 * 26 = 305 bytes, so its last record is incomplete.
    int count;
  } cases[] = {
      {"missing scan", m_folder + "pc_nowhere.rcs", 1},
      {"damaged scan", write("pc_damaged.rcs", lasFile(2, 2, kPoints).substr(0, 300)), 1},
      {"a scan named as a project", write("pc_laz.rcp", lasFile(2, 2, kPoints)), 0},
      {"project of missing scans", write("pc_empty.rcp", "QVRCP 1\nscan pc_a.rcs\nscan pc_b.rcs\n"), 2},
  };
  for (const Case& c : cases) {
    OdDbPointCloudDefEx* definition = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(definition, define(c.path), OdDb::kForRead), eOk);
    EXPECT_EQ(definition->totalScansCount(), c.count) << c.name;
    std::vector<OdString> paths;
    definition->getAllRcsFilePaths(paths);
    EXPECT_TRUE(paths.empty()) << c.name;
    OdGeExtents3d extents;
    EXPECT_EQ(definition->extents(extents), eInvalidInput) << c.name;
    EXPECT_EQ(definition->hasProperty(2), -1) << c.name;
    EXPECT_EQ(definition->totalPointsCount(), 0u) << c.name;
    definition->close();
  }
}

// A known type whose data the scan lacks gives eNotApplicable, while the number 7 gives
// eInvalidInput.
TEST_F(PointCloudObjects, StylizationsNeedWhatTheScansCarry) {
  write("pc_colour.rcs", lasFile(2, 2, kPoints));  // colour, intensity, no classes
  struct Case {
    int type;
    OdResult result;
  } cases[] = {{1, eOk}, {2, eOk}, {3, eNotApplicable}, {4, eOk}, {5, eOk}, {6, eNotApplicable}, {7, eInvalidInput}};
  auto* cloud = new OdDbPointCloudEx;
  cloud->setPointCloudDefExId(define(m_folder + "pc_colour.rcs"));
  EXPECT_EQ(cloud->stylizationType(), OdDbPointCloudEx::kObjectColor);
  for (const Case& c : cases) {
    // A refused type must leave the earlier one in place: after 3 is refused the cloud still has
    // 2, and after 6 and 7 it still has 5.
    const int before = cloud->stylizationType();
    EXPECT_EQ(cloud->setStylizationType(c.type), c.result) << c.type;
    EXPECT_EQ(cloud->stylizationType(), c.result == eOk ? c.type : before) << c.type;
  }
  // The cloud never went into the database, so the test still owns it.
  delete cloud;
}

// Builds a cloud, its definition and a reactor, saves the drawing, reads it into a second database
// and checks there that values, placement and links came through.
TEST_F(PointCloudObjects, ACloudIsPlacedByItsTransformAfterTheFilesAndFiledWithTheDrawing) {
  write("pc_a.rcs", lasFile(2, 0, kPoints));
  const std::string project = write("pc_turned.rcp", "QVRCP 1\ntransform 0 -1 0 0 1 0 0 0 0 0 1 0\nscan pc_a.rcs\n");
  const OdDbObjectId definitionId = define(project);
  auto* cloud = new OdDbPointCloudEx;
  cloud->setPointCloudDefExId(definitionId);
  cloud->setPointCloudName(L"site");
  // Locking does not stop transformBy: the next two calls still succeed.
  cloud->setLocked(true);
  EXPECT_EQ(cloud->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 10))), eOk);
  EXPECT_EQ(cloud->transformBy(OdGeMatrix3d::scaling(2)), eOk);
  // A scale of 0 flattens everything to a point and can't be inverted. It is refused, and the
  // extents checked below show that the earlier placement stays.
  OdGeMatrix3d flat = OdGeMatrix3d::scaling(0);
  EXPECT_EQ(cloud->transformBy(flat), eInvalidInput);
  const OdDbObjectId cloudId = post(cloud);
  auto* reactor = new OdDbPointCloudDefReactorEx;
  // The reactor is added with the cloud's id, so the cloud has to be posted first.
  const OdDbObjectId reactorId = m_db.addOdDbObject(reactor, cloudId);
  reactor->close();
  OdDbPointCloudEx* placed = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(placed, cloudId, OdDb::kForWrite), eOk);
  placed->setReactorId(reactorId);
  placed->close();
  OdDbPointCloudDefEx* definition = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(definition, definitionId, OdDb::kForRead), eOk);
  // Adding a reactor changes the definition, so it throws while the definition is open for reading
  // and works after upgradeOpen.
  EXPECT_THROW(definition->addPersistentReactor(reactorId), OdError);
  ASSERT_EQ(definition->upgradeOpen(), eOk);
  definition->addPersistentReactor(reactorId);
  // A repeated id, a null id and the removal of an id that was not added change nothing: the list
  // read back holds the reactor once.
  definition->addPersistentReactor(reactorId);
  definition->addPersistentReactor(OdDbObjectId());
  definition->removePersistentReactor(cloudId);
  definition->close();

  const std::string drawing = m_folder + "pc_drawing.dwg";
  // saveAs makes this file without write(), so it is recorded here for removal.
  m_written.push_back(drawing);
  ASSERT_EQ(m_db.saveAs(OdString(std::wstring(drawing.begin(), drawing.end()))), eOk);
  OdDbDatabase read;
  ASSERT_EQ(read.readDwgFile(OdString(std::wstring(drawing.begin(), drawing.end()))), eOk);
  // Ids belong to one database, but handles are kept in the drawing, so the cloud is found again
  // by its handle.
  ASSERT_EQ(oddbOpenObjectAs(placed, read.getOdDbObjectId(cloudId.getHandle()), OdDb::kForRead), eOk);
  EXPECT_EQ(placed->getPointCloudName(), OdString(L"site"));
  EXPECT_TRUE(placed->locked());
  // x 98..100 turned to y, lifted by 10, then scaled by 2 about the origin.
  OdGeExtents3d extents;
  ASSERT_EQ(placed->getGeomExtents(extents), eOk);
  EXPECT_NEAR(extents.minPoint().y, 196, 1e-9);
  EXPECT_NEAR(extents.maxPoint().y, 200, 1e-9);
  // The turn makes x = -y, so the least x is -200.25, doubled to -400.5.
  EXPECT_NEAR(extents.minPoint().x, -400.5, 1e-9);
  // The order of the two calls shows here: (3 + 10) * 2 = 26, where scaling first would give 3 * 2
  // + 10 = 16.
  EXPECT_NEAR(extents.maxPoint().z, 26, 1e-9);
  OdString active;
  ASSERT_EQ(placed->getActiveFileName(active), eOk);
  EXPECT_EQ(active.getAt(0), L'/');
  const OdDbObjectId readReactor = placed->reactorId();
  const OdDbObjectId readDefinition = placed->pointCloudDefExId();
  placed->close();
  ASSERT_EQ(oddbOpenObjectAs(definition, readDefinition, OdDb::kForRead), eOk);
  EXPECT_EQ(definition->sourceFileName(), OdString(std::wstring(project.begin(), project.end())));
  EXPECT_EQ(definition->getPersistentReactors(), std::vector<OdDbObjectId>{readReactor});
  OdDbDictionary* definitions = OdDbPointCloudDefEx::getPointCloudExDictionary(definition);
  ASSERT_NE(definitions, nullptr);
  // The entry's name came from suggestName: the file name without folder and extension.
  EXPECT_EQ(definitions->getAt(L"pc_turned"), readDefinition);
  // Creating the dictionary where one exists returns the existing one.
  EXPECT_EQ(definitions->objectId(), OdDbPointCloudDefEx::createPointCloudExDictionary(&read));
  definitions->close();
  definition->close();
  OdDbObject* reactorRead = nullptr;
  ASSERT_EQ(oddbOpenObject(reactorRead, readReactor, OdDb::kForRead), eOk);
  EXPECT_TRUE(reactorRead->isKindOf(OdDbPointCloudDefReactorEx::desc()));
  reactorRead->close();
}

}  // namespace
