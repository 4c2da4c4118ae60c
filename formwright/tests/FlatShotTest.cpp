// FLATSHOT: the view of the shown 3D objects flattened into a new block, a
// replaced block or a drawing file; the dialog's checks; generated names.
#include <cwchar>
#include <filesystem>

#include "CommandFixture.h"
#include "mfc/DialogDriver.h"
#include "oda/DbBlockReference.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbSymbolTable.h"
#include "oda/GeExtents3d.h"
#include "oda/DbDictionary.h"
#include "oda/DbXrecord.h"
#include "sections/FlatShotDlg.h"
#include "sections/FlatShotRecord.h"
#include "sections/GeneratedBlock.h"

namespace {

// Asks for the working database on every call, so a test that calls restart() in between keeps no
// pointer from the earlier session.
OdDbDatabase* drawing() { return oddbHostApplicationServices()->workingDatabase(); }

// Runs the command with a scripted dialog. A test puts solids in the drawing, flatShot() registers
// the dialog's script and feeds the command line, and generatedBlocks() and contentsOf() then read
// the result back from the database. The two readers close what they open, so later steps can open
// the same objects again.
class FlatShot : public CommandFixture {
protected:
  void TearDown() override {
    // Some drivers capture a test's local variables by reference, so none may stay registered
    // after the test has ended.
    qvmfc::clearDialogDrivers();
    CommandFixture::TearDown();
  }
  // A fresh session: the dialog stores its choices in the drawing.
  void restart() {
    // gtest itself calls SetUp before the test body and TearDown after it, so this order keeps the
    // calls in pairs. Ids and pointers taken before a restart must not be used after it.
    TearDown();
    SetUp();
  }

  // The box is centred on the origin before it is moved by at: a size of 10 spans -5..5 on each
  // axis.
  static OdDbObjectId addBox(double size, const OdGeVector3d& at = OdGeVector3d()) {
    auto* box = new OdDb3dSolid;
    EXPECT_EQ(box->createBox(size, size, size), eOk);
    box->transformBy(OdGeMatrix3d::translation(at));
    return addToModelSpace(box);
  }

  // FLATSHOT with the dialog's clicks and typed file name, then the
  // command's further answers.
  static void flatShot(const std::vector<const wchar_t*>& clicks, const std::wstring& file,
                       const std::vector<const wchar_t*>& answers) {
    // The driver has to be registered before run(), since the dialog opens while the command is
    // running. It captures by value because it stays registered after this function returns.
    qvmfc::setDialogDriver(CFlatShotDlg::kTemplateId, [=](CDialog& dialog) {
      for (const wchar_t* control : clicks)
        qvmfc::clickControl(dialog, control);
      // An empty name leaves the field untouched, so a test that needs an emptied field has to
      // drive the dialog itself.
      if (!file.empty())
        qvmfc::typeText(dialog, L"2809", file);
      qvmfc::clickControl(dialog, L"1");
    });
    // The command name goes first and the answers follow in the order in which the prompts use
    // them. Only pointers are copied, so the caller's strings must live until run() returns.
    std::vector<const wchar_t*> lines = {L"FLATSHOT"};
    lines.insert(lines.end(), answers.begin(), answers.end());
    run(lines);
  }

  // The generated blocks of the drawing.
  static std::vector<OdDbObjectId> generatedBlocks(OdDbDatabase* database) {
    std::vector<OdDbObjectId> found;
    OdDbBlockTable* table = nullptr;
    EXPECT_EQ(database->getSymbolTable(table, OdDb::kForRead), eOk);
    for (const OdDbObjectId& id : table->recordIds()) {
      OdDbBlockTableRecord* block = nullptr;
      // A record that does not open is passed over and does not fail the test.
      if (oddbOpenObjectAs(block, id, OdDb::kForRead) != eOk)
        continue;
      // A generated name is Q$C and eight more characters, such as Q$C0000001A, which makes 11.
      // Only the length and the prefix are compared, so test blocks must not be given names of
      // this shape.
      if (block->getName().getLength() == 11 && wcsncmp(block->getName().c_str(), L"Q$C", 3) == 0)
        found.push_back(id);
      block->close();
    }
    table->close();
    return found;
  }

