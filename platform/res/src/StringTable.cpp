/*
 * Finds a string by id in a module's exported table.
 */
#include "res/StringTable.h"

#include <dlfcn.h>

const wchar_t* qvresFindString(void* module, unsigned id) {
  if (!module)
    return nullptr;
  auto* table = static_cast<const QvResStringTable*>(dlsym(module, "qvResStringTable"));
  if (!table)
    return nullptr;
  // The first match gives the table's own pointer, not a copy.
  for (size_t i = 0; i < table->count; ++i)
    if (table->entries[i].id == id)
      return table->entries[i].text;
  return nullptr;
}
