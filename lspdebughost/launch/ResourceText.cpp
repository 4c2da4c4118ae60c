#include "launch/ResourceText.h"

#include <cwchar>

#include "entry/ModuleResources.h"
#include "win/Module.h"

ResourceText::ResourceText(UINT id, const wchar_t* defaultText) {
  m_text[0] = L'\0';
  if (LoadStringW(lspResourceInstance(), id, m_text, 1000) > 0 || !defaultText)
    return;
  std::wcsncpy(m_text, defaultText, 999);
  m_text[999] = L'\0';
}

std::wstring formatWithValue(const wchar_t* format, const std::wstring& value) {
  std::wstring text;
  for (const wchar_t* p = format; *p; ++p) {
    if (p[0] == L'%' && p[1] == L's') {
      text += value;
      ++p;
    } else if (p[0] == L'%' && p[1] == L'%') {
      text += L'%';
      ++p;
    } else {
      text += *p;
    }
  }
  return text;
}
