/*
 * Keeps a drawing's objects in a map from handle to stub; the stub owns the object and an id
 * points at the stub, so ids outlive erasing and can exist before their object does. New objects
 * enter through addOdDbObject(), which gives them a handle, leaves them open for write and notes
 * them in the current undo record. Later changes save an earlier state there, and undo() and
 * rollBack() play these back, newest first, through takeBack(). The look-ups open a table or
 * dictionary, take an id from it and close it again.
 */
#include "oda/DbDatabase.h"

#include "DbStub.h"
#include "DbUndo.h"
#include "oda/DbDictionary.h"
#include "oda/DbMLeaderStyle.h"
#include "oda/DbDimStyleTableRecord.h"
#include "oda/DbMlineStyle.h"
#include "oda/DbTableStyle.h"
#include "oda/DbTextStyleTableRecord.h"
#include "oda/DbVertex.h"
#include "oda/DbViewportTableRecord.h"
#include "oda/DbVisualStyle.h"
#include "oda/RxClass.h"

#include <algorithm>

namespace {

bool g_eduPlotStamp = false;

// The record is still open when it comes back; the caller has to close it.
template <class T>
T* newRecord(OdDbSymbolTable* table, const wchar_t* name) {
  auto* record = new T;
  record->setName(name);
  table->add(record);
  return record;
}

// Objects the database makes itself take the handles below this one, so
// that what a drawing adds keeps its handles when the standard content
// grows.
const OdDbHandle kFirstDrawingHandle = 0x80;

// "ACAD_TABLESTYLE" with "Standard", whose cell styles take the text style.
OdDbObjectId addTableStyles(OdDbDictionary* named, const OdDbObjectId& textStyle) {
  auto* styles = new OdDbDictionary;
  // The dictionary has to enter its parent first: setAt() on a dictionary that is in no database
  // adds nothing and returns a null id.
  OdDbObjectId id = named->setAt(L"ACAD_TABLESTYLE", styles);
  auto* standard = new OdDbTableStyle;
  styles->setAt(L"Standard", standard);
  standard->setName(L"Standard");
  for (const wchar_t* cellStyle : {L"_TITLE", L"_HEADER", L"_DATA"})
    standard->setTextStyle(textStyle, cellStyle);
  standard->close();
  styles->close();
  return id;
}

// The null owner makes this a top-level object. The table stays open for write until the end of
// createTables().
template <class T>
T* newTable(OdDbDatabase* database, OdDbObjectId& id) {
  auto* table = new T;
  id = database->addOdDbObject(table, OdDbObjectId());
  return table;
}

}  // namespace

OdDbDatabase::OdDbDatabase(bool buildDefaultDrawing, bool) {
  if (buildDefaultDrawing)
    createTables();
}

OdDbDatabase::~OdDbDatabase() = default;

