// Scans of point clouds: a scan file (".rcs") holds one scan in the public
// LAS point format, versions 1.2 to 1.4, uncompressed. The reader takes the
// header (point count, bounds, scale and offset, point format) and then
// streams the point records to learn which properties the points carry.
//
// Scan files are outside input: every read is bounded by the file, numbers
// must be finite, and a file whose header or records do not add up (too
// short, compressed, an unknown point format, a record length shorter than
// its format, fewer records than the header counts) is unusable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "pointcloud/Export.h"

// The properties a point cloud may carry, by number.
enum class QvPointCloudProperty { kColor = 1, kIntensity = 2, kNormals = 3, kClassification = 4, kSegments = 5 };

struct QVPOINTCLOUD_API QvLasScan {
  uint8_t versionMajor = 0, versionMinor = 0;
  uint8_t pointFormat = 0;
  uint16_t recordLength = 0;
  uint32_t pointDataOffset = 0;
  uint64_t pointCount = 0;
  double scale[3] = {1, 1, 1};
  double offset[3] = {0, 0, 0};
  double minimum[3] = {0, 0, 0};
  double maximum[3] = {0, 0, 0};
  // Learnt from the records: some point has a non-zero intensity or class.
  bool anyIntensity = false;
  bool anyClassification = false;

  bool formatHasColor() const;
  // 1 when the scan carries the property, 0 when it does not.
  int hasProperty(QvPointCloudProperty property) const;
};

// Reads `size` bytes at `offset` into `buffer`; returns how many it read
// (fewer at the end of the source).
using QvByteSource = std::function<size_t(uint64_t offset, void* buffer, size_t size)>;

// False when the source is no usable scan; the scan is then unspecified.
QVPOINTCLOUD_API bool qvReadLasScan(const QvByteSource& source, QvLasScan& scan);
// The same on a file (a path in the local encoding).
QVPOINTCLOUD_API bool qvReadLasScanFile(const std::string& path, QvLasScan& scan);
