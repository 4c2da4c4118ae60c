/*
 * Packs and unpacks the header in front of each block of a reference stream. The reader takes the
 * raw bytes, learns from the mark whether to swap the numbers, and keeps the raw bytes beside the
 * decoded fields. The writer puts down a header with a zero length and pushes its start on a
 * stack, from which close takes it to patch the length. Each successful open therefore needs its
 * own close, innermost first.
 */
#include "RefBlock.h"

#include <cstdio>
#include <cstring>

#include "zor/stream.h"

namespace {

const uint16_t kMark = 0x1234;
const uint16_t kSwappedMark = 0x3412;
const uint16_t kVersion = 2;
const size_t kNameSize = 32;
// Count and length start at 38 and 42, which are not multiples of four, so fields are copied with
// memcpy instead of read through a cast pointer.
const size_t kMarkAt = 32, kVersionAt = 34, kSizeAt = 36, kCountAt = 38, kLengthAt = 42;

template <class T>
T fieldAt(const uint8_t* raw, size_t offset, bool swapped) {
  T value;
  std::memcpy(&value, raw + offset, sizeof value);
  if (swapped) {
    if constexpr (sizeof(T) == 2)
      value = static_cast<T>(__builtin_bswap16(value));
    else
      value = static_cast<T>(__builtin_bswap32(value));
  }
  return value;
}

template <class T>
void setField(uint8_t* raw, size_t offset, T value) {
  std::memcpy(raw + offset, &value, sizeof value);
}

}  // namespace

bool readRefBlockHeader(gStream* stream, RefBlockHeader& header) {
  uint8_t* raw = header.raw.data();
  if (gStreamRead(stream, raw, RefBlockHeader::kSize) != RefBlockHeader::kSize)
    return false;
  uint16_t mark = fieldAt<uint16_t>(raw, kMarkAt, false);
  if (mark != kMark && mark != kSwappedMark)
    return false;
  bool swapped = mark == kSwappedMark;
  if (fieldAt<uint16_t>(raw, kSizeAt, swapped) != RefBlockHeader::kSize)
    return false;
  // A name that fills all 32 bytes has no terminator, hence the bounded length.
  header.name.assign(reinterpret_cast<const char*>(raw), strnlen(reinterpret_cast<const char*>(raw), kNameSize));
  header.count = fieldAt<uint32_t>(raw, kCountAt, swapped);
  header.length = fieldAt<uint32_t>(raw, kLengthAt, swapped);
  return true;
}

bool readRefBlock(gStream* stream, const char* name, RefBlockHeader& header) {
  return readRefBlockHeader(stream, header) && header.name == name;
}

bool RefBlockWriter::open(const char* name, uint32_t count) {
  uint8_t raw[RefBlockHeader::kSize] = {};
  std::strncpy(reinterpret_cast<char*>(raw), name, kNameSize);
  setField(raw, kMarkAt, kMark);
  setField(raw, kVersionAt, kVersion);
  setField(raw, kSizeAt, static_cast<uint16_t>(RefBlockHeader::kSize));
  setField(raw, kCountAt, count);
  int64_t start = gStreamTell(m_stream);
  if (start < 0 || gStreamWrite(m_stream, raw, sizeof raw) != sizeof raw)
    return false;
  m_starts.push_back(start);
  return true;
}

bool RefBlockWriter::close() {
  if (m_starts.empty())
    return false;
  int64_t start = m_starts.back();
  m_starts.pop_back();
  int64_t end = gStreamTell(m_stream);
  // The header is read back so that its name and count survive the rewrite.
  uint8_t raw[RefBlockHeader::kSize];
  if (end < start + static_cast<int64_t>(sizeof raw) || !gStreamSeek(m_stream, start, SEEK_SET) ||
      gStreamRead(m_stream, raw, sizeof raw) != sizeof raw)
    return false;
  // A block from 100 to 228 gets 228 - 100 - 64 = 64.
  setField(raw, kLengthAt, static_cast<uint32_t>(end - start - static_cast<int64_t>(sizeof raw)));
  // The last seek returns to the block's end, where the next write must go on.
  return gStreamSeek(m_stream, start, SEEK_SET) && gStreamWrite(m_stream, raw, sizeof raw) == sizeof raw &&
         gStreamSeek(m_stream, end, SEEK_SET);
}
