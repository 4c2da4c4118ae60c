// Open documents (drawings), the current one and the active one. The
// current document is the one commands work on; the active one is the
// drawing window the user looks at (activating a document also makes it
// current). A document has the file it was opened from or saved to (none
// for a new drawing) and may be read-only.
#pragma once
#include <memory>
#include <string>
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
  // The full path of its file; empty for a drawing never saved.
  const std::wstring& fileName() const { return m_fileName; }
  void setFileName(const std::wstring& path) { m_fileName = path; }
  bool isReadOnly() const { return m_readOnly; }
  void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

private:
  friend class QvApDocManager;
  OdDbDatabase m_database;
  QvDrawingWindow m_window;
  std::wstring m_fileName;
  bool m_readOnly = false;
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
  // Makes the document current and its database the working one; with
  // `activate` it becomes the active document too.
  void setCurDocument(QvApDocument* document, bool activate = false);
  QvApDocument* mdiActiveDocument() const { return m_active; }
  // Makes the document active and current.
  void activateDocument(QvApDocument* document);
  int documentCount() const { return static_cast<int>(m_documents.size()); }
  // A new empty drawing, made current.
  QvApDocument* newDocument();
  // Tells the reactors, then destroys the document; another one becomes
  // current when it was current.
  void closeDocument(QvApDocument* document);
  void closeAll();
  const std::vector<std::unique_ptr<QvApDocument>>& documents() const { return m_documents; }
  // The document of the drawing, or null.
  QvApDocument* document(const OdDbDatabase* database) const;

  // eDuplicateKey when the filter is attached to the document already;
  // eInvalidInput for a null document or filter.
  OdResult addSSgetFilterInputContextReactor(QvApDocument* document, QvEdSSGetFilter* filter);
  // eKeyNotFound when it is not attached there.
  OdResult removeSSgetFilterInputContextReactor(QvApDocument* document, QvEdSSGetFilter* filter);

  void addReactor(QvApDocManagerReactor* reactor);
  void removeReactor(QvApDocManagerReactor* reactor);

  // Makes the module the current resource module (mfc/App.h) until the
  // matching pop; pushes nest.
  void pushResourceHandle(HINSTANCE resources);
  void popResourceHandle();

  // Runs the function outside any document's command, where documents may
  // be closed one after another.
  void executeInApplicationContext(void (*function)(void*), void* data);
  bool isApplicationContext() const { return m_applicationContext > 0; }

private:
  std::vector<std::unique_ptr<QvApDocument>> m_documents;
  std::vector<QvApDocManagerReactor*> m_reactors;
  QvApDocument* m_current = nullptr;
  QvApDocument* m_active = nullptr;
  std::vector<HINSTANCE> m_resourceStack;
  int m_applicationContext = 0;
};

// Walks the open documents in their order.
class QVHOST_API QvApDocumentIterator {
public:
  QvApDocumentIterator();
  bool done() const { return m_at >= m_documents.size(); }
  void step() { ++m_at; }
  QvApDocument* document() const { return done() ? nullptr : m_documents[m_at]; }

private:
  std::vector<QvApDocument*> m_documents;
  size_t m_at = 0;
};

// The host's document manager; null once the host has gone (while the
// statics of the process are destroyed).
QVHOST_API QvApDocManager* qvDocManagerPtr();
