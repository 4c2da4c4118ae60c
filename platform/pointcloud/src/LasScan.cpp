/*
 * Checks a LAS header obtained from a byte source, then streams the point records to learn whether
 * some point has an intensity or a class. The header has to pass before the records are read,
 * because the record loop relies on its checks: the format indexes kFormats, and the record length
 * covers every byte the loop looks at. Bounds, count and colour come from the header alone.
 * Numbers are copied in the host's byte order, which fits the little-endian format on
 * little-endian machines.
 */
#include "pointcloud/LasScan.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Where the header's fields lie (LAS 1.2; 1.4 adds a 64-bit point count at
// 247). The header is at least 227 bytes long.
constexpr size_t kSignature = 0, kVersionMajor = 24, kVersionMinor = 25, kHeaderSize = 94, kPointOffset = 96,
                 kPointFormat = 104, kRecordLength = 105, kLegacyCount = 107, kScale = 131, kOffset = 155,
                 kBounds = 179, kCount14 = 247;
// Version 1.3 is held to the smaller size, which is enough for the fields read here: the six
// bounds end at 179 + 48 = 227.
constexpr size_t kHeader12 = 227, kHeader14 = 375;
// Bytes read at a time while streaming (at least one record).
constexpr size_t kChunkBytes = 1 << 20;

// The length is a minimum. Longer records are accepted and their extra bytes stepped over.
struct PointFormat {
  uint16_t length;
  bool color;
  size_t classification;  // offset of the classification byte
};
// Formats 0 to 10: their shortest record, colour, and where the class is.
const PointFormat kFormats[] = {{20, false, 15}, {28, false, 15}, {26, true, 15}, {34, true, 15},
                                {57, false, 15}, {63, true, 15},  {30, false, 16}, {36, true, 16},
                                {38, true, 16},  {59, false, 16}, {67, true, 16}};

// Copies instead of casting, because fields lie at unaligned offsets such as 107. The caller makes
// sure that the whole value lies within the bytes.
template <class T>
T field(const unsigned char* bytes, size_t at) {
  T value;
  std::memcpy(&value, bytes + at, sizeof value);
  return value;
}

bool finiteTriple(const double* values) {
  return std::isfinite(values[0]) && std::isfinite(values[1]) && std::isfinite(values[2]);
}

bool readHeader(const QvByteSource& source, QvLasScan& scan) {
  unsigned char header[kHeader14] = {};
  // A short read is no failure yet, since a small 1.2 file may end before 375 bytes; what the
  // version needs is checked below.
  const size_t got = source(0, header, sizeof header);
  if (got < kHeader12 || std::memcmp(header + kSignature, "LASF", 4) != 0)
    return false;
  scan.versionMajor = header[kVersionMajor];
  scan.versionMinor = header[kVersionMinor];
  if (scan.versionMajor != 1 || scan.versionMinor < 2 || scan.versionMinor > 4)
    return false;
  const uint16_t headerSize = field<uint16_t>(header, kHeaderSize);
  const size_t needed = scan.versionMinor == 4 ? kHeader14 : kHeader12;
  // Both must suffice: the size the header states and the bytes really read.
  if (headerSize < needed || got < needed)
    return false;
  scan.pointDataOffset = field<uint32_t>(header, kPointOffset);
  scan.pointFormat = header[kPointFormat];
  scan.recordLength = field<uint16_t>(header, kRecordLength);
  // Compressed scans set the format's top bit; formats past 10 are unknown.
  if (scan.pointFormat >= sizeof kFormats / sizeof kFormats[0] || scan.pointDataOffset < headerSize ||
      scan.recordLength < kFormats[scan.pointFormat].length)
    return false;
  scan.pointCount = field<uint32_t>(header, kLegacyCount);
  // A 1.4 file may leave the 32-bit count at zero and give the number only in the 64-bit field.
  if (scan.versionMinor == 4 && scan.pointCount == 0)
    scan.pointCount = field<uint64_t>(header, kCount14);
  for (int i = 0; i < 3; ++i) {
    scan.scale[i] = field<double>(header, kScale + 8 * i);
    scan.offset[i] = field<double>(header, kOffset + 8 * i);
    // Each axis stores its maximum before its minimum: x has them at 179 and 187, y at 195 and
    // 203.
    scan.maximum[i] = field<double>(header, kBounds + 16 * i);
    scan.minimum[i] = field<double>(header, kBounds + 16 * i + 8);
  }
  return finiteTriple(scan.scale) && finiteTriple(scan.offset) && finiteTriple(scan.minimum) &&
         finiteTriple(scan.maximum) && scan.scale[0] != 0 && scan.scale[1] != 0 && scan.scale[2] != 0;
}

