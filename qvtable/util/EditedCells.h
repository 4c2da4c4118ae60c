// The cells TABLEDIT has edited, by key, for the commands that write
// linked cells back.
#pragma once
#include <map>

#include "oda/DbTable.h"

namespace TableCmdUtil {

// The table's handle and the range: "<handle>-<top>-<left>-<bottom>-<right>"
// without the first dash ("42" "0-1-0-1" gives "420-1-0-1").
OdString getCellKey(const OdDbTable* table, const OdCellRange& range);
// Keys of edited cells; a key looked up is added.
std::map<OdString, bool>& editedCells();

}  // namespace TableCmdUtil
