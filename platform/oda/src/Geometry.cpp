/*
 * Implements vector, point, plane and 4x4 matrix arithmetic on a column-vector convention: the
 * first three columns of a matrix are the images of the axes and the fourth is the translation.
 * Rotations, mirrors, scalings and plane systems are built by filling those columns, and
 * transformBy applies them. Plane axes come from one path, perpVector through planeToWorld, so a
 * plane's own axes agree with its matrices. Tolerances are passed in by the caller, apart from a
 * few fixed numeric limits.
 */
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

// Leaves out the translation column, as a direction has no position. The braces compute all three
// components from the old x, y and z before the assignment replaces them.
OdGeVector3d& OdGeVector3d::transformBy(const OdGeMatrix3d& m) {
  const auto& e = m.entry;
  return *this = {e[0][0] * x + e[0][1] * y + e[0][2] * z, e[1][0] * x + e[1][1] * y + e[1][2] * z,
                  e[2][0] * x + e[2][1] * y + e[2][2] * z};
}

// Adds the translation column but never reads the bottom row, so no perspective division takes
// place.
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

// The axes go in as columns exactly as given, without being normalized or checked for right
// angles. The result takes (1, 0, 0) to origin + xAxis.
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

// Borrows the axes of planeToWorld for the same normal, so u and v match that matrix. The matrix's
// origin is dropped, because that overload places the plane at the world origin.
OdGePlane& OdGePlane::set(const OdGePoint3d& origin, const OdGeVector3d& normal) {
  OdGePoint3d ignored;
  OdGeVector3d z;
  OdGeMatrix3d::planeToWorld(normal).getCoordSystem(ignored, m_uAxis, m_vAxis, z);
  m_origin = origin;
  m_normal = normal.normal();
  return *this;
}

// Gauss-Jordan elimination on the matrix with the identity beside it: the row steps that turn the
// left half into the identity turn the right half into the inverse. Throws eInvalidInput for a
// singular matrix.
OdGeMatrix3d OdGeMatrix3d::inverse() const {
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c)
      a[r][c] = c < 4 ? entry[r][c] : (c - 4 == r ? 1.0 : 0.0);
  for (int col = 0; col < 4; ++col) {
    // Taking the largest remaining entry of the column as pivot limits rounding error and avoids
    // dividing by a zero on the diagonal when a lower row can serve.
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
        pivot = r;
    if (std::fabs(a[pivot][col]) < 1e-300)
      throw OdError(eInvalidInput);
    for (int c = 0; c < 8; ++c)
      std::swap(a[col][c], a[pivot][c]);
    // Copied first because the loop overwrites a[col][col] when it reaches that column; f below is
    // a copy for the same reason.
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

// An absolute tolerance applied entry by entry, so translations are held to the same limit as axis
// components however large they are.
bool OdGeMatrix3d::isEqualTo(const OdGeMatrix3d& other, const OdGeTol& tol) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(entry[r][c] - other.entry[r][c]) > tol.equalVector())
        return false;
  return true;
}

// With column vectors the right matrix acts first: (A * B) applied to a point is A applied to the
// result of B.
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

bool OdGePlane::isCoplanarTo(const OdGePlane& other, const OdGeTol& tol) const {
  return m_normal.isParallelTo(other.m_normal, tol) && distanceTo(other.m_origin) <= tol.equalPoint();
}

bool OdGePlane::intersectWith(const OdGeLine3d& line, OdGePoint3d& result, const OdGeTol& tol) const {
  OdGeVector3d dir = line.direction().normal();
  double along = dir.dotProduct(m_normal);
  // Refuses a line that runs nearly parallel to the plane, including one lying in it, since the
  // division by along would blow up. result is then left unchanged.
  if (dir.isZeroLength(tol) || m_normal.isZeroLength(tol) || std::fabs(along) <= tol.equalVector())
    return false;
  // The line counts as infinite both ways. From (0, 0, 5) in direction (0, 0, -1) to the plane z =
  // 0, along is -1 and the distance 5, so the point moves 5 along the direction.
  result = line.pointOnLine() + dir * (-signedDistanceTo(line.pointOnLine()) / along);
  return true;
}

