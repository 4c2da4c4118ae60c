#include "host/Paths.h"

#include <sys/stat.h>

#include <string>

#include "host/ResBuf.h"
#include "win/Home.h"
#include "win/Text.h"

namespace {

int copyOut(const std::wstring& text, wchar_t* buffer, int size) {
  if (!buffer || size <= 0 || text.size() >= static_cast<size_t>(size))
    return RTERROR;
  text.copy(buffer, text.size());
  buffer[text.size()] = L'\0';
  return RTNORM;
}

}  // namespace

int qvutGetAppDataDir(wchar_t* path, int size, bool) {
  std::string folder = qvwin::homeFolder() + "/AppData";
  mkdir(folder.c_str(), 0700);
  return copyOut(qvwin::wide(folder) + L"\\", path, size);
}

int qvutCombinePath(wchar_t* result, int size, const wchar_t* folder, const wchar_t* relative) {
  if (!folder || !relative)
    return RTERROR;
  std::wstring joined = folder;
  while (!joined.empty() && (joined.back() == L'\\' || joined.back() == L'/'))
    joined.pop_back();
  const wchar_t* rest = relative;
  while (*rest == L'\\' || *rest == L'/')
    ++rest;
  return copyOut(joined + L"\\" + rest, result, size);
}
