#include "host/CommandContext.h"

#include <algorithm>

bool QvTransientManager::addTransient(OdDbEntity* drawable) {
  if (!drawable || std::find(m_transients.begin(), m_transients.end(), drawable) != m_transients.end())
    return false;
  m_transients.push_back(drawable);
  return true;
}

bool QvTransientManager::eraseTransient(OdDbEntity* drawable) {
  auto it = std::find(m_transients.begin(), m_transients.end(), drawable);
  if (it == m_transients.end())
    return false;
  m_transients.erase(it);
  return true;
}
