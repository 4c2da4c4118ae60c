/*
 * Keeps a circle as centre, radius, unit normal and thickness, and turns them on request into a
 * kernel circle that the OdDbCurve queries work on. That circle is built anew for each request, so
 * no cached geometry has to be refreshed after a change. setRadius, setNormal and transformBy
 * check their input before they open the object for writing, so a refused value changes nothing.
 */
#include "oda/DbCircle.h"

#include <BRepBndLib.hxx>
#include <Geom_Circle.hxx>

#include <cmath>

#include "Builtin.h"
#include "CurveGeometry.h"
#include "KernelGuard.h"

namespace {
OdRxObjectPtr newCircle() {
  return OdRxObjectPtr(new OdDbCircle);
}
}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbCircle, OdDbCurve, newCircle, L"AcDbCircle", L"CIRCLE")

void OdDbCircle::setCenter(const OdGePoint3d& center) {
  assertWriteEnabled();
  m_center = center;
}

OdResult OdDbCircle::setRadius(double radius) {
  // Written as a negation so that NaN is refused along with zero and negative radii.
  if (!(radius > 0))
    return eInvalidInput;
  assertWriteEnabled();
  m_radius = radius;
  return eOk;
}

double OdDbCircle::circumference() const {
  return 2 * M_PI * m_radius;
}

OdResult OdDbCircle::setNormal(const OdGeVector3d& normal) {
  OdGeVector3d unit;
  if (!qvoda::unitOf(normal, unit))
    return eInvalidInput;
  assertWriteEnabled();
  m_normal = unit;
  return eOk;
}

void OdDbCircle::setThickness(double thickness) {
  assertWriteEnabled();
  m_thickness = thickness;
}

bool OdDbCircle::curveGeometry(OdGeCurveGeometry& geometry) const {
  return qvoda::kernelValue(false, [&] {
    if (!(m_radius > 0))
      return false;
    // The perpendicular of the normal becomes the frame's x axis, so it decides where on the
    // circle parameter 0 lies.
    gp_Ax2 frame(qvoda::toPnt(m_center), qvoda::toDir(m_normal), qvoda::toDir(m_normal.perpVector()));
    geometry.curve = new Geom_Circle(frame, m_radius);
    geometry.first = 0;
    geometry.last = 2 * M_PI;
    return true;
  });
}

OdResult OdDbCircle::getGeomExtents(OdGeExtents3d& extents) const {
  // Along each axis a circle reaches r * sin of the angle between the axis
  // and its normal.
  const double n[3] = {m_normal.x, m_normal.y, m_normal.z};
  double reach[3];
  // A normal of (0, 0, 1) and radius 5 give reaches 5, 5 and 0. The max keeps rounding in a unit
  // normal from putting a negative number under the root.
  for (int i = 0; i < 3; ++i)
    reach[i] = m_radius * std::sqrt(std::max(0.0, 1 - n[i] * n[i]));
  OdGeVector3d r(reach[0], reach[1], reach[2]);
  extents = OdGeExtents3d(m_center - r, m_center + r);
  return eOk;
}

OdResult OdDbCircle::transformBy(const OdGeMatrix3d& transform) {
  // Uneven scaling would turn the circle into an ellipse, which these fields cannot hold.
  if (!transform.isUniScaledOrtho())
    return eInvalidInput;
  assertWriteEnabled();
  m_center.transformBy(transform);
  m_radius *= transform.scale();
  m_thickness *= transform.scale();
  m_normal.transformBy(transform);
  // The transform scales the normal too, and the other methods rely on its length being 1.
  m_normal.normalize();
  return eOk;
}

void OdDbCircle::list() const {
  OdDbEntity::list();
  qvoda::listPoint(L"center", m_center);
  qvoda::listValue(L"radius", m_radius);
  qvoda::listVector(L"normal", m_normal);
}

// dwgInFields reads in this same order, so the two must change together.
void OdDbCircle::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  filer->wrPoint3d(m_center);
  filer->wrDouble(m_radius);
  filer->wrVector3d(m_normal);
  filer->wrDouble(m_thickness);
}

OdResult OdDbCircle::dwgInFields(OdDbDwgFiler* filer) {
  OdDbEntity::dwgInFields(filer);
  m_center = filer->rdPoint3d();
  m_radius = filer->rdDouble();
  m_normal = filer->rdVector3d();
  m_thickness = filer->rdDouble();
  return eOk;
}
