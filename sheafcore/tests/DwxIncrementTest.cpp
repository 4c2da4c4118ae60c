// An open drawing that follows newer revisions of its DWX file and saves
// only what changed in it.
#include "DwxSupport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>

#include "mfc/DialogDriver.h"
#include "oda/DwxReadWriter.h"
#include "oda/OdError.h"
#include "zor/command.h"
#include "zor/drawing.h"
#include "zor/memory.h"

namespace {

// Object number -> tag of every object key that a DWX file lists.
std::map<int64_t, uint64_t> objectTags(const std::wstring& path) {
  // A file that cannot be read as a drawing gives an empty map.
  std::map<int64_t, uint64_t> tags;
  gDrawing* drawing = gDrawingRead(path.c_str());
  for (uint64_t i = 0; drawing && i < gDrawingObjectCount(drawing); ++i) {
    const gDwxKey* key = gDrawingObjectGetAt(drawing, i);
    tags[gDrawingKeyObject(key)] = gDrawingKeyTag(key);
  }
  gDrawingFree(drawing);
  return tags;
}

// The drawing table of a DWX file, open while no drawing operation runs.
class DrawingTable {
public:
  // The drawing is needed only for the id of its table. The table itself is opened from the
  // repository found for the path, and m_table stays null when either cannot be opened.
  explicit DrawingTable(const std::wstring& path) {
    gDrawing* drawing = gDrawingRead(path.c_str());
    m_repository = gRepositoryDiscover(path.c_str(), nullptr);
    m_table = drawing && m_repository ? gTableByid(m_repository, gDrawingTableId(drawing)) : nullptr;
    gDrawingFree(drawing);
  }
  // The table goes before the repository it was opened from.
  ~DrawingTable() {
    gTableFree(m_table);
    gRepositoryFree(m_repository);
  }
  uint64_t tag() const { return gTableTagGet(m_table); }
  bool has(const gDwxKey& key) const {
    gSlice* name = gDwxKeyToSlice(&key);
    bool found = gTableKeyExist(m_table, name);
    gSliceFree(name);
    return found;
  }
  // Both slices belong to this method and are released once the table has taken the write.
  void put(const gDwxKey& key, const std::string& bytes) {
    gSlice* name = gDwxKeyToSlice(&key);
    gSlice* value = gSliceNew(bytes.data(), bytes.size());
    EXPECT_TRUE(gTablePut(m_table, name, value));
    gSliceFree(value);
    gSliceFree(name);
  }

private:
  gRepository* m_repository = nullptr;
  gTable* m_table = nullptr;
};

// Gives (-1, -1, -1) when the line cannot be opened, a point that no test expects, so a missing
// line shows up as a failed comparison.
OdGePoint3d lineEnd(const OdDbObjectId& id) {
  OdDbLine* line = nullptr;
  if (oddbOpenObjectAs(line, id, OdDb::kForRead) != eOk)
    return OdGePoint3d(-1, -1, -1);
  OdGePoint3d end = line->endPoint();
  line->close();
  return end;
}

// A failed assertion leaves only this helper; the calling test goes on with the line unchanged.
void setLineEnd(const OdDbObjectId& id, const OdGePoint3d& end) {
  OdDbLine* line = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(line, id, OdDb::kForWrite), eOk);
  line->setEndPoint(end);
  line->close();
}

void eraseObject(const OdDbObjectId& id) {
  OdDbObject* object = nullptr;
  ASSERT_EQ(oddbOpenObject(object, id, OdDb::kForWrite), eOk);
  object->erase();
  object->close();
}

// Appending alters the model space record as well, which is why tests that add a line expect the
// model space among the changed objects.
OdDbObjectId appendLine(OdDbDatabase* database, const OdGePoint3d& end) {
  OdDbBlockTableRecord* space = nullptr;
  EXPECT_EQ(oddbOpenObjectAs(space, database->getModelSpaceId(), OdDb::kForWrite), eOk);
  auto* line = new OdDbLine;
  line->setEndPoint(end);
  OdDbObjectId id = space->appendOdDbEntity(line);
  line->close();
  space->close();
  return id;
}

// Object ids belong to one database, while a handle names the same object in each copy of the
// drawing. Going through the handle finds the counterpart.
OdDbObjectId sameObjectIn(OdDbDatabase* database, const OdDbObjectId& id) {
  return database->getOdDbObjectId(id.getHandle());
}

// Asks a fresh read-writer which objects have changes that are not saved yet. It writes nothing,
// so calling it does not alter what a later save will store.
OdDbObjectIdArray changedIn(OdDbDatabase* database) {
  QvDwxReadWriter* readWriter = QvDwxReadWriter::create(database, true);
  OdDbObjectIdArray changed;
  readWriter->changedObjectIds(changed);
  QvDwxReadWriter::destroy(readWriter);
  return changed;
}

