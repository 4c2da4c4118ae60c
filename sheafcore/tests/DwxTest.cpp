/*
 * Tests that save a sample database as a .dwx drawing in a scratch repository and then look at it
 * from another side: through a second IDwx, through the change tracking of QvDwxReadWriter or
 * through an exported dwg. Objects are matched between two databases by handle, because an object
 * id belongs to one database. Order matters: saveReferenceData follows a save of the same drawing,
 * whose file it updates, and change tracking is measured from the last save. The last argument of
 * save settles who deletes the database: true hands it to the IDwx, false leaves it with the test.
 */
#include "DwxSupport.h"

#include <algorithm>
#include <fstream>

#include "oda/DbFiler.h"
#include "oda/DwxReadWriter.h"
#include "oda/RxClass.h"
#include "zor/drawing.h"
#include "zor/path.h"
#include "zor/stream.h"

namespace {

// Everything an object files about itself, handles included.
std::vector<uint8_t> fieldsOf(const OdDbObjectId& id) {
  OdDbObject* object = nullptr;
  // An id that cannot be opened gives an empty result. Callers rule out null ids first, or two
  // missing objects would compare as equal.
  if (oddbOpenObject(object, id, OdDb::kForRead) != eOk)
    return {};
  OdDbMemoryFiler filer(OdDbDwgFiler::kCopyFiler, id.database());
  // The fields land in the filer's own buffer, so the object can be closed before the buffer is
  // returned.
  object->dwgOutFields(&filer);
  object->close();
  return filer.buffer();
}

// Asks the open object for its runtime class, so a change of type during the round trip shows by
// name. The result is empty if the object cannot be opened.
OdString classOf(const OdDbObjectId& id) {
  OdDbObject* object = nullptr;
  if (oddbOpenObject(object, id, OdDb::kForRead) != eOk)
    return OdString();
  OdString name = object->isA()->name();
  object->close();
  return name;
}

// Gives each test a new IDwx, created with the fixture. A test may destroy it early, provided it
// leaves a fresh object or null in dwx.
class DwxTest : public DwxScratchTest {
protected:
  void TearDown() override {
    // Comes before the base teardown, so the drawing object is gone when the scratch surroundings
    // are taken down. A null dwx is accepted here.
    IDwx::destroy(dwx);
    DwxScratchTest::TearDown();
  }
  IDwx* dwx = IDwx::create();
};

TEST_F(DwxTest, SavedDrawingLoadsBackWithEqualObjectsHandlesAndProperties) {
  SampleDrawing sample = makeSampleDrawing();
  sample.database->summaryInfo().title = L"Plan";
  ASSERT_EQ(dwx->save(folder().c_str(), L"plan.dwx", sample.database, true), kDwxDone);
  // Added after the save, so only saveReferenceData can have put this reference into the file that
  // is loaded below.
  IRef* reference = dwx->refMgr()->add(L"Site");
  reference->setDrawingPath(L"site.dwx", true);
  ASSERT_TRUE(dwx->saveReferenceData(folder().c_str(), L"plan.dwx"));

  // A separate object does the load, so nothing can be answered from what dwx still holds in
  // memory.
  IDwx* loaded = IDwx::create();
  ASSERT_EQ(loaded->load(folder().c_str(), L"plan.dwx"), kDwxDone);
  OdDbDatabase* copy = loaded->database(false);
  ASSERT_NE(copy, nullptr);
  // Walks handles 1 to 63 and treats gaps as data: a handle unused in the original must be unused
  // in the copy, so surplus objects show as well as lost ones. A sample with handles from 64 up
  // would need a higher bound.
  for (OdDbHandle handle = 1; handle < 64; ++handle) {
    OdDbObjectId original = sample.database->getOdDbObjectId(handle);
    OdDbObjectId read = copy->getOdDbObjectId(handle);
    if (original.isNull()) {
      EXPECT_TRUE(read.isNull()) << handle;
      continue;
    }
    ASSERT_FALSE(read.isNull()) << handle;
    EXPECT_EQ(classOf(read), classOf(original)) << handle;
    // A solid's shape text need not come back byte for byte; its geometry
    // is checked below.
    if (original != sample.solid) {
      EXPECT_EQ(fieldsOf(read), fieldsOf(original)) << "object " << handle << " " << classOf(original).c_str();
    }
  }
  EXPECT_EQ(copy->getModelSpaceId().getHandle(), sample.database->getModelSpaceId().getHandle());
  EXPECT_EQ(copy->getCLAYER().getHandle(), sample.database->getCLAYER().getHandle());
  EXPECT_EQ(copy->summaryInfo().title, OdString(L"Plan"));
  std::wstring fileName = wide("work/plan.dwx");
  // The loaded database reports its path with backslashes, while the test's paths are built with
  // slashes.
  std::replace(fileName.begin(), fileName.end(), L'/', L'\\');
  EXPECT_EQ(copy->getFilename(), OdString(fileName));
  // Reference paths start with a bar even at the top level, so the name "Site" is looked up as
  // "|Site".
  ASSERT_NE(loaded->refMgr()->find(L"|Site"), nullptr);
  EXPECT_EQ(loaded->refMgr()->find(L"|Site")->drawingPath(true), OdString(L"site.dwx"));

  OdDb3dSolid* solid = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(solid, copy->getOdDbObjectId(sample.solid.getHandle()), OdDb::kForRead), eOk);
  double volume = 0;
  OdGePoint3d centroid;
  double inertia[3], products[3], moments[3], radii[3];
  OdGeVector3d axes[3];
  OdGeExtents3d extents;
  // Volume and extents stand in for the byte comparison skipped above. The extents come from the
  // mass properties of the copy and are held against the geometric extents of the original.
  solid->getMassProp(volume, centroid, inertia, products, moments, axes, radii, extents);
  solid->close();
  EXPECT_NEAR(volume, 24.0, 1e-6);
  OdDb3dSolid* original = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(original, sample.solid, OdDb::kForRead), eOk);
  OdGeExtents3d originalExtents;
  original->getGeomExtents(originalExtents);
  original->close();
  EXPECT_TRUE(extents.minPoint().isEqualTo(originalExtents.minPoint()));
  EXPECT_TRUE(extents.maxPoint().isEqualTo(originalExtents.maxPoint()));
  IDwx::destroy(loaded);
}

