// Point-cloud projects. A project file (".rcp") is a small UTF-8 text file
// of our own that lists the scans of one cloud and the transform placing
// them. Lines, separated by LF or CR LF:
//
//   QVRCP 1                       first line, exactly
//   # any text                    a comment; empty lines are skipped too
//   transform a b c d e f g h i j k l
//                                 at most once: the top three rows of the
//                                 4 x 4 matrix taking scan coordinates into
//                                 the project's, row by row (the last row
//                                 is 0 0 0 1); identity when absent
//   scan <path>                   one line per scan, in project order: the
//                                 scan file's path relative to the
//                                 project's folder, '/' between folders
//
// A project is outside input: a file that does not start with the first
// line, has an unknown line, a number that is not finite, a transform that
// flattens space, a scan path that is empty, absolute, holds a control
// character or climbs out of the project's folder (".."), more than 65,536
// scans or more than 16 MiB of text is unusable.
#pragma once
#include <string>
#include <vector>

#include "pointcloud/Export.h"

struct QVPOINTCLOUD_API QvPointCloudProject {
  // Row-major 3 x 4: the top of the 4 x 4 transform.
  double transform[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  // As written in the file, relative to the project's folder.
  std::vector<std::string> scans;
};

// False when the text is no usable project; the project is then unspecified.
QVPOINTCLOUD_API bool qvParsePointCloudProject(const std::string& text, QvPointCloudProject& project);
// The same on a file; false also when it cannot be read.
QVPOINTCLOUD_API bool qvReadPointCloudProjectFile(const std::string& path, QvPointCloudProject& project);
