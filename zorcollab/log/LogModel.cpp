/*
 * Owns at most one revision list, freeing it on replacement or destruction, and reads it through
 * bounds-checked indexes.
 */
#include "log/LogModel.h"

CLogModel::~CLogModel() {
  gRevListFree(m_list);
}

void CLogModel::assign(gRevList* list) {
  // Assigning the held list again must not free it.
  if (list == m_list)
    return;
  gRevListFree(m_list);
  m_list = list;
}

size_t CLogModel::count() const {
  return m_list ? static_cast<size_t>(gRevListLength(m_list)) : 0;
}

gRevision* CLogModel::entryAt(size_t index) const {
  return index < count() ? gRevListEntry(m_list, index) : nullptr;
}
