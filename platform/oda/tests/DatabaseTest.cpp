/*
 * Exercises a drawing database end to end: opening objects under read and write locks, undo
 * records and rollback, plus the filer, class registry and dictionary around it. Objects are
 * reached by id, and a successful open is matched by a close, because an object left open makes
 * later conflicting opens fail. Most cases build a fresh database, append lines through one
 * helper, change them inside named undo records and then reopen them to see what state survived.
 * The class registry belongs to no database, so its test removes the classes it adds.
 */
#include <gtest/gtest.h>

#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbLine.h"
#include "oda/RxClass.h"

namespace {

// Returns the id rather than the line, so callers must reopen it and state the mode they want.
// Uses EXPECT because ASSERT cannot be used in a function that returns a value.
OdDbObjectId appendLine(OdDbDatabase& db, const OdGePoint3d& end) {
  OdDbBlockTableRecord* space = nullptr;
  EXPECT_EQ(oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite), eOk);
  auto* line = new OdDbLine;
  line->setEndPoint(end);
  OdDbObjectId id = space->appendOdDbEntity(line);
  // Line and block are both closed before returning; either one left open for write would refuse
  // the opens the tests make next.
  line->close();
  space->close();
  return id;
}

TEST(Database, NewDrawingHasModelSpaceLayerZeroAndContinuous) {
  OdDbDatabase db;
  OdDbLayerTable* layers = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(layers, db.getLayerTableId(), OdDb::kForRead), eOk);
  EXPECT_EQ(layers->getAt(L"0"), db.getCLAYER());
  layers->close();
  OdDbObjectId id = appendLine(db, OdGePoint3d(1, 2, 3));
  OdDbLine* line = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(line, id, OdDb::kForRead), eOk);
  EXPECT_EQ(line->layer(), OdString(L"0"));
  EXPECT_EQ(line->ownerId(), db.getModelSpaceId());
  line->close();
}

// A reader blocks a writer and a writer blocks a reader, each with its own result code. Changing
// an object opened for read throws instead of returning a code.
TEST(Database, OpenModesRefuseConflictsAndChangesNeedWriteAccess) {
  OdDbDatabase db;
  OdDbObjectId id = appendLine(db, OdGePoint3d(1, 0, 0));
  OdDbLine* reader = nullptr;
  OdDbLine* writer = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(reader, id, OdDb::kForRead), eOk);
  EXPECT_EQ(oddbOpenObjectAs(writer, id, OdDb::kForWrite), eWasOpenForRead);
  EXPECT_THROW(reader->setEndPoint(OdGePoint3d()), OdError);
  reader->close();
  ASSERT_EQ(oddbOpenObjectAs(writer, id, OdDb::kForWrite), eOk);
  EXPECT_EQ(oddbOpenObjectAs(reader, id, OdDb::kForRead), eWasOpenForWrite);
  writer->close();

  // A failed cast must leave the pointer null and the line unopened for the caller, who has
  // nothing to close.
  OdDbLayerTable* wrongClass = nullptr;
  EXPECT_EQ(oddbOpenObjectAs(wrongClass, id, OdDb::kForRead), eNotThatKindOfClass);
  EXPECT_EQ(wrongClass, nullptr);
  EXPECT_EQ(oddbOpenObjectAs(reader, OdDbObjectId(), OdDb::kForRead), eNullObjectId);
}

TEST(Database, UndoTakesBackTheNewestRecordOnly) {
  OdDbDatabase db;
  // Appended before the first record starts, so no undo takes this line away; it is still there
  // after both records are undone.
  OdDbObjectId kept = appendLine(db, OdGePoint3d(1, 0, 0));
  db.startUndoRecord(L"FIRST");
  OdDbLine* line = nullptr;
  oddbOpenObjectAs(line, kept, OdDb::kForWrite);
  line->setEndPoint(OdGePoint3d(5, 5, 5));
  line->close();
  db.startUndoRecord(L"SECOND");
  OdDbObjectId added = appendLine(db, OdGePoint3d(2, 0, 0));
  EXPECT_EQ(db.undoRecordName(), OdString(L"SECOND"));

  // Takes back SECOND alone: the line added in it is erased, while the end point moved in FIRST
  // stays at (5, 5, 5).
  db.undo();
  EXPECT_TRUE(added.isErased());
  oddbOpenObjectAs(line, kept, OdDb::kForRead);
  EXPECT_TRUE(line->endPoint().isEqualTo(OdGePoint3d(5, 5, 5)));
  line->close();

  db.undo();
  oddbOpenObjectAs(line, kept, OdDb::kForRead);
  EXPECT_TRUE(line->endPoint().isEqualTo(OdGePoint3d(1, 0, 0)));
  line->close();
  // Two records were started and two undone, so nothing is left, although the first append came
  // earlier.
  EXPECT_FALSE(db.hasUndo());
}

