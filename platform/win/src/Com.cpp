/*
 * Makes random GUIDs and allocates length-prefixed strings, whose pointer handed out lies 8 bytes
 * into the allocated block.
 */
#include "win/Com.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <random>

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

HRESULT CoCreateGuid(GUID* guid) {
  if (!guid)
    return E_POINTER;
  static std::mutex lock;
  static std::mt19937_64 numbers{std::random_device{}()};
  uint64_t high, low;
  {
    // The generator is shared by all threads, and each draw changes its state.
    std::lock_guard<std::mutex> hold(lock);
    high = numbers();
    low = numbers();
  }
  guid->Data1 = static_cast<uint32_t>(high >> 32);
  guid->Data2 = static_cast<uint16_t>(high >> 16);
  // Sets the version digit to 4 (random), so 0xABCD becomes 0x4BCD; the top two bits of Data4[0]
  // are set to binary 10, the variant.
  guid->Data3 = static_cast<uint16_t>((high & 0x0FFF) | 0x4000);
  for (int i = 0; i < 8; ++i)
    guid->Data4[i] = static_cast<uint8_t>(low >> (8 * i));
  guid->Data4[0] = static_cast<uint8_t>((guid->Data4[0] & 0x3F) | 0x80);
  return S_OK;
}

// The length is kept before the characters, as the system keeps it.
BSTR SysAllocString(const wchar_t* text) {
  if (!text)
    return nullptr;
  size_t length = std::wcslen(text);
  // Two 32-bit words precede the characters, though only the first holds the length, in
  // characters. SysFreeString and SysStringLen step back by the same two words, so change all
  // three together.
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
