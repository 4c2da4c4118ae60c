// Surfaces made from profiles: extruded, swept, and the NURBS surfaces any
// surface converts into.
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "Builtin.h"
#include "Extrusion.h"
#include "ShapeAccess.h"
#include "oda/DbExtrudedSurface.h"
#include "oda/DbFiler.h"
#include "oda/DbNurbSurface.h"
#include "oda/DbSweptSurface.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbExtrudedSurface, OdDbSurface, odNewBuiltin<OdDbExtrudedSurface>,
                           L"AcDbExtrudedSurface", L"EXTRUDEDSURFACE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbSweptSurface, OdDbSurface, odNewBuiltin<OdDbSweptSurface>, L"AcDbSweptSurface",
                           L"SWEPTSURFACE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbNurbSurface, OdDbSurface, odNewBuiltin<OdDbNurbSurface>, L"AcDbNurbSurface",
                           L"NURBSURFACE")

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
  m_sweepVec = direction;
  m_sweepEntityTransform = sweepOptions.sweepEntityTransform();
  return eOk;
}

void OdDbExtrudedSurface::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbSurface::dwgOutFields(filer);
  filer->wrVector3d(m_sweepVec);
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

namespace {

Handle(Geom_BSplineSurface) nurbsOf(const TopoDS_Shape& shape) {
  TopExp_Explorer faces(shape, TopAbs_FACE);
  if (!faces.More())
    return Handle(Geom_BSplineSurface)();
  BRepAdaptor_Surface surface(TopoDS::Face(faces.Current()));
  return surface.GetType() == GeomAbs_BSplineSurface ? surface.BSpline() : Handle(Geom_BSplineSurface)();
}

}  // namespace

bool OdDbNurbSurface::getDegrees(int& uDegree, int& vDegree) const {
  Handle(Geom_BSplineSurface) nurbs = nurbsOf(OdDbShapeAccess::shape(*this));
  if (nurbs.IsNull())
    return false;
  uDegree = nurbs->UDegree();
  vDegree = nurbs->VDegree();
  return true;
}

bool OdDbNurbSurface::getNumberOfControlPoints(int& uCount, int& vCount) const {
  Handle(Geom_BSplineSurface) nurbs = nurbsOf(OdDbShapeAccess::shape(*this));
  if (nurbs.IsNull())
    return false;
  uCount = nurbs->NbUPoles();
  vCount = nurbs->NbVPoles();
  return true;
}

OdResult OdDbSurface::convertToNurbSurface(std::vector<OdDbNurbSurface*>& nurbSurfaces) const {
  const TopoDS_Shape& shape = OdDbShapeAccess::shape(*this);
  if (shape.IsNull())
    return eInvalidInput;
  std::vector<OdDbNurbSurface*> made;
  try {
    BRepBuilderAPI_NurbsConvert convert(shape, true);
    if (!convert.IsDone())
      return eGeneralModelingFailure;
    for (TopExp_Explorer faces(convert.Shape(), TopAbs_FACE); faces.More(); faces.Next()) {
      auto* nurbs = new OdDbNurbSurface;
      OdDbShapeAccess::setShape(*nurbs, faces.Current());
      made.push_back(nurbs);
    }
  } catch (const Standard_Failure&) {
    for (OdDbNurbSurface* nurbs : made)
      delete nurbs;
    return eGeneralModelingFailure;
  }
  if (made.empty())
    return eGeneralModelingFailure;
  nurbSurfaces.insert(nurbSurfaces.end(), made.begin(), made.end());
  return eOk;
}
