#include "res/DialogTemplate.h"

#include <dlfcn.h>

const QvResDialog* qvresFindDialog(void* module, unsigned id) {
  if (!module)
    return nullptr;
  auto* table = static_cast<const QvResDialogTable*>(dlsym(module, "qvResDialogTable"));
  if (!table)
    return nullptr;
  for (size_t i = 0; i < table->count; ++i)
    if (table->entries[i].id == id)
      return &table->entries[i];
  return nullptr;
}
