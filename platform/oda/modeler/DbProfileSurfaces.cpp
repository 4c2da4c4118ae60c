// Surfaces made from profiles: extruded, swept, and the NURBS surfaces any
// surface converts into.
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "Builtin.h"
#include "Extrusion.h"
#include "KernelGuard.h"
#include "ShapeAccess.h"
#include "oda/DbExtrudedSurface.h"
#include "oda/DbFiler.h"
#include "oda/DbNurbSurface.h"
#include "oda/DbSweptSurface.h"

// Makes surfaces by extruding or sweeping a wire profile, and splits any surface into NURBS
// surfaces. Each creator turns the entity into a profile shape, lets the kernel build the result
// and stores it only on success, so a failure leaves the object unchanged. The extruded surface
// also keeps its direction and entity transform, which are filed after the base fields.
ODRX_BUILTIN_MEMBERS_NAMED(OdDbExtrudedSurface, OdDbSurface, odNewBuiltin<OdDbExtrudedSurface>,
                           L"AcDbExtrudedSurface", L"EXTRUDEDSURFACE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbSweptSurface, OdDbSurface, odNewBuiltin<OdDbSweptSurface>, L"AcDbSweptSurface",
                           L"SWEPTSURFACE")

OdResult OdDbExtrudedSurface::createExtrudedSurface(OdDbEntity* sweepEntity, const OdGeVector3d& direction,
                                                    OdDbSweepOptions& sweepOptions) {
  TopoDS_Shape profile, made;
  if (qvoda::profileShapeOf(sweepEntity, profile, false) != qvoda::ProfileShape::kWire)
    return eInvalidInput;
  OdResult result = qvoda::extrudeProfile(profile, qvoda::toVec(direction), sweepOptions.draftAngle(), made);
  if (result != eOk)
    return result;
  assertWriteEnabled();
  OdDbShapeAccess::setShape(*this, made);
  // The direction and transform are recorded only beside a shape that was made, so they don't
  // describe a failed attempt.
  m_sweepVec = direction;
  m_sweepEntityTransform = sweepOptions.sweepEntityTransform();
  return eOk;
}

void OdDbExtrudedSurface::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbSurface::dwgOutFields(filer);
  filer->wrVector3d(m_sweepVec);
  // The matrix goes out row by row as 16 numbers after the vector; dwgInFields must use the same
  // order.
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      filer->wrDouble(m_sweepEntityTransform.entry[row][column]);
}

OdResult OdDbExtrudedSurface::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbSurface::dwgInFields(filer);
  if (result != eOk)
    return result;
  m_sweepVec = filer->rdVector3d();
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      m_sweepEntityTransform.entry[row][column] = filer->rdDouble();
  return eOk;
}

OdResult OdDbSweptSurface::createSweptSurface(OdDbEntity* sweepEntity, OdDbEntity* pathEntity,
                                              OdDbSweepOptions& sweepOptions) {
  TopoDS_Shape profile, made;
  // Stricter than the extrusion: the shape itself must also be a wire, not merely be classed as
  // one.
  if (qvoda::profileShapeOf(sweepEntity, profile, false) != qvoda::ProfileShape::kWire ||
      profile.ShapeType() != TopAbs_WIRE)
    return eInvalidInput;
  OdResult result = qvoda::sweepProfile(profile, pathEntity, sweepOptions, made);
  if (result != eOk)
    return result;
  assertWriteEnabled();
  OdDbShapeAccess::setShape(*this, made);
  return eOk;
}

// Appends one new surface for each face found and keeps what the vector already held. The objects
// are made with new and passed out as raw pointers, so releasing them falls to the caller.
OdResult OdDbSurface::convertToNurbSurface(std::vector<OdDbNurbSurface*>& nurbSurfaces) const {
  const TopoDS_Shape& shape = OdDbShapeAccess::shape(*this);
  if (shape.IsNull())
    return eInvalidInput;
  TopoDS_Shape converted;
  OdResult result = qvoda::guardedShape(
      [&] {
        // Conversion runs on a working copy inside the guard, so this surface's own shape isn't
        // touched and a kernel failure comes back as a result code before any object is allocated.
        BRepBuilderAPI_NurbsConvert convert(qvoda::workingCopy(shape), true);
        return qvoda::doneShape(convert);
      },
      converted);
  if (result != eOk)
    return result;
  for (TopExp_Explorer faces(converted, TopAbs_FACE); faces.More(); faces.Next()) {
    auto* nurbs = new OdDbNurbSurface;
    OdDbShapeAccess::setShape(*nurbs, faces.Current());
    nurbSurfaces.push_back(nurbs);
  }
  return eOk;
}
