// The filer that holds one record of a drawing's table in a growable
// buffer and fixes the byte encoding of every value written through it:
// integers and handles big-endian, doubles in the machine's order, strings
// as a 16-bit big-endian count of UTF-16 units.
#pragma once
#include <cstdint>
#include <vector>

#include "oda/DbFiler.h"
#include "oda/OdResult.h"
#include "zor/drawing.h"

class QvDwxFiler : public OdDbDwgFiler {
public:
  static const int kVersion = 33;
  static const int kMaintenance = 4;

  // Ids read through the filer are made in database when absent.
  explicit QvDwxFiler(OdDbDatabase* database = nullptr) : m_database(database), m_data(512) {}

  FilerType filerType() const override { return kFileFiler; }
  OdDbDatabase* database() const override { return m_database; }

  // Starts a new record; the buffer is kept for it.
  void reset() {
    m_length = 0;
    m_position = 0;
  }
  // Holds exactly these bytes, to be read from the first.
  void fill(const void* bytes, uint64_t count);
  // Takes the record stored under key. False for a null key, no table or
  // no such record.
  bool fillFilerFromTable(gTable* table, const gDwxKey* key);
  // Puts the record under key; false when the table refuses it.
  bool putIntoTable(gTable* table, const gDwxKey* key) const;

  // Version byte and maintenance byte in front of an object's fields.
  void writePrefix();
  // False when the bytes are missing or the record is of a newer format;
  // an accepted prefix becomes the filer's version.
  bool readPrefix();

  void version(int& version, int& maintenance) const {
    version = m_version;
    maintenance = m_maintenance;
  }
  const uint8_t* data() const { return m_data.data(); }
  uint64_t length() const { return m_length; }
  uint64_t capacity() const { return m_data.size(); }
  uint64_t position() const { return m_position; }

  void writeBytes(const void* bytes, uint64_t count);
  // eEndOfFile, position unchanged, when fewer than count bytes remain.
  OdResult readBytes(void* buffer, uint64_t count);

  void wrBool(bool value) override;
  void wrInt16(int16_t value) override;
  void wrInt32(int32_t value) override;
  void wrInt64(int64_t value) override;
  void wrDouble(double value) override;
  void wrString(const OdString& value) override;
  using OdDbDwgFiler::wrBytes;
  void wrBytes(const void* bytes, uint32_t count) override;
  void wrSoftPointerId(const OdDbObjectId& id) override;

  bool rdBool() override;
  int16_t rdInt16() override;
  int32_t rdInt32() override;
  int64_t rdInt64() override;
  double rdDouble() override;
  OdString rdString() override;
  using OdDbDwgFiler::rdBytes;
  void rdBytes(void* buffer, uint32_t count) override;
  OdDbObjectId rdSoftPointerId() override;

private:
  void reserve(uint64_t need);
  template <class T>
  void writeBig(T value);
  template <class T>
  T readBig();
  void readOrThrow(void* buffer, uint64_t count);

  OdDbDatabase* m_database;
  int m_version = kVersion;
  int m_maintenance = kMaintenance;
  std::vector<uint8_t> m_data;
  uint64_t m_length = 0;
  uint64_t m_position = 0;
};