// Each cause has its own result code, and the cases move from no file at all, through an
// unreadable one, to a sound drawing in the wrong place.
TEST_F(DwxTest, LoadFailuresTellTheirCause) {
  EXPECT_EQ(dwx->load(folder().c_str(), L"missing.dwx"), kDwxFileNotFound);
  // A failed load leaves no database behind, so callers can test the pointer as well as the code.
  EXPECT_EQ(dwx->database(false), nullptr);

  std::ofstream(std::string(root + "/work/junk.dwx")) << "not a drawing";
  EXPECT_EQ(dwx->load(folder().c_str(), L"junk.dwx"), kDwxReadError);

  // A drawing copied out of every repository.
  SampleDrawing sample = makeSampleDrawing();
  ASSERT_EQ(dwx->save(folder().c_str(), L"a.dwx", sample.database, true), kDwxDone);
  gCopy((folder() + L"a.dwx").c_str(), wide("outside.dwx").c_str());
  EXPECT_EQ(dwx->load(wide("").c_str(), L"outside.dwx"), kDwxDataError);

  // A drawing whose table the repository does not have.
  gRepository* other = gRepositoryInit(wide("other").c_str(), false);
  gRepositoryFree(other);
  gCopy((folder() + L"a.dwx").c_str(), wide("other/a.dwx").c_str());
  EXPECT_EQ(dwx->load(wide("other").c_str(), L"a.dwx"), kDwxIncomplete);
  EXPECT_EQ(dwx->database(false), nullptr);
}

// The folder is the scratch root, which lies outside the repository. The save must fail before it
// creates the target file, not leave a partial one.
TEST_F(DwxTest, SaveOutsideARepositoryWritesNothing) {
  auto* database = new OdDbDatabase;
  EXPECT_EQ(dwx->save(wide("").c_str(), L"/x.dwx", database, true), kDwxFileDamaged);
  EXPECT_FALSE(gPathFileExists(wide("x.dwx").c_str()));
}

TEST_F(DwxTest, OwnershipOfTheSavedDatabase) {
  // Not taken: the database outlives the object (a double delete or a leak
  // shows under the sanitizers).
  OdDbDatabase kept;
  ASSERT_EQ(dwx->save(folder().c_str(), L"k.dwx", &kept, false), kDwxDone);
  // Destroyed while kept is still alive, so a wrong delete would hit a stack object here and be
  // noticed.
  IDwx::destroy(dwx);
  dwx = IDwx::create();
  // Released after being taken: the caller owns it again.
  auto* released = new OdDbDatabase;
  ASSERT_EQ(dwx->save(folder().c_str(), L"r.dwx", released, true), kDwxDone);
  // Passing true returns the same pointer and ends the ownership taken by the save, so the destroy
  // below must leave the database for the explicit delete.
  EXPECT_EQ(dwx->database(true), released);
  IDwx::destroy(dwx);
  // TearDown destroys dwx once more, so the pointer must not be left dangling.
  dwx = nullptr;
  delete released;
}

