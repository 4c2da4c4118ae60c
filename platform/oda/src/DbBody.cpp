/*
 * Registers the body class, whose extents query empties the caller's box and always fails.
 */
#include "oda/DbBody.h"

#include "Builtin.h"
#include "oda/GeExtents3d.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbBody, OdDbEntity, odNewBuiltin<OdDbBody>, L"AcDbBody", L"BODY")

OdResult OdDbBody::getGeomExtents(OdGeExtents3d& extents) const {
  extents = OdGeExtents3d();
  return eInvalidInput;
}
