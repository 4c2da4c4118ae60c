// What a definition's file holds, read once per source path.
#pragma once
#include <string>
#include <vector>

#include "oda/GeExtents3d.h"
#include "oda/GeMatrix3d.h"
#include "pointcloud/LasScan.h"

struct QvPointCloudScans {
  int listed = 0;  // scans the file names
  std::vector<std::string> usablePaths;
  std::vector<QvLasScan> usable;
  OdGeMatrix3d fileTransform = OdGeMatrix3d::kIdentity;
  OdGeExtents3d extents;
  uint64_t points = 0;
};

// Reads a scan file, or a project and the scans it lists, from a path in
// the local encoding.
QvPointCloudScans qvLoadPointCloudScans(const std::string& path);
