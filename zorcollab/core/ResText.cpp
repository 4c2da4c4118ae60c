/*
 * Looks a text up by its string id and falls back to the default, so that the buffer ends up
 * terminated on each path.
 */
#include "core/ResText.h"

#include <cwchar>

#include "core/ModuleState.h"
#include "win/Module.h"

const wchar_t* CResText::load() {
  HINSTANCE source = zorcollab::resourceModule() ? zorcollab::resourceModule() : GetModuleHandleW(nullptr);
  int length = LoadStringW(source, static_cast<UINT>(id), text, 1000);
  if (length <= 0) {
    if (defaultText) {
      // wcsncpy writes no terminator when the default has 999 characters or more.
      wcsncpy(text, defaultText, 999);
      text[999] = L'\0';
    } else {
      text[0] = L'\0';
    }
  } else {
    text[length] = L'\0';
  }
  return text;
}

namespace zorcollab {

std::wstring resText(int id, const wchar_t* defaultText) {
  CResText text{{}, defaultText, id};
  return text.load();
}

}  // namespace zorcollab
