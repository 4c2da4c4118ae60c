/*
 * Serves resources out of a table through the Win32 calls: the handle from FindResourceW is a
 * pointer to the table entry itself, from which LoadResource takes the bytes and SizeofResource
 * the length, so nothing is allocated or has to be released.
 */
#include "win/Resource.h"

#include "res/ResourceTable.h"

namespace {

const QvResResource* entryOf(HRSRC resource) { return reinterpret_cast<const QvResResource*>(resource); }

}  // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  // Only a numeric name together with a string type is looked up; other combinations find nothing.
  if (!module || !name || !type || !IS_INTRESOURCE(name) || IS_INTRESOURCE(type))
    return nullptr;
  auto id = static_cast<unsigned>(reinterpret_cast<uintptr_t>(name));
  return reinterpret_cast<HRSRC>(const_cast<QvResResource*>(qvresFindResource(module, type, id)));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  if (!module || !resource)
    return nullptr;
  return const_cast<unsigned char*>(entryOf(resource)->bytes);
}

LPVOID LockResource(HGLOBAL loaded) { return loaded; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  if (!module || !resource)
    return 0;
  return static_cast<DWORD>(entryOf(resource)->size);
}
