// The ellipse as a curve.
#include <Geom_Ellipse.hxx>

#include <cmath>

#include "CurveGeometry.h"
#include "KernelGuard.h"
#include "oda/DbEllipse.h"

bool OdDbEllipse::curveGeometry(OdGeCurveGeometry& geometry) const {
  return qvoda::kernelValue(false, [&] {
    double major = majorAxis().length();
    double minor = major * std::fabs(radiusRatio());
    OdGeVector3d n = normal().normal();
    // The kernel's ellipse needs a minor radius no larger than the major one, and its frame needs
    // a major axis that is not along the normal.
    if (isNull() || n.isZeroLength() || radiusRatio() > 1 || majorAxis().isParallelTo(n))
      return false;
    gp_Ax2 frame(qvoda::toPnt(center()), qvoda::toDir(n), qvoda::toDir(majorAxis()));
    geometry.curve = new Geom_Ellipse(frame, major, minor);
    geometry.first = startAngle();
    // The end must lie after the start. From 270 to 90 degrees the range becomes 270 to 450, and
    // equal angles give a full turn.
    geometry.last = endAngle() > startAngle() ? endAngle() : endAngle() + 2 * M_PI;
    return true;
  });
}

OdResult OdDbEllipse::transformBy(const OdGeMatrix3d& transform) {
  if (!transform.isUniScaledOrtho())
    return eInvalidInput;
  OdGePoint3d c = center();
  OdGeVector3d n = normal(), axis = majorAxis();
  n.transformBy(transform);
  // The axis keeps the scale of the transform, which resizes the whole ellipse, because the minor
  // radius is a ratio of it.
  axis.transformBy(transform);
  setCenter(c.transformBy(transform));
  setNormal(n.normal());
  setMajorAxis(axis);
  // Seen from the new normal a mirrored ellipse runs the other way.
  if (transform.det() < 0) {
    // Both angles are read before either is set. An arc from 10 to 80 degrees becomes one from -80
    // to -10, then each angle is normalized.
    double start = startAngle(), end = endAngle();
    setStartAngle(qvoda::normalizedAngle(-end));
    setEndAngle(qvoda::normalizedAngle(-start));
  }
  return eOk;
}
