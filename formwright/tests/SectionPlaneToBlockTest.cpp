// SECTIONPLANETOBLOCK: 2D sections and 3D cutaways of a section object
// into a new block or a drawing file, the layers their pieces go on, and
// the dialog's checks and remembered paths.
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <optional>

#include "CommandFixture.h"
#include "mfc/DialogDriver.h"
#include "oda/DbBlockReference.h"
#include "oda/DbCurve.h"
#include "oda/DbSection.h"
#include "oda/DbSectionSettings.h"
#include "oda/DbSymbolTable.h"
#include "oda/GeExtents3d.h"
#include "host/Selection.h"
#include "sections/SectionBlock.h"
#include "sections/SectionPlaneToBlockDlg.h"
#include "sharedkit/EdRegistry.h"

namespace {

// Turns section objects into blocks or drawing files with SECTIONPLANETOBLOCK and inspects what
// was generated. A test adds a cube and a section, and sectionToBlock() preselects the section,
// works the dialog through a driver and answers the remaining prompts. generatedBlocks() then
// finds the new definitions, and heldBy() sums up the contents of a block or of an exported model
// space. Message boxes are collected in the fixture and answered with a value that the test can
// change.
OdDbDatabase* drawing() { return oddbHostApplicationServices()->workingDatabase(); }

// What a block or a space holds: curve lengths per layer name, 3D solids,
// and the extents of it all.
struct Held {
  std::map<std::wstring, double> lengthOnLayer;
  int solids = 0;
  OdGeExtents3d extents;
};

Held heldBy(const OdDbObjectId& blockId) {
  Held held;
  OdDbBlockTableRecord* block = nullptr;
  EXPECT_EQ(oddbOpenObjectAs(block, blockId, OdDb::kForRead), eOk);
  for (const OdDbObjectId& id : block->entityIds()) {
    OdDbEntity* entity = nullptr;
    // Entries that cannot be opened are passed over, so the totals cover only what is readable.
    if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
      continue;
    OdGeExtents3d extents;
    // An entity without extents is left out here, but its length or solid still counts below.
    if (entity->getGeomExtents(extents) == eOk)
      held.extents.addPoint(extents.minPoint()).addPoint(extents.maxPoint());
    if (auto* curve = odrxCast<OdDbCurve>(entity)) {
      double end = 0, length = 0;
      curve->getEndParam(end);
      // The distance along the curve at its end parameter is its full length, whatever kind of
      // curve it is.
      curve->getDistAtParam(end, length);
      // A layer seen for the first time starts at 0, so the lengths of all its curves add up.
      held.lengthOnLayer[entity->layer().c_str()] += length;
    }
    held.solids += odrxCast<OdDb3dSolid>(entity) ? 1 : 0;
    entity->close();
  }
  block->close();
  return held;
}

std::vector<OdDbObjectId> generatedBlocks() {
  // The ids keep the order of the block table's records; the first test relies on this when it
  // takes the third entry as the newest block.
  std::vector<OdDbObjectId> found;
  OdDbBlockTable* table = nullptr;
  EXPECT_EQ(drawing()->getSymbolTable(table, OdDb::kForRead), eOk);
  for (const OdDbObjectId& id : table->recordIds()) {
    OdDbBlockTableRecord* block = nullptr;
    if (oddbOpenObjectAs(block, id, OdDb::kForRead) != eOk)
      continue;
    // Generated blocks are recognised by the first three characters of their name, which keeps the
    // model and paper space records out of the count.
    if (wcsncmp(block->getName().c_str(), L"Q$C", 3) == 0 && !block->isErased())
      found.push_back(id);
    block->close();
  }
  table->close();
  return found;
}

int layersNamed(OdDbDatabase* database, const wchar_t* name) {
  OdDbLayerTable* table = nullptr;
  EXPECT_EQ(database->getSymbolTable(table, OdDb::kForRead), eOk);
  int count = 0;
  for (const OdDbObjectId& id : table->recordIds()) {
    OdDbLayerTableRecord* layer = nullptr;
    if (oddbOpenObjectAs(layer, id, OdDb::kForRead) != eOk)
      continue;
    // Counting every match, regardless of case, lets a test notice a layer that was added twice,
    // which a simple lookup would hide.
    count += layer->getName().iCompare(name) == 0 ? 1 : 0;
    layer->close();
  }
  table->close();
  return count;
}

class SectionPlaneToBlock : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // The answer is read when a box appears, not when the driver is set, so a test can still
    // change it after SetUp.
    qvmfc::setMessageBoxDriver([this](const std::wstring& text, UINT) {
      boxes.push_back(text);
      return answer;
    });
  }
  void TearDown() override {
    qvmfc::clearDialogDrivers();
    CommandFixture::TearDown();
  }

  // A 10-unit cube centred on the origin on layer Wall.
  static OdDbObjectId addCube() {
    OdDbLayerTable* table = nullptr;
    drawing()->getSymbolTable(table, OdDb::kForWrite);
    // The layer is made only if it is missing, so a second cube can share it.
    if (!table->has(L"Wall")) {
      auto* wall = new OdDbLayerTableRecord;
      wall->setName(L"Wall");
      table->add(wall);
      wall->close();
    }
    table->close();
    auto* cube = new OdDb3dSolid;
    cube->createBox(10, 10, 10);
    // The layer is named only after its record has been added to the table above.
    cube->setLayer(L"Wall");
    return addToModelSpace(cube);
  }

  // A section across x = at from y = -20, looking along +x, whose
  // boundary and background go on "<object layer>-cut".
  static OdDbObjectId addSection(double at) {
    auto* section = new OdDbSection;
    OdGePoint3dArray line;
    line.append({at, -20, 0});
    line.append({at, 20, 0});
    section->setVertices(line);
    section->setViewingDirection({1, 0, 0});
    // The section joins the drawing first, because its settings are a separate object reached
    // through an id.
    const OdDbObjectId id = addToModelSpace(section);
    OdDbSection* opened = nullptr;
    oddbOpenObjectAs(opened, id, OdDb::kForRead);
    OdDbSectionSettings* settings = nullptr;
    oddbOpenObjectAs(settings, opened->getSettings(), OdDb::kForWrite);
    // Only the intersection boundary gets the pattern, for both the 2D and the 3D kind. The
    // background keeps its own setting, which is why its outline is expected on Wall in the first
    // test.
    for (auto type : {OdDbSectionSettings::k2dSection, OdDbSectionSettings::k3dSection})
      settings->setLayer(type, OdDbSectionSettings::kIntersectionBoundary, L"*-cut");
    settings->close();
    opened->close();
    return id;
  }

  // SECTIONPLANETOBLOCK on a preselected section with the dialog's clicks
  // and typed path (none typed for null); whether the dialog was still open
  // after OK.
  bool sectionToBlock(const OdDbObjectId& section, const std::vector<const wchar_t*>& clicks,
                      const std::optional<std::wstring>& path, const std::vector<const wchar_t*>& answers) {
    // A null id leaves the pick-first selection alone.
    if (!section.isNull())
      qvhostAddToPickFirst(section);
    bool stayedOpen = false;
    // The driver has to be in place before run(), since the dialog opens and closes while the
    // command is executing. It works on this call's own variables, and the next call sets a new
    // one.
    qvmfc::setDialogDriver(CQvSectionPlaneToBlockDlg::kTemplateId, [&](CDialog& dialog) {
      for (const wchar_t* control : clicks)
        qvmfc::clickControl(dialog, control);
      // An empty string differs from no path at all: it is typed into the field, while null leaves
      // there what the dialog filled in.
      if (path)
        qvmfc::typeText(dialog, L"4533", *path);
      qvmfc::clickControl(dialog, L"1");
      // A refused OK leaves the dialog open. That is noted before Cancel is clicked, because the
      // command could not finish with the dialog still up.
      stayedOpen = !dialog.IsEnded();
      if (stayedOpen)
        qvmfc::clickControl(dialog, L"2");
    });
    std::vector<const wchar_t*> lines = {L"SECTIONPLANETOBLOCK"};
    lines.insert(lines.end(), answers.begin(), answers.end());
    run(lines);
    return stayedOpen;
  }

  std::vector<std::wstring> boxes;
  int answer = IDOK;
};

