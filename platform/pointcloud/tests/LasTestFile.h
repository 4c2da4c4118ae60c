// LAS scan files built by tests: the points given, at scale 0.01 and
// offset (100, 200, 0), in any version 1.2-1.4 and point format 0-10.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace lastest {

struct Point {
  int32_t x, y, z;
  uint16_t intensity;
  uint8_t classification;
};

// The record lengths of formats 0 to 10.
inline const uint16_t kLengths[] = {20, 28, 26, 34, 57, 63, 30, 36, 38, 59, 67};

// A LAS file of the version and point format holding the points, its
// bounds taken from them at scale 0.01 and offset (100, 200, 0).
inline std::string lasFile(int minor, int format, const std::vector<Point>& points) {
  const size_t headerSize = minor == 4 ? 375 : minor == 3 ? 235 : 227;
  std::string bytes(headerSize, '\0');
  auto put = [&bytes](size_t at, auto value) { std::memcpy(&bytes[at], &value, sizeof value); };
  std::memcpy(&bytes[0], "LASF", 4);
  bytes[24] = 1;
  bytes[25] = static_cast<char>(minor);
  put(94, static_cast<uint16_t>(headerSize));
  put(96, static_cast<uint32_t>(headerSize));
  bytes[104] = static_cast<char>(format);
  const uint16_t length = kLengths[format & 0x7F];
  put(105, length);
  put(107, static_cast<uint32_t>(minor == 4 ? 0 : points.size()));
  if (minor == 4)
    put(247, static_cast<uint64_t>(points.size()));
  const double scale[3] = {0.01, 0.01, 0.01}, offset[3] = {100, 200, 0};
  double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
  for (const Point& p : points) {
    const int32_t xyz[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
      low[i] = std::min(low[i], xyz[i] * scale[i] + offset[i]);
      high[i] = std::max(high[i], xyz[i] * scale[i] + offset[i]);
    }
  }
  for (int i = 0; i < 3; ++i) {
    put(131 + 8 * i, scale[i]);
    put(155 + 8 * i, offset[i]);
    put(179 + 16 * i, high[i]);
    put(187 + 16 * i, low[i]);
  }
  const size_t classAt = (format & 0x7F) >= 6 ? 16 : 15;
  for (const Point& p : points) {
    std::string record(length, '\0');
    std::memcpy(&record[0], &p.x, 4);
    std::memcpy(&record[4], &p.y, 4);
    std::memcpy(&record[8], &p.z, 4);
    std::memcpy(&record[12], &p.intensity, 2);
    record[classAt] = static_cast<char>(p.classification);
    bytes += record;
  }
  return bytes;
}

// Writes the bytes to the path; false when it cannot.
inline bool writeFile(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace lastest