TEST_F(DwxTest, ErrorTextsAndTheirDefaults) {
  OdString text(L"untouched");
  // Two codes without a text are tried on the same string, so the one comparison below shows that
  // neither call wrote to it.
  EXPECT_FALSE(dwx->errorText(499, text));
  EXPECT_FALSE(dwx->errorText(513, text));
  EXPECT_EQ(text, OdString(L"untouched"));
  ASSERT_TRUE(dwx->errorText(kDwxDataError, text));
  EXPECT_EQ(text, OdString(L"数据错误!"));
  ASSERT_TRUE(dwx->errorText(kDwxIncomplete, text));
  EXPECT_EQ(text, OdString(L"图纸数据不完整，需要连接服务器才可继续工作!"));
}

TEST_F(DwxTest, ReferenceDataAloneNeedsNamesAndAPath) {
  // An empty file name is refused and not remembered: the name stays empty, and there is no
  // thumbnail to give.
  EXPECT_FALSE(dwx->loadReferenceData(folder().c_str(), L""));
  EXPECT_TRUE(dwx->fileName().isEmpty());
  EXPECT_EQ(dwx->thumbnail(), nullptr);

  SampleDrawing sample = makeSampleDrawing();
  // A separate writer makes the file. Saving through dwx would give dwx the very path it has to
  // lack for the refusal below.
  IDwx* writer = IDwx::create();
  ASSERT_EQ(writer->save(folder().c_str(), L"d.dwx", sample.database, true), kDwxDone);
  IDwx::destroy(writer);
  std::wstring path = folder() + L"d.dwx";
  // The path is narrowed character by character, which holds only while it is plain ASCII.
  std::ifstream before(std::string(path.begin(), path.end()), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
  // Never given a path: nothing is written.
  dwx->refMgr()->add(L"R")->setDrawingPath(L"r.dwx", false);
  EXPECT_FALSE(dwx->saveReferenceData(folder().c_str(), L"d.dwx"));
  std::ifstream after(std::string(path.begin(), path.end()), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), bytes);

  IDwx* reader = IDwx::create();
  // Reading reference data alone sets the file name but builds no database, unlike a full load.
  EXPECT_TRUE(reader->loadReferenceData(folder().c_str(), L"d.dwx"));
  EXPECT_EQ(reader->fileName(), OdString(L"d.dwx"));
  EXPECT_EQ(reader->database(false), nullptr);
  IDwx::destroy(reader);
}

// Reference data goes in and out whole: a shorter section leaves nothing
// of the longer one behind, and a second read replaces the first.
TEST_F(DwxTest, ReferenceDataIsWrittenAndReadWhole) {
  SampleDrawing sample = makeSampleDrawing();
  ASSERT_EQ(dwx->save(folder().c_str(), L"r.dwx", sample.database, true), kDwxDone);
  IRef* site = dwx->refMgr()->add(L"Site");
  site->setDrawingPath(L"site-with-a-long-name.dwx", true);
  dwx->refMgr()->add(L"Roads")->setDrawingPath(L"roads-with-a-long-name.dwx", true);
  ASSERT_TRUE(dwx->saveReferenceData(folder().c_str(), L"r.dwx"));
  std::wstring path = folder() + L"r.dwx";
  // Opens the section from the file again at every call, so it measures what was really written. A
  // file without the section gives -1.
  auto sectionSize = [&path] {
    uint32_t major = 0, minor = 0;
    gStream* section = gReadReferenceData(path.c_str(), &major, &minor);
    int64_t size = section ? gStreamSize(section) : -1;
    gStreamFree(section);
    return size;
  };
  int64_t withTwo = sectionSize();
  dwx->refMgr()->remove(site);
  ASSERT_TRUE(dwx->saveReferenceData(folder().c_str(), L"r.dwx"));
  // With "Site" removed only "Roads" is left, so the section must shrink; remains of the longer
  // one would keep its size up.
  EXPECT_LT(sectionSize(), withTwo);

  IDwx* reader = IDwx::create();
  // Reads twice into the same object: if the second read added to the first, the count would be 2
  // instead of 1.
  for (int read = 0; read < 2; ++read) {
    ASSERT_TRUE(reader->loadReferenceData(folder().c_str(), L"r.dwx")) << read;
    ASSERT_EQ(reader->refMgr()->count(), 1) << read;
    EXPECT_EQ(reader->refMgr()->at(0)->name(), OdString(L"Roads"));
  }
  IDwx::destroy(reader);
  IDwx* loaded = IDwx::create();
  ASSERT_EQ(loaded->load(folder().c_str(), L"r.dwx"), kDwxDone);
  EXPECT_EQ(loaded->refMgr()->count(), 1);
  IDwx::destroy(loaded);
}