// The arbitrary axis rule of DXF: world Y is crossed with a normal close to Z, world Z with any
// other. Near Z a cross product with Z would almost vanish. For (0, 0, 1) the result is (1, 0, 0).
// Changing the limit would turn the axes of existing planes.
OdGeVector3d OdGeVector3d::perpVector() const {
  const double limit = 1.0 / 64.0;
  OdGeVector3d n = normal();
  OdGeVector3d axis = std::fabs(n.x) < limit && std::fabs(n.y) < limit ? kYAxis : kZAxis;
  return axis.crossProduct(n).normal();
}

double OdGeVector3d::angleTo(const OdGeVector3d& v) const {
  double lengths = length() * v.length();
  if (lengths <= 0)
    return 0;
  // atan2 gives 0 to pi and stays accurate for nearly parallel vectors, where an arc cosine loses
  // digits.
  return std::atan2(crossProduct(v).length(), dotProduct(v));
}

double OdGeVector3d::angleTo(const OdGeVector3d& v, const OdGeVector3d& reference) const {
  double angle = angleTo(v);
  // Widens the range to a full turn seen along reference. From X to Y about -Z the cross product
  // points against the reference, so pi/2 becomes 3*pi/2.
  if (crossProduct(v).dotProduct(reference) < 0)
    angle = 2 * M_PI - angle;
  // Subtracting a tiny angle from 2 pi can round back to 2 pi, so that case is folded to 0.
  return angle >= 2 * M_PI ? 0 : angle;
}

OdGeVector3d OdGeVector3d::project(const OdGeVector3d& planeNormal, const OdGeVector3d& projectDirection) const {
  const double across = projectDirection.dotProduct(planeNormal);
  // A direction lying in the plane would never reach it, so the vector is dropped at right angles
  // instead. The limit scales with both lengths, which makes the test independent of their size.
  if (std::fabs(across) <= 1e-12 * projectDirection.length() * planeNormal.length()) {
    const double squared = planeNormal.lengthSqrd();
    return squared == 0 ? *this : *this - planeNormal * (dotProduct(planeNormal) / squared);
  }
  // Slides along the direction until nothing is left across the plane: (1, 2, 3) with normal Z and
  // direction (1, 0, 1) gives (-2, 2, 0).
  return *this - projectDirection * (dotProduct(planeNormal) / across);
}

OdGeVector3d& OdGeVector3d::rotateBy(double angle, const OdGeVector3d& axis) {
  return transformBy(OdGeMatrix3d::rotation(angle, axis));
}

OdGeMatrix3d& OdGeMatrix3d::setToRotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center) {
  // Rodrigues' formula about the unit axis, then moved to turn about center.
  OdGeVector3d k = axis.normal();
  double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  setToIdentity();
  entry[0][0] = t * k.x * k.x + c;
  entry[0][1] = t * k.x * k.y - s * k.z;
  entry[0][2] = t * k.x * k.z + s * k.y;
  entry[1][0] = t * k.x * k.y + s * k.z;
  entry[1][1] = t * k.y * k.y + c;
  entry[1][2] = t * k.y * k.z - s * k.x;
  entry[2][0] = t * k.x * k.z - s * k.y;
  entry[2][1] = t * k.y * k.z + s * k.x;
  entry[2][2] = t * k.z * k.z + c;
  // The translation is still zero here, so moved is the center under the bare rotation, and the
  // shift brings it back. A half turn about Z at (1, 0, 0) moves it to (-1, 0, 0), giving a shift
  // of (2, 0, 0).
  OdGePoint3d moved = center;
  moved.transformBy(*this);
  OdGeVector3d shift = center - moved;
  entry[0][3] = shift.x;
  entry[1][3] = shift.y;
  entry[2][3] = shift.z;
  return *this;
}

