#include "host/Dbmod.h"

#include "host/DocManager.h"

namespace {

QvApDocument* documentOf(const OdDbDatabase* database) {
  QvApDocManager* manager = qvDocManagerPtr();
  if (!manager || !database)
    return nullptr;
  for (const auto& document : manager->documents())
    if (document->database() == database)
      return document.get();
  return nullptr;
}

}  // namespace

int qvdbSetDbmod(OdDbDatabase* database, int value) {
  QvApDocument* document = documentOf(database);
  if (!document)
    return 0;
  int previous = document->dbmod();
  document->setDbmod(value);
  return previous;
}

int qvdbGetDbmod(const OdDbDatabase* database) {
  QvApDocument* document = documentOf(database);
  return document ? document->dbmod() : 0;
}
