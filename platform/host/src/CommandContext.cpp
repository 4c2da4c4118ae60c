/*
 * Keeps a list of transient drawables and, on each add or update, clears the drawn primitives and
 * draws the whole list again in the order added. The manager stores bare pointers and does not
 * delete the drawables.
 */
#include "host/CommandContext.h"

#include <algorithm>

#include "host/Graphics.h"

namespace {

void drawAfresh(const std::vector<OdDbEntity*>& drawables) {
  qvhostClearDrawnPrimitives();
  for (const OdDbEntity* drawable : drawables)
    qvhostDrawEntity(drawable);
}

}  // namespace

bool QvTransientManager::addTransient(OdDbEntity* drawable) {
  // Refusing duplicates means one erase is enough to remove a drawable.
  if (!drawable || std::find(m_transients.begin(), m_transients.end(), drawable) != m_transients.end())
    return false;
  m_transients.push_back(drawable);
  drawAfresh(m_transients);
  return true;
}

void QvTransientManager::updateTransient() {
  ++m_updates;
  drawAfresh(m_transients);
}

bool QvTransientManager::eraseTransient(OdDbEntity* drawable) {
  auto it = std::find(m_transients.begin(), m_transients.end(), drawable);
  if (it == m_transients.end())
    return false;
  m_transients.erase(it);
  return true;
}
