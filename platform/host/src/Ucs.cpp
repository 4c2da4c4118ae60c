/*
 * Keeps the current user coordinate system and a short history of earlier ones, and converts
 * points among the user, world and entity systems. The conversions build on convert, which applies
 * a matrix; the current matrix maps user to world, and its inverse goes the other way.
 * qvedSetCurrentUCS and qvedRestorePreviousUCS push and pop the history. The state is
 * process-wide, so a change affects later conversions.
 */
#include "host/Ucs.h"

#include <cmath>
#include <vector>

namespace {

OdGeMatrix3d& currentUcs() {
  static OdGeMatrix3d ucs;
  return ucs;
}

// The systems that were current before, newest last, as UCS Previous
// walks them back.
std::vector<OdGeMatrix3d>& previousUcs() {
  static std::vector<OdGeMatrix3d> history;
  return history;
}

const size_t kUcsHistory = 10;

int convert(const OdGeMatrix3d& m, const qv_point from, qv_point to, bool displacement) {
  if (!from || !to)
    return RTERROR;
  // Copied first, so from and to may be the same array.
  double x = from[0], y = from[1], z = from[2];
  // A displacement skips the origin shift: with the origin at (10,0,0) and unrotated axes, (1,2,0)
  // becomes (11,2,0) as a point and stays (1,2,0) as a displacement.
  for (int r = 0; r < 3; ++r)
    to[r] = m.entry[r][0] * x + m.entry[r][1] * y + m.entry[r][2] * z + (displacement ? 0.0 : m.entry[r][3]);
  return RTNORM;
}

bool ecsOf(const qv_point normal, OdGeMatrix3d& ecs) {
  if (!normal)
    return false;
  OdGeVector3d n(normal[0], normal[1], normal[2]);
  if (n.isZeroLength())
    return false;
  ecs = OdGeMatrix3d::planeToWorld(n.normal());
  return true;
}

}  // namespace

int qvedGetCurrentUCS(OdGeMatrix3d& ucs) {
  ucs = currentUcs();
  return RTNORM;
}

int qvedSetCurrentUCS(const OdGeMatrix3d& ucs) {
  std::vector<OdGeMatrix3d>& history = previousUcs();
  history.push_back(currentUcs());
  // The eleventh set in a row drops the oldest entry, so at most ten steps back remain.
  if (history.size() > kUcsHistory)
    history.erase(history.begin());
  currentUcs() = ucs;
  return RTNORM;
}

int qvedRestorePreviousUCS() {
  std::vector<OdGeMatrix3d>& history = previousUcs();
  if (history.empty())
    return RTERROR;
  currentUcs() = history.back();
  history.pop_back();
  return RTNORM;
}

OdGeVector3d ucsXDir() {
  const auto& e = currentUcs().entry;
  return {e[0][0], e[1][0], e[2][0]};
}

OdGeVector3d ucsNormalVector() {
  // Taken from x and y, not from the third column, and scaled to length 1.
  return ucsXDir().crossProduct(ucsYDir()).normal();
}

OdGeVector3d ucsYDir() {
  const auto& e = currentUcs().entry;
  return {e[0][1], e[1][1], e[2][1]};
}

int qvdbUcs2Wcs(const qv_point from, qv_point to, bool displacement) {
  return convert(currentUcs(), from, to, displacement);
}

int qvdbWcs2Ucs(const qv_point from, qv_point to, bool displacement) {
  return convert(currentUcs().inverse(), from, to, displacement);
}

int qvdbWcs2Ecs(const qv_point from, qv_point to, const qv_point normal, bool displacement) {
  OdGeMatrix3d ecs;
  return ecsOf(normal, ecs) ? convert(ecs.inverse(), from, to, displacement) : RTERROR;
}

int qvdbUcs2Ecs(const qv_point from, qv_point to, const qv_point normal, bool displacement) {
  qv_point world;
  if (qvdbUcs2Wcs(from, world, displacement) != RTNORM)
    return RTERROR;
  return qvdbWcs2Ecs(world, to, normal, displacement);
}

double qvutAngle(const qv_point from, const qv_point to) {
  double angle = std::atan2(to[1] - from[1], to[0] - from[0]);
  // atan2 gives -pi to pi; a negative angle moves up one turn, so straight down, -pi/2, becomes
  // 3*pi/2.
  return angle < 0 ? angle + 2 * M_PI : angle;
}

int qvutPolar(const qv_point point, double angle, double distance, qv_point result) {
  if (!point || !result || !std::isfinite(angle) || !std::isfinite(distance))
    return RTERROR;
  result[0] = point[0] + distance * std::cos(angle);
  result[1] = point[1] + distance * std::sin(angle);
  result[2] = point[2];
  return RTNORM;
}
