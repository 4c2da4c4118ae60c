// The drawing side of the data-link records: links read from and written
// to the "ACAD_DATALINK" dictionary, and the links of extraction files.
#include <memory>

#include "core/OpenTable.h"
#include "core/ResText.h"
#include "datalink/DataLinkInfo.h"
#include "host/DocManager.h"
#include "oda/DbDataLink.h"
#include "oda/DbDatabase.h"
#include "util/DrawingTools.h"
#include "oda/DbDictionary.h"
#include "oda/RxClass.h"
#include "util/TextTools.h"
#include "win/FileAttributes.h"

namespace {

// Stored as the link's update status when a refresh did not succeed; a successful one stores 0.
constexpr int kUpdateFailed = 653;


// Gives the last part of the link's tooltip. A link type other than whole sheet or cell range
// yields an empty text, so the tooltip then ends after its "Link details: " label.
OdString linkDetails(const SDataLinkInfo& info) {
  if (info.linkType == SDataLinkInfo::kWholeSheet)
    return TableCmdUtil::filled(tableText(10304, L"Entire sheet: %s"), {info.sheetName});
  if (info.linkType == SDataLinkInfo::kCellRange)
    return TableCmdUtil::filled(tableText(10305, L"Range: %s"), {info.rangeText});
  return OdString();
}

// Files the link's entry of the links' dictionary under the name, or
// takes it out for an empty name: a renamed link keeps no entry under its
// old name for a new link to land on.
void fileLinkUnder(const OdDbObjectId& linkId, const OdString& name) {
  OdDbDatabase* database = TableCmdUtil::currentDatabase();
  OdDbDictionary* named = nullptr;
  if (!database || openObjectById(named, database->getNamedObjectsDictionaryId(), OdDb::kForRead) != eOk)
    return;
  OdDbObject* found = nullptr;
  const OdResult opened = named->getAt(kDataLinkDictionary, found, OdDb::kForWrite);
  // The root dictionary is only needed to reach the links' dictionary, so it is closed before the
  // result is looked at and no later return has to release it.
  named->close();
  if (opened != eOk)
    return;
  auto* dictionary = odrxCast<OdDbDictionary>(found);
  // An entry of another class casts to null and is left alone, but it was still opened for write,
  // so the close at the end runs for it as well.
  if (dictionary) {
    std::unique_ptr<OdDbDictionaryIterator> entries(dictionary->newIterator());
    // The loop only notes the key, and the dictionary is changed after it, so the iterator never
    // walks entries that are being altered. A link that is not filed leaves the key empty, and
    // then neither branch does anything.
    OdString key;
    for (; !entries->done(); entries->next())
      if (entries->objectId() == linkId)
        key = entries->name();
    OdDbObjectId removed;
    if (!key.isEmpty() && name.isEmpty())
      dictionary->remove(key, removed);
    else if (!key.isEmpty() && key.compare(name) != 0)
      dictionary->setName(key, name);
  }
  found->close();
}

}  // namespace

// Copies the record into a link the caller has already opened for write; opening and closing stay
// with the caller. False is returned only for a null link.
bool SDataLinkInfo::writeToDataLink(OdDbDataLink* link, bool stampUpdate, bool succeeded) const {
  if (!link)
    return false;
  link->setName(name);
  // A range link named "Costs" to C:\a.xlsx, with range text Sheet1!A1:B2, gets four lines: "Data
  // Link", "Costs", "C:\a.xlsx" and "Link details: Range: Sheet1!A1:B2".
  link->setToolTip(tableText(10363, L"Data Link") + L"\n" + name + L"\n" + filePath + L"\n" +
                   tableText(10323, L"Link details: ") + linkDetails(*this));
  link->setDataAdapterId(kExcelAdapterId);
  link->setConnectionString(getConnectionString());
  link->setUpdateOption(0);
  // Without the stamp the link keeps its earlier update time and status, and the succeeded
  // argument has no effect. Saving an edited record relies on this, because an edit is not a
  // refresh.
  if (stampUpdate) {
    oddbSetDataLinkUpdateLocalTime(link, OdTimeStamp(OdTimeStamp::kInitLocalTime));
    oddbSetDatalinkUpdateStatus(link, succeeded ? 0 : kUpdateFailed);
  }
  return true;
}

bool SDataLinkInfo::writeToDataLinkId(const OdDbObjectId& id, bool stampUpdate, bool succeeded) const {
  OdDbDataLink* link = nullptr;
  if (openObjectById(link, id, OdDb::kForWrite) != eOk)
    return false;
  ClosedOnExit<OdDbDataLink> closed(link);
  return writeToDataLink(link, stampUpdate, succeeded);
}

