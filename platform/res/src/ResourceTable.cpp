/*
 * Finds a module's resource by id and type name, comparing the type without regard to case.
 */
#include "res/ResourceTable.h"

#include <dlfcn.h>

#include <cwctype>

namespace {

bool sameType(const wchar_t* a, const wchar_t* b) {
  for (; *a && *b; ++a, ++b)
    if (std::towupper(*a) != std::towupper(*b))
      return false;
  // Equal only if both strings ended together: "AB" against "ABC" leaves the terminator against
  // 'C', so false.
  return *a == *b;
}

}  // namespace

const QvResResource* qvresFindResource(void* module, const wchar_t* type, unsigned id) {
  if (!module || !type)
    return nullptr;
  auto* table = static_cast<const QvResResourceTable*>(dlsym(module, "qvResResourceTable"));
  if (!table)
    return nullptr;
  for (size_t i = 0; i < table->count; ++i)
    if (table->entries[i].id == id && sameType(table->entries[i].type, type))
      return &table->entries[i];
  return nullptr;
}
