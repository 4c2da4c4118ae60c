// Rays and construction lines: the two unbounded lines, alike but for
// where their parameters start.
#include <Geom_Line.hxx>
#include <Precision.hxx>

#include "Builtin.h"
#include "CurveGeometry.h"
#include "KernelGuard.h"
#include "oda/DbRay.h"
#include "oda/DbXline.h"

namespace {

template <class T>
OdRxObjectPtr construct() {
  return OdRxObjectPtr(new T);
}

// Geom_Line works with a unit direction, so a parameter is a distance from the base: parameter 5
// lies five units along. Rays and construction lines both come through here and differ only in the
// value of first. A zero direction cannot make a gp_Dir, which is why the callers run this inside
// kernelValue with false as the fallback.
bool lineGeometry(const OdGePoint3d& base, const OdGeVector3d& direction, double first,
                  OdGeCurveGeometry& geometry) {
  geometry.curve = new Geom_Line(qvoda::toPnt(base), qvoda::toDir(direction));
  geometry.first = first;
  // Precision::Infinite() is a large finite number, 2e100, so users of the range must test for it
  // with Precision::IsInfinite before they evaluate a point at that end.
  geometry.last = Precision::Infinite();
  return true;
}

void moveLine(const OdGeMatrix3d& transform, OdGePoint3d& base, OdGeVector3d& direction) {
  base.transformBy(transform);
  direction.transformBy(transform);
  // A scaling matrix stretches the vector, while setUnitDir stores a unit one. Scaling by 2 turns
  // (1,0,0) into (2,0,0), and this brings it back to (1,0,0).
  direction.normalize();
}

void listLine(const OdGePoint3d& base, const OdGeVector3d& direction) {
  qvoda::listPoint(L"base point", base);
  qvoda::listVector(L"direction", direction);
}

void writeLine(OdDbDwgFiler* filer, const OdGePoint3d& base, const OdGeVector3d& direction) {
  filer->wrPoint3d(base);
  filer->wrVector3d(direction);
}

// Reads in the order writeLine writes, point and then vector. The two must change together, or
// stored lines are misread.
void readLine(OdDbDwgFiler* filer, OdGePoint3d& base, OdGeVector3d& direction) {
  base = filer->rdPoint3d();
  direction = filer->rdVector3d();
}

}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbRay, OdDbCurve, construct<OdDbRay>, L"AcDbRay", L"RAY")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbXline, OdDbCurve, construct<OdDbXline>, L"AcDbXline", L"XLINE")

void OdDbRay::setBasePoint(const OdGePoint3d& point) {
  assertWriteEnabled();
  m_base = point;
}

OdResult OdDbRay::setUnitDir(const OdGeVector3d& direction) {
  OdGeVector3d unit;
  // The direction is checked before anything is changed, so a refused one leaves the ray as it
  // was.
  if (!qvoda::unitOf(direction, unit))
    return eInvalidInput;
  assertWriteEnabled();
  m_direction = unit;
  return eOk;
}

bool OdDbRay::curveGeometry(OdGeCurveGeometry& geometry) const {
  return qvoda::kernelValue(false, [&] {
    return lineGeometry(m_base, m_direction, 0, geometry);
  });
}

// No finite box holds a line that runs on without end, so the argument stays untouched.
OdResult OdDbRay::getGeomExtents(OdGeExtents3d&) const {
  return eInvalidExtents;
}

OdResult OdDbRay::transformBy(const OdGeMatrix3d& transform) {
  assertWriteEnabled();
  moveLine(transform, m_base, m_direction);
  return eOk;
}

void OdDbRay::list() const {
  OdDbEntity::list();
  listLine(m_base, m_direction);
}

void OdDbRay::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  writeLine(filer, m_base, m_direction);
}

OdResult OdDbRay::dwgInFields(OdDbDwgFiler* filer) {
  OdDbEntity::dwgInFields(filer);
  readLine(filer, m_base, m_direction);
  return eOk;
}

void OdDbXline::setBasePoint(const OdGePoint3d& point) {
  assertWriteEnabled();
  m_base = point;
}

OdResult OdDbXline::setUnitDir(const OdGeVector3d& direction) {
  OdGeVector3d unit;
  if (!qvoda::unitOf(direction, unit))
    return eInvalidInput;
  assertWriteEnabled();
  m_direction = unit;
  return eOk;
}

bool OdDbXline::curveGeometry(OdGeCurveGeometry& geometry) const {
  return qvoda::kernelValue(false, [&] {
    // The line also runs back from its base: parameter -5 lies five units behind it, where a ray
    // begins at 0.
    return lineGeometry(m_base, m_direction, -Precision::Infinite(), geometry);
  });
}

OdResult OdDbXline::getGeomExtents(OdGeExtents3d&) const {
  return eInvalidExtents;
}

OdResult OdDbXline::transformBy(const OdGeMatrix3d& transform) {
  assertWriteEnabled();
  moveLine(transform, m_base, m_direction);
  return eOk;
}

void OdDbXline::list() const {
  OdDbEntity::list();
  listLine(m_base, m_direction);
}

void OdDbXline::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  writeLine(filer, m_base, m_direction);
}

OdResult OdDbXline::dwgInFields(OdDbDwgFiler* filer) {
  OdDbEntity::dwgInFields(filer);
  readLine(filer, m_base, m_direction);
  return eOk;
}
