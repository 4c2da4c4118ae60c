/*
 * Looks texts up by id in one of two resource modules and falls back to the caller's default when
 * the module or the string is missing. tableText and keywordText wrap this for one text, using a
 * temporary record and returning a string. Both module handles are kept after the first look-up
 * that loads them.
 */
#include "core/ResText.h"

#include <cwchar>
#include <string>

#include "host/EdInput.h"
#include "win/Module.h"

namespace {

HINSTANCE g_tableResources = nullptr;

// The host keyword texts stay loaded for the life of the process.
HINSTANCE keywordModule() {
  // The initializer runs once, so a failed load is kept as well and later look-ups use the
  // defaults.
  static const HINSTANCE module = LoadLibraryW(L"qvadkwlres");
  return module;
}

// The file of the module this code is in.
std::wstring ownModuleFolder() {
  HMODULE self = nullptr;
  // The function's own address identifies the module, and the unchanged reference count means the
  // handle needs no FreeLibrary.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ownModuleFolder), &self);
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(self, path, MAX_PATH);
  std::wstring folder(path);
  size_t slash = folder.find_last_of(L"\\/");
  folder.resize(slash == std::wstring::npos ? 0 : slash);
  return folder;
}

}  // namespace

HINSTANCE loadTableResModule() {
  if (g_tableResources)
    return g_tableResources;
  g_tableResources = LoadLibraryW((ownModuleFolder() + L"\\qvtableres.dll").c_str());
  if (!g_tableResources)
    qvutPrintf(L"Error: Cannot load qvtableres.dll!\n");
  return g_tableResources;
}

const wchar_t* loadResTextFrom(HINSTANCE module, STableResText& record) {
  if (!module || LoadStringW(module, record.id, record.text, 1000) == 0) {
    // wcsncpy adds no terminator when the default has 999 characters or more, so the last element
    // is set by hand.
    wcsncpy(record.text, record.defaultText ? record.defaultText : L"", 999);
    record.text[999] = L'\0';
  }
  return record.text;
}

const wchar_t* loadTableResText(STableResText& record) {
  return loadResTextFrom(loadTableResModule(), record);
}

const wchar_t* loadKwlResText(STableResText& record) {
  return loadResTextFrom(keywordModule(), record);
}

OdString tableText(unsigned id, const wchar_t* defaultText) {
  STableResText record(id, defaultText);
  return loadTableResText(record);
}

OdString keywordText(unsigned id, const wchar_t* defaultText) {
  STableResText record(id, defaultText);
  return loadKwlResText(record);
}
