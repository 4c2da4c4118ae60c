// The scan reader on arbitrary bytes: it must refuse or read them without
// reading outside them, and a scan it reads has finite bounds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pointcloud/LasScan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QvLasScan scan;
  const bool read = qvReadLasScan(
      [data, size](uint64_t offset, void* buffer, size_t wanted) -> size_t {
        if (offset >= size)
          return 0;
        const size_t available = std::min<size_t>(wanted, size - static_cast<size_t>(offset));
        std::memcpy(buffer, data + offset, available);
        return available;
      },
      scan);
  if (read)
    for (int i = 0; i < 3; ++i)
      if (!std::isfinite(scan.minimum[i]) || !std::isfinite(scan.maximum[i]))
        std::abort();
  return 0;
}
