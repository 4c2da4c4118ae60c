// Per-document data: one record of T for each open document, made on first
// access and dropped when its document is about to be destroyed. A module
// keeps the manager as a static object.
#pragma once
#include <map>

#include "host/DocManager.h"

template <class T>
class QvApDataManager : public QvApDocManagerReactor {
public:
  QvApDataManager() {
    if (QvApDocManager* manager = qvDocManagerPtr())
      manager->addReactor(this);
  }
  ~QvApDataManager() override {
    if (QvApDocManager* manager = qvDocManagerPtr())
      manager->removeReactor(this);
  }
  QvApDataManager(const QvApDataManager&) = delete;
  QvApDataManager& operator=(const QvApDataManager&) = delete;

  // REQUIRES: a document is current.
  T& docData() { return m_records[qvDocManagerPtr()->curDocument()]; }
  T& docData(QvApDocument* document) { return m_records[document]; }
  bool hasData(QvApDocument* document) const { return m_records.count(document) != 0; }

  void documentToBeDestroyed(QvApDocument* document) override { m_records.erase(document); }

private:
  std::map<QvApDocument*, T> m_records;
};