// Starts each test with plan.dwx just saved from the sample, so the file and the open database
// agree. The dwx member is the first user's side and peer the second's, opened only where a test
// needs it. The three sets receive the results of update.
class DwxIncrementTest : public DwxScratchTest {
protected:
  void SetUp() override {
    // The base class makes the folder that the save below writes into.
    DwxScratchTest::SetUp();
    sample = makeSampleDrawing();
    ASSERT_EQ(dwx->save(folder().c_str(), L"plan.dwx", sample.database, true), kDwxDone);
  }
  void TearDown() override {
    // Both drawings are destroyed before the base class removes the folder and shuts libgit2 down.
    IDwx::destroy(peer);
    IDwx::destroy(dwx);
    // A message box driver may hold references to locals of the test, so it must not stay
    // installed for the next one.
    qvmfc::clearDialogDrivers();
    DwxScratchTest::TearDown();
  }
  std::wstring path() const { return folder() + L"plan.dwx"; }
  // A second user's copy of the drawing.
  OdDbDatabase* openPeer() {
    // Overwrites the peer member, the only one TearDown destroys, so call this once per test.
    peer = IDwx::create();
    EXPECT_EQ(peer->load(folder().c_str(), L"plan.dwx"), kDwxDone);
    return peer->database(false);
  }

  IDwx* dwx = IDwx::create();
  IDwx* peer = nullptr;
  SampleDrawing sample{};
  DwxObjectIdSet added, erased, changed;
};

TEST_F(DwxIncrementTest, UpdateAppliesAnotherUsersRevisionObjectByObject) {
  OdDbDatabase* theirs = openPeer();
  setLineEnd(sameObjectIn(theirs, sample.line), OdGePoint3d(9, 9, 9));
  eraseObject(sameObjectIn(theirs, sample.face));
  OdDbObjectId theirNewLine = appendLine(theirs, OdGePoint3d(7, 8, 9));
  ASSERT_EQ(peer->saveIncrement(nullptr, true, true), kDwxDone);
  // A change of our own that nobody saved yet.
  OdDbLayerTableRecord* walls = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(walls, sample.walls, OdDb::kForWrite), eOk);
  walls->setColorIndex(6);
  walls->close();
  // Only the address is kept, to be compared after the update; the object is closed at once so
  // that update can open it.
  OdDbObject* lineBefore = nullptr;
  ASSERT_EQ(oddbOpenObject(lineBefore, sample.line, OdDb::kForRead), eOk);
  lineBefore->close();

  ASSERT_EQ(dwx->update(false, added, erased, changed), kDwxDone);
  // The model space is here because their new line was appended to it.
  EXPECT_EQ(changed, (DwxObjectIdSet{sample.line, sample.database->getModelSpaceId()}));
  EXPECT_EQ(erased, DwxObjectIdSet{sample.face});
  // Looked up only after the update, since their line has no counterpart in this database before
  // it.
  OdDbObjectId ourNewLine = sameObjectIn(sample.database, theirNewLine);
  EXPECT_EQ(added, DwxObjectIdSet{ourNewLine});

  OdDbObject* lineAfter = nullptr;
  ASSERT_EQ(oddbOpenObject(lineAfter, sample.line, OdDb::kForRead), eOk);
  lineAfter->close();
  EXPECT_EQ(lineAfter, lineBefore) << "read in place";
  EXPECT_TRUE(lineEnd(sample.line).isEqualTo(OdGePoint3d(9, 9, 9)));
  EXPECT_TRUE(sample.face.isErased());
  EXPECT_TRUE(lineEnd(ourNewLine).isEqualTo(OdGePoint3d(7, 8, 9)));
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, sample.database->getModelSpaceId(), OdDb::kForRead), eOk);
  // Being open to lookup is not enough: the model space must also list the new line among its
  // entities.
  std::vector<OdDbObjectId> entities = space->entityIds();
  space->close();
  EXPECT_NE(std::find(entities.begin(), entities.end(), ourNewLine), entities.end());

  // What was read is not ours to save; our own change still is.
  OdDbObjectIdArray pending = changedIn(sample.database);
  // A count of one shows that the line and the model space, both altered by the update, are not
  // taken for changes made here.
  EXPECT_EQ(pending.size(), 1u);
  EXPECT_TRUE(pending.contains(sample.walls));
  ASSERT_EQ(oddbOpenObjectAs(walls, sample.walls, OdDb::kForRead), eOk);
  EXPECT_EQ(walls->colorIndex(), 6);
  walls->close();
}

