// What the dump's tests share: a database's dump as UTF-8 text, and its
// entity frames.
#pragma once
#include <string>
#include <vector>

#include "DwgExportImpl.h"
#include "oda/DbDatabase.h"

std::string dumpText(const DumpLines& lines);
// The dump of the whole database, as EXPORTTXT walks it; throws what the
// walk throws.
std::string dumpOf(OdDbDatabase& db);

struct EntityFrame {
  std::string handle;
  std::string classLine;  // empty when the entity got none
  size_t classLines;      // lines after the class line, before the end
};
std::vector<EntityFrame> entityFrames(const std::string& dump);
std::string handleOf(const OdDbObjectId& id);