TEST_F(SectionPlaneToBlock, A2dSectionBecomesABlockWithItsOutlineOnThePatternLayer) {
  const OdDbObjectId cube = addCube();
  const std::vector<uint8_t> before = imageOf(cube);
  const OdDbObjectId section = addSection(2);
  // The expected false means that OK was accepted and the dialog closed; the point then places the
  // block.
  EXPECT_FALSE(sectionToBlock(section, {}, std::nullopt, {L"100,0,0"}));
  auto blocks = generatedBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  Held held = heldBy(blocks[0]);
  // The cut square (10 x 10) on Wall-cut; the outline of the part behind
  // it (the same square seen from the front) and the fill on Wall.
  EXPECT_NEAR(held.lengthOnLayer[L"Wall-cut"], 40, 1e-6);
  EXPECT_NEAR(held.lengthOnLayer[L"Wall"], 40, 1e-6);
  EXPECT_EQ(held.solids, 0);
  // Flat in XY, the section's first vertex (20 units from the cube's
  // centre along the line) on the base point.
  EXPECT_NEAR(held.extents.minPoint().z, 0, 1e-6);
  EXPECT_NEAR(held.extents.maxPoint().z, 0, 1e-6);
  const OdGeVector3d size = held.extents.maxPoint() - held.extents.minPoint();
  // The cut square is 10 by 10, so the sides add up to 20. Together with the flat z checks above,
  // this measures the size without depending on which way the section's axes run.
  EXPECT_NEAR(size.x + size.y, 20, 1e-6);
  const OdGePoint3d middle = held.extents.minPoint() + size / 2;
  // The line starts at y = -20 and the cube's centre is at y = 0, so the square's middle lies 20
  // from the base point. Taking the distance again avoids fixing a direction.
  EXPECT_NEAR(middle.asVector().length(), 20, 1e-6);
  ASSERT_EQ(idsOf<OdDbBlockReference>().size(), 1u);
  EXPECT_EQ(imageOf(cube), before);

  // Again: the layer is made once; the section keeps the kind and the
  // destination it was given.
  sectionToBlock(section, {}, std::nullopt, {L"200,0,0"});
  EXPECT_EQ(generatedBlocks().size(), 2u);
  EXPECT_EQ(layersNamed(drawing(), L"Wall-cut"), 1);

  // A 3D cutaway: the part behind as a solid, at its place.
  sectionToBlock(section, {L"4517"}, std::nullopt, {L"300,0,0"});
  blocks = generatedBlocks();
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(heldBy(blocks[2]).solids, 1);
}

