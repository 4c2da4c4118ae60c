#include "explorer/FileTransfer.h"

#include <algorithm>
#include <cwctype>

#include "core/Collab.h"
#include "core/ResText.h"
#include "dwx/WorkArea.h"
#include "mfc/DialogDriver.h"
#include "win/FileAttributes.h"
#include "win/Shell.h"

namespace zorcollab {
namespace {

bool endsWith(const std::wstring& text, const wchar_t* tail) {
  const std::wstring end = tail;
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

std::wstring backslashed(std::wstring path) {
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

}  // namespace

int copyOrImportFile(const std::wstring& sourcePath, const std::wstring& targetPath) {
  if (::GetFileAttributesW(sourcePath.c_str()) == INVALID_FILE_ATTRIBUTES)
    return kSourceMissing;
  std::wstring source = backslashed(sourcePath);
  if (!source.empty() && source.back() == L'\\')
    source.pop_back();
  // A bare name says nothing of where the file lies: nothing was copied.
  if (source.find(L'\\') == std::wstring::npos)
    return kCopyFailed;
  const std::wstring target = backslashed(targetPath);
  if (wcscasecmp(source.c_str(), target.c_str()) == 0)
    return kCopyDone;
  const bool hostDrawing = endsWith(source, L".dwg") || endsWith(source, L".dws") || endsWith(source, L".dwt") ||
                           endsWith(source, L".dxf");
  if (hostDrawing && endsWith(target, L".dwx")) {
    CWorkArea* workArea = theCollab().workArea;
    return workArea && workArea->importFileTo(source.c_str(), target.c_str()) ? kCopyDone : kConversionFailed;
  }
  const std::wstring from = source + std::wstring(2, L'\0');
  const std::wstring to = target + std::wstring(2, L'\0');
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_COPY;
  operation.pFrom = from.c_str();
  operation.pTo = to.c_str();
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
  return ::SHFileOperationW(&operation) != 0 ? kCopyFailed : kCopyDone;
}

bool isExecutableFile(const std::wstring& path) {
  static const wchar_t* const kRunnable[] = {
      L".exe", L".com", L".bat", L".cmd", L".scr", L".pif", L".msi", L".msp", L".cpl", L".hta", L".jar",
      L".js",  L".jse", L".vbs", L".vbe", L".wsf", L".wsh", L".ps1", L".psm1", L".lnk", L".url", L".reg",
      L".inf", L".scf", L".msc", L".application", L".gadget", L".sh",
  };
  std::wstring name = path;
  // Windows ignores trailing dots and blanks of a name.
  while (!name.empty() && (name.back() == L'.' || name.back() == L' '))
    name.pop_back();
  return std::any_of(std::begin(kRunnable), std::end(kRunnable),
                     [&](const wchar_t* extension) { return endsWith(name, extension); });
}

bool openInShell(HWND owner, const std::wstring& file) {
  if (isExecutableFile(file)) {
    AfxMessageBox(resText(3296, L"这是可以运行的程序或脚本文件，为安全起见不会打开。").c_str(), MB_OK);
    return false;
  }
  const std::wstring shown = backslashed(file);
  HINSTANCE result = ::ShellExecuteW(owner, L"open", shown.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  if (reinterpret_cast<uintptr_t>(result) == SE_ERR_NOASSOC)
    result = ::ShellExecuteW(owner, L"edit", shown.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<uintptr_t>(result) > 32;
}

}  // namespace zorcollab
