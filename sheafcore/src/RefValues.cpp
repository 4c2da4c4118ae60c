/*
 * Moves single values between memory and a reference stream, one stream call per number, and
 * compares the byte count the call reports with the full width of the type. Matrices and points
 * are runs of doubles built on writeDouble and readDouble, so the first short value ends the run.
 * A failed read can therefore leave a matrix or point partly filled.
 */
#include "RefValues.h"

#include <algorithm>
#include <string>
#include <vector>

#include "win/Text.h"
#include "zor/stream.h"

namespace refio {

namespace {
const uint64_t kPiece = 1048576;
}

bool writeInt32(gStream* stream, int32_t value) {
  return gStreamWrInt32(stream, value) == 4;
}

bool writeDouble(gStream* stream, double value) {
  return gStreamWrDouble(stream, value) == 8;
}

bool writeBool(gStream* stream, bool value) {
  return gStreamWrUInt8(stream, value ? 1 : 0) == 1;
}

bool writeString(gStream* stream, const OdString& text) {
  return gStreamWrStringW(stream, text.c_str()) != 0;
}

bool writeMatrix(gStream* stream, const OdGeMatrix3d& matrix) {
  for (const auto& row : matrix.entry)
    for (double value : row)
      if (!writeDouble(stream, value))
        return false;
  return true;
}

bool writePoint(gStream* stream, const OdGePoint3d& point) {
  return writeDouble(stream, point.x) && writeDouble(stream, point.y) && writeDouble(stream, point.z);
}

bool readInt32(gStream* stream, int32_t& value) {
  return gStreamRdInt32(stream, &value) == 4;
}

bool readDouble(gStream* stream, double& value) {
  return gStreamRdDouble(stream, &value) == 8;
}

bool readBool(gStream* stream, bool& value) {
  uint8_t byte = 0;
  if (gStreamRdUInt8(stream, &byte) != 1)
    return false;
  // Any nonzero byte reads as true, although writeBool stores only 1.
  value = byte != 0;
  return true;
}

// The count comes from the stream, so the text grows only with the bytes
// that arrive.
bool readString(gStream* stream, OdString& text) {
  uint32_t count = 0;
  if (gStreamRdUInt32(stream, &count) != 4)
    return false;
  std::string bytes;
  while (bytes.size() < count) {
    // A count of 70000 is read as 65536 and then 4464 bytes.
    size_t piece = std::min<size_t>(count - bytes.size(), 65536);
    size_t had = bytes.size();
    bytes.resize(had + piece);
    if (gStreamRead(stream, &bytes[had], piece) != piece)
      return false;
  }
  // Assigned only once the last byte is in, so a failed read leaves the caller's text as it was. A
  // count of zero gives an empty text.
  text = OdString(qvwin::wide(bytes));
  return true;
}

bool readMatrix(gStream* stream, OdGeMatrix3d& matrix) {
  for (auto& row : matrix.entry)
    for (double& value : row)
      if (!readDouble(stream, value))
        return false;
  return true;
}

bool readPoint(gStream* stream, OdGePoint3d& point) {
  return readDouble(stream, point.x) && readDouble(stream, point.y) && readDouble(stream, point.z);
}

bool copyBytes(gStream* from, gStream* to, uint64_t count) {
  // The buffer is no larger than the count, and a count of zero skips the loop and succeeds.
  std::vector<uint8_t> piece(static_cast<size_t>(std::min(count, kPiece)));
  while (count > 0) {
    uint64_t n = std::min<uint64_t>(count, piece.size());
    if (gStreamRead(from, piece.data(), n) != n || gStreamWrite(to, piece.data(), n) != n)
      return false;
    count -= n;
  }
  return true;
}

}  // namespace refio
