// The plug-in's 16 by 16 image list: fixed item icons, four of them with
// eight status overlays each, and the shell icon of every file extension
// met so far (with its overlays), looked up once and kept.
#pragma once
#include <map>
#include <string>

#include "mfc/CommonControls.h"

class CIconList : public CImageList {
public:
  // Indices of the fixed images; overlay k (1 to 8) of a base is base + k.
  enum : int { kProjectRoot = 0, kItem = 4, kClosedFolder = 13, kOpenFolder = 22, kUnknownFile = 31, kFirstExtension = 40 };
  // Overlays of the change list: added 1, modified 2, deleted 3, moved 4,
  // conflicted 5.
  enum : int { kAdded = 1, kModified = 2, kDeleted = 3, kMoved = 4, kConflicted = 5 };

  CIconList();

  // The base image of the file's type: by its extension (the shell's
  // icon of the extension's file class), else the unknown file's.
  int getIconIndex(const std::wstring& name);

private:
  void addOverlays(HICON icon);

  std::map<std::wstring, int> extensionCache;
};