// Replaces the records with the drawing's links. The result is true even when nothing was found,
// so callers have to look at isEmpty() to learn whether there are links.
bool CDataLinkInfoList::loadFromDrawing(bool includeExtraction) {
  m_records.clear();
  std::vector<OdDbObjectId> ids;
  // The result can be ignored because ids stays empty on failure, and the loop below then has
  // nothing to do.
  TableCmdUtil::getDictionaryEntries(kDataLinkDictionary, OdDbDataLink::desc(), ids, TableCmdUtil::currentDatabase());
  for (const OdDbObjectId& id : ids) {
    OdDbDataLink* link = nullptr;
    if (openObjectById(link, id, OdDb::kForRead) != eOk)
      continue;
    SDataLinkInfo info;
    bool accepted = TableCmdUtil::dataLinkToInfo(link, info, includeExtraction);
    link->close();
    if (accepted)
      m_records.push_back(info);
  }
  return true;
}

// Writes the records back in three passes: deletions, changes to existing links, then new links.
// The list is emptied at the end, so a second save without loading or adding records returns
// false.
bool CDataLinkInfoList::saveToDrawing() {
  if (m_records.empty())
    return false;
  // Erased first and renamed next, so that a new link may take a name
  // another link gave up in the same run.
  for (SDataLinkInfo& info : m_records)
    if (!info.linkId.isNull() && info.deleted) {
      // The dictionary entry goes first, so that the name is free before the link itself is
      // erased.
      fileLinkUnder(info.linkId, OdString());
      OdDbObject* object = nullptr;
      if (openObjectById(object, info.linkId, OdDb::kForWrite) == eOk) {
        object->erase(true);
        object->close();
      }
    }
  for (SDataLinkInfo& info : m_records)
    if (!info.linkId.isNull() && !info.name.isEmpty() && !info.deleted) {
      fileLinkUnder(info.linkId, info.name);
      // Saved without a stamp, so changing a link's name or source leaves its last update time and
      // status as they were.
      info.writeToDataLinkId(info.linkId, false, true);
    }
  for (SDataLinkInfo& info : m_records) {
    // A record without an id has no link in the drawing yet. If it was also marked deleted, or has
    // no name, it is dropped here without ever creating one.
    if (!info.linkId.isNull() || info.name.isEmpty() || info.deleted)
      continue;
    auto* link = new OdDbDataLink;
    OdDbObjectId id;
    if (!TableCmdUtil::addToNamedDictionary(kDataLinkDictionary, info, link, id)) {
      // After a failed add the link does not belong to the drawing, so it has to be freed here.
      delete link;
      continue;
    }
    info.linkId = id;
    // addToNamedDictionary has closed the new link, so it is reopened through its id to receive
    // the remaining values, this time with an update stamp.
    info.writeToDataLinkId(id, true, true);
  }
  m_records.clear();
  m_records.shrink_to_fit();
  return true;
}

