#include "DwxPath.h"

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
