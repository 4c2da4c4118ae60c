// The contexts the host keeps for running commands: a default one, and a
// nested one while a command runs inside another. A context carries a
// flag that modelling commands read when they start (ask the creation
// mode once the selection is made) and the transient-graphics service,
// which shows drawables over the drawing without adding them to it. The
// headless host records the transients instead of drawing them.
#pragma once
#include <memory>
#include <vector>

#include "host/Export.h"

class OdDbEntity;

class QVHOST_API QvTransientManager {
public:
  // False when the drawable is null or already shown. The shown drawables
  // are drawn afresh into the host's record (host/Graphics.h).
  bool addTransient(OdDbEntity* drawable);
  // False when the drawable is not shown.
  bool eraseTransient(OdDbEntity* drawable);
  // Redraws the shown drawables into the record and counts the redraw.
  void updateTransient();
  const std::vector<OdDbEntity*>& transients() const { return m_transients; }
  int updates() const { return m_updates; }

private:
  std::vector<OdDbEntity*> m_transients;
  int m_updates = 0;
};

class QVHOST_API CTvCommandContext {
public:
  bool askModeAfterSelection() const { return m_askModeAfterSelection; }
  void setAskModeAfterSelection(bool ask) { m_askModeAfterSelection = ask; }
  QvTransientManager* transientManager() { return &m_transients; }

private:
  bool m_askModeAfterSelection = false;
  QvTransientManager m_transients;
};

class QVHOST_API CTvCommandContextManager {
public:
  struct Entry {
    CTvCommandContext context;
    std::unique_ptr<Entry> nested;
  };

  Entry& defaultEntry() { return m_default; }
  // The entry of the command running now; null while none runs nested.
  Entry* currentEntry() { return m_current; }
  void setCurrentEntry(Entry* entry) { m_current = entry; }

private:
  Entry m_default;
  Entry* m_current = nullptr;
};
