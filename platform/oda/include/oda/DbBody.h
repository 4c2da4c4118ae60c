// A body: a boundary-represented object that is neither a closed solid nor
// a surface. Drawings keep it as it came; commands that measure or cut 3D
// objects test for its kind beside solids and surfaces.
#pragma once
#include "oda/DbEntity.h"

class QVODA_API OdDbBody : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbBody);

public:
  OdDbBody() = default;
  // A body holds no geometry of its own here: eInvalidInput.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
};
