/*
 * Moves one record between a drawing's table and typed reads and writes over a byte buffer. Writes
 * go through writeBytes, and putIntoTable then stores what has been written; fillFilerFromTable
 * copies a stored record in and sets the position back to its first byte. One position serves both
 * directions, so a record just written has to be filled in again before it can be read. Typed
 * reads throw OdError at the end of the record, while readBytes and readPrefix report it by their
 * result.
 */
#include "DwxFiler.h"

#include <cstring>

#include "oda/DbDatabase.h"
#include "oda/OdError.h"
#include "win/Text.h"

namespace {
const size_t kMaxStringUnits = 65535;
}  // namespace

// The capacity doubles until it covers the need, so a buffer reused for
// the records of one operation grows only a few times.
void QvDwxFiler::reserve(uint64_t need) {
  uint64_t capacity = m_data.size();
  if (need <= capacity)
    return;
  // Doubling zero would never end, so an empty buffer starts at the need itself. From 512 bytes, a
  // need of 1300 goes through 1024 to 2048.
  if (capacity == 0)
    capacity = need;
  while (capacity < need)
    capacity *= 2;
  m_data.resize(static_cast<size_t>(capacity), 0);
}

void QvDwxFiler::writeBytes(const void* bytes, uint64_t count) {
  uint64_t end = m_position + count;
  reserve(end);
  if (m_position > m_length)
    std::memset(m_data.data() + m_length, 0, static_cast<size_t>(m_position - m_length));
  if (count)
    std::memcpy(m_data.data() + m_position, bytes, static_cast<size_t>(count));
  m_position = end;
  if (end > m_length)
    m_length = end;
}

OdResult QvDwxFiler::readBytes(void* buffer, uint64_t count) {
  // The subtraction cannot wrap: a fill or write leaves the position at or before the length, and
  // a read advances only within it.
  if (count > m_length - m_position)
    return eEndOfFile;
  if (count)
    std::memcpy(buffer, m_data.data() + m_position, static_cast<size_t>(count));
  m_position += count;
  return eOk;
}

void QvDwxFiler::readOrThrow(void* buffer, uint64_t count) {
  OdResult result = readBytes(buffer, count);
  if (result != eOk)
    throw OdError(result);
}

bool QvDwxFiler::fillFilerFromTable(gTable* table, const gDwxKey* key) {
  if (!table || !key || (key->tag == 0 && key->object == 0))
    return false;
  gSlice* name = gDwxKeyToSlice(key);
  gSlice* record = name ? gTableGet(table, name) : nullptr;
  gSliceFree(name);
  if (!record)
    return false;
  // fill copies the bytes, so the slice can be freed right after it.
  fill(record->bytes, record->size);
  gSliceFree(record);
  return true;
}

void QvDwxFiler::fill(const void* bytes, uint64_t count) {
  reset();
  writeBytes(bytes, count);
  m_position = 0;
}

bool QvDwxFiler::putIntoTable(gTable* table, const gDwxKey* key) const {
  gSlice* name = key ? gDwxKeyToSlice(key) : nullptr;
  // Only the bytes up to m_length go in; the buffer behind them may still hold the tail of an
  // earlier, longer record.
  gSlice* record = gSliceNew(m_data.data(), m_length);
  bool put = name && record && gTablePut(table, name, record);
  gSliceFree(name);
  gSliceFree(record);
  return put;
}

void QvDwxFiler::writePrefix() {
  uint8_t prefix[2] = {kVersion, kMaintenance};
  writeBytes(prefix, sizeof prefix);
}

bool QvDwxFiler::readPrefix() {
  uint8_t prefix[2];
  if (readBytes(prefix, sizeof prefix) != eOk)
    return false;
  // 33.4, 33.0 and 32.9 pass; 33.5 and 34.0 are refused. A refusal leaves the two bytes consumed
  // and the filer's version as it was.
  if (prefix[0] > kVersion || (prefix[0] == kVersion && prefix[1] > kMaintenance))
    return false;
  m_version = prefix[0];
  m_maintenance = prefix[1];
  return true;
}

template <class T>
void QvDwxFiler::writeBig(T value) {
  uint8_t bytes[sizeof(T)];
  // The highest byte goes first: the 16-bit value 0x0102 is shifted by 8 and then by 0, giving the
  // bytes 01 02.
  for (size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * (sizeof(T) - 1 - i)));
  writeBytes(bytes, sizeof bytes);
}

template <class T>
T QvDwxFiler::readBig() {
  uint8_t bytes[sizeof(T)];
  readOrThrow(bytes, sizeof bytes);
  uint64_t value = 0;
  for (uint8_t byte : bytes)
    value = (value << 8) | byte;
  return static_cast<T>(value);
}

void QvDwxFiler::wrBool(bool value) {
  uint8_t byte = value ? 1 : 0;
  writeBytes(&byte, 1);
}

void QvDwxFiler::wrInt16(int16_t value) { writeBig(static_cast<uint16_t>(value)); }
void QvDwxFiler::wrInt32(int32_t value) { writeBig(static_cast<uint32_t>(value)); }
void QvDwxFiler::wrInt64(int64_t value) { writeBig(static_cast<uint64_t>(value)); }
void QvDwxFiler::wrDouble(double value) { writeBytes(&value, sizeof value); }
void QvDwxFiler::wrBytes(const void* bytes, uint32_t count) { writeBytes(bytes, count); }
void QvDwxFiler::wrSoftPointerId(const OdDbObjectId& id) { writeBig(static_cast<uint64_t>(id.getHandle())); }

void QvDwxFiler::wrString(const OdString& value) {
  std::u16string units = qvwin::utf16(value.str());
  // The count has 16 bits, so a longer string is cut to 65535 units, or to 65534 when the cut
  // would split a surrogate pair.
  if (units.size() > kMaxStringUnits) {
    units.resize(kMaxStringUnits);
    if ((units.back() & 0xFC00) == 0xD800)
      units.pop_back();  // half a pair is no character
  }
  writeBig(static_cast<uint16_t>(units.size()));
  writeBytes(units.data(), units.size() * sizeof(char16_t));
}

bool QvDwxFiler::rdBool() {
  uint8_t byte = 0;
  readOrThrow(&byte, 1);
  return byte != 0;
}

int16_t QvDwxFiler::rdInt16() { return static_cast<int16_t>(readBig<uint16_t>()); }
int32_t QvDwxFiler::rdInt32() { return static_cast<int32_t>(readBig<uint32_t>()); }
int64_t QvDwxFiler::rdInt64() { return static_cast<int64_t>(readBig<uint64_t>()); }

double QvDwxFiler::rdDouble() {
  double value = 0;
  readOrThrow(&value, sizeof value);
  return value;
}

void QvDwxFiler::rdBytes(void* buffer, uint32_t count) {
  readOrThrow(buffer, count);
}

OdString QvDwxFiler::rdString() {
  uint64_t start = m_position;
  uint16_t count = readBig<uint16_t>();
  std::u16string units(count, u'\0');
  // A string cut short puts the position back before its count, so the failed read consumes
  // nothing.
  if (readBytes(&units[0], units.size() * sizeof(char16_t)) != eOk) {
    m_position = start;
    throw OdError(eEndOfFile);
  }
  return OdString(qvwin::fromUtf16(units));
}

OdDbObjectId QvDwxFiler::rdSoftPointerId() {
  auto handle = readBig<uint64_t>();
  // Handle 0 gives a null id, as does a filer without a database.
  if (handle == 0 || !m_database)
    return OdDbObjectId();
  return m_database->getOdDbObjectId(handle, true);
}
