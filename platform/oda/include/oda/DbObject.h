// The base of every object of a drawing database. A database-resident
// object belongs to its database and is opened and closed; an object not
// (yet) in a database belongs to whoever made it.
#pragma once
#include <cstdint>

#include "oda/DbFiler.h"
#include "oda/DbObjectId.h"
#include "oda/RxObject.h"

class QVODA_API OdDbObject : public OdRxObject {
  ODRX_DECLARE_MEMBERS(OdDbObject);

public:
  OdDbObject() = default;
  ~OdDbObject() override;
  OdDbObject(const OdDbObject&) = delete;
  OdDbObject& operator=(const OdDbObject&) = delete;

  // Lifetime is the database's or the creator's, never a reference count.
  void addRef() override {}
  void release() override {}

  OdDbObjectId objectId() const { return m_id; }
  OdDbObjectId ownerId() const { return m_ownerId; }
  void setOwnerId(const OdDbObjectId& owner) { m_ownerId = owner; }
  OdDbDatabase* database() const { return m_id.database(); }
  bool isDBRO() const { return !m_id.isNull(); }

  bool isErased() const { return m_erased; }
  bool isWriteEnabled() const { return m_openMode == OdDb::kForWrite; }
  bool isReadEnabled() const { return m_openMode != OdDb::kNotOpen; }
  // Throws OdError(eNotOpenForWrite) unless the object may be changed. For
  // a resident object autoUndo files the object's whole state in the undo
  // record before its first change; without it the caller files what it
  // changes through undoFiler().
  void assertWriteEnabled(bool autoUndo = true);
  // Where a change that files only itself writes what undo needs: the
  // filer comes back to applyPartialUndo when the record is undone. Null
  // when no undo record is open or the object is not resident.
  OdDbDwgFiler* undoFiler();
  // Takes back one change filed through undoFiler(); objectClass is the
  // class whose code filed it.
  virtual OdResult applyPartialUndo(OdDbDwgFiler* undoFiler, OdRxClass* objectClass);
  OdResult erase(bool erasing = true);
  // Ends one open of a resident object; no effect on other objects.
  OdResult close();
  // An object open for write becomes open for read, and back: eWasOpenForRead
  // while other readers hold it, eWasNotOpen for an object not open so.
  OdResult downgradeOpen();
  OdResult upgradeOpen();

  virtual void dwgOutFields(OdDbDwgFiler* filer) const;
  virtual OdResult dwgInFields(OdDbDwgFiler* filer);

  // Called by the database once the object is resident (open for write):
  // an object holding others that are in no database yet adds them then.
  virtual void addedToDatabase() {}

  // A copy of the object's fields (through the copy filer) in a new object
  // of its class, in no database, that the caller deletes; null for a
  // class that makes no objects. Objects this one owns (vertices,
  // attributes) are not copied: the copy owns none.
  virtual OdDbObject* clone() const;

private:
  friend class OdDbDatabase;
  friend class QvDwxReadWriter;
  friend OdResult oddbOpenObject(OdDbObject*&, const OdDbObjectId&, OdDb::OpenMode, bool);

  OdDbObjectId m_id;
  OdDbObjectId m_ownerId;
  // Counts this open in the database's opens.
  void noteOpened();

  OdDb::OpenMode m_openMode = OdDb::kNotOpen;
  int m_readers = 0;
  uint64_t m_openedAt = 0;
  bool m_erased = false;
};

// Opens a resident object. Errors: eNullObjectId, eWasErased (unless
// openErased), eWasOpenForWrite (already open for write), eWasOpenForRead
// (write requested while readers hold it).
QVODA_API OdResult oddbOpenObject(OdDbObject*& object, const OdDbObjectId& id, OdDb::OpenMode mode,
                                  bool openErased = false);

// The same open under the name the system calls it by.
QVODA_API OdResult oddbOpenOdDbObject(OdDbObject*& object, const OdDbObjectId& id, OdDb::OpenMode mode,
                                      bool openErased = false);

// Opens a resident object as class T: eNotThatKindOfClass (and nothing
// open) when it is of another class.
template <class T>
OdResult oddbOpenObjectAs(T*& object, const OdDbObjectId& id, OdDb::OpenMode mode, bool openErased = false) {
  object = nullptr;
  OdDbObject* opened = nullptr;
  OdResult result = oddbOpenObject(opened, id, mode, openErased);
  if (result != eOk)
    return result;
  if (!opened->isKindOf(T::desc())) {
    opened->close();
    return eNotThatKindOfClass;
  }
  object = static_cast<T*>(opened);
  return eOk;
}
