/*
 * Derives layout names from block names, for a given block or for the current space of the working
 * drawing. Blocks that aren't layouts, and a missing drawing, give an empty name.
 */
#include "host/Layouts.h"

#include <cwctype>

#include "oda/DbDatabase.h"
#include "oda/DbSymbolTable.h"

OdString qvhostLayoutName(const OdDbBlockTableRecord& block) {
  if (!block.isLayout())
    return OdString();
  const OdString& name = block.getName();
  if (name.iCompare(L"*Model_Space") == 0)
    return L"Model";
  const wchar_t* number = name.c_str() + 12;  // after "*Paper_Space"
  if (!*number)
    return L"Layout1";
  long index = 0;
  for (const wchar_t* digit = number; *digit; ++digit) {
    // The limit stops the number before it can overflow; such names, and those with other
    // characters, come back unchanged.
    if (!std::iswdigit(static_cast<wint_t>(*digit)) || index > 100000)
      return name;
    index = index * 10 + (*digit - L'0');
  }
  // "*Paper_Space" itself is Layout1, so the numbers start two higher: "*Paper_Space0" is Layout2
  // and "*Paper_Space3" is Layout5.
  return OdString().format(L"Layout%ld", index + 2);
}

OdString qvhostCurrentLayoutName() {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  OdDbBlockTableRecord* space = nullptr;
  if (!database || oddbOpenObjectAs(space, database->currentSpaceId(), OdDb::kForRead) != eOk)
    return OdString();
  const OdString name = qvhostLayoutName(*space);
  space->close();
  return name;
}