  // extents and linetypes are gathered from lines alone, with one linetype per line; other
  // entities are just counted. In a block without lines, extents stays as constructed.
  struct Contents {
    int lines = 0;
    int others = 0;
    OdGeExtents3d extents;
    std::vector<OdDbObjectId> linetypes;
  };
  static Contents contentsOf(const OdDbObjectId& blockId) {
    Contents contents;
    OdDbBlockTableRecord* block = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(block, blockId, OdDb::kForRead), eOk);
    for (const OdDbObjectId& id : block->entityIds()) {
      // An erased entity cannot be opened for reading in the normal way, so without this check a
      // leftover id would fail the expectation below.
      if (id.isErased())
        continue;
      OdDbEntity* entity = nullptr;
      EXPECT_EQ(oddbOpenObjectAs(entity, id, OdDb::kForRead), eOk);
      if (auto* line = odrxCast<OdDbLine>(entity)) {
        ++contents.lines;
        contents.extents.addPoint(line->startPoint());
        contents.extents.addPoint(line->endPoint());
        contents.linetypes.push_back(line->linetypeId());
      } else {
        ++contents.others;
      }
      entity->close();
    }
    block->close();
    return contents;
  }
};

TEST_F(FlatShot, InsertsWhatTheViewShowsAsANewBlock) {
  struct Case {
    const char* label;
    OdGeVector3d direction;
    std::vector<const wchar_t*> clicks;
    int lines;
  };
  // From the top, the four upright edges shrink to points and the lower outline falls under the
  // upper one, which leaves 4 lines. From a corner all 12 edges show; without hidden lines the 3
  // that meet at the far corner drop out, leaving 9.
  const Case cases[] = {
      {"from the top", {0, 0, 1}, {L"2811"}, 4},
      {"from a corner with hidden lines", {1, 1, 1}, {}, 12},
      {"from a corner without them", {1, 1, 1}, {L"2811"}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    const OdDbObjectId box = addBox(10);
    // The image is taken before the command and compared at the end, so that flattening the view
    // is shown to leave the solid itself unchanged.
    const std::vector<uint8_t> before = imageOf(box);
    setPointVar(L"VIEWDIR", c.direction.x, c.direction.y, c.direction.z);
    flatShot(c.clicks, L"", {L"100,0,0"});
    const auto blocks = generatedBlocks(drawing());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(contentsOf(blocks[0]).lines, c.lines);
    const auto references = idsOf<OdDbBlockReference>();
    ASSERT_EQ(references.size(), 1u);
    OdDbBlockReference* reference = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(reference, references[0], OdDb::kForRead), eOk);
    EXPECT_EQ(reference->blockTableRecord(), blocks[0]);
    EXPECT_EQ(reference->position(), OdGePoint3d(100, 0, 0));
    reference->close();
    EXPECT_EQ(imageOf(box), before);
  }
}

