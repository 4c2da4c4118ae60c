// A static control that shows one table entity, zoomed to the table's
// extents. Headless: it keeps the entity and the box it would show; it
// never owns the entity, whose owner keeps it alive while it is shown.
#pragma once
#include "mfc/Controls.h"
#include "oda/GeExtents3d.h"

class OdDbEntity;

class CQvStaticDevice : public CStatic {
public:
  // Shows the entity (null: nothing); the box is its extents.
  void setPreviewEntity(OdDbEntity* entity);
  OdDbEntity* previewEntity() const { return m_entity; }
  const OdGeExtents3d& shownExtents() const { return m_extents; }

private:
  OdDbEntity* m_entity = nullptr;
  OdGeExtents3d m_extents;
};
