// Booleans of surfaces with surfaces, solids and regions, and the plane
// surface made over a region.
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "Builtin.h"
#include "PlanarFaces.h"
#include "ShapeAccess.h"
#include "ShapeBooleans.h"
#include "SolidShape.h"
#include "oda/DbPlaneSurface.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbPlaneSurface, OdDbSurface, odNewBuiltin<OdDbPlaneSurface>, L"AcDbPlaneSurface",
                           L"PLANESURFACE")

namespace {

// The surface is a raw allocation that passes through the out parameters to the caller, who then
// owns it.
OdDbSurface* newSurface(const TopoDS_Shape& shape, const OdDbEntity& from) {
  auto* surface = new OdDbSurface;
  OdDbShapeAccess::setShape(*surface, shape);
  surface->setPropertiesFrom(&from);
  return surface;
}

// Shared by union and subtraction. The order of the operands matters: the first is the one
// subtracted from, and it also gives the new surface its properties. The out pointer is cleared
// first, so it stays null on any error.
OdResult combined(OdDb::BoolOperType operation, const OdDbSurface& surface, const OdDbEntity* other,
                  OdDbSurface*& made) {
  made = nullptr;
  const TopoDS_Shape* otherShape = odBodyShapeOf(other);
  if (!otherShape || otherShape->IsNull() || surface.isNull())
    return eInvalidInput;
  TopoDS_Shape result;
  OdResult status = qvoda::booleanShape(operation, OdDbShapeAccess::shape(surface), *otherShape, result);
  if (status != eOk)
    return status;
  // The faces of the result go into a single surface, even when the operation leaves them in
  // separate patches.
  made = newSurface(qvoda::gatherSubShapes(result, TopAbs_FACE), surface);
  return eOk;
}

// A surface per common face; without any, a curve per edge where the two
// cross.
OdResult commonEntities(const OdDbSurface& surface, const OdDbEntity* other, std::vector<OdDbEntity*>& entities) {
  const TopoDS_Shape* otherShape = odBodyShapeOf(other);
  if (!otherShape || otherShape->IsNull() || surface.isNull())
    return eInvalidInput;
  const TopoDS_Shape& shape = OdDbShapeAccess::shape(surface);
  TopoDS_Shape common;
  OdResult status = qvoda::booleanShape(OdDb::kBoolIntersect, shape, *otherShape, common);
  if (status != eOk)
    return status;
  // Common faces arise where the surface runs inside a solid or lies on another surface. Two
  // surfaces that merely cross share no area, and for them the section is worked out instead.
  if (qvoda::hasSubShape(common, TopAbs_FACE)) {
    for (TopExp_Explorer it(common, TopAbs_FACE); it.More(); it.Next())
      entities.push_back(newSurface(it.Current(), surface));
    return eOk;
  }
  TopoDS_Shape section;
  status = qvoda::sectionShape(shape, *otherShape, section);
  if (status != eOk)
    return status;
  // An edge for which curveOfEdge gives null is passed over. A section without edges adds nothing
  // and still returns eOk, so callers have to look at the list to learn whether the two met.
  for (TopExp_Explorer it(section, TopAbs_EDGE); it.More(); it.Next())
    if (OdDbEntity* curve = qvoda::curveOfEdge(TopoDS::Edge(it.Current()))) {
      curve->setPropertiesFrom(&surface);
      entities.push_back(curve);
    }
  return eOk;
}

}  // namespace

// The out parameter hides the helper of the same name in this scope; combined is what calls the
// helper.
OdResult OdDbSurface::booleanUnion(const OdDbSurface* otherSurface, OdDbSurface*& newSurface) const {
  return combined(OdDb::kBoolUnite, *this, otherSurface, newSurface);
}

OdResult OdDbSurface::booleanSubtract(const OdDbSurface* otherSurface, OdDbSurface*& newSurface) const {
  return combined(OdDb::kBoolSubtract, *this, otherSurface, newSurface);
}

// A solid goes through the same path, since odBodyShapeOf fetches the shape from a plain entity
// pointer.
OdResult OdDbSurface::booleanSubtract(const OdDb3dSolid* solid, OdDbSurface*& newSurface) const {
  return combined(OdDb::kBoolSubtract, *this, solid, newSurface);
}

OdResult OdDbSurface::booleanIntersect(const OdDbSurface* otherSurface,
                                       std::vector<OdDbEntity*>& intersectionEntities) const {
  return commonEntities(*this, otherSurface, intersectionEntities);
}

OdResult OdDbSurface::booleanIntersect(const OdDb3dSolid* solid,
                                       std::vector<OdDbEntity*>& intersectionEntities) const {
  return commonEntities(*this, solid, intersectionEntities);
}

// Gives the same entities as booleanIntersect, for an operand of any entity type that
// odBodyShapeOf finds a shape in. The last argument is ignored.
OdResult OdDbSurface::createInterferenceObjects(std::vector<OdDbEntity*>& interferenceObjects,
                                                const OdDbEntity* entity, unsigned int) const {
  return commonEntities(*this, entity, interferenceObjects);
}

OdResult OdDbPlaneSurface::createFromRegion(const OdDbRegion* region) {
  if (!region || region->isNull())
    return eInvalidInput;
  // The region is checked before the surface is touched, so a null or empty one leaves the old
  // shape in place.
  assertWriteEnabled();
  OdDbShapeAccess::setShape(*this, OdDbShapeAccess::shape(*region));
  return eOk;
}