void OdDbDatabase::createTables() {
  // Handles are dealt out in the order of the calls, so the order here and below fixes the handles
  // of the standard objects; moving a line changes them.
  auto* blocks = newTable<OdDbBlockTable>(this, m_blockTable);
  auto* layers = newTable<OdDbLayerTable>(this, m_layerTable);
  auto* textStyles = newTable<OdDbTextStyleTable>(this, m_textStyleTable);
  auto* linetypes = newTable<OdDbLinetypeTable>(this, m_linetypeTable);
  auto* views = newTable<OdDbViewTable>(this, m_viewTable);
  auto* ucss = newTable<OdDbUCSTable>(this, m_ucsTable);
  auto* viewports = newTable<OdDbViewportTable>(this, m_viewportTable);
  auto* dimStyles = newTable<OdDbDimStyleTable>(this, m_dimStyleTable);
  auto* namedObjects = newTable<OdDbDictionary>(this, m_namedObjects);

  auto* modelSpace = newRecord<OdDbBlockTableRecord>(blocks, L"*Model_Space");
  // Kept in a member because currentSpaceId() returns it without a look-up, whereas paper space is
  // found by name.
  m_modelSpace = modelSpace->objectId();
  modelSpace->close();
  newRecord<OdDbBlockTableRecord>(blocks, L"*Paper_Space")->close();
  // The linetypes come before layer 0 and the multiline style, which look up their ids.
  for (const wchar_t* name : {L"ByBlock", L"ByLayer", L"Continuous"})
    newRecord<OdDbLinetypeTableRecord>(linetypes, name)->close();
  auto* layerZero = newRecord<OdDbLayerTableRecord>(layers, L"0");
  layerZero->setLinetypeObjectId(linetypes->getAt(L"Continuous"));
  m_currentLayer = layerZero->objectId();
  layerZero->close();
  newRecord<OdDbTextStyleTableRecord>(textStyles, L"Standard")->close();
  newRecord<OdDbDimStyleTableRecord>(dimStyles, L"Standard")->close();
  // Stays open until the visual styles further down exist, as it refers to one of them.
  auto* active = newRecord<OdDbViewportTableRecord>(viewports, L"*Active");
  // A new drawing shows 100 units high on the host's 1280 x 800 screen.
  active->setHeight(100);
  // 100 * 1280 / 800 = 160 keeps the proportions of the screen.
  active->setWidth(160);

  auto* mlineStyles = new OdDbDictionary;
  namedObjects->setAt(L"ACAD_MLINESTYLE", mlineStyles);
  auto* standard = new OdDbMlineStyle;
  mlineStyles->setAt(L"Standard", standard);
  standard->setName(L"Standard");
  // Two lines, half a unit to either side, so they run one unit apart.
  standard->addElement(0.5, OdCmColor(256), linetypes->getAt(L"ByLayer"));
  standard->addElement(-0.5, OdCmColor(256), linetypes->getAt(L"ByLayer"));
  standard->close();
  mlineStyles->close();
  // Looks up the text style by name, so "Standard" must be in its table by now.
  addTableStyles(namedObjects, textStyles->getAt(L"Standard"));

  auto* visualStyles = new OdDbDictionary;
  namedObjects->setAt(L"ACAD_VISUALSTYLE", visualStyles);
  for (const OdString& name : odBuiltinVisualStyleNames()) {
    OdDbVisualStyle* style = odNewBuiltinVisualStyle(name);
    visualStyles->setAt(name, style);
    style->close();
  }
  active->setVisualStyle(visualStyles->getAt(L"2dWireframe"));
  active->close();
  visualStyles->close();

  // The tables could not be closed earlier, because records were added to them and ids looked up
  // in them up to this point.
  for (OdDbObject* table : std::initializer_list<OdDbObject*>{blocks, layers, textStyles, linetypes, views, ucss,
                                                              viewports, dimStyles, namedObjects})
    table->close();
  // The numbers left below the limit stay unused, so the first object of the drawing gets 0x80
  // however few standard objects there are. The counter is only moved forward, since going back
  // would hand out handles twice.
  if (m_nextHandle < kFirstDrawingHandle)
    m_nextHandle = kFirstDrawingHandle;
}