// An edit made between beginReadWrite and endReadWrite, and named in the id list given to the
// latter, must not be reported later as a change since the save.
TEST_F(DwxTest, EditBracketKeepsTheCallersChangesOutOfTheChangedSet) {
  SampleDrawing sample = makeSampleDrawing();
  ASSERT_EQ(dwx->save(folder().c_str(), L"e.dwx", sample.database, true), kDwxDone);
  ASSERT_TRUE(dwx->beginReadWrite());
  OdDbLine* line = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(line, sample.line, OdDb::kForWrite), eOk);
  line->setColorIndex(5);
  // The line is closed before the bracket ends, so its edit is complete when its id is handed
  // over.
  line->close();
  dwx->endReadWrite(OdDbObjectIdArray{sample.line});
  // Created only after the bracket, so it sees the database as the bracket left it.
  QvDwxReadWriter* readWriter = QvDwxReadWriter::create(sample.database, true);
  OdDbObjectIdArray changed;
  readWriter->changedObjectIds(changed);
  EXPECT_TRUE(changed.isEmpty());
  QvDwxReadWriter::destroy(readWriter);
}

}  // namespace

namespace {

// What an incremental save will rely on: after a save nothing counts as
// changed; a change, an erase and a new object each show.
TEST_F(DwxTest, ReadWriterTellsWhatChangedSinceTheSave) {
  SampleDrawing sample = makeSampleDrawing();
  ASSERT_EQ(dwx->save(folder().c_str(), L"c.dwx", sample.database, true), kDwxDone);
  // Created before the edits and asked again after them, so the answer has to follow the state of
  // the database at each call.
  QvDwxReadWriter* readWriter = QvDwxReadWriter::create(sample.database, true);
  OdDbObjectIdArray changed;
  readWriter->changedObjectIds(changed);
  EXPECT_TRUE(changed.isEmpty());

  OdDbLine* line = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(line, sample.line, OdDb::kForWrite), eOk);
  line->setEndPoint(OdGePoint3d(9, 9, 9));
  line->close();
  OdDbFace* face = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(face, sample.face, OdDb::kForWrite), eOk);
  face->erase();
  face->close();
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, sample.database->getModelSpaceId(), OdDb::kForWrite), eOk);
  auto* added = new OdDbLine;
  // Appending also alters the model space record, which is why its id is expected among the
  // changed ones next to that of the new line.
  OdDbObjectId addedId = space->appendOdDbEntity(added);
  added->close();
  space->close();

  readWriter->changedObjectIds(changed);
  EXPECT_TRUE(changed.contains(sample.line));
  EXPECT_TRUE(changed.contains(addedId));
  EXPECT_TRUE(changed.contains(sample.database->getModelSpaceId()));
  // An erased object is kept out of the changed list although isModified is true for it. Code that
  // gathers changes therefore has to ask isErased as well.
  EXPECT_FALSE(changed.contains(sample.face));
  EXPECT_FALSE(changed.contains(sample.solid));
  EXPECT_TRUE(readWriter->isErased(sample.face));
  EXPECT_TRUE(readWriter->isModified(sample.face));
  EXPECT_FALSE(readWriter->isModified(sample.solid));
  QvDwxReadWriter::destroy(readWriter);
}

}  // namespace

namespace {

// An erased object has no record; the ids that still name it stand for
// nothing after a load, and the loaded drawing exports all the same.
TEST_F(DwxTest, ErasedObjectsAreLeftOutAndTheirIdsStandForNothing) {
  SampleDrawing sample = makeSampleDrawing();
  OdDbLine* line = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(line, sample.line, OdDb::kForWrite), eOk);
  // Erased before the save, so the file is written from a database that still knows the handle.
  line->erase();
  line->close();
  ASSERT_EQ(dwx->save(folder().c_str(), L"erased.dwx", sample.database, true), kDwxDone);

  IDwx* loaded = IDwx::create();
  ASSERT_EQ(loaded->load(folder().c_str(), L"erased.dwx"), kDwxDone);
  OdDbObject* object = nullptr;
  // The error expected is that of a null id: after the load, the handle leads to no object.
  EXPECT_EQ(oddbOpenObject(object, loaded->database(false)->getOdDbObjectId(sample.line.getHandle()), OdDb::kForRead),
            eNullObjectId);
  IDwx::destroy(loaded);
  std::wstring target = folder() + L"erased.dwg";
  // Exports from the saved file rather than from a database in memory, so the export has to cope
  // with the ids left without an object.
  ASSERT_TRUE(qvDwxExport((folder() + L"erased.dwx").c_str(), target.c_str(), OdDb::kDHL_CURRENT));
  OdDbDatabase read;
  EXPECT_EQ(read.readDwgFile(target.c_str()), eOk);
  EXPECT_TRUE(read.getOdDbObjectId(sample.line.getHandle()).isNull());
}

}  // namespace