TEST_F(DwxIncrementTest, UpdateWithoutANewerRevisionReadsNothing) {
  // An unsaved change would be overwritten if any record were read.
  setLineEnd(sample.line, OdGePoint3d(5, 5, 5));
  ASSERT_EQ(dwx->update(true, added, erased, changed), kDwxDone);
  EXPECT_TRUE(added.empty());
  EXPECT_TRUE(erased.empty());
  EXPECT_TRUE(changed.empty());
  EXPECT_TRUE(lineEnd(sample.line).isEqualTo(OdGePoint3d(5, 5, 5)));
  // The change must also stay pending, so that the next save still stores it.
  EXPECT_TRUE(changedIn(sample.database).contains(sample.line));
}

// The file is swapped for one that cannot be applied; the database and the
// held container stay as they were, so that once the file is back, updates
// work again.
TEST_F(DwxIncrementTest, UpdateRefusesAFileItCannotApply) {
  // Built by the same steps as the sample but saved as a drawing of its own, so it is the table
  // and not the content that sets it apart.
  SampleDrawing other = makeSampleDrawing();
  IDwx* elsewhere = IDwx::create();
  ASSERT_EQ(elsewhere->save(folder().c_str(), L"other.dwx", other.database, true), kDwxDone);
  IDwx::destroy(elsewhere);
  // Set aside to be put back after the cases, which overwrite plan.dwx in turn.
  gCopy(path().c_str(), (folder() + L"kept.dwx").c_str());
  const struct {
    const char* what;
    std::function<void()> replace;
    int result;
  } cases[] = {
      {"another table's drawing", [&] { gCopy((folder() + L"other.dwx").c_str(), path().c_str()); }, kDwxFileReplaced},
      {"no drawing", [&] { std::ofstream(root + "/work/plan.dwx") << "junk"; }, kDwxReadError},
  };
  OdDbObjectId modelSpace = sample.database->getModelSpaceId();
  for (const auto& c : cases) {
    // The temporary stream in the second case closes at the end of its statement, so the junk is
    // on disk before update reads the file.
    c.replace();
    OdDbObjectIdArray ids;
    // One read-writer lists the objects before and after the update. The copies are compared as
    // vectors, so a change in order would fail as well as a missing or extra object.
    QvDwxReadWriter* readWriter = QvDwxReadWriter::create(sample.database, true);
    readWriter->allObjectIds(ids);
    std::vector<OdDbObjectId> before(ids.begin(), ids.end());
    EXPECT_EQ(dwx->update(true, added, erased, changed), c.result) << c.what;
    ids.clear();
    readWriter->allObjectIds(ids);
    QvDwxReadWriter::destroy(readWriter);
    std::vector<OdDbObjectId> after(ids.begin(), ids.end());
    EXPECT_EQ(after, before) << c.what;
    EXPECT_TRUE(added.empty() && erased.empty() && changed.empty()) << c.what;
    EXPECT_TRUE(lineEnd(sample.line).isEqualTo(OdGePoint3d(4, 5, 6))) << c.what;
    EXPECT_EQ(sample.database->getModelSpaceId(), modelSpace) << c.what;
  }
  gCopy((folder() + L"kept.dwx").c_str(), path().c_str());
  // The restored file holds the revision already open, so the update succeeds and finds nothing to
  // apply.
  EXPECT_EQ(dwx->update(true, added, erased, changed), kDwxDone);
  EXPECT_TRUE(changed.empty());
}

// A changed record too short for its prefix stops the update with the
// platform's error; the objects it announced stand for nothing afterwards
// instead of reading from a released table.
TEST_F(DwxIncrementTest, UpdateStopsOnABrokenChangedRecord) {
  OdDbDatabase* theirs = openPeer();
  // Their revision has both a changed line, whose record is damaged below, and a new line, which
  // shows what becomes of an object announced before the failure.
  setLineEnd(sameObjectIn(theirs, sample.line), OdGePoint3d(9, 9, 9));
  OdDbObjectId theirNewLine = appendLine(theirs, OdGePoint3d(1, 1, 1));
  ASSERT_EQ(peer->saveIncrement(nullptr, true, true), kDwxDone);
  int64_t line = static_cast<int64_t>(sample.line.getHandle());
  {
    // The block closes the table before update reads the file.
    DrawingTable table(path());
    // The key joins the line's newest tag with its number, so this replaces the record that update
    // will look for. One byte is less than the two of the version prefix.
    table.put(gDwxKey{objectTags(path())[line], line}, "x");
  }
  try {
    dwx->update(false, added, erased, changed);
    FAIL() << "no error";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eMissingObjectRecord);
  }
  OdDbObject* object = nullptr;
  // The id of their new line may exist, but nothing can be opened through it.
  EXPECT_NE(oddbOpenObject(object, sameObjectIn(sample.database, theirNewLine), OdDb::kForRead), eOk);
  // The broken record must not have touched the line, which keeps the end it was made with.
  EXPECT_TRUE(lineEnd(sample.line).isEqualTo(OdGePoint3d(4, 5, 6)));
}

