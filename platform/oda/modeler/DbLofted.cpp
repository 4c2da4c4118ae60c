// Solids and surfaces lofted through cross sections.
#include "Builtin.h"
#include "Loft.h"
#include "ShapeAccess.h"
#include "SolidShape.h"
#include "oda/Db3dSolid.h"
#include "oda/DbLoftedSurface.h"

// Lofts a surface or a solid through cross sections, with optional guides and path. Both entry
// points share one route: the entities become kernel input, the kernel makes the shape, and the
// object takes it only when that succeeded. A failed loft returns its error before the object is
// changed.
ODRX_BUILTIN_MEMBERS_NAMED(OdDbLoftedSurface, OdDbSurface, odNewBuiltin<OdDbLoftedSurface>, L"AcDbLoftedSurface",
                           L"LOFTEDSURFACE")

namespace {

// The shape lofted through the entities; eInvalidInput when they can't
// serve as sections, guides or path.
OdResult loftEntities(const OdArray<OdDbEntity*>& crossSections, const OdArray<OdDbEntity*>& guides,
                      OdDbEntity* path, const OdDbLoftOptions& loftOptions, bool solid, TopoDS_Shape& made) {
  qvoda::LoftInput input;
  // Whatever code the conversion gives, the caller sees eInvalidInput; errors from the loft itself
  // pass through unchanged.
  if (qvoda::loftInputOf(crossSections, guides, path, input) != eOk)
    return eInvalidInput;
  return qvoda::loftShape(input, loftOptions, solid, made);
}

}  // namespace

OdResult OdDbLoftedSurface::createLoftedSurface(const OdArray<OdDbEntity*>& crossSections,
                                                const OdArray<OdDbEntity*>& guides, OdDbEntity* path,
                                                const OdDbLoftOptions& loftOptions) {
  TopoDS_Shape made;
  const OdResult result = loftEntities(crossSections, guides, path, loftOptions, false, made);
  if (result != eOk)
    return result;
  // Write access is asserted only once there is a shape to store, so a failed loft leaves the
  // object as it was.
  assertWriteEnabled();
  OdDbShapeAccess::setShape(*this, made);
  return eOk;
}

OdResult OdDb3dSolid::createLoftedSolid(const OdArray<OdDbEntity*>& crossSections,
                                        const OdArray<OdDbEntity*>& guides, OdDbEntity* path,
                                        const OdDbLoftOptions& loftOptions) {
  Shape made;
  const OdResult result = loftEntities(crossSections, guides, path, loftOptions, true, made.shape);
  return result == eOk ? takeShape(made, OdDbShPrimitiveRecord()) : result;
}
