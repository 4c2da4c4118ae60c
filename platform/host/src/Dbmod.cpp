/*
 * Reads and sets the dbmod value, which is kept on the document that holds the database.
 */
#include "host/Dbmod.h"

#include "host/DocManager.h"

namespace {

QvApDocument* documentOf(const OdDbDatabase* database) {
  QvApDocManager* manager = qvDocManagerPtr();
  return manager ? manager->document(database) : nullptr;
}

}  // namespace

int qvdbSetDbmod(OdDbDatabase* database, int value) {
  QvApDocument* document = documentOf(database);
  if (!document)
    return 0;
  // The old value is returned so a caller can restore it. A result of 0 may also mean no document
  // was found.
  int previous = document->dbmod();
  document->setDbmod(value);
  return previous;
}

int qvdbGetDbmod(const OdDbDatabase* database) {
  QvApDocument* document = documentOf(database);
  return document ? document->dbmod() : 0;
}
