#include <cmath>

#include "oda/GeMatrix3d.h"
#include "oda/GePlane.h"
#include "oda/OdError.h"

OdGeTol OdGeContext::gTol(1e-10);
const OdGeVector3d OdGeVector3d::kIdentity(0, 0, 0);
const OdGeVector3d OdGeVector3d::kXAxis(1, 0, 0);
const OdGeVector3d OdGeVector3d::kYAxis(0, 1, 0);
const OdGeVector3d OdGeVector3d::kZAxis(0, 0, 1);
const OdGePoint3d OdGePoint3d::kOrigin(0, 0, 0);
const OdGeMatrix3d OdGeMatrix3d::kIdentity;

OdGeVector3d& OdGeVector3d::transformBy(const OdGeMatrix3d& m) {
  const auto& e = m.entry;
  return *this = {e[0][0] * x + e[0][1] * y + e[0][2] * z, e[1][0] * x + e[1][1] * y + e[1][2] * z,
                  e[2][0] * x + e[2][1] * y + e[2][2] * z};
}

OdGePoint3d& OdGePoint3d::transformBy(const OdGeMatrix3d& m) {
  const auto& e = m.entry;
  return *this = {e[0][0] * x + e[0][1] * y + e[0][2] * z + e[0][3],
                  e[1][0] * x + e[1][1] * y + e[1][2] * z + e[1][3],
                  e[2][0] * x + e[2][1] * y + e[2][2] * z + e[2][3]};
}

OdGeMatrix3d::OdGeMatrix3d() {
  setToIdentity();
}

OdGeMatrix3d& OdGeMatrix3d::setToIdentity() {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      entry[r][c] = r == c ? 1.0 : 0.0;
  return *this;
}

OdGeMatrix3d& OdGeMatrix3d::setCoordSystem(const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                                           const OdGeVector3d& yAxis, const OdGeVector3d& zAxis) {
  setToIdentity();
  const OdGeVector3d* axes[3] = {&xAxis, &yAxis, &zAxis};
  for (int c = 0; c < 3; ++c) {
    entry[0][c] = axes[c]->x;
    entry[1][c] = axes[c]->y;
    entry[2][c] = axes[c]->z;
  }
  entry[0][3] = origin.x;
  entry[1][3] = origin.y;
  entry[2][3] = origin.z;
  return *this;
}

void OdGeMatrix3d::getCoordSystem(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis,
                                  OdGeVector3d& zAxis) const {
  origin.set(entry[0][3], entry[1][3], entry[2][3]);
  xAxis = {entry[0][0], entry[1][0], entry[2][0]};
  yAxis = {entry[0][1], entry[1][1], entry[2][1]};
  zAxis = {entry[0][2], entry[1][2], entry[2][2]};
}

OdGeMatrix3d& OdGeMatrix3d::setToTranslation(const OdGeVector3d& offset) {
  setToIdentity();
  entry[0][3] = offset.x;
  entry[1][3] = offset.y;
  entry[2][3] = offset.z;
  return *this;
}

OdGeMatrix3d OdGeMatrix3d::translation(const OdGeVector3d& offset) {
  return OdGeMatrix3d().setToTranslation(offset);
}

OdGeMatrix3d OdGeMatrix3d::planeToWorld(const OdGeVector3d& normal) {
  OdGeVector3d z = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
  const double limit = 1.0 / 64.0;
  OdGeVector3d x = (std::fabs(z.x) < limit && std::fabs(z.y) < limit) ? OdGeVector3d::kYAxis.crossProduct(z)
                                                                      : OdGeVector3d::kZAxis.crossProduct(z);
  x.normalize();
  OdGeVector3d y = z.crossProduct(x).normal();
  return OdGeMatrix3d().setCoordSystem(OdGePoint3d::kOrigin, x, y, z);
}

OdGePlane& OdGePlane::set(const OdGePoint3d& origin, const OdGeVector3d& normal) {
  OdGePoint3d ignored;
  OdGeVector3d z;
  OdGeMatrix3d::planeToWorld(normal).getCoordSystem(ignored, m_uAxis, m_vAxis, z);
  m_origin = origin;
  m_normal = normal.normal();
  return *this;
}

OdGeMatrix3d OdGeMatrix3d::inverse() const {
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c)
      a[r][c] = c < 4 ? entry[r][c] : (c - 4 == r ? 1.0 : 0.0);
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
        pivot = r;
    if (std::fabs(a[pivot][col]) < 1e-300)
      throw OdError(eInvalidInput);
    for (int c = 0; c < 8; ++c)
      std::swap(a[col][c], a[pivot][c]);
    double d = a[col][col];
    for (int c = 0; c < 8; ++c)
      a[col][c] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == col)
        continue;
      double f = a[r][col];
      for (int c = 0; c < 8; ++c)
        a[r][c] -= f * a[col][c];
    }
  }
  OdGeMatrix3d result;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      result.entry[r][c] = a[r][c + 4];
  return result;
}

bool OdGeMatrix3d::isEqualTo(const OdGeMatrix3d& other, const OdGeTol& tol) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(entry[r][c] - other.entry[r][c]) > tol.equalVector())
        return false;
  return true;
}

OdGeMatrix3d OdGeMatrix3d::operator*(const OdGeMatrix3d& right) const {
  OdGeMatrix3d result;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k)
        sum += entry[r][k] * right.entry[k][c];
      result.entry[r][c] = sum;
    }
  return result;
}

double OdGePlane::distanceTo(const OdGePoint3d& p) const {
  return std::fabs(signedDistanceTo(p));
}

bool OdGePlane::intersectWith(const OdGeLine3d& line, OdGePoint3d& result, const OdGeTol& tol) const {
  OdGeVector3d dir = line.direction().normal();
  double along = dir.dotProduct(m_normal);
  if (dir.isZeroLength(tol) || m_normal.isZeroLength(tol) || std::fabs(along) <= tol.equalVector())
    return false;
  result = line.pointOnLine() + dir * (-signedDistanceTo(line.pointOnLine()) / along);
  return true;
}
