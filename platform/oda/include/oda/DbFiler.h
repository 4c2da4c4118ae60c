// The field writer and reader that every object class implements; copying,
// undo and the drawing file all go through it.
#pragma once
#include <cstdint>
#include <vector>

#include "oda/DbObjectId.h"
#include "oda/GePoint3d.h"
#include "oda/OdString.h"

class QVODA_API OdDbDwgFiler {
public:
  enum FilerType { kFileFiler = 0, kCopyFiler = 1, kUndoFiler = 2, kIdFiler = 7 };

  virtual ~OdDbDwgFiler() = default;
  virtual FilerType filerType() const = 0;
  virtual OdDbDatabase* database() const = 0;

  virtual void wrBool(bool value) = 0;
  virtual void wrInt16(int16_t value) = 0;
  virtual void wrInt32(int32_t value) = 0;
  virtual void wrInt64(int64_t value) = 0;
  virtual void wrDouble(double value) = 0;
  virtual void wrString(const OdString& value) = 0;
  // Bytes as they are; the reader must know the count.
  virtual void wrBytes(const void* bytes, uint32_t count) = 0;
  virtual void wrSoftPointerId(const OdDbObjectId& id) = 0;
  // A reference the object depends on (a table's data links). Stored like
  // a soft pointer; filers that collect references tell the kinds apart.
  virtual void wrHardPointerId(const OdDbObjectId& id) { wrSoftPointerId(id); }
  // A block of bytes that carries its count (32-bit) in front.
  void wrBytes(const std::vector<uint8_t>& value) {
    wrInt32(static_cast<int32_t>(value.size()));
    wrBytes(value.data(), static_cast<uint32_t>(value.size()));
  }
  void wrPoint3d(const OdGePoint3d& p) {
    wrDouble(p.x);
    wrDouble(p.y);
    wrDouble(p.z);
  }
  void wrVector3d(const OdGeVector3d& v) {
    wrDouble(v.x);
    wrDouble(v.y);
    wrDouble(v.z);
  }

  virtual bool rdBool() = 0;
  virtual int16_t rdInt16() = 0;
  virtual int32_t rdInt32() = 0;
  virtual int64_t rdInt64() = 0;
  virtual double rdDouble() = 0;
  virtual OdString rdString() = 0;
  virtual void rdBytes(void* buffer, uint32_t count) = 0;
  virtual OdDbObjectId rdSoftPointerId() = 0;
  virtual OdDbObjectId rdHardPointerId() { return rdSoftPointerId(); }
  // A block written by wrBytes(vector). The count comes from the data, so
  // storage grows only with the bytes that arrive.
  std::vector<uint8_t> rdBytes();
  OdGePoint3d rdPoint3d() {
    double x = rdDouble(), y = rdDouble();
    return {x, y, rdDouble()};
  }
  OdGeVector3d rdVector3d() {
    double x = rdDouble(), y = rdDouble();
    return {x, y, rdDouble()};
  }
};

// A filer over a byte buffer in memory. Reading past the end throws
// OdError(eFileError), so a damaged buffer never yields made-up fields.
class QVODA_API OdDbMemoryFiler : public OdDbDwgFiler {
public:
  OdDbMemoryFiler(FilerType type, OdDbDatabase* database) : m_type(type), m_database(database) {}

  FilerType filerType() const override { return m_type; }
  OdDbDatabase* database() const override { return m_database; }
  const std::vector<uint8_t>& buffer() const { return m_buffer; }
  void setBuffer(std::vector<uint8_t> buffer) {
    m_buffer = std::move(buffer);
    m_position = 0;
  }
  bool atEnd() const { return m_position >= m_buffer.size(); }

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
  void write(const void* data, size_t size);
  void read(void* data, size_t size);
  template <class T>
  T readValue();

  FilerType m_type;
  OdDbDatabase* m_database;
  std::vector<uint8_t> m_buffer;
  size_t m_position = 0;
};