TEST_F(SectionPlaneToBlock, NothingToCutOrNothingCutMakesNoBlock) {
  // The plane at x = 20 looks away from the cube, which ends at x = 5. An empty drawing is
  // reported on the command line and a cut that yields nothing in a message box, so one box after
  // both runs shows that the first opened none.
  const OdDbObjectId beside = addSection(20);
  sectionToBlock(beside, {}, std::nullopt, {L"0,0,0"});
  EXPECT_TRUE(printed(L"There are no solids or surfaces that can be projected."));
  addCube();
  sectionToBlock(beside, {}, std::nullopt, {L"0,0,0"});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            L"The section creation operation did not generate any geometry because of the position of the section "
            L"object.");
  EXPECT_TRUE(generatedBlocks().empty());
  // A placement given up leaves no definition behind.
  sectionToBlock(addSection(0), {}, std::nullopt, {L"^C"});
  EXPECT_TRUE(generatedBlocks().empty());
}

TEST_F(SectionPlaneToBlock, AnExportedSectionHasItsOwnLayersAndTheSectionPointAtTheOrigin) {
  addCube();
  const OdDbObjectId section = addSection(2);
  // The path is typed without an extension; the command adds .dwg to the file, while the profile
  // keeps the path as typed.
  const std::filesystem::path file = std::filesystem::path(getenv("QV_HOME")) / "section";
  EXPECT_FALSE(sectionToBlock(section, {L"4544"}, file.wstring(), {}));
  const std::filesystem::path written = file.wstring() + L".dwg";
  ASSERT_TRUE(std::filesystem::exists(written));
  // An export goes to the file alone and must not leave a block in the current drawing.
  EXPECT_TRUE(generatedBlocks().empty());
  // The database is created without default contents because readDwgFile fills it from the file.
  OdDbDatabase exported(false);
  ASSERT_EQ(exported.readDwgFile(written.wstring().c_str()), eOk);
  EXPECT_EQ(layersNamed(&exported, L"Wall-cut"), 1);
  EXPECT_EQ(layersNamed(&exported, L"Wall"), 1);
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, exported.getModelSpaceId(), OdDb::kForRead), eOk);
  for (const OdDbObjectId& id : space->entityIds()) {
    OdDbEntity* entity = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(entity, id, OdDb::kForRead), eOk);
    // Every entity must refer to a layer in the exported drawing; an id still pointing into the
    // source drawing would be meaningless once the file stands alone.
    EXPECT_EQ(entity->layerId().database(), &exported);
    entity->close();
  }
  space->close();
  const Held held = heldBy(exported.getModelSpaceId());
  const OdGePoint3d middle = held.extents.minPoint() + (held.extents.maxPoint() - held.extents.minPoint()) / 2;
  // As with the block, the section's first vertex is the origin, here of the file itself, so the
  // middle of the geometry is again 20 away.
  EXPECT_NEAR(middle.asVector().length(), 20, 1e-6);

  // The path typed is kept first in the profile with the count.
  CQvEdRegistry profile, key;
  // The profile and its subkey must open before values are read, or the comparisons below would
  // test nothing.
  ASSERT_TRUE(profile.GetCurrentProfileKeyEx());
  ASSERT_TRUE(profile.openSubKey(L"Dialogs\\GenerateSectionElevationDialog", key));
  wchar_t stored[1024] = L"";
  key.getString(L"MRUPathListItem0", L"", stored, 1024);
  EXPECT_EQ(std::wstring(stored), file.wstring());
  EXPECT_EQ(key.GetValueDW(L"MRUPathListItemCount", 0, 0, 100), 2u);
  key.getString(L"LastView", L"", stored, 1024);
  EXPECT_EQ(std::wstring(stored), L"collapsed");
}