TEST(Database, UndoOfAnAppendTakesOnlyThatEntityOffTheBlock) {
  OdDbDatabase db;
  OdDbObjectId first = appendLine(db, OdGePoint3d(1, 0, 0));
  db.startUndoRecord(L"SECOND");
  OdDbObjectId second = appendLine(db, OdGePoint3d(2, 0, 0));
  db.startUndoRecord(L"THIRD");
  OdDbObjectId third = appendLine(db, OdGePoint3d(3, 0, 0));
  // Opens and closes the block on each call, so the block is not held open when undo has to change
  // it. The ids come back as a copy that later undos do not touch.
  auto entities = [&db] {
    OdDbBlockTableRecord* space = nullptr;
    oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForRead);
    std::vector<OdDbObjectId> ids = space->entityIds();
    space->close();
    return ids;
  };
  EXPECT_EQ(entities(), (std::vector<OdDbObjectId>{first, second, third}));
  db.undo();
  EXPECT_EQ(entities(), (std::vector<OdDbObjectId>{first, second}));
  EXPECT_TRUE(third.isErased());
  // With THIRD already gone this removes the second line. The first was appended outside any
  // record and remains, both in the block's list and unerased.
  db.undo();
  EXPECT_EQ(entities(), (std::vector<OdDbObjectId>{first}));
  EXPECT_FALSE(first.isErased());
}

// A rollback takes the drawing back to its mark: a line changed both before
// and after the mark in the same record gets its state at the mark, lines
// added after it go, undo records started after it go, and what was opened
// after it is closed; what was open before stays open.
TEST(Database, RollBackReturnsToTheMarkInsideAndAcrossRecords) {
  OdDbDatabase db;
  OdDbObjectId line = appendLine(db, OdGePoint3d(1, 0, 0));
  OdDbObjectId other = appendLine(db, OdGePoint3d(2, 0, 0));
  // ASSERT works here because the lambda returns nothing, but a failure leaves the lambda only and
  // the test goes on.
  auto moveEnd = [](const OdDbObjectId& id, const OdGePoint3d& end) {
    OdDbLine* opened = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(opened, id, OdDb::kForWrite), eOk);
    opened->setEndPoint(end);
    opened->close();
  };
  auto endOf = [](const OdDbObjectId& id) {
    OdDbLine* opened = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(opened, id, OdDb::kForRead), eOk);
    // After a failed open the origin is returned instead of reading through a null pointer; the
    // EXPECT above has already reported the failure.
    OdGePoint3d end = opened ? opened->endPoint() : OdGePoint3d();
    if (opened)
      opened->close();
    return end;
  };
  db.startUndoRecord(L"CMD");
  moveEnd(line, OdGePoint3d(5, 0, 0));
  OdDbLine* heldBefore = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(heldBefore, other, OdDb::kForRead), eOk);

  // The end's x goes 1, 5 (mark), 9, then 7 in INNER. Rolling back must give 5, which differs from
  // the 1 that CMD started with, so the state at the mark has to be kept apart from the record's
  // own.
  const OdDbDatabase::UndoMark mark = db.markUndo();
  moveEnd(line, OdGePoint3d(9, 0, 0));
  OdDbObjectId added = appendLine(db, OdGePoint3d(3, 0, 0));
  db.startUndoRecord(L"INNER");
  moveEnd(line, OdGePoint3d(7, 0, 0));
  // Left open on purpose and not used again, since the rollback closes it.
  OdDbBlockTableRecord* leftOpen = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(leftOpen, db.getModelSpaceId(), OdDb::kForWrite), eOk);

  db.rollBack(mark);
  EXPECT_TRUE(added.isErased());
  EXPECT_TRUE(heldBefore->isReadEnabled());
  heldBefore->close();
  EXPECT_TRUE(endOf(line).isEqualTo(OdGePoint3d(5, 0, 0)));
  EXPECT_EQ(db.undoRecordName(), OdString(L"CMD"));
  OdDbBlockTableRecord* space = nullptr;
  // Were the block still open for write from before the rollback, this open would be refused.
  ASSERT_EQ(oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite), eOk) << "closed by the rollback";
  EXPECT_EQ(space->entityIds(), (std::vector<OdDbObjectId>{line, other}));
  space->close();
  // CMD survives the rollback with its earlier change, so one undo brings x from 5 back to 1.
  db.undo();
  EXPECT_TRUE(endOf(line).isEqualTo(OdGePoint3d(1, 0, 0)));
}

