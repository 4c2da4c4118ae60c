// The scan reader on LAS files built here: counts, bounds and properties per
// point format and version, and the files it must find unusable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "LasTestFile.h"
#include "pointcloud/LasScan.h"

namespace {

using lastest::lasFile;
using lastest::Point;

// Serves the bytes as a file would, with a short count at the end. The offset is tested first,
// since the subtraction would wrap for one past the end.
bool readBytes(const std::string& bytes, QvLasScan& scan) {
  return qvReadLasScan(
      [&bytes](uint64_t offset, void* buffer, size_t size) -> size_t {
        if (offset >= bytes.size())
          return 0;
        const size_t available = std::min<size_t>(size, bytes.size() - static_cast<size_t>(offset));
        std::memcpy(buffer, bytes.data() + offset, available);
        return available;
      },
      scan);
}

// Everything but the coordinates is zero, so each case turns on just the values it tests.
const std::vector<Point> kPoints = {{0, 0, 0, 0, 0}, {100, -50, 300, 0, 0}, {-200, 25, 150, 0, 0}};

TEST(LasScan, ReadsCountBoundsAndPropertiesOfEachFormat) {
  struct Case {
    int minor, format;
    uint16_t intensity;
    uint8_t classification;
    int color, hasIntensity, hasClass;
  } cases[] = {
      {2, 0, 0, 0, 0, 0, 0},   {2, 1, 7, 0, 0, 1, 0},     {2, 2, 0, 2, 1, 0, 1}, {3, 3, 9, 6, 1, 1, 1},
      {2, 0, 0, 0xE0, 0, 0, 0},  // only the flag bits of the class byte
      {4, 6, 0, 2, 0, 0, 1},   {4, 7, 3, 0, 1, 1, 0},     {4, 8, 0, 0, 1, 0, 0},
  };
  // A case takes a fresh copy of the points, so values set for one do not reach the next.
  for (const Case& c : cases) {
    std::vector<Point> points = kPoints;
    // The non-zero values go to the second and third points: one point is enough to set a flag,
    // and a reader that stopped at the first record would miss them.
    points[1].intensity = c.intensity;
    points[2].classification = c.classification;
    QvLasScan scan;
    ASSERT_TRUE(readBytes(lasFile(c.minor, c.format, points), scan)) << "1." << c.minor << " format " << c.format;
    EXPECT_EQ(scan.pointCount, 3u) << c.format;
    // The expected bounds fit a scale of 0.01 with offsets 100, 200 and 0: -200 x 0.01 + 100 = 98,
    // 25 x 0.01 + 200 = 200.25 and 300 x 0.01 = 3.
    EXPECT_DOUBLE_EQ(scan.minimum[0], 98) << c.format;
    EXPECT_DOUBLE_EQ(scan.maximum[1], 200.25) << c.format;
    EXPECT_DOUBLE_EQ(scan.maximum[2], 3) << c.format;
    EXPECT_EQ(scan.hasProperty(QvPointCloudProperty::kColor), c.color) << c.format;
    EXPECT_EQ(scan.hasProperty(QvPointCloudProperty::kIntensity), c.hasIntensity) << c.format;
    EXPECT_EQ(scan.hasProperty(QvPointCloudProperty::kClassification), c.hasClass) << c.format;
    // These two stay 0 for every format, even in scans with colour, intensity and class.
    EXPECT_EQ(scan.hasProperty(QvPointCloudProperty::kNormals), 0);
    EXPECT_EQ(scan.hasProperty(QvPointCloudProperty::kSegments), 0);
  }
}

TEST(LasScan, DamagedCompressedAndGarbledFilesAreUnusable) {
  // A valid 1.2 file in format 2. The patched cases each change one field of a copy, so the
  // rejection can be traced to that field.
  const std::string good = lasFile(2, 2, kPoints);
  auto with = [&good](size_t at, const void* value, size_t size) {
    std::string bytes = good;
    std::memcpy(&bytes[at], value, size);
    return bytes;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN(), zero = 0;
  // One byte below the 26 that format 2 needs.
  const uint16_t shortRecord = 25;
  // The file holds three records, so a count of 4 fails in the record loop. The huge offset passes
  // the header check and fails at the first record read; 100 lies below the 227-byte header and
  // fails at once.
  const uint32_t moreRecords = 4, pastTheEnd = 0xFFFFFFF0u, insideHeader = 100;
  // 0x82 is format 2 with the top bit set, and 11 is the first number past the format table.
  const uint8_t compressed = 0x82, unknownFormat = 11, version11 = 1;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"header cut short", good.substr(0, 200)},
      {"last record cut short", good.substr(0, good.size() - 1)},
      {"more records counted than held", with(107, &moreRecords, 4)},
      {"point data past the end", with(96, &pastTheEnd, 4)},
      {"point data inside the header", with(96, &insideHeader, 4)},
      {"garbled signature", with(0, "LASX", 4)},
      {"compressed", with(104, &compressed, 1)},
      {"unknown point format", with(104, &unknownFormat, 1)},
      {"record shorter than its format", with(105, &shortRecord, 2)},
      {"version 1.1", with(25, &version11, 1)},
      {"scale not a number", with(131, &nan, 8)},
      {"zero scale", with(147, &zero, 8)},
      {"bound not a number", with(187, &nan, 8)},
      {"1.4 header cut short", lasFile(4, 6, kPoints).substr(0, 300)},
  };
  // The patch offsets are those of the reader: 147 is the z scale (131 + 16) and 187 the minimum
  // x. The two cut headers test both sizes: 200 bytes is below 227, while 300 would do for 1.2 but
  // not for the 375 of 1.4.
  for (const Case& c : cases) {
    QvLasScan scan;
    EXPECT_FALSE(readBytes(c.bytes, scan)) << c.name;
  }
}

TEST(LasScan, ReadsAFile) {
  const std::string path = ::testing::TempDir() + "scan.rcs";
  // Stops the test if the file was not written, as the checks below would then say nothing about
  // the reader.
  ASSERT_TRUE(lastest::writeFile(path, lasFile(2, 3, kPoints)));
  QvLasScan scan;
  EXPECT_TRUE(qvReadLasScanFile(path, scan));
  EXPECT_EQ(scan.pointCount, 3u);
  std::remove(path.c_str());
  // With the file gone, opening it fails, which must give false just as bad contents do.
  EXPECT_FALSE(qvReadLasScanFile(path, scan));
}

}  // namespace
