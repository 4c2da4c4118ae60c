#pragma once
#include "oda/DbObject.h"
#include "oda/GeExtents3d.h"
#include "oda/GeMatrix3d.h"
#include "oda/OdString.h"

class QVODA_API OdDbEntity : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbEntity);

public:
  OdDbObjectId layerId() const { return m_layerId; }
  // The layer's name, empty when the entity has no layer yet.
  OdString layer() const;
  OdResult setLayer(const OdDbObjectId& layer);
  int16_t colorIndex() const { return m_colorIndex; }
  void setColorIndex(int16_t index);
  // Takes the database's current layer.
  void setDatabaseDefaults(OdDbDatabase* database);

  virtual OdResult getGeomExtents(OdGeExtents3d& extents) const;
  virtual OdResult transformBy(const OdGeMatrix3d& transform);
  // Prints what the entity is (class, handle, layer, extents and what its
  // class adds) through the host's print service.
  virtual void list() const;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  OdDbObjectId m_layerId;
  int16_t m_colorIndex = 256;  // by layer
};

// Curves are entities too: whoever knows entities knows the curve base.
#include "oda/DbCurve.h"