OdGeMatrix3d OdGeMatrix3d::rotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center) {
  return OdGeMatrix3d().setToRotation(angle, axis, center);
}

OdGeMatrix3d OdGeMatrix3d::worldToPlane(const OdGeVector3d& normal) {
  return planeToWorld(normal).inverse();
}

OdGeMatrix3d OdGeMatrix3d::planeToWorld(const OdGeVector3d& normal) {
  OdGeVector3d z = normal.normal();
  OdGeVector3d x = z.perpVector();
  return OdGeMatrix3d().setCoordSystem(OdGePoint3d::kOrigin, x, z.crossProduct(x), z);
}

// The linear part is I - 2nn^T and the translation twice the plane's distance along n. For the
// plane z = 5, a point at z = 1 goes to -1 + 10 = 9.
OdGeMatrix3d OdGeMatrix3d::mirroring(const OdGePlane& plane) {
  const OdGeVector3d n = plane.normal().normal();
  const OdGePoint3d p = plane.pointOnPlane();
  const double along = n.x * p.x + n.y * p.y + n.z * p.z;
  OdGeMatrix3d m;
  const double c[3] = {n.x, n.y, n.z};
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k)
      m.entry[r][k] = (r == k ? 1.0 : 0.0) - 2 * c[r] * c[k];
    m.entry[r][3] = 2 * along * c[r];
  }
  return m;
}

OdGeMatrix3d OdGeMatrix3d::planeToWorld(const OdGePlane& plane) {
  OdGeMatrix3d m = planeToWorld(plane.normal());
  const OdGePoint3d& o = plane.pointOnPlane();
  m.entry[0][3] = o.x;
  m.entry[1][3] = o.y;
  m.entry[2][3] = o.z;
  return m;
}

OdGePoint3d OdGeMatrix3d::getCsOrigin() const {
  return {entry[0][3], entry[1][3], entry[2][3]};
}

OdGeVector3d OdGeMatrix3d::getCsXAxis() const {
  return {entry[0][0], entry[1][0], entry[2][0]};
}

OdGeVector3d OdGeMatrix3d::getCsYAxis() const {
  return {entry[0][1], entry[1][1], entry[2][1]};
}

OdGeVector3d OdGeMatrix3d::getCsZAxis() const {
  return {entry[0][2], entry[1][2], entry[2][2]};
}

OdGeMatrix3d OdGeMatrix3d::scaling(double factor, const OdGePoint3d& center) {
  OdGeMatrix3d m;
  const double c[3] = {center.x, center.y, center.z};
  for (int i = 0; i < 3; ++i) {
    m.entry[i][i] = factor;
    // Keeps the center fixed: with factor 2 and center x = 3 the offset is -3, and 3 maps to 6 - 3
    // = 3.
    m.entry[i][3] = (1 - factor) * c[i];
  }
  return m;
}

// Compares column lengths with the first and tests each pair of columns for a right angle, with
// limits scaled by s. Handedness is not tested, so a mirroring passes as well.
bool OdGeMatrix3d::isUniScaledOrtho(const OdGeTol& tol) const {
  const OdGeVector3d columns[3] = {getCsXAxis(), getCsYAxis(), getCsZAxis()};
  double s = columns[0].length();
  if (s <= tol.equalVector())
    return false;
  for (int c = 0; c < 3; ++c) {
    if (std::fabs(columns[c].length() - s) > tol.equalVector() * s)
      return false;
    if (std::fabs(columns[c].dotProduct(columns[(c + 1) % 3])) > tol.equalVector() * s * s)
      return false;
  }
  return true;
}

// Measures the X column alone, so it speaks for the whole matrix only when isUniScaledOrtho holds.
double OdGeMatrix3d::scale() const {
  return getCsXAxis().length();
}

// The triple product of the axis columns, negative when the matrix mirrors. Translation and bottom
// row play no part.
double OdGeMatrix3d::det() const {
  return getCsXAxis().dotProduct(getCsYAxis().crossProduct(getCsZAxis()));
}
