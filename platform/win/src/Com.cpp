#include "win/Com.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The length is kept before the characters, as the system keeps it.
BSTR SysAllocString(const wchar_t* text) {
  if (!text)
    return nullptr;
  size_t length = std::wcslen(text);
  auto* block = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * 2 + (length + 1) * sizeof(wchar_t)));
  if (!block)
    return nullptr;
  block[0] = static_cast<uint32_t>(length);
  auto* characters = reinterpret_cast<wchar_t*>(block + 2);
  std::memcpy(characters, text, (length + 1) * sizeof(wchar_t));
  return characters;
}

void SysFreeString(BSTR text) {
  if (text)
    std::free(reinterpret_cast<uint32_t*>(text) - 2);
}

UINT SysStringLen(BSTR text) {
  return text ? (reinterpret_cast<uint32_t*>(text) - 2)[0] : 0;
}