TEST(MemoryFiler, ReadingPastTheEndThrowsInsteadOfInventingFields) {
  OdDbMemoryFiler filer(OdDbDwgFiler::kCopyFiler, nullptr);
  filer.wrString(L"abc");
  filer.wrDouble(2.5);
  OdDbMemoryFiler reader(OdDbDwgFiler::kCopyFiler, nullptr);
  // Fields carry no names here, so they must be read in the order they were written: string, then
  // double.
  reader.setBuffer(filer.buffer());
  EXPECT_EQ(reader.rdString(), OdString(L"abc"));
  EXPECT_EQ(reader.rdDouble(), 2.5);
  EXPECT_THROW(reader.rdInt32(), OdError);

  std::vector<uint8_t> damaged = {0xff, 0xff, 0xff, 0x7f};  // a huge string length
  reader.setBuffer(damaged);
  EXPECT_THROW(reader.rdString(), OdError);
}

TEST(ClassRegistry, NamesAreUniqueAndBasesOutliveTheirDerivedClasses) {
  OdRxClass* base = newOdRxClass(L"TestBase", OdRxObject::desc());
  EXPECT_THROW(newOdRxClass(L"TestBase", OdRxObject::desc()), OdError);
  OdRxClass* derived = newOdRxClass(L"TestDerived", base);
  EXPECT_TRUE(derived->isDerivedFrom(base));
  // The base is refused while TestDerived still refers to it, so the derived class has to be
  // deleted first.
  EXPECT_THROW(deleteOdRxClass(base), OdError);
  deleteOdRxClass(derived);
  deleteOdRxClass(base);
  EXPECT_EQ(odrxGetClass(L"TestBase"), nullptr);
  EXPECT_EQ(odrxGetClass(L"AcDbLine"), OdDbLine::desc());
}

TEST(Dictionary, SuggestedNamesAreFreeKeysMadeFromTheText) {
  OdDbDatabase db;
  OdDbDictionary* named = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(named, OdDb::kForWrite), eOk);
  auto* taken = new OdDbDictionary;
  named->setAt(L"scan", taken);
  taken->close();
  auto* takenOnce = new OdDbDictionary;
  named->setAt(L"scan(1)", takenOnce);
  takenOnce->close();
  // Expected key for a text and a length limit. SCAN collides with scan, SCAN(1) with scan(1), so
  // SCAN(2) is the first free one. A leading dot starts no extension, characters not allowed in
  // keys are dropped, and an empty result means no key could be made: hall has four characters and
  // is not cut to fit a limit of 3.
  struct Case {
    const wchar_t* text;
    int maxLength;
    const wchar_t* key;
  } cases[] = {
      {L"/data/site/hall.rcs", 2049, L"hall"},
      {L"C:\\data\\hall.v2.rcp", 2049, L"hall.v2"},
      {L"/data/SCAN.rcs", 2049, L"SCAN(2)"},  // keys ignore case
      {L"/data/scan(1)", 2049, L"scan(1)(1)"},
      {L"a*b?c|d\x01", 2049, L"abcd"},
      {L"/data/.rcs", 2049, L".rcs"},
      {L"/data/", 2049, L""},
      {L"***", 2049, L""},
      {L"/data/hall.rcs", 3, L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(named->suggestName(c.text, c.maxLength), OdString(c.key)) << OdString(c.text).c_str();
  named->close();
}

}  // namespace

