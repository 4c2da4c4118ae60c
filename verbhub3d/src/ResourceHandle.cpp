/*
 * Loads the resource library from the module's own folder once and serves texts from it, with the
 * caller's default standing in for a text that cannot be loaded.
 */
#include "verbhub3d/ResourceHandle.h"

#include <cwchar>
#include <string>

#include "sharedkit/tvutads.h"
#include "win/Module.h"

namespace {

HINSTANCE g_cachedResources = nullptr;

// The host keyword texts stay loaded for the life of the process.
const bool g_keywordModuleLoaded = LoadLibraryW(L"qvadkwlres") != nullptr;

}  // namespace

HINSTANCE g_ResourceHandle() {
  // Only a successful load is remembered; after a failed one the next call tries again.
  if (g_cachedResources)
    return g_cachedResources;
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(GetModuleHandleW(QvExUtils::GetModuleName()), path, MAX_PATH);
  std::wstring folder(path);
  size_t slash = folder.find_last_of(L"\\/");
  folder.resize(slash == std::wstring::npos ? 0 : slash);
  g_cachedResources = LoadLibraryW((folder + L"\\formwrightres.dll").c_str());
  return g_cachedResources;
}

ResText::ResText(unsigned id, const wchar_t* defaultText) : ResText(g_ResourceHandle(), id, defaultText) {}

ResText::ResText(HINSTANCE module, unsigned id, const wchar_t* defaultText) {
  if (LoadStringW(module, id, buffer, 1000) == 0) {
    wcsncpy(buffer, defaultText ? defaultText : L"", 999);
    // A default of 999 characters or more is copied without a terminator, so the last place is
    // closed here.
    buffer[999] = L'\0';
  }
}
