#include "explorer/IconList.h"

#include <cwchar>
#include <vector>

#include "core/ModuleState.h"
#include "win/Icon.h"
#include "win/Registry.h"

namespace {

HICON loadIcon(UINT id) {
  return static_cast<HICON>(
      LoadImageW(zorcollab::resourcesOrOwn(), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
}

// The default text value of a key of the file classes; empty when it is
// missing, no text or longer than 520 bytes.
std::wstring classText(const std::wstring& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
    return std::wstring();
  DWORD type = REG_NONE, size = 0;
  std::wstring text;
  if (RegQueryValueExW(opened, L"", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size <= 520) {
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(opened, L"", nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) == ERROR_SUCCESS)
      text = buffer.data();
  }
  RegCloseKey(opened);
  return text;
}

// The extension from the last "." of the file name, with its dot; empty
// when there is none.
std::wstring extensionOf(const std::wstring& name) {
  size_t separator = name.find_last_of(L"/\\");
  size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator))
    return std::wstring();
  return name.substr(dot);
}

}  // namespace

CIconList::CIconList() {
  Create(16, 16, ILC_COLOR32, 10, 10);
  for (UINT id : {5135u, 5139u, 5140u, 5142u}) {
    HICON icon = loadIcon(id);
    Add(icon);
    DestroyIcon(icon);
  }
  for (UINT id : {5141u, 5137u, 5138u, 5136u}) {
    HICON icon = loadIcon(id);
    Add(icon);
    addOverlays(icon);
    DestroyIcon(icon);
  }
}

// Each variant is the base image with one status overlay drawn over it,
// into a 32-bit bitmap on white.
void CIconList::addOverlays(HICON icon) {
  for (UINT k = 1; k <= 8; ++k) {
    HICON overlay = loadIcon(5162 + k);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = 16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 16, 16};
    HBRUSH white = CreateSolidBrush(0x00FFFFFF);
    FillRect(memory, &all, white);
    DeleteObject(white);
    DrawIconEx(memory, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
    if (overlay)
      DrawIconEx(memory, 0, 0, overlay, 16, 16, 0, nullptr, DI_NORMAL);
    SelectObject(memory, old);
    DeleteDC(memory);
    ImageList_Add(m_hImageList, bitmap, nullptr);
    DeleteObject(bitmap);
    if (overlay)
      DestroyIcon(overlay);
  }
}

int CIconList::getIconIndex(const std::wstring& name) {
  const std::wstring extension = extensionOf(name);
  if (extension.empty() || extension[0] != L'.')
    return kUnknownFile;
  auto cached = extensionCache.find(extension);
  if (cached != extensionCache.end())
    return cached->second;
  const std::wstring fileClass = classText(extension);
  const std::wstring source = fileClass.empty() ? std::wstring() : classText(fileClass + L"\\DefaultIcon");
  size_t comma = source.find(L',');
  if (comma == std::wstring::npos)
    return kUnknownFile;
  HICON small = nullptr;
  const std::wstring file = source.substr(0, comma);
  if (ExtractIconExW(file.c_str(), static_cast<int>(wcstol(source.c_str() + comma + 1, nullptr, 10)), nullptr, &small,
                     1) == 0 ||
      !small)
    return kUnknownFile;
  int index = Add(small);
  if (index >= 0) {
    addOverlays(small);
    extensionCache[extension] = index;
  }
  DestroyIcon(small);
  return index >= 0 ? index : kUnknownFile;
}
