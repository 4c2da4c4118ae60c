/*
 * Joins file paths into canonical form and finds out whether a file can be written by actually
 * opening it.
 */
#include "DwxPath.h"

#include <cstdio>

#include "win/Text.h"
#include "zor/file.h"
#include "zor/path.h"

OdString dwxJoinCanonical(const OdString& folder, const OdString& fileName) {
  wchar_t path[G_PATH_MAX];
  if (folder.isEmpty()) {
    gPathCopy(path, fileName.c_str());
  } else {
    gPathCopy(path, folder.c_str());
    gPathAppend(path, fileName.c_str());
  }
  gPathCanonicalized(path, path);
  return OdString(path);
}

bool dwxCanWrite(const OdString& path) {
  bool exists = gPathFileExists(path.c_str());
  // Append mode leaves an existing file's content alone, where the creating mode would empty it.
  FILE* file = gFileOpen(path.c_str(), exists ? L"ab" : L"w+b");
  if (!file)
    return false;
  gFileClose(file);
  if (!exists)
    std::remove(qvwin::localPath(path.str()).c_str());
  return true;
}