TEST_F(FlatShot, ProjectsOnlyWhatTheDrawingShows) {
  struct Case {
    const char* label;
    std::function<void(OdDbEntity&, OdDbLayerTableRecord&)> hide;
  };
  const Case cases[] = {
      {"layer off", [](OdDbEntity&, OdDbLayerTableRecord& layer) { layer.setIsOff(true); }},
      {"layer frozen", [](OdDbEntity&, OdDbLayerTableRecord& layer) { layer.setIsFrozen(true); }},
      {"invisible", [](OdDbEntity& entity, OdDbLayerTableRecord&) { entity.setVisibility(OdDb::kInvisible); }},
  };
  for (const Case& c : cases) {
    // Each way of hiding is tried on a box in model space and on one inside a block, because the
    // command has to look at the nested entity's own layer and visibility too.
    for (bool nested : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (nested ? " in a block" : ""));
      restart();
      auto* layer = new OdDbLayerTableRecord;
      layer->setName(L"Hidden");
      OdDbLayerTable* layers = nullptr;
      ASSERT_EQ(drawing()->getSymbolTable(layers, OdDb::kForWrite), eOk);
      const OdDbObjectId layerId = layers->add(layer);
      layers->close();
      auto* box = new OdDb3dSolid;
      ASSERT_EQ(box->createBox(10, 10, 10), eOk);
      box->setLayer(layerId);
      // The box and the layer are both still open here, so one signature serves all the cases, and
      // each lambda changes just the object it needs.
      c.hide(*box, *layer);
      layer->close();
      if (nested) {
        auto* block = new OdDbBlockTableRecord;
        block->setName(L"Inner");
        OdDbBlockTable* blocks = nullptr;
        ASSERT_EQ(drawing()->getSymbolTable(blocks, OdDb::kForWrite), eOk);
        const OdDbObjectId blockId = blocks->add(block);
        blocks->close();
        block->appendOdDbEntity(box);
        box->close();
        block->close();
        // The reference is left visible and off the hidden layer, so only the state of the box
        // inside can keep it out of the projection.
        auto* reference = new OdDbBlockReference;
        reference->setBlockTableRecord(blockId);
        addToModelSpace(reference);
      } else {
        addToModelSpace(box);
      }
      flatShot({}, L"", {L"0,0,0"});
      EXPECT_TRUE(printed(L"There are no solids or surfaces that can be projected."));
      EXPECT_TRUE(generatedBlocks(drawing()).empty());
    }
  }
}

TEST_F(FlatShot, ComposesTheTransformsOfNestedBlocks) {
  // A 2-unit box in block Inner, placed at x 10 in block Outer, placed at
  // y 20 and scaled by 2: seen from the top it spans x 18..22, y 18..22.
  auto addBlock = [](const wchar_t* name, OdDbEntity* entity) {
    // The entity is closed once it is in the block, so callers must finish setting it up before
    // they pass it in.
    auto* block = new OdDbBlockTableRecord;
    block->setName(name);
    OdDbBlockTable* blocks = nullptr;
    EXPECT_EQ(drawing()->getSymbolTable(blocks, OdDb::kForWrite), eOk);
    const OdDbObjectId id = blocks->add(block);
    blocks->close();
    block->appendOdDbEntity(entity);
    entity->close();
    block->close();
    return id;
  };
  auto* box = new OdDb3dSolid;
  ASSERT_EQ(box->createBox(2, 2, 2), eOk);
  auto* inner = new OdDbBlockReference;
  inner->setBlockTableRecord(addBlock(L"Inner", box));
  inner->setPosition(OdGePoint3d(10, 0, 0));
  auto* outer = new OdDbBlockReference;
  outer->setBlockTableRecord(addBlock(L"Outer", inner));
  outer->setPosition(OdGePoint3d(0, 20, 0));
  // The scale applies before the move: the inner box spans x 9..11 and y -1..1, which doubles to
  // 18..22 and -2..2, and the move by 20 brings y to 18..22. In the other order y would span
  // 38..42.
  outer->setScaleFactors(OdGeScale3d(2, 2, 2));
  addToModelSpace(outer);
  setPointVar(L"VIEWDIR", 0, 0, 1);
  // With the view from the top and its centre at the origin, coordinates in the generated block
  // can be compared directly with those of the drawing.
  setPointVar(L"VIEWCTR", 0, 0, 0);
  flatShot({L"2811"}, L"", {L"0,0,0"});
  const auto blocks = generatedBlocks(drawing());
  ASSERT_EQ(blocks.size(), 1u);
  const Contents contents = contentsOf(blocks[0]);
  EXPECT_EQ(contents.lines, 4);
  EXPECT_NEAR(contents.extents.minPoint().x, 18, 1e-9);
  EXPECT_NEAR(contents.extents.maxPoint().x, 22, 1e-9);
  EXPECT_NEAR(contents.extents.minPoint().y, 18, 1e-9);
  EXPECT_NEAR(contents.extents.maxPoint().y, 22, 1e-9);
}

