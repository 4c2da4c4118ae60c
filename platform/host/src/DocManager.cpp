/*
 * Owns the open documents and tracks the current and the active one. Opening, activating and
 * closing go through setCurDocument, which keeps the working database in step before it tells the
 * reactors. Monitors, filters and reactors are held as bare pointers that are not owned here, so
 * they must be removed before they are destroyed. The manager also stacks resource handles and
 * counts entries into the application context.
 */
#include "host/DocManager.h"

#include <algorithm>

#include "mfc/App.h"

OdResult QvEdInputPointManager::addPointMonitor(QvEdInputPointMonitor* monitor) {
  // A null monitor gets the same answer as a duplicate.
  if (!monitor || std::find(m_monitors.begin(), m_monitors.end(), monitor) != m_monitors.end())
    return eDuplicateKey;
  m_monitors.push_back(monitor);
  return eOk;
}

OdResult QvEdInputPointManager::removePointMonitor(QvEdInputPointMonitor* monitor) {
  auto it = std::find(m_monitors.begin(), m_monitors.end(), monitor);
  if (it == m_monitors.end())
    return eKeyNotFound;
  m_monitors.erase(it);
  return eOk;
}

void QvEdInputPointManager::notifyPointInput(const OdGePoint3d& wcsPoint) {
  QvEdInputPoint input(true, wcsPoint);
  // A monitor may leave the list while it is told.
  std::vector<QvEdInputPointMonitor*> monitors = m_monitors;
  for (QvEdInputPointMonitor* monitor : monitors) {
    // Each monitor starts with a fresh result, and the results are not used afterwards.
    QvEdInputPointMonitorResult result;
    monitor->monitorInputPoint(input, result);
  }
}

QvApDocument::QvApDocument() = default;

namespace {
// A plain bool can still be read after the manager is destroyed at exit, which qvDocManagerPtr
// relies on.
bool g_managerAlive = false;
}

QvApDocManager::QvApDocManager() {
  g_managerAlive = true;
}

QvApDocManager::~QvApDocManager() {
  g_managerAlive = false;
}

void QvApDocManager::setCurDocument(QvApDocument* document, bool activate) {
  // Without activate the current document may differ from the active one.
  if (activate)
    m_active = document;
  m_current = document;
  // Set before the reactors are told, so they already find the new working database.
  oddbHostApplicationServices()->setWorkingDatabase(document ? document->database() : nullptr);
  // A copy, so a reactor may leave the list during its call. One removed by another reactor in
  // this round is still called and must still exist.
  std::vector<QvApDocManagerReactor*> reactors = m_reactors;
  for (QvApDocManagerReactor* reactor : reactors)
    reactor->documentBecameCurrent(document);
}

void QvApDocManager::activateDocument(QvApDocument* document) {
  setCurDocument(document, true);
}

QvApDocument* QvApDocManager::newDocument() {
  m_documents.push_back(std::make_unique<QvApDocument>());
  setCurDocument(m_documents.back().get(), true);
  return m_current;
}

void QvApDocManager::closeDocument(QvApDocument* document) {
  auto it = std::find_if(m_documents.begin(), m_documents.end(),
                         [document](const auto& d) { return d.get() == document; });
  if (it == m_documents.end())
    return;
  // Reactors hear of the closing while the document is still listed and whole.
  std::vector<QvApDocManagerReactor*> reactors = m_reactors;
  for (QvApDocManagerReactor* reactor : reactors)
    reactor->documentToBeDestroyed(document);
  // Keeps the document alive until the function returns, so its database still exists while the
  // switch below is made. Taking it off the list first keeps it from being picked as the next one.
  std::unique_ptr<QvApDocument> closing = std::move(*it);
  m_documents.erase(it);
  if (m_active == document)
    m_active = nullptr;
  // The last remaining document takes over, or null after the last close, which also clears the
  // working database.
  if (m_current == document || !m_active)
    setCurDocument(m_documents.empty() ? nullptr : m_documents.back().get(), true);
}

QvApDocument* QvApDocManager::document(const OdDbDatabase* database) const {
  // A null database matches nothing, not even a document without one.
  for (const auto& document : m_documents)
    if (database && document->database() == database)
      return document.get();
  return nullptr;
}

void QvApDocManager::closeAll() {
  // Each document goes through closeDocument so that reactors hear of it; the loop ends because
  // each pass removes one.
  while (!m_documents.empty())
    closeDocument(m_documents.back().get());
}

OdResult QvApDocManager::addSSgetFilterInputContextReactor(QvApDocument* document, QvEdSSGetFilter* filter) {
  if (!document || !filter)
    return eInvalidInput;
  auto& filters = document->m_ssgetFilters;
  if (std::find(filters.begin(), filters.end(), filter) != filters.end())
    return eDuplicateKey;
  filters.push_back(filter);
  return eOk;
}

OdResult QvApDocManager::removeSSgetFilterInputContextReactor(QvApDocument* document, QvEdSSGetFilter* filter) {
  if (!document)
    return eInvalidInput;
  auto& filters = document->m_ssgetFilters;
  auto it = std::find(filters.begin(), filters.end(), filter);
  if (it == filters.end())
    return eKeyNotFound;
  filters.erase(it);
  return eOk;
}

// These empty bodies let a filter override just the call it needs.
void QvEdSSGetFilter::ssgetAddFilter(int, QvEdSelectionSetService&, const OdDbObjectIdArray&,
                                     const OdDbObjectIdArray&) {}

void QvEdSSGetFilter::ssgetAddFailed(int, int, QvEdSelectionSetService&, const OdDbObjectIdArray&, resbuf*) {}

void QvApDocManager::addReactor(QvApDocManagerReactor* reactor) {
  if (reactor && std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
    m_reactors.push_back(reactor);
}

void QvApDocManager::removeReactor(QvApDocManagerReactor* reactor) {
  m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), reactor), m_reactors.end());
}

void QvApDocManager::pushResourceHandle(HINSTANCE resources) {
  // Saves the handle in force so that a matching popResourceHandle can restore it; nested pushes
  // unwind in reverse order.
  m_resourceStack.push_back(AfxGetResourceHandle());
  AfxSetResourceHandle(resources);
}

void QvApDocManager::popResourceHandle() {
  // A pop without a push leaves the handle alone.
  if (m_resourceStack.empty())
    return;
  AfxSetResourceHandle(m_resourceStack.back());
  m_resourceStack.pop_back();
}

void QvApDocManager::executeInApplicationContext(void (*function)(void*), void* data) {
  if (!function)
    return;
  // A count, not a flag, so that a nested call does not end the outer one's context.
  ++m_applicationContext;
  function(data);
  --m_applicationContext;
}

// Takes the document pointers once, so documents opened later are not visited.
QvApDocumentIterator::QvApDocumentIterator() {
  if (QvApDocManager* manager = qvDocManagerPtr())
    for (const auto& document : manager->documents())
      m_documents.push_back(document.get());
}

QvApDocManager* qvDocManagerPtr() {
  // The first call builds the manager, whose constructor sets the flag tested below. After its
  // destruction at exit callers get null, so they must check.
  static QvApDocManager manager;
  return g_managerAlive ? &manager : nullptr;
}
