// Solids and surfaces lofted through cross sections.
#include "Builtin.h"
#include "Loft.h"
#include "ShapeAccess.h"
#include "SolidShape.h"
#include "oda/Db3dSolid.h"
#include "oda/DbLoftedSurface.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbLoftedSurface, OdDbSurface, odNewBuiltin<OdDbLoftedSurface>, L"AcDbLoftedSurface",
                           L"LOFTEDSURFACE")

OdResult OdDbLoftedSurface::createLoftedSurface(const OdArray<OdDbEntity*>& crossSections,
                                                const OdArray<OdDbEntity*>& guides, OdDbEntity* path,
                                                const OdDbLoftOptions& loftOptions) {
  qvoda::LoftInput input;
  if (qvoda::loftInputOf(crossSections, guides, path, input) != eOk)
    return eInvalidInput;
  TopoDS_Shape made;
  OdResult result = qvoda::loftShape(input, loftOptions, false, made);
  if (result != eOk)
    return result;
  assertWriteEnabled();
  OdDbShapeAccess::setShape(*this, made);
  return eOk;
}

OdResult OdDb3dSolid::createLoftedSolid(const OdArray<OdDbEntity*>& crossSections,
                                        const OdArray<OdDbEntity*>& guides, OdDbEntity* path,
                                        const OdDbLoftOptions& loftOptions) {
  qvoda::LoftInput input;
  if (qvoda::loftInputOf(crossSections, guides, path, input) != eOk)
    return eInvalidInput;
  Shape made;
  OdResult result = qvoda::loftShape(input, loftOptions, true, made.shape);
  return result == eOk ? takeShape(made, OdDbShPrimitiveRecord()) : result;
}
