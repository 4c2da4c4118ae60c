/*
 * Walks a list of object ids in either direction, stepping over erased ones on request, and opens
 * the entity at the current place.
 */
#include "oda/DbObjectIterator.h"

void OdDbObjectIterator::start(bool atBeginning, bool skipErased) {
  // A backward walk over three ids starts at 2; over an empty list it starts at -1, which is why
  // the position is signed.
  m_position = atBeginning ? 0 : static_cast<long>(m_ids.size()) - 1;
  skip(atBeginning, skipErased);
}

void OdDbObjectIterator::move(bool forward, bool skipErased) {
  if (done())
    return;
  m_position += forward ? 1 : -1;
  skip(forward, skipErased);
}

void OdDbObjectIterator::skip(bool forward, bool skipErased) {
  while (skipErased && !done() && m_ids[static_cast<size_t>(m_position)].isErased())
    m_position += forward ? 1 : -1;
}

OdDbEntity* OdDbObjectIterator::entity(OdDb::OpenMode mode, bool openErased) const {
  OdDbEntity* opened = nullptr;
  oddbOpenObjectAs(opened, objectId(), mode, openErased);
  return opened;
}
