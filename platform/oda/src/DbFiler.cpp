/*
 * Serialises values into a growing byte buffer and reads them back in the same order. Write calls
 * append at the end through write; read calls go through read, which advances m_position and
 * throws eFileError when too few bytes remain. Nothing in the buffer marks a value's type, so
 * reads must match the writes exactly.
 */
#include "oda/DbDatabase.h"
#include "oda/OdError.h"

#include <algorithm>
#include <cstring>

void OdDbMemoryFiler::write(const void* data, size_t size) {
  auto bytes = static_cast<const uint8_t*>(data);
  m_buffer.insert(m_buffer.end(), bytes, bytes + size);
}

void OdDbMemoryFiler::read(void* data, size_t size) {
  if (size == 0)
    return;
  // Subtracting from the buffer size avoids the overflow that m_position + size could have; it
  // relies on m_position not passing the end.
  if (size > m_buffer.size() - m_position)
    throw OdError(eFileError);
  std::memcpy(data, m_buffer.data() + m_position, size);
  m_position += size;
}

void OdDbMemoryFiler::wrBool(bool value) {
  uint8_t b = value ? 1 : 0;
  write(&b, 1);
}
void OdDbMemoryFiler::wrInt16(int16_t value) { write(&value, sizeof value); }
void OdDbMemoryFiler::wrInt32(int32_t value) { write(&value, sizeof value); }
void OdDbMemoryFiler::wrInt64(int64_t value) { write(&value, sizeof value); }
void OdDbMemoryFiler::wrDouble(double value) { write(&value, sizeof value); }

void OdDbMemoryFiler::wrString(const OdString& value) {
  wrInt32(value.getLength());
  for (wchar_t c : value.str())
    wrInt32(static_cast<int32_t>(c));
}

void OdDbMemoryFiler::wrBytes(const void* bytes, uint32_t count) {
  write(bytes, count);
}

void OdDbMemoryFiler::wrSoftPointerId(const OdDbObjectId& id) {
  wrInt64(static_cast<int64_t>(id.getHandle()));
}

bool OdDbMemoryFiler::rdBool() {
  uint8_t b = 0;
  read(&b, 1);
  return b != 0;
}

template <class T>
T OdDbMemoryFiler::readValue() {
  T value;
  read(&value, sizeof value);
  return value;
}

int16_t OdDbMemoryFiler::rdInt16() { return readValue<int16_t>(); }
int32_t OdDbMemoryFiler::rdInt32() { return readValue<int32_t>(); }
int64_t OdDbMemoryFiler::rdInt64() { return readValue<int64_t>(); }
double OdDbMemoryFiler::rdDouble() { return readValue<double>(); }

OdString OdDbMemoryFiler::rdString() {
  int32_t length = rdInt32();
  // A character takes four bytes, so a length of 3 needs 12 more. Checking first keeps a bad
  // length from reaching reserve.
  if (length < 0 || static_cast<size_t>(length) * 4 > m_buffer.size() - m_position)
    throw OdError(eFileError);
  std::wstring text;
  text.reserve(static_cast<size_t>(length));
  for (int32_t i = 0; i < length; ++i)
    text += static_cast<wchar_t>(rdInt32());
  return OdString(text);
}

void OdDbMemoryFiler::rdBytes(void* buffer, uint32_t count) {
  read(buffer, count);
}

std::vector<uint8_t> OdDbDwgFiler::rdBytes() {
  const uint32_t kPiece = 65536;
  int32_t count = rdInt32();
  if (count < 0)
    throw OdError(eFileError);
  std::vector<uint8_t> bytes;
  // Grown in pieces, so a false count can run out of input before the whole amount is allocated:
  // 150000 bytes come as 65536, 65536 and 18928.
  for (uint32_t left = static_cast<uint32_t>(count); left > 0;) {
    uint32_t piece = std::min(left, kPiece);
    size_t had = bytes.size();
    bytes.resize(had + piece);
    rdBytes(bytes.data() + had, piece);
    left -= piece;
  }
  return bytes;
}

OdDbObjectId OdDbMemoryFiler::rdSoftPointerId() {
  auto handle = static_cast<OdDbHandle>(rdInt64());
  // A zero handle, or a filer without a database, gives a default id.
  if (handle == 0 || !m_database)
    return OdDbObjectId();
  return m_database->getOdDbObjectId(handle);
}
