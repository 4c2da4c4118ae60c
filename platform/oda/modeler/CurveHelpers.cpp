/*
 * Small helpers shared by the curve classes: lines for the listing go to the host's print, and
 * angles are measured in a plane and brought into one turn.
 */
#include <cmath>
#include <cwchar>

#include "CurveGeometry.h"
#include "oda/DbDatabase.h"

namespace qvoda {

void listPoint(const wchar_t* label, const OdGePoint3d& p) {
  oddbHostApplicationServices()->print(OdString().format(L"\n  %ls (%.6f, %.6f, %.6f)", label, p.x, p.y, p.z));
}

void listVector(const wchar_t* label, const OdGeVector3d& v) {
  listPoint(label, OdGePoint3d(v.x, v.y, v.z));
}

void listValue(const wchar_t* label, double value) {
  oddbHostApplicationServices()->print(OdString().format(L"\n  %ls %.6f", label, value));
}

bool unitOf(const OdGeVector3d& v, OdGeVector3d& unit) {
  if (v.isZeroLength())
    return false;
  unit = v.normal();
  return true;
}

// fmod keeps the sign, so -pi/2 becomes 3 pi/2. A tiny negative angle can round up to 2 pi when
// the turn is added; it becomes 0.
double normalizedAngle(double angle) {
  angle = std::fmod(angle, 2 * M_PI);
  if (angle < 0)
    angle += 2 * M_PI;
  return angle >= 2 * M_PI ? 0 : angle;
}

double angleInPlane(const OdGePoint3d& centre, const OdGeVector3d& normal, const OdGePoint3d& p) {
  OdGeVector3d x = normal.perpVector();
  // Only the part of d within the plane counts.
  OdGeVector3d y = normal.normal().crossProduct(x);
  OdGeVector3d d = p - centre;
  return normalizedAngle(std::atan2(d.dotProduct(y), d.dotProduct(x)));
}

}  // namespace qvoda
