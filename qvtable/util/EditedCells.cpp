/*
 * Builds text keys for cell ranges and holds the one map of edited cells, which all callers share
 * until the program ends.
 */
#include "util/EditedCells.h"

#include <cwchar>

namespace TableCmdUtil {

OdString getCellKey(const OdDbTable* table, const OdCellRange& range) {
  if (!table)
    return OdString();
  wchar_t text[128];
  swprintf(text, 128, L"%llu%d-%d-%d-%d", static_cast<unsigned long long>(table->objectId().getHandle()), range.topRow,
           range.leftColumn, range.bottomRow, range.rightColumn);
  return text;
}

std::map<OdString, bool>& editedCells() {
  static std::map<OdString, bool> cells;
  return cells;
}

}  // namespace TableCmdUtil