// Streams the records: false when the source holds fewer than counted.
bool readRecords(const QvByteSource& source, QvLasScan& scan) {
  const PointFormat& format = kFormats[scan.pointFormat];
  // Whole records only, so none straddles two chunks: 26-byte records go 40,329 to a chunk. A
  // small scan gets a buffer of just its own size, and an empty one skips the loop and succeeds.
  const uint64_t chunkRecords = std::min<uint64_t>(std::max<size_t>(kChunkBytes / scan.recordLength, 1), scan.pointCount);
  std::vector<unsigned char> chunk(static_cast<size_t>(chunkRecords) * scan.recordLength);
  uint64_t done = 0;
  while (done < scan.pointCount) {
    const uint64_t records = std::min<uint64_t>(chunkRecords, scan.pointCount - done);
    const size_t bytes = static_cast<size_t>(records) * scan.recordLength;
    // The source returns fewer bytes only when it runs out, so a short chunk means the header
    // counted too many records.
    if (source(scan.pointDataOffset + done * scan.recordLength, chunk.data(), bytes) != bytes)
      return false;
    for (size_t at = 0; at < bytes; at += scan.recordLength) {
      // The intensity follows three 4-byte coordinates, hence offset 12.
      scan.anyIntensity = scan.anyIntensity || field<uint16_t>(chunk.data(), at + 12) != 0;
      // Formats 0 to 5 keep flags in the class byte's top three bits.
      const uint8_t classByte = chunk[at + format.classification];
      // Offset 15 tells formats 0 to 5 from the later ones, whose class fills the whole byte. A
      // byte of 0xE0 masked with 0x1F is 0, so flags alone do not count as a class.
      scan.anyClassification = scan.anyClassification || (format.classification == 15 ? classByte & 0x1F : classByte) != 0;
    }
    done += records;
  }
  return true;
}

}  // namespace

bool QvLasScan::formatHasColor() const {
  // The range check matters because the format is a public field that need not have come from the
  // reader.
  return pointFormat < sizeof kFormats / sizeof kFormats[0] && kFormats[pointFormat].color;
}

int QvLasScan::hasProperty(QvPointCloudProperty property) const {
  switch (property) {
    case QvPointCloudProperty::kColor: return formatHasColor() ? 1 : 0;
    case QvPointCloudProperty::kIntensity: return anyIntensity ? 1 : 0;
    case QvPointCloudProperty::kClassification: return anyClassification ? 1 : 0;
    // Normals and segments end here, as the reader gathers nothing about them.
    default: return 0;
  }
}

bool qvReadLasScan(const QvByteSource& source, QvLasScan& scan) {
  // Starts afresh because the record loop only ever turns the two flags on; those of an earlier
  // scan would otherwise stay.
  scan = QvLasScan();
  return readHeader(source, scan) && readRecords(source, scan);
}

bool qvReadLasScanFile(const std::string& path, QvLasScan& scan) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0)
    return false;
  const bool read = qvReadLasScan(
      [file](uint64_t offset, void* buffer, size_t size) {
        size_t total = 0;
        // pread may return less than asked before the end, so the loop goes on until the request
        // is filled. A short total then means the end of the file or an error, and the reader
        // treats both as a failed read.
        while (total < size) {
          const ssize_t got =
              ::pread(file, static_cast<char*>(buffer) + total, size - total, static_cast<off_t>(offset + total));
          if (got <= 0)
            break;
          total += static_cast<size_t>(got);
        }
        return total;
      },
      scan);
  ::close(file);
  return read;
}
