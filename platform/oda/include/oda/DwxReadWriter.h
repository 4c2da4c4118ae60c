// The host database library's record reader and writer: it files a
// database's classes, header, summary and objects one record at a time
// through a caller's filer, makes ids for handles while a drawing is read,
// and tells which objects changed since the records were last written.
#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "oda/DbDatabase.h"

class QVODA_API QvDwxReadWriter {
public:
  // forRecords: true to write or read records, false to bracket edits.
  static QvDwxReadWriter* create(OdDbDatabase* database, bool forRecords);
  static void destroy(QvDwxReadWriter* readWriter);

  virtual bool beginWrite();
  // The database now matches what was written: nothing counts as changed.
  virtual void endWrite();
  virtual bool beginRead();
  // Loads every object whose resolver has not run yet, so that nothing
  // waits on the records once this returns. What was read does not count
  // as changed; what the user changed before the read and no record
  // replaced still does.
  virtual void endRead();
  virtual bool beginEdit();
  // Changes made to these objects inside the bracket are not the user's:
  // they stop counting as changed.
  virtual void endEdit(const OdDbObjectIdArray& ids);

  virtual int classCount() const;
  virtual bool writeClass(int index, OdDbDwgFiler* filer);
  virtual void readClass(OdDbDwgFiler* filer);
  virtual bool writeHeader(OdDbDwgFiler* filer);
  virtual void readHeader(OdDbDwgFiler* filer);

  // The id of a handle of the database being read, made when absent.
  virtual OdDbObjectId objectIdForHandle(uint64_t handle);
  // Every object that is not erased, in handle order.
  virtual void allObjectIds(OdDbObjectIdArray& ids);
  // Objects changed since the records were last written and not erased.
  virtual void changedObjectIds(OdDbObjectIdArray& ids);
  virtual bool isModified(const OdDbObjectId& id);
  virtual bool isErased(const OdDbObjectId& id);
  // Class name, then the object's fields; false for an erased object.
  virtual bool writeObject(const OdDbObjectId& id, OdDbDwgFiler* filer);
  // The resolver is asked for the object (queryX of OdDbObject) when the
  // object is first needed.
  virtual void attachLoadResolver(const OdDbObjectId& id, OdRxObject* resolver);
  // Makes the object of the id from its record.
  virtual bool loadObject(const OdDbObjectId& id, OdDbObject*& object, OdDbDwgFiler* filer);
  // Reads a record into the object that exists already (open for write).
  virtual void readObjectInPlace(const OdDbObjectId& id, OdDbObject* object, OdDbDwgFiler* filer);
  // Objects an update added: each is loaded now.
  virtual void appendedObjects(const OdDbObjectIdArray& ids);
  virtual bool writeSummary(OdDbDwgFiler* filer);
  virtual void readSummary(OdDbDwgFiler* filer);
  // The stand-in keeps no data-storage section: nothing is written, and a
  // record that arrives is skipped.
  virtual bool writeDS(OdDbDwgFiler* filer);
  virtual void readDS(OdDbDwgFiler* filer);
  virtual void readVbaProject(OdDbDwgFiler* filer, uint32_t size);

  OdDbDatabase* database() const { return m_database; }

protected:
  QvDwxReadWriter(OdDbDatabase* database, bool forRecords) : m_database(database), m_forRecords(forRecords) {}
  virtual ~QvDwxReadWriter() = default;

private:
  OdDbDatabase* m_database;
  bool m_forRecords;
  bool m_open = false;
  // Objects changed before the read began and not read over since.
  std::set<OdDbStub*> m_unsaved;
};
