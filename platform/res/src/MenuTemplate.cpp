/*
 * Finds a menu by id in the table a module exports under a fixed symbol name.
 */
#include "res/MenuTemplate.h"

#include <dlfcn.h>

const QvResMenu* qvresFindMenu(void* module, unsigned id) {
  if (!module)
    return nullptr;
  auto* table = static_cast<const QvResMenuTable*>(dlsym(module, "qvResMenuTable"));
  if (!table)
    return nullptr;
  // With duplicate ids the first entry wins.
  for (size_t i = 0; i < table->count; ++i)
    if (table->entries[i].id == id)
      return &table->entries[i];
  return nullptr;
}
