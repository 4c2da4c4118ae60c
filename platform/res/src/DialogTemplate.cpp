/*
 * Finds a dialog by id, either in the table a module exports or in one passed directly.
 */
#include "res/DialogTemplate.h"

#include <dlfcn.h>

const QvResDialog* qvresFindDialog(void* module, unsigned id) {
  if (!module)
    return nullptr;
  // dlsym gives null when the module lacks the symbol; the callee checks for that.
  return qvresFindDialogIn(static_cast<const QvResDialogTable*>(dlsym(module, "qvResDialogTable")), id);
}

const QvResDialog* qvresFindDialogIn(const QvResDialogTable* table, unsigned id) {
  if (!table)
    return nullptr;
  for (size_t i = 0; i < table->count; ++i)
    if (table->entries[i].id == id)
      return &table->entries[i];
  return nullptr;
}
