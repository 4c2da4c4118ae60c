// What a section object cuts from bodies: boundary, fill, the parts behind
// and in front, and the settings that choose them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "oda/Db3dSolid.h"
#include "oda/DbCurve.h"
#include "oda/DbDatabase.h"
#include "oda/DbLine.h"
#include "oda/DbRegion.h"
#include "oda/DbSection.h"
#include "oda/DbSectionSettings.h"
#include "oda/DbSymbolTable.h"
#include "oda/GeExtents3d.h"
#include "oda/ModellerFaults.h"
#include "oda/OdBuffer.h"

namespace {

// Owns whatever a section call puts in its lists, and deletes it also when an ASSERT leaves the
// test early.
struct Geometry {
  OdArray<OdDbEntity*> boundary, fill, background, foreground, tangency;
  ~Geometry() {
    for (auto* list : {&boundary, &fill, &background, &foreground, &tangency})
      for (OdDbEntity* entity : *list)
        delete entity;
  }
};

double totalLength(const OdArray<OdDbEntity*>& curves) {
  double total = 0;
  for (OdDbEntity* entity : curves) {
    auto* curve = odrxCast<OdDbCurve>(entity);
    double end = 0, length = 0;
    // The distance along a curve at its end parameter is its whole length. Anything that is not a
    // curve or fails a call adds nothing, so the total falls short and the test sees it.
    if (curve && curve->getEndParam(end) == eOk && curve->getDistAtParam(end, length) == eOk)
      total += length;
  }
  return total;
}

// The object's fields as bytes, used as a snapshot: equal bytes before and after a call show that
// it left the object's filed data alone.
std::vector<uint8_t> filed(const OdDbObject& object) {
  OdDbMemoryFiler filer(OdDbDwgFiler::kFileFiler, object.database());
  object.dwgOutFields(&filer);
  return filer.buffer();
}

// A section in a drawing across x = at, looking along +x, and the settings
// it owns set to the section type.
class SectionInDrawing {
public:
  SectionInDrawing(double at, OdDbSectionSettings::SectionType type) {
    section = new OdDbSection;
    OdGePoint3dArray line;
    // The line runs 40 along y, well past both sides of the cubes of side 10 that the tests cut.
    line.append({at, -20, 0});
    line.append({at, 20, 0});
    section->setVertices(line);
    section->setViewingDirection({1, 0, 0});
    OdDbBlockTableRecord* space = nullptr;
    oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite);
    space->appendOdDbEntity(section);
    space->close();
    OdDbSectionSettings* settings = nullptr;
    // The settings are an object of their own in the drawing, so they are opened by id once the
    // section has been appended.
    if (oddbOpenObjectAs(settings, section->getSettings(), OdDb::kForWrite) == eOk) {
      settings->setCurrentSectionType(type);
      // Foreground geometry is switched on for the chosen type, because the tests look at the
      // parts in front as well.
      settings->setVisibility(type, OdDbSectionSettings::kForegroundGeometry, true);
      settings->close();
    }
  }
  // Runs before db is destroyed, so the section is closed while its drawing still exists. The
  // drawing owns it, hence close and not delete.
  ~SectionInDrawing() { section->close(); }

  OdDbDatabase db;
  OdDbSection* section = nullptr;
};

TEST(SectionSettings, KeepTheirChoicesPerTypeThroughFiling) {
  OdDbSectionSettings settings;
  EXPECT_EQ(settings.currentSectionType(), OdDbSectionSettings::kLiveSection);
  EXPECT_EQ(settings.generationOptions(OdDbSectionSettings::k2dSection),
            OdDbSectionSettings::kSourceAllObjects | OdDbSectionSettings::kDestinationNewBlock);
  // A value that is no single section type is refused, and so is a layer name with a tab in it.
  EXPECT_EQ(settings.setCurrentSectionType(static_cast<OdDbSectionSettings::SectionType>(3)), eInvalidInput);
  EXPECT_EQ(settings.setLayer(OdDbSectionSettings::k2dSection, OdDbSectionSettings::kIntersectionFill, L"a\tb"),
            eInvalidInput);
  OdDbDatabase db;
  OdArray<OdDbObjectId> sources;
  sources.append(db.getModelSpaceId());
  // Only the 3D type is changed from here on, so the 2D values read back below show that the types
  // do not share their choices.
  settings.setCurrentSectionType(OdDbSectionSettings::k3dSection);
  settings.setSourceObjects(OdDbSectionSettings::k3dSection, sources);
  settings.setGenerationOptions(OdDbSectionSettings::k3dSection, 0x42);
  settings.setLayer(OdDbSectionSettings::k3dSection, OdDbSectionSettings::kIntersectionFill, L"*-fill");
  settings.setVisibility(OdDbSectionSettings::k3dSection, OdDbSectionSettings::kBackgroundGeometry, false);

  OdDbMemoryFiler filer(OdDbDwgFiler::kCopyFiler, &db);
  settings.dwgOutFields(&filer);
  // Gives the filer its own bytes back, so that the same object can read what it wrote.
  filer.setBuffer(filer.buffer());
  OdDbSectionSettings read;
  ASSERT_EQ(read.dwgInFields(&filer), eOk);
  EXPECT_EQ(read.currentSectionType(), OdDbSectionSettings::k3dSection);
  EXPECT_EQ(read.generationOptions(OdDbSectionSettings::k3dSection), 0x42);
  OdArray<OdDbObjectId> readSources;
  read.getSourceObjects(OdDbSectionSettings::k3dSection, readSources);
  ASSERT_EQ(readSources.size(), 1u);
  EXPECT_EQ(readSources[0], db.getModelSpaceId());
  // The array still holds the 3D source from the call before, so finding it empty also shows that
  // the call replaces old contents.
  read.getSourceObjects(OdDbSectionSettings::k2dSection, readSources);
  EXPECT_TRUE(readSources.empty());
  EXPECT_EQ(read.layer(OdDbSectionSettings::k3dSection, OdDbSectionSettings::kIntersectionFill),
            OdString(L"*-fill"));
  EXPECT_FALSE(read.visibility(OdDbSectionSettings::k3dSection, OdDbSectionSettings::kBackgroundGeometry));
  EXPECT_TRUE(read.visibility(OdDbSectionSettings::k2dSection, OdDbSectionSettings::kBackgroundGeometry));
}

