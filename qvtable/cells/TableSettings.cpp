/*
 * Reads and writes table settings held outside the module: dialog values in the host profile,
 * table styles in the current document's drawing, and integers in the global-variable store.
 * TableStyleNameMap keeps two caches with different lives. The style names fill on first use and
 * then stay, while the cell-style metrics are read again whenever estimateTextSize runs. Failed
 * lookups give a null id, an empty string, false or a default instead of an error, so callers must
 * check for those.
 */
#include "cells/TableSettings.h"

#include <cwchar>

#include "core/OpenTable.h"
#include "core/ResText.h"
#include "host/Automation.h"
#include "host/DocManager.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "sharedkit/EdRegistry.h"
#include "sharedkit/GlobalVarManager.h"

namespace TableCellUtil {

namespace {

const wchar_t kDialogKey[] = L"Dialogs\\AcTable:Table";

bool openDialogKey(CQvEdRegistry& key) {
  CQvEdRegistry profile;
  return profile.GetCurrentProfileKeyEx() && profile.openSubKey(kDialogKey, key);
}

OdDbDatabase* currentDatabase() {
  QvApDocManager* manager = qvDocManagerPtr();
  QvApDocument* document = manager ? manager->curDocument() : nullptr;
  return document ? document->database() : nullptr;
}

}  // namespace

// Matching is case-sensitive, and names other than "ColumnWidth" lose their fraction in the cast:
// 12.7 is stored as 12.
void saveColumnWidth(const wchar_t* name, double value) {
  CQvEdRegistry key;
  if (!name || !openDialogKey(key))
    return;
  if (std::wcscmp(name, L"ColumnWidth") == 0)
    key.SetValueD(name, value, 8);
  else
    key.SetValueI(name, static_cast<int>(value));
}

// The incoming value doubles as the default passed to the read, so callers must set it first. On
// the integer path that default is truncated as well, so 12.7 can come back as 12 even when
// nothing was stored.
void loadColumnWidth(const wchar_t* name, double& value) {
  CQvEdRegistry key;
  if (!name || !openDialogKey(key))
    return;
  if (std::wcscmp(name, L"ColumnWidth") == 0)
    value = key.GetValueD(name, value, 260);
  else
    value = static_cast<double>(key.GetValueDW(name, static_cast<DWORD>(static_cast<int>(value)), 0, 1000000));
}

OdDbObjectId getCurTableStyleId() {
  OdDbDatabase* database = currentDatabase();
  return database ? database->tablestyle() : OdDbObjectId();
}

OdString getCurTableStyleName() {
  OdDbTableStyle* style = nullptr;
  if (openTableStyleById(style, getCurTableStyleId(), OdDb::kForRead) != eOk)
    return OdString();
  wchar_t name[260];
  // At most 259 characters are copied, and the last element is set by hand because wcsncpy writes
  // no terminator when the source fills the count. The copy is taken before the style is closed.
  std::wcsncpy(name, style->getName().c_str(), 259);
  name[259] = L'\0';
  style->close();
  return name;
}

// Adds to the map without clearing it: a repeated call refreshes ids and picks up new names, but
// names since removed from the dictionary remain. The lookups call it only while the map is empty,
// so a style created after the first fill is not seen until load is called directly.
void TableStyleNameMap::load() {
  OdDbDatabase* database = currentDatabase();
  OdDbDictionary* styles = nullptr;
  if (!database || openObjectById(styles, database->getTableStyleDictionaryId(false), OdDb::kForRead) != eOk)
    return;
  std::unique_ptr<OdDbDictionaryIterator> entries(styles->newIterator());
  for (; !entries->done(); entries->next())
    m_styles[entries->name()] = entries->objectId();
  styles->close();
}

OdDbObjectId TableStyleNameMap::findByName(const OdString& name) {
  if (m_styles.empty())
    load();
  // The map orders its keys by OdString's own comparison, so a lookup ignoring case has to walk
  // the entries. If two names differ only in case, the first in map order wins.
  for (const auto& entry : m_styles)
    if (entry.first.iCompare(name) == 0)
      return entry.second;
  return OdDbObjectId();
}

void TableStyleNameMap::getStylesWithTemplate(OdStringArray& names) {
  names.clear();
  if (m_styles.empty())
    load();
  for (const auto& entry : m_styles) {
    OdDbTableStyle* style = nullptr;
    // A style that cannot be opened, for instance one erased since the names were cached, is
    // skipped and the rest are still listed.
    if (openTableStyleById(style, entry.second, OdDb::kForRead) != eOk)
      continue;
    if (!style->getTemplate().isNull())
      names.append(entry.first);
    style->close();
  }
}

void TableStyleNameMap::loadCellStyleMetrics() {
  OdDbTableStyle* style = nullptr;
  if (openTableStyleById(style, getCurTableStyleId(), OdDb::kForRead) != eOk)
    return;
  // Cleared only once the style is open, so a failed open leaves the previous metrics in place for
  // estimateTextSize to use.
  m_metrics.clear();
  OdStringArray names;
  style->getCellStyles(names);
  for (const OdString& name : names) {
    SCellStyleMetrics metrics;
    metrics.textHeight = style->textHeight(name);
    metrics.horizontalSpacing = style->margin(OdDb::kCellMarginHorzSpacing, name);
    metrics.verticalSpacing = style->margin(OdDb::kCellMarginVertSpacing, name);
    metrics.top = style->margin(OdDb::kCellMarginTop, name);
    metrics.bottom = style->margin(OdDb::kCellMarginBottom, name);
    metrics.left = style->margin(OdDb::kCellMarginLeft, name);
    metrics.right = style->margin(OdDb::kCellMarginRight, name);
    m_metrics[name] = metrics;
  }
  style->close();
}

// The cell style must match its key exactly. With text height 6, top margin 1.5 and 2 lines the
// result is 6 x 4 x 2 / 3 + 2 x 1.5 = 19; a missing style gives 2 x 6 + 3 = 15. The bottom margin
// is not read: the top one counts twice.
double estimateTextSize(TableStyleNameMap& styles, const OdString& cellStyle, int lines) {
  styles.loadCellStyleMetrics();
  auto found = styles.metrics().find(cellStyle);
  if (found == styles.metrics().end())
    return lines * 6.0 + 3.0;
  return found->second.textHeight * 4.0 * lines / 3.0 + 2 * found->second.top;
}

// Goes from the shown name to the internal one. The comparison uses the text tableText returns, so
// it follows the resource text and not just the literals listed here.
OdString getCellStyleDisplayName(const OdString& name) {
  struct Shown {
    unsigned id;
    const wchar_t* text;
    const wchar_t* internal;
  };
  const Shown shown[] = {{10100, L"标题", L"_TITLE"}, {10101, L"表头", L"_HEADER"}, {10102, L"数据", L"_DATA"}};
  for (const Shown& entry : shown)
    if (name == tableText(entry.id, entry.text))
      return entry.internal;
  return name;
}

int getGlobalVarIndex(const wchar_t* name) {
  QvGlobalVarManager* manager = QvGlobalVarManager::instancePtr();
  if (!manager || !name)
    return 0;
  // Preset before the read because the result of get is not checked; whatever value holds
  // afterwards is returned.
  short value = std::wcscmp(name, L"IOPMPropertyExpand_nIndex") == 0 ? -1 : 1;
  manager->get(name, value);
  return value;
}

// On false the buffer is left as it was. Both interface pointers are released on the paths that
// obtained them, and the BSTR is freed here because the caller of GetText owns it.
bool getObjectComName(const OdDbObjectId& id, wchar_t* buffer) {
  IUnknown* wrapper = nullptr;
  if (!buffer || FAILED(QvAxGetIUnknownOfObject(&wrapper, id, qvedGetIDispatch(0))) || !wrapper)
    return false;
  IQvAxObjectText* texts = nullptr;
  bool found = false;
  if (SUCCEEDED(wrapper->QueryInterface(IID_IQvAxObjectText, reinterpret_cast<void**>(&texts))) && texts) {
    BSTR text = nullptr;
    if (SUCCEEDED(texts->GetText(1025, &text)) && text) {
      // The callers' buffers hold 260 characters: a longer text is cut.
      std::wcsncpy(buffer, text, kObjectComNameSize - 1);
      buffer[kObjectComNameSize - 1] = L'\0';
      SysFreeString(text);
      found = true;
    }
    texts->Release();
  }
  wrapper->Release();
  return found;
}

}  // namespace TableCellUtil
