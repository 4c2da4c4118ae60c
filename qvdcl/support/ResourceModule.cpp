/*
 * Keeps one handle for the whole process and remembers whether closing has to free it.
 */
#include "support/ResourceModule.h"

#include "win/Module.h"

namespace DCLNamespace {

namespace {

const wchar_t kModuleName[] = L"qvlspres.dll";

HMODULE g_module = nullptr;
bool g_loadedBefore = false;

}  // namespace

void openResourceModule() {
  if (g_module)
    return;
  g_loadedBefore = false;
  // This call adds no reference, unlike LoadLibraryW, so a handle found here must not be freed.
  g_module = GetModuleHandleW(kModuleName);
  if (g_module)
    g_loadedBefore = true;
  else
    g_module = LoadLibraryW(kModuleName);
}

void closeResourceModule() {
  if (g_module && !g_loadedBefore)
    FreeLibrary(g_module);
  g_module = nullptr;
  g_loadedBefore = false;
}

HMODULE resourceModule() { return g_module; }

}  // namespace DCLNamespace
