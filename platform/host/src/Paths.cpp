/*
 * Builds the host's folders under the home folder and finds files by name. Results go to the
 * caller's buffer through copyOut, which either writes the whole text or reports RTERROR.
 * qvedFindFile collects candidate paths in order of preference and returns the first that is a
 * regular file.
 */
#include "host/Paths.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "host/DocManager.h"
#include "host/ResBuf.h"
#include "oda/DbDatabase.h"
#include "win/CurrentDirectory.h"
#include "win/File.h"
#include "win/Home.h"
#include "win/Text.h"

namespace {

// The terminator needs room too: a size of 4 takes at most 3 characters. On RTERROR the buffer is
// left as it was.
int copyOut(const std::wstring& text, wchar_t* buffer, int size) {
  if (!buffer || size <= 0 || text.size() >= static_cast<size_t>(size))
    return RTERROR;
  text.copy(buffer, text.size());
  buffer[text.size()] = L'\0';
  return RTNORM;
}

// The folder of a path, "/" read as "\".
std::wstring folderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

int qvutGetAppDataDir(wchar_t* path, int size, bool) {
  std::string folder = qvwin::homeFolder() + "/AppData";
  // The result of mkdir is ignored because the folder usually exists already.
  mkdir(folder.c_str(), 0700);
  return copyOut(qvwin::wide(folder) + L"\\", path, size);
}

int qvutCombinePath(wchar_t* result, int size, const wchar_t* folder, const wchar_t* relative) {
  if (!folder || !relative)
    return RTERROR;
  std::wstring joined = folder;
  // Exactly one separator ends up at the joint: "a\" and "\b" give "a\b". Separators further
  // inside either part stay as they are.
  while (!joined.empty() && (joined.back() == L'\\' || joined.back() == L'/'))
    joined.pop_back();
  const wchar_t* rest = relative;
  while (*rest == L'\\' || *rest == L'/')
    ++rest;
  return copyOut(joined + L"\\" + rest, result, size);
}

std::wstring qvutSupportFolder() {
  return qvwin::wide(qvwin::homeFolder() + "/Support");
}

int qvutGetUserDocumentDir(wchar_t* path, int size) {
  std::string folder = qvwin::homeFolder() + "/Documents";
  mkdir(folder.c_str(), 0700);
  return copyOut(qvwin::wide(folder), path, size);
}

int qvedFindFile(const wchar_t* name, wchar_t* result, int size) {
  if (!name || !*name)
    return RTERROR;
  const std::wstring typed = name;
  std::vector<std::wstring> candidates;
  // A name with a separator is tried only as typed. A bare name is looked for in the current
  // directory, then beside the current drawing, then in the support folder.
  if (typed.find_first_of(L"\\/") != std::wstring::npos) {
    candidates.push_back(typed);
  } else {
    wchar_t current[4096];
    const DWORD length = GetCurrentDirectoryW(4096, current);
    // When the buffer is too small, the call returns the size needed and no usable path, hence the
    // upper bound.
    if (length > 0 && length < 4096)
      candidates.push_back(std::wstring(current) + L"/" + typed);
    QvApDocument* document = qvDocManagerPtr() ? qvDocManagerPtr()->curDocument() : nullptr;
    const std::wstring drawingFolder = document ? folderOf(document->database()->getFilename().str()) : std::wstring();
    // A drawing name without a folder gives an empty string; adding "/" to that would search the
    // root.
    if (!drawingFolder.empty())
      candidates.push_back(drawingFolder + L"/" + typed);
    candidates.push_back(qvutSupportFolder() + L"/" + typed);
  }
  for (const std::wstring& candidate : candidates) {
    const std::string found = qvwin::existingPathIgnoringCase(qvwin::localPath(candidate));
    struct stat info {};
    // A directory of that name is passed over. A match too long for the buffer ends the search
    // with RTERROR.
    if (stat(found.c_str(), &info) == 0 && S_ISREG(info.st_mode))
      return copyOut(qvwin::wide(found), result, size);
  }
  return RTERROR;
}
