// The project reader on arbitrary text: it must refuse or read it, and a
// project it reads lists only paths inside its folder under a finite
// transform.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pointcloud/PointCloudProject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QvPointCloudProject project;
  if (!qvParsePointCloudProject(std::string(reinterpret_cast<const char*>(data), size), project))
    return 0;
  for (const auto& row : project.transform)
    for (double value : row)
      if (!std::isfinite(value))
        std::abort();
  for (const std::string& scan : project.scans) {
    if (scan.empty() || scan[0] == '/')
      std::abort();
    size_t start = 0;
    for (;;) {
      const size_t end = scan.find('/', start);
      if (scan.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
        std::abort();
      if (end == std::string::npos)
        break;
      start = end + 1;
    }
  }
  return 0;
}
