/*
 * An arc kept as centre, radius, unit normal and two angles, measured about the normal from the
 * direction its perpVector gives. The kernel circle is built from these on request and not stored.
 * All code that turns angles into points or back must use that same starting direction, or the
 * ends of the arc would shift.
 */
#include "oda/DbArc.h"

#include <Geom_Circle.hxx>

#include <cmath>

#include "Builtin.h"
#include "CurveGeometry.h"
#include "KernelGuard.h"

namespace {
OdRxObjectPtr newArc() {
  return OdRxObjectPtr(new OdDbArc);
}
}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbArc, OdDbCurve, newArc, L"AcDbArc", L"ARC")

void OdDbArc::setCenter(const OdGePoint3d& center) {
  assertWriteEnabled();
  m_center = center;
}

OdResult OdDbArc::setRadius(double radius) {
  // Written as a negation so that a radius that is not a number is refused too.
  if (!(radius > 0))
    return eInvalidInput;
  assertWriteEnabled();
  m_radius = radius;
  return eOk;
}

OdResult OdDbArc::setNormal(const OdGeVector3d& normal) {
  OdGeVector3d unit;
  if (!qvoda::unitOf(normal, unit))
    return eInvalidInput;
  assertWriteEnabled();
  m_normal = unit;
  return eOk;
}

void OdDbArc::setThickness(double thickness) {
  assertWriteEnabled();
  m_thickness = thickness;
}

void OdDbArc::setStartAngle(double angle) {
  assertWriteEnabled();
  m_startAngle = qvoda::normalizedAngle(angle);
}

void OdDbArc::setEndAngle(double angle) {
  assertWriteEnabled();
  m_endAngle = qvoda::normalizedAngle(angle);
}

// A start of 3 pi/2 and an end of pi/2 give -pi, which becomes a sweep of pi. Equal angles mean a
// full circle, not an empty arc.
double OdDbArc::totalAngle() const {
  double sweep = m_endAngle - m_startAngle;
  return sweep > 0 ? sweep : sweep + 2 * M_PI;
}

bool OdDbArc::curveGeometry(OdGeCurveGeometry& geometry) const {
  return qvoda::kernelValue(false, [&] {
    if (!(m_radius > 0))
      return false;
    gp_Ax2 frame(qvoda::toPnt(m_center), qvoda::toDir(m_normal), qvoda::toDir(m_normal.perpVector()));
    geometry.curve = new Geom_Circle(frame, m_radius);
    geometry.first = m_startAngle;
    // May pass 2 pi, as in 3 pi/2 to 5 pi/2; the circle is periodic, and last has to stay above
    // first.
    geometry.last = m_startAngle + totalAngle();
    return true;
  });
}

OdResult OdDbArc::transformBy(const OdGeMatrix3d& transform) {
  if (!transform.isUniScaledOrtho())
    return eInvalidInput;
  // The ends are taken as points before any member changes. The starting direction of the new
  // normal need not be the old one transformed, so the angles cannot simply be carried over.
  OdGeVector3d x = m_normal.perpVector(), y = m_normal.crossProduct(x);
  OdGePoint3d start = m_center + (x * std::cos(m_startAngle) + y * std::sin(m_startAngle)) * m_radius;
  OdGePoint3d end = m_center + (x * std::cos(m_endAngle) + y * std::sin(m_endAngle)) * m_radius;
  assertWriteEnabled();
  m_center.transformBy(transform);
  start.transformBy(transform);
  end.transformBy(transform);
  m_radius *= transform.scale();
  m_thickness *= transform.scale();
  m_normal.transformBy(transform);
  m_normal.normalize();
  // A mirror turns the arc's direction about the new normal around.
  if (transform.det() < 0)
    std::swap(start, end);
  // Needs the centre and normal already transformed, since the new angles are measured about them.
  m_startAngle = qvoda::angleInPlane(m_center, m_normal, start);
  m_endAngle = qvoda::angleInPlane(m_center, m_normal, end);
  return eOk;
}

void OdDbArc::list() const {
  OdDbEntity::list();
  qvoda::listPoint(L"center", m_center);
  qvoda::listValue(L"radius", m_radius);
  qvoda::listValue(L"start angle", m_startAngle);
  qvoda::listValue(L"end angle", m_endAngle);
  qvoda::listVector(L"normal", m_normal);
}

void OdDbArc::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  filer->wrPoint3d(m_center);
  filer->wrDouble(m_radius);
  filer->wrVector3d(m_normal);
  filer->wrDouble(m_thickness);
  filer->wrDouble(m_startAngle);
  filer->wrDouble(m_endAngle);
}

// Reads in the order dwgOutFields writes. Values go straight into the members without passing the
// setters, which is why curveGeometry tests the radius itself.
OdResult OdDbArc::dwgInFields(OdDbDwgFiler* filer) {
  OdDbEntity::dwgInFields(filer);
  m_center = filer->rdPoint3d();
  m_radius = filer->rdDouble();
  m_normal = filer->rdVector3d();
  m_thickness = filer->rdDouble();
  m_startAngle = filer->rdDouble();
  m_endAngle = filer->rdDouble();
  return eOk;
}