TEST_F(FlatShot, ReplacesTheContentsOfAPickedBlock) {
  auto* block = new OdDbBlockTableRecord;
  block->setName(L"Plan");
  OdDbBlockTable* blocks = nullptr;
  ASSERT_EQ(drawing()->getSymbolTable(blocks, OdDb::kForWrite), eOk);
  const OdDbObjectId planId = blocks->add(block);
  blocks->close();
  // This circle is the old content. Finding no other entities beside the four lines at the end
  // shows that it was replaced, not added to.
  auto* circle = new OdDbCircle;
  circle->setRadius(1);
  block->appendOdDbEntity(circle);
  circle->close();
  block->close();
  auto* reference = new OdDbBlockReference;
  reference->setBlockTableRecord(planId);
  reference->setPosition(OdGePoint3d(50, 50, 0));
  const OdDbObjectId referenceId = addToModelSpace(reference);
  addBox(10);
  setPointVar(L"VIEWDIR", 0, 0, 1);
  // The pick button asks at the command line while the dialog waits.
  const std::wstring pick = pickAt(referenceId, L"50,50,0");
  // The only answer is the pick, with no insertion point after it, as the block already has its
  // reference. The string behind pick must outlive this call.
  flatShot({L"2802", L"2804", L"2811"}, L"", {pick.c_str()});
  const Contents contents = contentsOf(planId);
  EXPECT_EQ(contents.lines, 4);
  EXPECT_EQ(contents.others, 0);
  // The lines go into Plan itself, so no block with a generated name may appear.
  EXPECT_TRUE(generatedBlocks(drawing()).empty());
}

TEST_F(FlatShot, ExportsADrawingWithItsOwnLinetypes) {
  addBox(10);
  setPointVar(L"VIEWDIR", 0, 0, 1);
  // QV_HOME must be set, since getenv gives null otherwise and a path cannot be built from that.
  const std::filesystem::path file = std::filesystem::path(getenv("QV_HOME")) / "flat.dwg";
  flatShot({L"2803", L"2811"}, file.wstring(), {});
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(generatedBlocks(drawing()).empty());
  // false creates the database without its default contents, as a database that is to be filled by
  // readDwgFile needs.
  OdDbDatabase exported(false);
  ASSERT_EQ(exported.readDwgFile(file.wstring().c_str()), eOk);
  const Contents contents = contentsOf(exported.getModelSpaceId());
  EXPECT_EQ(contents.lines, 4);
  // An object id belongs to one database, so each line must refer to the exported drawing's own
  // Continuous linetype and not to that of the source drawing.
  for (const OdDbObjectId& linetype : contents.linetypes)
    EXPECT_EQ(linetype, exported.getLinetypeContinuousId());
  // The choice is kept in the drawing for the next run.
  EXPECT_EQ(FlatShotSettings(drawing()).destination, FlatShotSettings::kExport);
}

