#include "host/Paths.h"

#include <sys/stat.h>

#include <string>

#include "host/DocManager.h"
#include "host/ResBuf.h"
#include "oda/DbDatabase.h"
#include "win/FileAttributes.h"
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

bool isFile(const std::wstring& path) {
  DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder of a path, "/" read as "\".
std::wstring folderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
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

int qvutGetUserDocumentDir(wchar_t* path, int size) {
  std::string folder = qvwin::homeFolder() + "/Documents";
  mkdir(folder.c_str(), 0700);
  return copyOut(qvwin::wide(folder), path, size);
}

int qvedFindFile(const wchar_t* name, wchar_t* result, int size) {
  if (!name || !*name)
    return RTERROR;
  std::wstring given = name;
  if (isFile(given))
    return copyOut(given, result, size);
  // A name with a folder is looked for there only.
  if (given.find_first_of(L"\\/") != std::wstring::npos)
    return RTERROR;
  QvApDocument* document = qvDocManagerPtr() ? qvDocManagerPtr()->curDocument() : nullptr;
  std::wstring drawingFolder = document ? folderOf(document->database()->getFilename().str()) : std::wstring();
  if (!drawingFolder.empty()) {
    std::wstring candidate = drawingFolder + L"\\" + given;
    if (isFile(candidate))
      return copyOut(candidate, result, size);
  }
  return RTERROR;
}