TEST(SectionSettings, EverySectionInADrawingOwnsItsOwn) {
  SectionInDrawing first(0, OdDbSectionSettings::k2dSection);
  ASSERT_FALSE(first.section->getSettings().isNull());
  std::unique_ptr<OdDbObject> copy(first.section->clone());
  // Ownership leaves the unique_ptr here, because the drawing takes the copy and it is then closed
  // rather than deleted.
  auto* second = static_cast<OdDbSection*>(copy.release());
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, first.db.getModelSpaceId(), OdDb::kForWrite), eOk);
  space->appendOdDbEntity(second);
  space->close();
  EXPECT_FALSE(second->getSettings().isNull());
  // The clone comes from a section that already has settings. Once appended it must have its own,
  // or a change to one section would alter the other.
  EXPECT_NE(second->getSettings(), first.section->getSettings());
  second->close();
}

TEST(SectionSettings, ASectionFiledBeforeItOwnedSettingsStillReads) {
  // The name hides the function filed() within this test, so the fields are written through a
  // filer directly.
  SectionInDrawing filed(0, OdDbSectionSettings::k2dSection);
  OdDbMemoryFiler filer(OdDbDwgFiler::kFileFiler, &filed.db);
  filed.section->dwgOutFields(&filer);
  std::vector<uint8_t> fields = filer.buffer();
  OdDbSection read;
  filer.setBuffer(fields);
  ASSERT_EQ(read.dwgInFields(&filer), eOk);
  EXPECT_EQ(read.getSettings(), filed.section->getSettings());

  // Older sections end before the settings' handle.
  fields.resize(fields.size() - sizeof(int64_t));
  filer.setBuffer(fields);
  OdDbSection older;
  ASSERT_EQ(older.dwgInFields(&filer), eOk);
  // The shorter data must read without an error and leave the id null.
  EXPECT_TRUE(older.getSettings().isNull());
}

TEST(SectionGeometry, A2dSectionOfACubeGivesItsOutlineFaceAndWhatLiesBehind) {
  OdDb3dSolid cube;
  ASSERT_EQ(cube.createBox(10, 10, 10), eOk);
  SectionInDrawing at(2, OdDbSectionSettings::k2dSection);
  // Taken before the cut, to compare at the end of the test.
  const std::vector<uint8_t> before = filed(cube);
  Geometry made;
  ASSERT_EQ(at.section->generateSectionGeometry(&cube, made.boundary, made.fill, made.background, made.foreground,
                                                made.tangency),
            eOk);
  // The plane x = 2 meets the cube, which spans -5 to 5, in a square of side 10: outline 4 * 10 =
  // 40, face 10 * 10 = 100.
  EXPECT_NEAR(totalLength(made.boundary), 40, 1e-6);
  ASSERT_EQ(made.fill.size(), 1u);
  double area = 0;
  odrxCast<OdDbRegion>(made.fill[0])->getArea(area);
  EXPECT_NEAR(area, 100, 1e-6);
  // Seen along +x, the part behind (x from 2 to 5) shows the square of its
  // near face, flattened into the plane x = 2.
  EXPECT_EQ(made.background.size(), 4u);
  for (OdDbEntity* curve : made.background) {
    OdGeExtents3d extents;
    ASSERT_EQ(curve->getGeomExtents(extents), eOk);
    EXPECT_NEAR(extents.minPoint().x, 2, 1e-6);
    EXPECT_NEAR(extents.maxPoint().x, 2, 1e-6);
  }
  // Only the presence of foreground curves is checked, not their number.
  EXPECT_FALSE(made.foreground.isEmpty());
  // A cube has flat faces only, so there is no smooth edge to draw.
  EXPECT_TRUE(made.tangency.isEmpty());
  EXPECT_EQ(filed(cube), before);
}