TEST_F(FlatShot, KeepsOnlyTheChoicesThatDifferFromTheDefaults) {
  auto entry = [] {
    OdDbDictionary* dictionary = nullptr;
    EXPECT_EQ(drawing()->getNamedObjectsDictionary(dictionary, OdDb::kForRead), eOk);
    const OdDbObjectId id = dictionary->getAt(L"ACAD_FLATSHOT");
    dictionary->close();
    return id;
  };
  // With no entry in the drawing, the settings are read as the defaults, and saving them unchanged
  // must not create one.
  FlatShotSettings settings(drawing());
  saveFlatShotSettings(settings);
  EXPECT_TRUE(entry().isNull());

  // Three choices change while destination is left alone; it must still read back as kInsert
  // below.
  settings.foregroundColor.setRGB(10, 20, 30);
  settings.obscuredColor.setColorIndex(3);
  settings.showObscured = 0;
  saveFlatShotSettings(settings);
  OdDbXrecord* record = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(record, entry(), OdDb::kForRead), eOk);
  std::vector<int16_t> codes;
  for (const OdDbXrecordItem& item : record->items())
    codes.push_back(item.code);
  record->close();
  EXPECT_EQ(codes, (std::vector<int16_t>{280, 71, 311, 312}));
  const FlatShotSettings reread(drawing());
  EXPECT_EQ(reread.foregroundColor.color(), settings.foregroundColor.color());
  EXPECT_EQ(reread.obscuredColor.color(), settings.obscuredColor.color());
  EXPECT_EQ(reread.showObscured, 0);
  EXPECT_EQ(reread.destination, FlatShotSettings::kInsert);

  // Back to the defaults: the entry goes.
  settings.foregroundColor.setColorIndex(0);
  // Index 0 for both colours and 1 for showObscured are the defaults, so this save has nothing
  // left to keep and must remove the entry written above.
  settings.obscuredColor.setColorIndex(0);
  settings.showObscured = 1;
  saveFlatShotSettings(settings);
  EXPECT_TRUE(entry().isNull());
}

TEST(FlatShotColourChunk, ReadsOnlyWhatTheBytesHold) {
  OdCmColor trueColour;
  trueColour.setRGB(10, 20, 30);
  const std::vector<uint8_t> formB = flatShotColourChunk(trueColour);
  // "10,20,30" and its end in UTF-16 after the 20-byte header: 38 bytes,
  // whose bit 2 is set.
  EXPECT_EQ(formB.size(), 38u);
  EXPECT_EQ(formB[0], 38);
  OdCmColor aci(5);
  const std::vector<uint8_t> formC = flatShotColourChunk(aci);
  EXPECT_EQ(formC.size(), 24u);

  // Both damaged chunks are copies of the readable index colour form with one byte changed, so
  // each refusal can be traced to that byte. The length is stored low byte first: a 1 in its
  // second byte adds 256 to 24.
  std::vector<uint8_t> longLength = formC;
  longLength[1] = 1;  // 280 bytes claimed, 24 held
  std::vector<uint8_t> unknownMethod = formC;
  unknownMethod[11] = 0x7F;
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
    bool read;
    OdCmColor expected;
  };
  const Case cases[] = {
      {"true colour", formB, true, trueColour},
      {"index colour", formC, true, aci},
      {"shorter than its header", std::vector<uint8_t>(formC.begin(), formC.begin() + 20), false, OdCmColor(1)},
      {"length past its bytes", longLength, false, OdCmColor(1)},
      {"unknown colour method", unknownMethod, false, OdCmColor(1)},
  };
  for (const Case& c : cases) {
    // Starts at index 1, the colour that the refused rows expect back, so a failed read must leave
    // its output alone. The readable rows expect other colours, so a call that writes nothing
    // fails there.
    OdCmColor colour(1);
    EXPECT_EQ(readFlatShotColourChunk(c.bytes.data(), c.bytes.size(), colour), c.read) << c.label;
    EXPECT_EQ(colour.color(), c.expected.color()) << c.label;
  }
}