TEST_F(SectionPlaneToBlock, OkRefusesAnIncompleteRequest) {
  addCube();
  const OdDbObjectId section = addSection(2);
  const std::filesystem::path home(getenv("QV_HOME"));
  const std::filesystem::path existing = home / "kept.dwg";
  // The temporary stream closes at the end of this statement, so the contents are on disk before
  // the dialog looks at the file.
  std::ofstream(existing) << "contents";
  struct Case {
    const char* label;
    std::vector<const wchar_t*> clicks;
    std::wstring path;
    const wchar_t* message;
  };
  // Each row is built to fail one check. The wildcard sits in a folder that exists, so only the
  // name is wrong; the bare name has no folder; and the home path names a folder where a file is
  // needed. The last row is a valid path that would overwrite a file.
  const Case cases[] = {
      {"no objects selected", {L"4520"}, L"", L"There are no objects selected for the section. Please press the "
                                             L"Select Objects button."},
      {"no block to replace", {L"4527"}, L"", L"You must select a block to be replaced"},
      {"no file name", {L"4544"}, L"", L"An output filename must be specified in the \"File name\" fileld."},
      {"a wildcard", {L"4544"}, home.wstring() + L"/a*.dwg", L"The output filename contains invalid characters."},
      {"no folder", {L"4544"}, L"section.dwg", L"A path to the output file must be specified."},
      {"a missing folder", {L"4544"}, home.wstring() + L"/none/s.dwg", L"The system cannot find the specified path."},
      {"a folder", {L"4544"}, home.wstring(), L"An output file name must be specified."},
      {"a file kept", {L"4544"}, existing.wstring(), L"already exists. Do you want to replace it?"},
  };
  // No matters to the last row, the only one that asks a question: declining must keep the dialog
  // open and the file as it was.
  answer = IDNO;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    boxes.clear();
    EXPECT_TRUE(sectionToBlock(section, c.clicks, c.path, {}));
    ASSERT_EQ(boxes.size(), 1u);
    // Searching for a part of the text is enough, since the replace question is matched only by
    // its ending.
    EXPECT_NE(boxes[0].find(c.message), std::wstring::npos);
  }
  // Asking whether to replace the file did not empty it.
  std::ifstream kept(existing);
  // Reading one word is sufficient because the file was written as a single word.
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "contents");
  EXPECT_TRUE(generatedBlocks().empty());
}

TEST(SectionLayerName, TheStarStandsForTheObjectsLayer) {
  struct Case {
    const wchar_t *pattern, *name;
  };
  // A pattern without a star is used as it stands. Text after the star is kept when the star comes
  // first, so *-fill gives Wall-fill. When something precedes the star the rest is dropped, so
  // S-*-x gives S-Wall just as S-* does.
  const Case cases[] = {
      {L"Cut", L"Cut"}, {L"*", L"Wall"}, {L"*-fill", L"Wall-fill"}, {L"S-*", L"S-Wall"}, {L"S-*-x", L"S-Wall"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sectionLayerName(c.pattern, L"Wall"), OdString(c.name)) << c.pattern;
}

}  // namespace
