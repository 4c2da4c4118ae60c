/*
 * Stores a multileader style with its own private default text, files it in a database's style
 * dictionary, and tells whether a leader uses a given style. The dictionary key is the leading
 * name; m_name stands in while the style has no entry. The setters call assertWriteEnabled before
 * they change members. The filing pair must write and read the same fields in the same order,
 * because copying an object also runs through it.
 */
#include "oda/DbMLeaderStyle.h"

#include <memory>

#include "Builtin.h"
#include "DictionaryNames.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbMLeader.h"
#include "oda/DbMText.h"
#include "oda/DbTextStyleTableRecord.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbMLeaderStyle, OdDbObject, odNewBuiltin<OdDbMLeaderStyle>, L"AcDbMLeaderStyle",
                           L"MLEADERSTYLE")

OdDbMLeaderStyle::OdDbMLeaderStyle() : m_defaultMText(new OdDbMText) {}

OdDbMLeaderStyle::~OdDbMLeaderStyle() {
  delete m_defaultMText;
}

const OdString& OdDbMLeaderStyle::standardStr() {
  static const OdString kStandard(L"Standard");
  return kStandard;
}

OdString OdDbMLeaderStyle::getName() const {
  OdString filed = odDictionaryEntryName(this);
  return filed.isEmpty() ? m_name : filed;
}

OdResult OdDbMLeaderStyle::setName(const OdString& name) {
  if (name.isEmpty())
    return eInvalidInput;
  OdDbDictionary* dictionary = nullptr;
  if (!ownerId().isNull() && oddbOpenObjectAs(dictionary, ownerId(), OdDb::kForWrite) == eOk) {
    OdString current = getName();
    // The key is changed only if the entry under the current name is this very style. If the owner
    // holds something else there, it is left alone and only m_name changes.
    OdResult result = dictionary->getAt(current) == objectId() ? dictionary->setName(current, name) : eOk;
    // Closed before the result is looked at, so a refused rename does not leave the dictionary
    // open for write and block later opens.
    dictionary->close();
    if (result != eOk)
      return result;
  }
  assertWriteEnabled();
  m_name = name;
  return eOk;
}

void OdDbMLeaderStyle::setDatabaseDefaults(OdDbDatabase* database) {
  if (!database)
    return;
  assertWriteEnabled();
  m_textStyleId = database->textstyle();
  m_defaultMText->setTextStyle(m_textStyleId);
}

OdResult OdDbMLeaderStyle::postMLeaderStyleToDb(OdDbDatabase* database, const OdString& name, OdDbObjectId& id) {
  if (!database || name.isEmpty())
    return eInvalidInput;
  // A style that already lives in a database is refused, so it cannot gain a second dictionary
  // entry here.
  if (isDBRO())
    return eAlreadyInDb;
  OdDbDictionary* styles = nullptr;
  OdResult result = oddbOpenObjectAs(styles, database->getMLeaderStyleDictionaryId(), OdDb::kForWrite);
  if (result != eOk)
    return result;
  // Tested before m_name is touched, so a style refused for a taken name keeps the name it had.
  if (styles->has(name)) {
    styles->close();
    return eDuplicateKey;
  }
  m_name = name;
  id = styles->setAt(name, this);
  styles->close();
  return id.isNull() ? eInvalidInput : eOk;
}

// Hands out a clone that the caller must delete. Changes to it reach the style only through
// setDefaultMText.
OdDbMText* OdDbMLeaderStyle::defaultMText() const {
  return m_defaultMText ? static_cast<OdDbMText*>(m_defaultMText->clone()) : nullptr;
}

void OdDbMLeaderStyle::setDefaultMText(const OdDbMText* text) {
  assertWriteEnabled();
  delete m_defaultMText;
  m_defaultMText = text ? static_cast<OdDbMText*>(text->clone()) : nullptr;
}

void OdDbMLeaderStyle::setArrowSymbolId(const OdString& name) {
  OdDbDatabase* database = isDBRO() ? this->database() : oddbHostApplicationServices()->workingDatabase();
  OdDbBlockTable* blocks = nullptr;
  if (!database || database->getSymbolTable(blocks, OdDb::kForRead) != eOk)
    return;
  OdDbObjectId found = blocks->getAt(name);
  // The table has to be closed before it is asked for again below: an object open for read cannot
  // be opened for write.
  blocks->close();
  if (found.isNull() && database->getSymbolTable(blocks, OdDb::kForWrite) == eOk) {
    auto* record = new OdDbBlockTableRecord;
    record->setName(name);
    found = blocks->add(record);
    // A record the table did not take still belongs to this method and is deleted. An accepted one
    // belongs to the database and is only closed.
    if (found.isNull())
      delete record;
    else
      record->close();
    blocks->close();
  }
  assertWriteEnabled();
  m_arrowSymbolId = found;
}

void OdDbMLeaderStyle::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbObject::dwgOutFields(filer);
  ODDB_MLEADERSTYLE_FIELDS(ODDB_WRITE_FIELD)
  filer->wrString(m_name);
  // The flag tells the reader whether a text follows. Without it a style with no default text
  // could not be told from one with a text.
  filer->wrBool(m_defaultMText != nullptr);
  if (m_defaultMText)
    m_defaultMText->dwgOutFields(filer);
}

OdResult OdDbMLeaderStyle::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbObject::dwgInFields(filer);
  if (result != eOk)
    return result;
  ODDB_MLEADERSTYLE_FIELDS(ODDB_READ_FIELD)
  m_name = filer->rdString();
  // The constructor has already made a text, so it is released before the filed one, or none at
  // all, takes its place.
  delete m_defaultMText;
  m_defaultMText = nullptr;
  if (filer->rdBool()) {
    m_defaultMText = new OdDbMText;
    result = m_defaultMText->dwgInFields(filer);
  }
  return result;
}

bool isMLeaderStyleInUse(const OdDbObjectId& style) {
  OdDbDatabase* database = style.database();
  OdDbBlockTable* blocks = nullptr;
  if (!database || database->getSymbolTable(blocks, OdDb::kForRead) != eOk)
    return false;
  // The ids are gathered first, so the block table and its records are closed again before the
  // first leader is opened.
  std::vector<OdDbObjectId> layouts;
  for (const OdDbObjectId& id : blocks->recordIds()) {
    OdDbBlockTableRecord* record = nullptr;
    if (id.isErased() || oddbOpenObjectAs(record, id, OdDb::kForRead) != eOk)
      continue;
    if (record->isLayout())
      layouts.insert(layouts.end(), record->entityIds().begin(), record->entityIds().end());
    record->close();
  }
  blocks->close();
  for (const OdDbObjectId& id : layouts) {
    OdDbMLeader* leader = nullptr;
    if (id.isErased() || oddbOpenObjectAs(leader, id, OdDb::kForRead) != eOk)
      continue;
    bool uses = leader->MLeaderStyle() == style;
    leader->close();
    if (uses)
      return true;
  }
  return false;
}