TEST_F(FlatShot, RefusesUnusableOutputPaths) {
  const std::wstring home = std::filesystem::path(getenv("QV_HOME")).wstring();
  struct Case {
    std::wstring path;
    const wchar_t* message;
  };
  // Each path fails a different check. The one ending in a backslash has a folder but no file
  // name, and the last has both but its folder does not exist.
  const Case cases[] = {
      {L"", L"An output filename must be specified in the \"File name\" field."},
      {home + L"/a|b.dwg", L"The output filename contains invalid characters."},
      {L"flat.dwg", L"A path to the output file must be specified."},
      {L"C:flat:x.dwg", L"A path to the output file must be specified."},
      {home + L"\\", L"An output filename must be specified."},
      {home + L"/missing/flat.dwg", L"The system cannot find the specified path."},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> boxes;
    // Records the text and answers OK at once, so the command does not wait for a user. boxes is
    // new in each round, and the driver is set again to refer to it.
    qvmfc::setMessageBoxDriver([&](const std::wstring& text, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    // Starts as false, so the test also fails if the dialog never opens.
    bool stayedOpen = false;
    qvmfc::setDialogDriver(CFlatShotDlg::kTemplateId, [&](CDialog& dialog) {
      qvmfc::clickControl(dialog, L"2803");
      qvmfc::typeText(dialog, L"2809", c.path);
      qvmfc::clickControl(dialog, L"1");
      // This must be read before the next click, which cancels the dialog and would make a refused
      // name look like an accepted one.
      stayedOpen = !dialog.IsEnded();
      qvmfc::clickControl(dialog, L"2");
    });
    run({L"FLATSHOT"});
    // Exactly one message may appear for each attempt. The assertion also stops the test before
    // boxes[0] is read from an empty list.
    ASSERT_EQ(boxes.size(), 1u) << std::string(c.path.begin(), c.path.end());
    EXPECT_EQ(boxes[0], c.message);
    EXPECT_TRUE(stayedOpen);
  }
}

TEST_F(FlatShot, AFailedProjectionLeavesTheSolidsAsTheyWere) {
  std::vector<uint8_t> before;
  OdDbObjectId box;
  // The three lambdas set up the drawing, run the command and check the result. They share box and
  // before by reference, so the check compares against the image taken by the latest setup.
  failEachModellerStep(
      [&] {
        box = addBox(10);
        before = imageOf(box);
        setPointVar(L"VIEWDIR", 1, 1, 1);
      },
      [&] { flatShot({}, L"", {L"0,0,0"}); },
      [&](int step) { EXPECT_EQ(imageOf(box), before) << "step " << step; });
}

TEST(GeneratedBlock, NamesAreFreshAndATakenOneIsDrawnAgain) {
  OdDbDatabase database;
  auto nameOf = [](const OdDbObjectId& id) {
    OdDbBlockTableRecord* block = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(block, id, OdDb::kForRead), eOk);
    const OdString name = block ? block->getName() : OdString();
    if (block)
      block->close();
    return name;
  };
  OdArray<OdDbEntity*> lines;
  lines.append(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)));
  // The number source is passed in to make the name predictable: 0x1A is written as eight
  // upper-case hexadecimal digits after Q$C.
  const OdDbObjectId first = createGeneratedBlock(&database, lines, [] { return 0x1Au; });
  EXPECT_EQ(nameOf(first), OdString(L"Q$C0000001A"));
  // The emptied array shows that the block has taken over the line, so the test must not delete
  // it.
  EXPECT_TRUE(lines.isEmpty());
  uint32_t next = 0x1A;
  lines.append(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0)));
  // The first number drawn is 0x1A again, whose name is taken, so a second draw gives 0x1B and the
  // name ending in 1B.
  const OdDbObjectId second = createGeneratedBlock(&database, lines, [&] { return next++; });
  EXPECT_EQ(nameOf(second), OdString(L"Q$C0000001B"));
  OdDbBlockTableRecord* block = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(block, second, OdDb::kForRead), eOk);
  EXPECT_EQ(block->entityIds().size(), 1u);
  block->close();
  // No block is added between these two calls, so the names must differ because of the default
  // number source and not because one is already in the table.
  EXPECT_NE(makeGeneratedBlockName(&database), makeGeneratedBlockName(&database));
}

}  // namespace
