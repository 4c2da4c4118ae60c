// Opening drawing objects by id as the class the caller wants: 0 (eOk)
// with the object, 16 for a null id, 46 when it is of another class
// (nothing stays open), or the open's own error. The caller closes it.
#pragma once
#include "oda/DbObject.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbTable.h"
#include "oda/DbTableStyle.h"
#include "oda/OdError.h"

template <class T>
OdResult openObjectById(T*& object, const OdDbObjectId& id, OdDb::OpenMode mode) {
  object = nullptr;
  if (id.isNull())
    return eNullObjectId;
  try {
    return oddbOpenObjectAs(object, id, mode);
  } catch (const OdError& error) {
    return error.code();
  }
}

inline OdResult openTableById(OdDbTable*& table, const OdDbObjectId& id, OdDb::OpenMode mode) {
  return openObjectById(table, id, mode);
}
inline OdResult openTableStyleById(OdDbTableStyle*& style, const OdDbObjectId& id, OdDb::OpenMode mode) {
  return openObjectById(style, id, mode);
}
inline OdResult openBlockTableRecordById(OdDbBlockTableRecord*& record, const OdDbObjectId& id, OdDb::OpenMode mode) {
  return openObjectById(record, id, mode);
}

// Closes an object on every way out of a scope (null: nothing).
template <class T>
class ClosedOnExit {
public:
  explicit ClosedOnExit(T* object = nullptr) : m_object(object) {}
  ~ClosedOnExit() {
    if (m_object)
      m_object->close();
  }
  ClosedOnExit(const ClosedOnExit&) = delete;
  ClosedOnExit& operator=(const ClosedOnExit&) = delete;
  T*& get() { return m_object; }
  T* operator->() const { return m_object; }
  // The object is no longer closed here.
  T* release() {
    T* object = m_object;
    m_object = nullptr;
    return object;
  }

private:
  T* m_object;
};
