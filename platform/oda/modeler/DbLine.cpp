/*
 * Keeps a line as two end points with a unit normal and a thickness, and gives the OdDbCurve
 * queries a kernel line trimmed to the distance between them. The geometry is made from the points
 * on each request, so the setters only have to store values. Extents and transforms work on the
 * fields directly and need no kernel curve.
 */
#include "oda/DbLine.h"

#include <Geom_Line.hxx>

#include "Builtin.h"
#include "CurveGeometry.h"
#include "KernelGuard.h"

namespace {
OdRxObjectPtr newLine() {
  return OdRxObjectPtr(new OdDbLine);
}
}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbLine, OdDbCurve, newLine, L"AcDbLine", L"LINE")

void OdDbLine::setStartPoint(const OdGePoint3d& p) {
  assertWriteEnabled();
  m_start = p;
}

void OdDbLine::setEndPoint(const OdGePoint3d& p) {
  assertWriteEnabled();
  m_end = p;
}

OdResult OdDbLine::setNormal(const OdGeVector3d& normal) {
  OdGeVector3d unit;
  if (!qvoda::unitOf(normal, unit))
    return eInvalidInput;
  assertWriteEnabled();
  m_normal = unit;
  return eOk;
}

void OdDbLine::setThickness(double thickness) {
  assertWriteEnabled();
  m_thickness = thickness;
}

bool OdDbLine::curveGeometry(OdGeCurveGeometry& geometry) const {
  return qvoda::kernelValue(false, [&] {
    double length = m_start.distanceTo(m_end);
    // Ends that coincide give no direction, so such a line has no curve.
    if (length <= OdGeContext::gTol.equalPoint())
      return false;
    geometry.curve = new Geom_Line(qvoda::toPnt(m_start), qvoda::toDir(m_end - m_start));
    geometry.first = 0;
    // A kernel line's parameter is distance from its origin: from (0, 0, 0) to (3, 4, 0) it runs
    // from 0 to 5.
    geometry.last = length;
    return true;
  });
}

// Taken from the end points alone, so a line of no length still has extents.
OdResult OdDbLine::getGeomExtents(OdGeExtents3d& extents) const {
  extents = OdGeExtents3d();
  extents.addPoint(m_start).addPoint(m_end);
  return eOk;
}

// Uneven scaling and shear are accepted, unlike for a circle, because a line stays a line under
// them.
OdResult OdDbLine::transformBy(const OdGeMatrix3d& transform) {
  assertWriteEnabled();
  m_start.transformBy(transform);
  m_end.transformBy(transform);
  OdGeVector3d normal = m_normal;
  normal.transformBy(transform);
  // The normal had length 1, so its new length is the stretch along it: doubling z turns a
  // thickness of 3 along z into 6. This must be read before the normal is made a unit again.
  m_thickness *= normal.length();
  qvoda::unitOf(normal, m_normal);
  return eOk;
}

void OdDbLine::list() const {
  OdDbEntity::list();
  qvoda::listPoint(L"from", m_start);
  qvoda::listPoint(L"to", m_end);
  qvoda::listValue(L"length", m_start.distanceTo(m_end));
}

void OdDbLine::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  filer->wrPoint3d(m_start);
  filer->wrPoint3d(m_end);
  filer->wrVector3d(m_normal);
  filer->wrDouble(m_thickness);
}

// Reads in the order dwgOutFields writes, so a new field has to be added at the same place in
// both.
OdResult OdDbLine::dwgInFields(OdDbDwgFiler* filer) {
  OdDbEntity::dwgInFields(filer);
  m_start = filer->rdPoint3d();
  m_end = filer->rdPoint3d();
  m_normal = filer->rdVector3d();
  m_thickness = filer->rdDouble();
  return eOk;
}