// Each save writes the changed, added and erased objects under the table's
// tag (advanced first when asked) and leaves every other key alone.
// Bytes of the thumbnail section of a DWX file.
std::vector<uint8_t> fileThumbnail(const std::wstring& path) {
  uint32_t size = 0;
  uint8_t* bytes = gDrawingFileThumbnail(path.c_str(), &size);
  // With no thumbnail the pointer is null and the range is empty, whatever size says.
  std::vector<uint8_t> copy(bytes, bytes + (bytes ? size : 0));
  gFree(bytes);
  return copy;
}

TEST_F(DwxIncrementTest, IncrementalSaveWritesOnlyWhatChanged) {
  const std::vector<uint8_t> picture(60, 7);
  sample.database->setThumbnailBitmap(picture);
  // Saved without the silent flag, so the picture reaches the file. This gives the check at the
  // end of the loop its meaning: the silent saves must take it out again.
  ASSERT_EQ(dwx->saveIncrement(nullptr, false, false), kDwxDone);
  EXPECT_EQ(fileThumbnail(path()), picture);
  // The first pass advances the tag and the second keeps it. Each pass moves the line to a
  // different end and erases a different object, so that both have real changes to save.
  for (bool newTag : {true, false}) {
    std::map<int64_t, uint64_t> before = objectTags(path());
    // The temporary table is closed again at the end of this statement, before the drawing is
    // edited and saved.
    uint64_t tagBefore = DrawingTable(path()).tag();
    OdGePoint3d end(newTag ? 9 : 8, 9, 9);
    setLineEnd(sample.line, end);
    OdDbObjectId erasedObject = newTag ? sample.face : sample.solid;
    eraseObject(erasedObject);
    OdDbObjectId addedLine = appendLine(sample.database, end);
    ASSERT_EQ(dwx->saveIncrement(nullptr, true, newTag), kDwxDone) << newTag;

    std::map<int64_t, uint64_t> after = objectTags(path());
    DrawingTable table(path());
    uint64_t tag = table.tag();
    // A table at tag 5 goes to 6 in the first pass and stays at 6 in the second.
    EXPECT_EQ(tag, newTag ? tagBefore + 1 : tagBefore);
    auto handle = [](const OdDbObjectId& id) { return static_cast<int64_t>(id.getHandle()); };
    // The expected list is the old one without the erased object and with the new tag on the line,
    // the added line and the model space. Comparing whole maps also proves that each other object
    // kept its old tag.
    std::map<int64_t, uint64_t> expected = before;
    expected.erase(handle(erasedObject));
    for (const OdDbObjectId& id : {sample.line, addedLine, sample.database->getModelSpaceId()})
      expected[handle(id)] = tag;
    EXPECT_EQ(after, expected) << newTag;
    // The list in the drawing and the records in the table must agree. The map runs from number to
    // tag, but a key takes the tag first, hence the swapped order.
    for (const auto& key : after)
      EXPECT_TRUE(table.has(gDwxKey{key.second, key.first})) << key.first;
    EXPECT_TRUE(changedIn(sample.database).isEmpty());
    EXPECT_TRUE(fileThumbnail(path()).empty()) << "silent saves store no thumbnail";
  }

  // A separate load shows what the two passes left on disk together: the end point of the second
  // one, and neither of the erased objects.
  IDwx* reader = IDwx::create();
  ASSERT_EQ(reader->load(folder().c_str(), L"plan.dwx"), kDwxDone);
  OdDbDatabase* read = reader->database(false);
  EXPECT_TRUE(lineEnd(sameObjectIn(read, sample.line)).isEqualTo(OdGePoint3d(8, 9, 9)));
  OdDbObject* object = nullptr;
  for (const OdDbObjectId& gone : {sample.face, sample.solid})
    EXPECT_EQ(oddbOpenObject(object, sameObjectIn(read, gone), OdDb::kForRead), eNullObjectId);
  IDwx::destroy(reader);
}

