// Open documents (drawings) and the current one.
#pragma once
#include <memory>
#include <vector>

#include "host/DrawingView.h"
#include "host/InputPointMonitor.h"
#include "host/SSGetFilter.h"
#include "oda/DbDatabase.h"
#include "win/Types.h"

class QVHOST_API QvApDocument {
public:
  QvApDocument();
  OdDbDatabase* database() { return &m_database; }
  QvEdInputPointManager* inputPointManager() { return &m_inputPoints; }
  // The selection filters attached to the document, in attaching order.
  const std::vector<QvEdSSGetFilter*>& ssgetFilters() const { return m_ssgetFilters; }
  QvDrawingWindow* drawingWindow() { return &m_window; }
  // The drawing's modified flag (see host/Dbmod.h).
  int dbmod() const { return m_dbmod; }
  void setDbmod(int value) { m_dbmod = value; }

private:
  friend class QvApDocManager;
  OdDbDatabase m_database;
  QvDrawingWindow m_window;
  QvEdInputPointManager m_inputPoints;
  std::vector<QvEdSSGetFilter*> m_ssgetFilters;
  int m_dbmod = 0;
};

class QVHOST_API QvApDocManagerReactor {
public:
  virtual ~QvApDocManagerReactor() = default;
  virtual void documentToBeDestroyed(QvApDocument*) {}
  virtual void documentBecameCurrent(QvApDocument*) {}
};

class QVHOST_API QvApDocManager {
public:
  QvApDocManager();
  ~QvApDocManager();
  QvApDocManager(const QvApDocManager&) = delete;
  QvApDocManager& operator=(const QvApDocManager&) = delete;

  QvApDocument* curDocument() const { return m_current; }
  // Makes the document current and its database the working one.
  void setCurDocument(QvApDocument* document);
  // A new empty drawing, made current.
  QvApDocument* newDocument();
  // Tells the reactors, then destroys the document; another one becomes
  // current when it was current.
  void closeDocument(QvApDocument* document);
  void closeAll();
  const std::vector<std::unique_ptr<QvApDocument>>& documents() const { return m_documents; }

  // eDuplicateKey when the filter is attached to the document already;
  // eInvalidInput for a null document or filter.
  OdResult addSSgetFilterInputContextReactor(QvApDocument* document, QvEdSSGetFilter* filter);
  // eKeyNotFound when it is not attached there.
  OdResult removeSSgetFilterInputContextReactor(QvApDocument* document, QvEdSSGetFilter* filter);

  void addReactor(QvApDocManagerReactor* reactor);
  void removeReactor(QvApDocManagerReactor* reactor);

  // Makes the module the one dialogs and resources are taken from until the
  // matching pop, which gives the previous one back (false with nothing
  // pushed).
  bool pushResourceHandle(HINSTANCE module);
  bool popResourceHandle();

private:
  std::vector<HINSTANCE> m_resourceStack;
  std::vector<std::unique_ptr<QvApDocument>> m_documents;
  std::vector<QvApDocManagerReactor*> m_reactors;
  QvApDocument* m_current = nullptr;
};

// The host's document manager; null once the host has gone (while the
// statics of the process are destroyed).
QVHOST_API QvApDocManager* qvDocManagerPtr();
