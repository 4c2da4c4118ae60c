/*
 * Gathers what a source path leads to: a project's transform and scans in listed order, or a
 * single scan for a path not ending in ".rcp". Unusable scans are left out of the paths, extents
 * and point total but still count in listed.
 */
#include "PointCloudScans.h"

#include <strings.h>

#include "pointcloud/PointCloudProject.h"

namespace {

bool isProjectPath(const std::string& path) {
  return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".rcp") == 0;
}

void addScan(QvPointCloudScans& scans, const std::string& path) {
  QvLasScan scan;
  if (!qvReadLasScanFile(path, scan))
    return;
  scans.usablePaths.push_back(path);
  // Paths and scans grow together, so an index means the same scan in both.
  scans.usable.push_back(scan);
  // These are the scan's own coordinates; the file transform is stored beside the box, not applied
  // to it.
  scans.extents.addPoint(OdGePoint3d(scan.minimum[0], scan.minimum[1], scan.minimum[2]));
  scans.extents.addPoint(OdGePoint3d(scan.maximum[0], scan.maximum[1], scan.maximum[2]));
  scans.points += scan.pointCount;
}

}  // namespace

QvPointCloudScans qvLoadPointCloudScans(const std::string& path) {
  QvPointCloudScans scans;
  if (!isProjectPath(path)) {
    scans.listed = 1;
    addScan(scans, path);
    return scans;
  }
  QvPointCloudProject project;
  // An unusable project lists 0 scans, whereas an unusable single scan still lists 1.
  if (!qvReadPointCloudProjectFile(path, project))
    return scans;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
      scans.fileTransform.entry[row][column] = project.transform[row][column];
  const size_t slash = path.find_last_of('/');
  // Keeps the slash: "a/b/site.rcp" gives "a/b/", and a bare file name gives an empty folder.
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  scans.listed = static_cast<int>(project.scans.size());
  for (const std::string& scan : project.scans)
    addScan(scans, folder + scan);
  return scans;
}
