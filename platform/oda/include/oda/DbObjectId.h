// Object ids and handles of a drawing database.
#pragma once
#include <cstddef>
#include <cstdint>

#include "oda/Export.h"

class OdDbDatabase;
class OdDbObject;
class OdRxClass;
struct OdDbStub;

// The handle of a database object: a number unique in its database, 0 for
// none. Converts to and from its number.
class QVODA_API OdDbHandle {
public:
  OdDbHandle(uint64_t value = 0) : m_value(value) {}
  operator uint64_t() const { return m_value; }
  bool isNull() const { return m_value == 0; }
  OdDbHandle& operator++() {
    ++m_value;
    return *this;
  }
  OdDbHandle operator++(int) { return OdDbHandle(m_value++); }
  // Writes the handle as upper-case hexadecimal digits ("0" for the null
  // handle) into buffer, cut to size - 1 characters; size 0 writes nothing.
  void getIntoAsciiBuffer(wchar_t* buffer, size_t size) const;

private:
  uint64_t m_value;
};

namespace OdDb {
enum OpenMode { kNotOpen = -1, kForRead = 0, kForWrite = 1, kForNotify = 2 };
// Versions a drawing file can be saved in; the stand-in writes its own
// format for each.
enum DwgVersion { vAC15 = 23, vAC18 = 25, vAC21 = 27, vAC24 = 29, vAC27 = 31, vAC32 = 33, kDHL_CURRENT = vAC32 };
}

class QVODA_API OdDbObjectId {
public:
  OdDbObjectId() = default;
  explicit OdDbObjectId(OdDbStub* stub) : m_stub(stub) {}

  static const OdDbObjectId kNull;

  bool isNull() const { return m_stub == nullptr; }
  bool isValid() const { return m_stub != nullptr; }
  bool isErased() const;
  OdDbDatabase* database() const;
  OdDbHandle getHandle() const;
  OdDbHandle handle() const { return getHandle(); }
  // The run-time class of the object, null for the null id.
  OdRxClass* objectClass() const;
  OdDbStub* stub() const { return m_stub; }

  bool operator==(const OdDbObjectId& other) const { return m_stub == other.m_stub; }
  bool operator!=(const OdDbObjectId& other) const { return m_stub != other.m_stub; }
  bool operator<(const OdDbObjectId& other) const { return m_stub < other.m_stub; }

private:
  OdDbStub* m_stub = nullptr;
};

template <class T>
class OdArray;
typedef OdArray<OdDbObjectId> OdDbObjectIdArray;
