#include "core/ResText.h"

#include <cwchar>

#include "win/Module.h"

namespace {

// Both modules are loaded once, when the module is, and kept until the
// process ends; a missing one is a null handle.
const HINSTANCE g_textModule = LoadLibraryW(L"pinnoteres");
const HINSTANCE g_keywordModule = LoadLibraryW(L"qvadkwlres");

const wchar_t* loadFrom(HINSTANCE module, CResText& record) {
  if (!module || LoadStringW(module, record.id, record.text, 1000) == 0) {
    wcsncpy(record.text, record.defaultText ? record.defaultText : L"", 999);
    record.text[999] = L'\0';
  }
  return record.text;
}

}  // namespace

const wchar_t* CResText::load() {
  return loadFrom(g_textModule, *this);
}

const wchar_t* CResText::loadKwl() {
  return loadFrom(g_keywordModule, *this);
}

OdString pinnoteText(unsigned id, const wchar_t* defaultText) {
  CResText record(id, defaultText);
  return record.load();
}

OdString keywordList(unsigned id, const wchar_t* defaultText) {
  CResText record(id, defaultText);
  return record.loadKwl();
}