namespace TableCmdUtil {

// The record is reset before any test, so a refused object leaves no values of an earlier link in
// it. Excel links are accepted in each case, extraction links only on request; adapter names are
// compared without regard to case.
bool dataLinkToInfo(OdDbObject* object, SDataLinkInfo& info, bool includeExtraction) {
  info.reset();
  auto* link = odrxCast<OdDbDataLink>(object);
  if (!link)
    return false;
  const OdString adapter = link->dataAdapterId();
  if (adapter.iCompare(kExcelAdapterId) != 0 && !(includeExtraction && adapter.iCompare(kExtractionAdapterId) == 0))
    return false;
  info.name = link->name();
  info.linkId = link->objectId();
  info.adapterId = adapter;
  info.parseConnectionString(link->connectionString());
  return true;
}

// Files the object under info.name; nothing else of info is used. On success the object is closed
// and newId is set. On failure newId is null and the caller still owns the object and must delete
// it.
bool addToNamedDictionary(const OdString& dictionaryName, const SDataLinkInfo& info, OdDbObject* object,
                          OdDbObjectId& newId) {
  newId = OdDbObjectId();
  OdDbDatabase* database = TableCmdUtil::currentDatabase();
  if (dictionaryName.isEmpty() || info.name.isEmpty() || !object || !database)
    return false;
  OdDbDictionary* named = nullptr;
  // Opened for write because the named dictionary may have to be added to it below.
  if (openObjectById(named, database->getNamedObjectsDictionaryId(), OdDb::kForWrite) != eOk)
    return false;
  ClosedOnExit<OdDbDictionary> namedClosed(named);
  OdDbDictionary* dictionary = nullptr;
  OdDbObject* found = nullptr;
  if (named->getAt(dictionaryName, found, OdDb::kForWrite) == eOk) {
    dictionary = odrxCast<OdDbDictionary>(found);
    if (!dictionary) {
      // No guard holds the object yet at this point, so it is closed by hand before leaving.
      found->close();
      return false;
    }
  } else {
    dictionary = new OdDbDictionary;
    named->setAt(dictionaryName, dictionary);
  }
  ClosedOnExit<OdDbDictionary> closed(dictionary);
  newId = dictionary->setAt(info.name, object);
  if (!newId.isNull())
    object->close();
  return !newId.isNull();
}

// Collects the ids of entries whose class is cls or derived from it. False covers both a failed
// lookup and a dictionary with no matching entry; out is empty in either case.
bool getDictionaryEntries(const OdString& dictionaryName, OdRxClass* cls, std::vector<OdDbObjectId>& out,
                          OdDbDatabase* database) {
  out.clear();
  if (dictionaryName.isEmpty() || !cls || !database)
    return false;
  OdDbDictionary* named = nullptr;
  if (openObjectById(named, database->getNamedObjectsDictionaryId(), OdDb::kForRead) != eOk)
    return false;
  OdDbObject* found = nullptr;
  OdResult opened = named->getAt(dictionaryName, found, OdDb::kForRead);
  named->close();
  if (opened != eOk)
    return false;
  ClosedOnExit<OdDbObject> closed(found);
  auto* dictionary = odrxCast<OdDbDictionary>(found);
  if (!dictionary)
    return false;
  std::unique_ptr<OdDbDictionaryIterator> entries(dictionary->newIterator());
  for (; !entries->done(); entries->next()) {
    OdDbObjectId id = entries->objectId();
    // The class is read from the id, so no entry has to be opened to be filtered. Null and erased
    // ids are ruled out before their class is asked for.
    if (!id.isNull() && !id.isErased() && id.objectClass() && id.objectClass()->isDerivedFrom(cls))
      out.push_back(id);
  }
  return !out.empty();
}

// The id stays null unless the link was both filed and filled in, so it is the id that tells
// whether there is a usable link.
bool createExtractionDataLink(const OdString& file, OdDbObjectId& id) {
  id = OdDbObjectId();
  OdString folder, fileName;
  if (!TableCmdUtil::pathExists(file) || !splitFilePath(file, folder, fileName))
    return false;
  SDataLinkInfo info;
  // Only the name is set, since filing the link needs nothing more; setExtractionDataLink supplies
  // the other values afterwards.
  info.name = tableText(10145, L"Data Extraction") + L" - " + fileName;
  auto* link = new OdDbDataLink;
  OdDbObjectId added;
  if (!addToNamedDictionary(kDataLinkDictionary, info, link, added)) {
    delete link;
    return false;
  }
  if (setExtractionDataLink(info.name, file, added))
    id = added;
  return true;
}

bool setExtractionDataLink(const OdString& name, const OdString& file, const OdDbObjectId& id) {
  if (id.isNull() || name.isEmpty() || file.isEmpty())
    return false;
  OdDbDataLink* link = nullptr;
  if (openObjectById(link, id, OdDb::kForWrite) != eOk)
    return false;
  ClosedOnExit<OdDbDataLink> closed(link);
  link->setName(name);
  link->setToolTip(tableText(10363, L"Data Link") + L"\n" + name + L"\n" + file);
  link->setDataAdapterId(kExtractionAdapterId);
  // An extraction link stores the bare file path as its connection string. isExtractionDataLink
  // depends on this when it tests the same string as a path.
  link->setConnectionString(file);
  link->setOption(1);
  oddbSetDataLinkUpdateLocalTime(link, OdTimeStamp(OdTimeStamp::kInitLocalTime));
  return true;
}

// For a link of any adapter other than Excel's, fileExists is worked out even if the result is
// false, so it should be read together with the result.
bool isExtractionDataLink(const OdDbObjectId& id, bool& fileExists) {
  fileExists = false;
  OdDbDataLink* link = nullptr;
  if (openObjectById(link, id, OdDb::kForRead) != eOk)
    return false;
  ClosedOnExit<OdDbDataLink> closed(link);
  if (link->dataAdapterId().iCompare(kExcelAdapterId) == 0)
    return false;
  fileExists = TableCmdUtil::pathExists(link->connectionString());
  return link->dataAdapterId().iCompare(kExtractionAdapterId) == 0;
}

// True means the name can be used. A true result from checkNameChars rejects it, and a list, if
// given, must not already hold a record found under that name. Without a list only the characters
// are checked.
bool checkDataLinkName(const OdString& name, const CDataLinkInfoList* list, const wchar_t* caption) {
  if (checkNameChars(name, caption))
    return false;
  if (!list)
    return true;
  SDataLinkInfo found;
  return !list->findByName(name, found);
}

}  // namespace TableCmdUtil