TEST_F(DwxIncrementTest, IncrementalSaveToAnUnwritablePathWarnsUnlessSilent) {
  std::vector<std::wstring> shown;
  // Stands in for the message box, so the test can count the warnings and needs nobody to press
  // OK.
  qvmfc::setMessageBoxDriver([&](const std::wstring& text, UINT type) {
    EXPECT_EQ(type, static_cast<UINT>(MB_ICONWARNING));
    shown.push_back(text);
    return IDOK;
  });
  // Cut off by the file system whoever runs the test, root included.
  const struct {
    const char* sub;
    bool folderGone;  // else a folder stands where the file was
  } cases[] = {{"a", false}, {"b", true}};
  for (const auto& c : cases) {
    std::wstring sub = folder() + std::wstring(c.sub, c.sub + 1);
    ASSERT_TRUE(gDirMake(sub.c_str(), false));
    IDwx* saved = IDwx::create();
    // The drawing needs a first successful save, because an incremental save with nothing held
    // ends in kDwxDataError before the path matters.
    ASSERT_EQ(saved->save((sub + L"/").c_str(), L"d.dwx", makeSampleDrawing().database, true), kDwxDone);
    std::wstring file = sub + L"/d.dwx";
    // The saved file is removed first; then either a folder takes its name or its parent folder
    // goes too, so the path can no longer be written.
    ASSERT_EQ(std::remove(std::string(file.begin(), file.end()).c_str()), 0);
    if (c.folderGone)
      ASSERT_TRUE(gDirRemove(sub.c_str(), true, true));
    else
      ASSERT_TRUE(gDirMake(file.c_str(), false));

    shown.clear();
    // The silent call comes first and must leave the list empty. The second call fails with the
    // same result, and the exact comparison then allows one warning and no more.
    EXPECT_EQ(saved->saveIncrement(nullptr, true, true), kDwxReadOnly) << c.sub;
    EXPECT_TRUE(shown.empty()) << c.sub;
    EXPECT_EQ(saved->saveIncrement(nullptr, false, true), kDwxReadOnly) << c.sub;
    EXPECT_EQ(shown, std::vector<std::wstring>{L"Access Deny!"}) << c.sub;
    IDwx::destroy(saved);
  }
}

TEST_F(DwxIncrementTest, CompareListsTheObjectsThatDifferFromAnotherFile) {
  // The copy keeps the state before the edits and is the other side of each comparison.
  ASSERT_TRUE(gCopy(path().c_str(), (folder() + L"before.dwx").c_str()));
  std::vector<uint64_t> more, fewer, other;
  EXPECT_FALSE(dwx->compare(L"before.dwx", more, fewer, other)) << "no working copy connected";
  // compare gets only a bare file name and works only while the folder is connected, as the failed
  // call above shows.
  ASSERT_TRUE(gCommandConnect(folder().c_str()));
  EXPECT_FALSE(dwx->compare(L"missing.dwx", more, fewer, other));
  ASSERT_TRUE(dwx->compare(L"before.dwx", more, fewer, other));
  EXPECT_TRUE(more.empty() && fewer.empty() && other.empty());

  setLineEnd(sample.line, OdGePoint3d(9, 9, 9));
  eraseObject(sample.face);
  OdDbObjectId addedLine = appendLine(sample.database, OdGePoint3d(1, 1, 1));
  ASSERT_EQ(dwx->saveIncrement(nullptr, true, true), kDwxDone);
  ASSERT_TRUE(dwx->compare(L"before.dwx", more, fewer, other));
  // The first list holds objects found only in the open drawing, the second those found only in
  // the other file, and the third those in both with different content.
  EXPECT_EQ(more, std::vector<uint64_t>{addedLine.getHandle()});
  EXPECT_EQ(fewer, std::vector<uint64_t>{sample.face.getHandle()});
  // The header and the summary are written by every save.
  const uint64_t header = static_cast<uint64_t>(-1), summary = static_cast<uint64_t>(-2);
  // Both sides are sorted, so the order in which compare reports objects does not matter.
  std::sort(other.begin(), other.end());
  std::vector<uint64_t> expected = {sample.line.getHandle(), sample.database->getModelSpaceId().getHandle(), summary,
                                    header};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(other, expected);
  // The connection ends before the fixture removes the folder.
  gCommandDisconnect(folder().c_str());
}

TEST_F(DwxIncrementTest, NothingHeldNothingToUpdateOrSave) {
  // Neither loaded nor saved, so it has no drawing to work on; both calls must report that as a
  // result code and not throw.
  IDwx* empty = IDwx::create();
  EXPECT_EQ(empty->saveIncrement(nullptr, true, true), kDwxDataError);
  EXPECT_EQ(empty->update(true, added, erased, changed), kDwxDataError);
  IDwx::destroy(empty);
}

}  // namespace