OdDbObjectId OdDbDatabase::getMLStyleDictionaryId() const {
  OdDbDictionary* named = nullptr;
  // A dictionary that cannot be opened and a name that is not in it look the same to the caller:
  // both give a null id.
  if (oddbOpenObjectAs(named, m_namedObjects, OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId id = named->getAt(L"ACAD_MLINESTYLE");
  named->close();
  return id;
}

OdDbObjectId OdDbDatabase::getPaperSpaceId() const {
  OdDbBlockTable* blocks = nullptr;
  if (oddbOpenObjectAs(blocks, m_blockTable, OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId id = blocks->getAt(L"*Paper_Space");
  blocks->close();
  return id;
}

OdDbObjectId OdDbDatabase::currentSpaceId() const {
  if (m_tilemode)
    return m_modelSpace;
  // Outside model space the current layout's block counts. Where none is set, or it has been
  // erased, "*Paper_Space" takes its place.
  return m_currentLayoutBlock.isNull() || m_currentLayoutBlock.isErased() ? getPaperSpaceId() : m_currentLayoutBlock;
}

OdDbObjectId OdDbDatabase::getVisualStyleDictionaryId() const {
  OdDbDictionary* named = nullptr;
  if (oddbOpenObjectAs(named, m_namedObjects, OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId id = named->getAt(L"ACAD_VISUALSTYLE");
  named->close();
  return id;
}

OdDbObjectId OdDbDatabase::getTableStyleDictionaryId(bool createIfNotFound) const {
  OdDbDictionary* named = nullptr;
  // Creating needs write access, so that is tried first. If it is refused, opening for read can
  // still find an existing dictionary, and isWriteEnabled() below then tells whether a missing one
  // may be added.
  if (oddbOpenObjectAs(named, m_namedObjects, createIfNotFound ? OdDb::kForWrite : OdDb::kForRead) != eOk &&
      (!createIfNotFound || oddbOpenObjectAs(named, m_namedObjects, OdDb::kForRead) != eOk))
    return OdDbObjectId();
  OdDbObjectId id = named->getAt(L"ACAD_TABLESTYLE");
  if (id.isNull() && createIfNotFound && named->isWriteEnabled())
    id = addTableStyles(named, textstyle());
  named->close();
  return id;
}

OdDbObjectId OdDbDatabase::tablestyle() const {
  // An erased style no longer counts as current, and "Standard" is used instead. The look-up
  // passes false so that asking for the style does not change the drawing.
  if (m_tableStyle.isValid() && !m_tableStyle.isErased())
    return m_tableStyle;
  OdDbDictionary* styles = nullptr;
  if (oddbOpenObjectAs(styles, getTableStyleDictionaryId(false), OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId standard = styles->getAt(L"Standard");
  styles->close();
  return standard;
}

OdDbObjectId OdDbDatabase::getMLeaderStyleDictionaryId(bool createIfNotFound) const {
  OdDbDictionary* named = nullptr;
  if (oddbOpenObjectAs(named, m_namedObjects, createIfNotFound ? OdDb::kForWrite : OdDb::kForRead) != eOk &&
      (!createIfNotFound || oddbOpenObjectAs(named, m_namedObjects, OdDb::kForRead) != eOk))
    return OdDbObjectId();
  OdDbObjectId id = named->getAt(L"ACAD_MLEADERSTYLE");
  // createTables() does not make this dictionary, so in a new drawing it appears with its
  // "Standard" style on the first request that allows creation.
  if (id.isNull() && createIfNotFound && named->isWriteEnabled()) {
    auto* styles = new OdDbDictionary;
    id = named->setAt(L"ACAD_MLEADERSTYLE", styles);
    auto* standard = new OdDbMLeaderStyle;
    // Creation changes the database although this method is const, hence the cast.
    standard->setDatabaseDefaults(const_cast<OdDbDatabase*>(this));
    styles->setAt(OdDbMLeaderStyle::standardStr(), standard);
    standard->close();
    styles->close();
  }
  named->close();
  return id;
}

OdDbObjectId OdDbDatabase::mleaderstyle() const {
  if (m_mleaderStyle.isValid() && !m_mleaderStyle.isErased())
    return m_mleaderStyle;
  // Unlike textstyle() and tablestyle() there is no fallback to "Standard", so callers must expect
  // a null id.
  return OdDbObjectId();
}

OdDbObjectId OdDbDatabase::textstyle() const {
  if (m_textStyle.isValid() && !m_textStyle.isErased())
    return m_textStyle;
  OdDbTextStyleTable* styles = nullptr;
  if (getSymbolTable(styles, OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId standard = styles->getAt(L"Standard");
  styles->close();
  return standard;
}

OdDbObjectId OdDbDatabase::getLinetypeContinuousId() const {
  OdDbLinetypeTable* linetypes = nullptr;
  if (oddbOpenObjectAs(linetypes, m_linetypeTable, OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId id = linetypes->getAt(L"Continuous");
  linetypes->close();
  return id;
}

// The type of the pointer passed in selects the table. On success the caller has the table open
// and must close it.
#define ODDB_GET_SYMBOL_TABLE(TableClass, member)                                          \
  OdResult OdDbDatabase::getSymbolTable(TableClass*& table, OdDb::OpenMode mode) const { \
    return oddbOpenObjectAs(table, member, mode);                                       \
  }
ODDB_GET_SYMBOL_TABLE(OdDbBlockTable, m_blockTable)
ODDB_GET_SYMBOL_TABLE(OdDbLayerTable, m_layerTable)
ODDB_GET_SYMBOL_TABLE(OdDbLinetypeTable, m_linetypeTable)
ODDB_GET_SYMBOL_TABLE(OdDbTextStyleTable, m_textStyleTable)
ODDB_GET_SYMBOL_TABLE(OdDbDimStyleTable, m_dimStyleTable)
ODDB_GET_SYMBOL_TABLE(OdDbUCSTable, m_ucsTable)
ODDB_GET_SYMBOL_TABLE(OdDbViewTable, m_viewTable)
ODDB_GET_SYMBOL_TABLE(OdDbViewportTable, m_viewportTable)
#undef ODDB_GET_SYMBOL_TABLE

OdResult OdDbDatabase::getNamedObjectsDictionary(OdDbDictionary*& dictionary, OdDb::OpenMode mode) const {
  return oddbOpenObjectAs(dictionary, m_namedObjects, mode);
}

bool OdDbDatabase::ownsStub(const OdDbStub* stub) const {
  if (!stub)
    return false;
  // Compares addresses only and does not look into the given stub, so it may belong to another
  // database or be gone already. The search takes time in proportion to the number of objects.
  for (const auto& entry : m_stubs)
    if (entry.second.get() == stub)
      return true;
  return false;
}

std::vector<OdDbObjectId*> OdDbDatabase::headerIds() {
  // These are the addresses of the members, so a caller can set the ids as well as read them, for
  // as long as the database lives.
  return {&m_blockTable,    &m_layerTable,    &m_linetypeTable, &m_modelSpace,    &m_currentLayer,
          &m_textStyleTable, &m_dimStyleTable, &m_ucsTable,      &m_viewTable,     &m_viewportTable,
          &m_namedObjects};
}

OdDbObjectId OdDbDatabase::addOdDbObject(OdDbObject* object, const OdDbObjectId& owner) {
  // An object in a database is owned by its stub; a second stub would delete it again. A null
  // object gets the same error.
  if (!object || object->isDBRO())
    throw OdError(eAlreadyInDb);
  OdDbHandle handle = m_nextHandle++;
  auto stub = std::make_unique<OdDbStub>(OdDbStub{this, handle, std::unique_ptr<OdDbObject>(object)});
  // The id holds the address of the stub, which does not change when the pointer to it moves into
  // the map.
  OdDbObjectId id(stub.get());
  m_stubs.emplace(handle, std::move(stub));
  object->m_id = id;
  object->m_ownerId = owner;
  object->m_openMode = OdDb::kForWrite;
  object->noteOpened();
  m_stubs[handle]->modified = true;
  noteClass(object);
  if (!m_undoRecords.empty() && !m_undoDisabled) {
    auto& record = *m_undoRecords.back();
    // Taking back an addition just marks the object erased, so no state is saved. Listing it in
    // filed keeps fileUndoState() from saving states that nobody would need.
    record.changes.push_back({id, true, false, {}, nullptr, nullptr});
    record.filed.insert(id.stub());
  }
  // Comes after id and owner are set, and before addedToDatabase(), which can then count on the
  // held vertices having been handled.
  if (auto* owner = dynamic_cast<OdDbVertexList*>(object))
    owner->addHeldVertices(static_cast<OdDbEntity*>(object));
  object->addedToDatabase();
  return id;
}

OdDbObjectId OdDbDatabase::getOdDbObjectId(OdDbHandle handle) const {
  auto it = m_stubs.find(handle);
  return it == m_stubs.end() ? OdDbObjectId() : OdDbObjectId(it->second.get());
}

OdDbObjectId OdDbDatabase::getOdDbObjectId(OdDbHandle handle, bool createIfNotFound) {
  OdDbObjectId id = static_cast<const OdDbDatabase*>(this)->getOdDbObjectId(handle);
  if (!id.isNull() || !createIfNotFound || handle == 0)
    return id;
  // A stub without an object lets an id be handed out for something that is yet to arrive. Handle
  // 0 does not get one.
  auto stub = std::make_unique<OdDbStub>(OdDbStub{this, handle, nullptr});
  id = OdDbObjectId(stub.get());
  m_stubs.emplace(handle, std::move(stub));
  // The counter has to pass this handle, or addOdDbObject() would give it out a second time: with
  // the counter at 0x80, asking for 0x90 moves it to 0x91.
  if (handle >= m_nextHandle)
    m_nextHandle = handle + 1;
  return id;
}

void OdDbDatabase::noteClass(const OdDbObject* object) {
  const OdString& name = object->isA()->name();
  // Each class name is listed once, in the order of first appearance.
  if (std::find(m_classes.begin(), m_classes.end(), name) == m_classes.end())
    m_classes.push_back(name);
}

void OdDbDatabase::startUndoRecord(const wchar_t* name) {
  auto record = std::make_unique<UndoRecord>();
  record->name = name;
  m_undoRecords.push_back(std::move(record));
}

void OdDbDatabase::blockUndoRecording(bool begin) {
  m_undoBlockOpen = begin;
}

void OdDbDatabase::fileUndoState(OdDbObject* object) {
  if (m_undoRecords.empty() || m_undoDisabled)
    return;
  auto& record = *m_undoRecords.back();
  // Only the first state in a record is needed, since going back would overwrite any later one
  // with it. This must therefore run before the object changes, as it files the state of the
  // moment.
  if (!record.filed.insert(object->m_id.stub()).second)
    return;
  OdDbMemoryFiler filer(OdDbDwgFiler::kUndoFiler, this);
  object->dwgOutFields(&filer);
  record.changes.push_back({object->m_id, false, object->m_erased, filer.buffer(), nullptr, nullptr});
}

OdDbDwgFiler* OdDbDatabase::partialUndoFiler(OdDbObject* object) {
  if (m_undoRecords.empty() || m_undoDisabled)
    return nullptr;
  // The change owns the filer and the caller only writes into it, so the pointer must not be used
  // once the change is taken back. Unlike fileUndoState(), every call adds a change, and the class
  // is kept for applyPartialUndo().
  auto filer = std::make_unique<OdDbMemoryFiler>(OdDbDwgFiler::kUndoFiler, this);
  OdDbDwgFiler* result = filer.get();
  m_undoRecords.back()->changes.push_back({object->m_id, false, object->m_erased, {}, std::move(filer), object->isA()});
  return result;
}

// Goes from the newest change to the oldest, so an object ends in its state before the first of
// them. With five changes and from at 2, the last three are taken back and two remain.
void OdDbDatabase::takeBack(UndoRecord& record, size_t from) {
  while (record.changes.size() > from) {
    UndoRecord::Change& change = record.changes.back();
    OdDbObject* object = stubObject(change.id);
    if (change.added) {
      // The object stays in its stub, so ids that refer to it still lead somewhere.
      object->m_erased = true;
    } else if (change.partial) {
      OdDbMemoryFiler filer(OdDbDwgFiler::kUndoFiler, this);
      filer.setBuffer(change.partial->buffer());
      object->applyPartialUndo(&filer, change.partialClass);
    } else {
      OdDbMemoryFiler filer(OdDbDwgFiler::kUndoFiler, this);
      filer.setBuffer(change.state);
      object->dwgInFields(&filer);
      // The flag is saved beside the fields and put back after they have been read.
      object->m_erased = change.erased;
    }
    record.changes.pop_back();
  }
  // What the record still holds was filed before; later changes file anew.
  record.filed.clear();
}

void OdDbDatabase::undo() {
  if (m_undoRecords.empty())
    return;
  // The record leaves the list first, so nothing filed during the playback can be added to the
  // changes being emptied.
  std::unique_ptr<UndoRecord> record = std::move(m_undoRecords.back());
  m_undoRecords.pop_back();
  takeBack(*record, 0);
}

OdDbDatabase::UndoMark OdDbDatabase::markUndo() {
  UndoMark mark;
  mark.records = m_undoRecords.size();
  mark.opens = m_opens;
  if (!m_undoRecords.empty()) {
    mark.changes = m_undoRecords.back()->changes.size();
    // Objects changed before the mark must file again on their next change. Otherwise filed would
    // hold them back, and rollBack() would have no state from the moment of the mark.
    m_undoRecords.back()->filed.clear();
  }
  return mark;
}

void OdDbDatabase::rollBack(const UndoMark& mark) {
  while (m_undoRecords.size() > mark.records)
    undo();
  // Records started after the mark are gone by now. The one that was current then is cut back to
  // the length it had, provided it has not been undone in the meantime.
  if (mark.records > 0 && m_undoRecords.size() == mark.records)
    takeBack(*m_undoRecords.back(), mark.changes);
  for (const auto& entry : m_stubs) {
    OdDbObject* object = entry.second->object.get();
    // Objects opened since the mark are reset to closed directly, without a call to close(). Those
    // opened before it have a count no higher than the mark's and stay open, and stubs without an
    // object are passed over.
    if (object && object->m_openMode != OdDb::kNotOpen && object->m_openedAt > mark.opens) {
      object->m_openMode = OdDb::kNotOpen;
      object->m_readers = 0;
    }
  }
}

OdString OdDbDatabase::undoRecordName() const {
  return m_undoRecords.empty() ? OdString() : m_undoRecords.back()->name;
}

void oddbUpdateDatabaseFileName(OdDbDatabase* database, const OdString& fileName) {
  if (database)
    database->m_fileName = fileName;
}

void oddbSetEduPlotStampFlag(bool stamp) {
  g_eduPlotStamp = stamp;
}

OdDbHostAppServices* oddbHostApplicationServices() {
  // Made on the first call and shared by all callers, who must not delete it.
  static OdDbHostAppServices services;
  return &services;
}
