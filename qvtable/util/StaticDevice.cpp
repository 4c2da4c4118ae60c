/*
 * Swaps the shown entity, clearing the extents first so no old box remains.
 */
#include "util/StaticDevice.h"

#include "oda/DbEntity.h"

void CQvStaticDevice::setPreviewEntity(OdDbEntity* entity) {
  m_entity = entity;
  m_extents = OdGeExtents3d();
  if (entity)
    entity->getGeomExtents(m_extents);
  if (m_hWnd)
    Invalidate();
}