TEST(SectionGeometry, A3dSectionCutsTheBodyAway) {
  OdDb3dSolid cube;
  ASSERT_EQ(cube.createBox(10, 10, 10), eOk);
  SectionInDrawing at(2, OdDbSectionSettings::k3dSection);
  Geometry made;
  ASSERT_EQ(at.section->generateSectionGeometry(&cube, made.boundary, made.fill, made.background, made.foreground,
                                                made.tangency),
            eOk);
  // A 3D section gives one solid for each side of the plane, where the 2D section gives curves.
  ASSERT_EQ(made.background.size(), 1u);
  ASSERT_EQ(made.foreground.size(), 1u);
  double behind = 0, front = 0;
  ASSERT_TRUE(odrxCast<OdDb3dSolid>(made.background[0]));
  odrxCast<OdDb3dSolid>(made.background[0])->getArea(behind);
  odrxCast<OdDb3dSolid>(made.foreground[0])->getArea(front);
  // 3 x 10 x 10 behind, 7 x 10 x 10 in front, by their surfaces.
  EXPECT_NEAR(behind, 2 * 100 + 4 * 30, 1e-6);
  // Each piece has two 10 by 10 faces and four sides as long as its depth, which makes 200 + 120 =
  // 320 behind and 200 + 280 = 480 in front.
  EXPECT_NEAR(front, 2 * 100 + 4 * 70, 1e-6);
}

TEST(SectionGeometry, ABoundedSectionBesideTheBodyOrAFailedStepGivesNothing) {
  OdDb3dSolid cube;
  ASSERT_EQ(cube.createBox(10, 10, 10), eOk);
  // The plane x = 20 misses the cube, which ends at x = 5. That is a success with nothing in the
  // lists, not an error.
  SectionInDrawing beside(20, OdDbSectionSettings::k2dSection);
  Geometry missed;
  ASSERT_EQ(beside.section->generateSectionGeometry(&cube, missed.boundary, missed.fill, missed.background,
                                                    missed.foreground, missed.tangency),
            eOk);
  // The foreground is left out of the check, because the whole cube lies on the viewer's side of
  // the plane.
  EXPECT_TRUE(missed.boundary.isEmpty() && missed.fill.isEmpty() && missed.background.isEmpty());

  SectionInDrawing across(0, OdDbSectionSettings::k2dSection);
  // Bounded to 1 above and 2 below the line (at z = 0): a 10 x 3 face.
  across.section->setState(OdDbSection::kBoundary);
  across.section->setHeight(OdDbSection::kHeightAboveSectionLine, 1);
  across.section->setHeight(OdDbSection::kHeightBelowSectionLine, 2);
  Geometry bounded;
  ASSERT_EQ(across.section->generateSectionGeometry(&cube, bounded.boundary, bounded.fill, bounded.background,
                                                    bounded.foreground, bounded.tangency),
            eOk);
  // The face runs from y = -5 to 5 and from z = -2 to 1, so its outline is 2 * (10 + 3) = 26.
  EXPECT_NEAR(totalLength(bounded.boundary), 26, 1e-6);

  const std::vector<uint8_t> before = filed(cube);
  // Makes a later modeller step fail on each pass, until a call finishes before reaching the
  // planned one. The bound of 8 ends the loop in any case.
  for (int step = 0; step < 8; ++step) {
    SCOPED_TRACE(step);
    odFailModellerStepAfter(step);
    Geometry failed;
    const OdResult result = across.section->generateSectionGeometry(&cube, failed.boundary, failed.fill,
                                                                    failed.background, failed.foreground,
                                                                    failed.tangency);
    // Has to be read before the next line cancels the plan. A fault still pending means that the
    // call ran to its end untouched, so there are no more steps to try.
    const bool planned = odModellerFaultPending();
    // Cancelled at once, so that a fault left over cannot strike a later call.
    odFailModellerStepAfter(-1);
    if (planned)
      break;
    // A step may fail without failing the call, so the lists have to be empty only when an error
    // is returned. The cube must be unchanged in both cases.
    if (result != eOk) {
      EXPECT_TRUE(failed.boundary.isEmpty() && failed.fill.isEmpty() && failed.background.isEmpty());
    }
    EXPECT_EQ(filed(cube), before);
  }
  Geometry none;
  EXPECT_EQ(across.section->generateSectionGeometry(nullptr, none.boundary, none.fill, none.background,
                                                    none.foreground, none.tangency),
            eInvalidInput);
}

}  // namespace
