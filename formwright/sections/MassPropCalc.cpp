/*
 * Measures regions and solids, adds up the figures of a selection and lays them out as text lines.
 * report drives the work: it runs compute, which fills the member totals and flags what is valid,
 * then turns the numbers into texts and prints them. fileLines only reuses those texts, so report
 * has to come first. Principal moments can't be added up, so for several solids or in-plane
 * regions jacobiDiagonalise derives them from the summed moments. compute does not reset the
 * totals, so an object serves for one run.
 */
#include "sections/MassPropCalc.h"

#include <cmath>
#include <memory>

#include "core/OpenObject.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/Ucs.h"
#include "oda/Db3dSolid.h"
#include "oda/DbRegion.h"
#include "sections/MassPropReport.h"
#include "sharedkit/tvutads.h"

namespace {

const double kTiny = 1e-18;

// Values up to 1e-18, negative ones included, give 0, so a radius over an empty area or volume
// comes out as 0 and not as infinity.
double safeInverse(double value) {
  return value > kTiny ? 1 / value : 0;
}

OdGeMatrix3d currentUcs() {
  OdGeMatrix3d ucs;
  qvedGetCurrentUCS(ucs);
  return ucs;
}

// Runs the measurement of one object, which never lets a modeller exception
// out: a throw counts as a failed query.
template <class Fn>
bool measured(Fn&& measure) {
  // Since the exception ends here, a caller that holds an object open still reaches its close
  // call.
  try {
    return measure();
  } catch (...) {
    return false;
  }
}

// A copy of the entity, outside the drawing, moved by the transform; null
// when it does not copy or move.
std::unique_ptr<OdDbEntity> transformedCopy(const OdDbEntity* entity, const OdGeMatrix3d& transform) {
  std::unique_ptr<OdDbEntity> copy(static_cast<OdDbEntity*>(entity->clone()));
  if (copy && copy->transformBy(transform) != eOk)
    copy.reset();
  return copy;
}

}  // namespace

// Jacobi's method: each round turns the largest entry off the diagonal to zero, until all are
// below 1e-16 or 1001 rounds are done. The matrix must be symmetric and n 2 or 3. The eigenvalues
// end on the diagonal of a, unsorted, and column i of v is the unit vector for a[i][i]. The rows
// (2, 1) and (1, 2) give 3 and 1 after one round, with (0.707, 0.707) in column 0.
void jacobiDiagonalise(int n, double a[3][3], double v[3][3]) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      v[i][j] = i == j ? 1 : 0;
  for (int step = 0; step <= 1000; ++step) {
    int p = 0, q = 1;
    double b = a[1][0];
    for (int row = 1; row < n; ++row)
      for (int column = 0; column < row; ++column)
        if (std::fabs(a[row][column]) > std::fabs(b)) {
          b = a[row][column];
          q = row;
          p = column;
        }
    if (std::fabs(b) < 1e-16)
      return;
    const double h = (a[p][p] - a[q][q]) / 2;
    const double root = std::sqrt(h * h + b * b);
    // The sine of twice the rotation angle; s and c are the sine and cosine of the angle itself.
    // The sign taken from h makes the entry vanish with a turn of at most 45 degrees. For the rows
    // (2, 1) and (1, 2), h = 0 and b = 1, so m = -1, s = -0.707 and c = 0.707.
    const double m = h < 0 ? b / root : -b / root;
    const double s = m / std::sqrt(2 * (1 + std::sqrt(1 - m * m)));
    const double c = std::sqrt(1 - s * s);
    // Both old values are kept, because each new diagonal entry needs the two of them.
    const double app = a[p][p], aqq = a[q][q];
    a[p][p] = c * c * app + s * s * aqq - m * b;
    a[q][q] = s * s * app + c * c * aqq + m * b;
    a[p][q] = a[q][p] = 0;
    // The other entries of rows and columns p and q follow the turn. Both halves are written so
    // that the matrix stays symmetric for the next round.
    for (int r = 0; r < n; ++r) {
      if (r == p || r == q)
        continue;
      const double x = a[r][p], y = a[r][q];
      a[r][p] = a[p][r] = c * x - s * y;
      a[r][q] = a[q][r] = s * x + c * y;
    }
    // The same turn is applied to the columns of v, which so gathers the product of all rotations.
    for (int r = 0; r < n; ++r) {
      const double x = v[r][p], y = v[r][q];
      v[r][p] = c * x - s * y;
      v[r][q] = s * x + c * y;
    }
  }
}

// Writes each number as a decimal and again in scientific form if that text is too long: 16
// characters stay, 17 switch. DIMZIN controls the suppression of zeros, so it is set to 0 for the
// loop and the value read before is put back afterwards.
std::vector<std::wstring> massPropTexts(const std::vector<double>& values) {
  short dimzin = 0;
  const bool haveDimzin = tvutads::getVar(L"DIMZIN", dimzin) == RTNORM;
  tvutads::setVar(L"DIMZIN", static_cast<short>(0));
  std::vector<std::wstring> texts;
  for (double value : values) {
    wchar_t text[61] = L"";
    qvdbRToS(value, 2, -1, text, 60);
    if (std::wcslen(text) > 16)
      qvdbRToS(value, 1, -1, text, 60);
    texts.emplace_back(text);
  }
  if (haveDimzin)
    tvutads::setVar(L"DIMZIN", dimzin);
  return texts;
}

CQvRegionMassprop::CQvRegionMassprop(const OdArray<OdDbObjectId>& regionIds, const OdGePlane& referencePlane)
    : m_ids(regionIds), m_plane(referencePlane) {}

// The reference plane decides the way: if it coincides with the UCS plane the full set of figures
// is worked out, otherwise the shorter one. Returns the number of regions that could not be
// measured.
int CQvRegionMassprop::compute() {
  const OdGeMatrix3d ucs = currentUcs();
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  ucs.getCoordSystem(origin, x, y, z);
  const OdGePlane ucsPlane(origin, z);
  return m_plane.isCoplanarTo(ucsPlane) ? computeInPlane(ucs) : computeOffPlane(ucs);
}

// Measures each region about the UCS origin and axes, so that areas, perimeters and moments can
// simply be added. A region that does not open is passed over and is not part of the returned
// count.
int CQvRegionMassprop::computeInPlane(const OdGeMatrix3d& ucs) {
  OdGePoint3d origin;
  OdGeVector3d xAxis, yAxis, zAxis;
  ucs.getCoordSystem(origin, xAxis, yAxis, zAxis);
  InPlaneRegionProps& r = m_inPlane;
  int failed = 0, counted = 0;
  // Holds the principal figures of the latest region, which are used only if it stays the one
  // region counted.
  InPlaneRegionProps single;
  for (const OdDbObjectId& id : m_ids) {
    OdDbRegion* region = nullptr;
    if (openObjectAs(region, id, OdDb::kForRead) != eOk)
      continue;
    double perimeter = 0, area = 0, moments[2] = {0, 0}, product = 0, principal[2] = {0, 0}, radii[2] = {0, 0};
    OdGePoint2d centroid, low, high;
    OdGeVector2d axes[2];
    const bool ok = measured([&] {
      return region->getAreaProp(origin, xAxis, yAxis, perimeter, area, centroid, moments, product, principal, axes,
                                 radii, low, high) == eOk;
    });
    region->close();
    // Written as a negation so that an area that is not a number fails too, along with zero and
    // negative ones.
    if (!ok || !(area > kTiny)) {
      ++failed;
      continue;
    }
    // The centroid is a mean weighted by area, so r.area must keep the old sum until both
    // coordinates are done. An area of 4 at x = 1 followed by 12 at x = 5 gives (12 * 5 + 4 * 1) /
    // 16 = 4.
    const double total = r.area + area;
    r.centroid[0] = (area * centroid.x + r.area * r.centroid[0]) / total;
    r.centroid[1] = (area * centroid.y + r.area * r.centroid[1]) / total;
    r.area = total;
    r.perimeter += perimeter;
    r.moments[0] += moments[0];
    r.moments[1] += moments[1];
    r.product += product;
    r.low[0] = std::min(r.low[0], low.x);
    r.low[1] = std::min(r.low[1], low.y);
    r.high[0] = std::max(r.high[0], high.x);
    r.high[1] = std::max(r.high[1], high.y);
    for (int i = 0; i < 2; ++i) {
      single.principal[i] = principal[i];
      single.axes[i][0] = axes[i].x;
      single.axes[i][1] = axes[i].y;
      single.radii[i] = radii[i];
    }
    ++counted;
  }
  if (counted == 1) {
    for (int i = 0; i < 2; ++i) {
      r.principal[i] = single.principal[i];
      r.axes[i][0] = single.axes[i][0];
      r.axes[i][1] = single.axes[i][1];
      r.radii[i] = single.radii[i];
    }
    m_flags |= kInPlaneValid;
  } else if (counted > 1) {
    // The summed moments refer to the UCS axes, while principal moments belong to the centroid. A
    // moment of 100 with an area of 4 and cy = 3 becomes 100 - 4 * 9 = 64.
    const double cx = r.centroid[0], cy = r.centroid[1];
    // Moved to the centroid by the parallel-axis rule; the product's shift
    // has the same sign as for the solids.
    double a[3][3] = {{r.moments[0] - r.area * cy * cy, r.product - r.area * cx * cy, 0},
                      {r.product - r.area * cx * cy, r.moments[1] - r.area * cx * cx, 0},
                      {0, 0, 0}};
    double v[3][3];
    jacobiDiagonalise(2, a, v);
    // The diagonal comes back unsorted; the smaller moment is put first and its column of v goes
    // with it.
    const int small = a[0][0] <= a[1][1] ? 0 : 1, large = 1 - small;
    r.principal[0] = a[small][small];
    r.principal[1] = a[large][large];
    double axes[2][2] = {{v[0][small], v[1][small]}, {v[0][large], v[1][large]}};
    // Both axes are turned round together if the first points towards negative x, so their
    // position to each other stays the same: (-0.6, 0.8) becomes (0.6, -0.8).
    const double sign = axes[0][0] < 0 ? -1 : 1;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        r.axes[i][j] = sign * axes[i][j];
    // The radii use the moments about the UCS axes, not those about the centroid: 36 over an area
    // of 4 gives 3.
    r.radii[0] = std::sqrt(r.moments[0] * safeInverse(r.area));
    r.radii[1] = std::sqrt(r.moments[1] * safeInverse(r.area));
    m_flags |= kInPlaneValid;
  }
  return failed;
}

// Yields only area, perimeter, extents and centroid. The area figures come from the region itself
// in the axes of the reference plane, the extents from a copy moved by the inverse UCS, so that
// the box lies along the UCS axes.
int CQvRegionMassprop::computeOffPlane(const OdGeMatrix3d& ucs) {
  OdGePoint3d planeOrigin;
  OdGeVector3d axis1, axis2;
  m_plane.getCoordSystem(planeOrigin, axis1, axis2);
  const OdGeMatrix3d toUcs = ucs.inverse();
  OffPlaneRegionProps& r = m_offPlane;
  double centroid2d[2] = {0, 0};
  int failed = 0, counted = 0;
  for (const OdDbObjectId& id : m_ids) {
    OdDbRegion* region = nullptr;
    if (openObjectAs(region, id, OdDb::kForRead) != eOk)
      continue;
    std::unique_ptr<OdDbEntity> owned;
    double perimeter = 0, area = 0, moments[2] = {0, 0}, product = 0, principal[2] = {0, 0}, radii[2] = {0, 0};
    OdGePoint2d centroid, low, high;
    OdGeVector2d axes[2];
    const bool ok = measured([&] {
      // A copy that comes back null costs only the extents of this region, but a throw here makes
      // the whole region count as failed.
      owned = transformedCopy(region, toUcs);
      return region->getAreaProp(planeOrigin, axis1, axis2, perimeter, area, centroid, moments, product, principal,
                                 axes, radii, low, high) == eOk;
    });
    region->close();
    if (!ok || !(area > kTiny)) {
      ++failed;
      continue;
    }
    const double total = r.area + area;
    centroid2d[0] = (area * centroid.x + r.area * centroid2d[0]) / total;
    centroid2d[1] = (area * centroid.y + r.area * centroid2d[1]) / total;
    r.area = total;
    r.perimeter += perimeter;
    OdGeExtents3d extents;
    if (owned && measured([&] { return owned->getGeomExtents(extents) == eOk; })) {
      const OdGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
      const double los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
      for (int i = 0; i < 3; ++i) {
        r.min[i] = std::min(r.min[i], los[i]);
        r.max[i] = std::max(r.max[i], his[i]);
      }
    }
    ++counted;
  }
  if (counted > 0) {
    // The mean is in plane coordinates up to here and goes through the world into the UCS. With
    // the plane's origin at (0, 0, 5) and its axes along x and y, (2, 3) is the world point (2, 3,
    // 5).
    const OdGePoint3d world = planeOrigin + axis1 * centroid2d[0] + axis2 * centroid2d[1];
    const qv_point from = {world.x, world.y, world.z};
    qv_point to = {0, 0, 0};
    qvdbWcs2Ucs(from, to, false);
    for (int i = 0; i < 3; ++i)
      r.centroid[i] = to[i];
    m_flags |= kOffPlaneValid;
  }
  return failed;
}

// The layout functions get nothing but the list and find each text by its place, so a value added
// or moved here needs the same change there. Both lists are filled in either case; the flags
// decide which one is used.
void CQvRegionMassprop::formatTexts() {
  const OffPlaneRegionProps& o = m_offPlane;
  m_offPlaneTexts = massPropTexts({o.area, o.perimeter, o.min[0], o.min[1], o.min[2], o.max[0], o.max[1], o.max[2],
                                   o.centroid[0], o.centroid[1], o.centroid[2], 0});
  const InPlaneRegionProps& i = m_inPlane;
  m_inPlaneTexts = massPropTexts({i.area, i.perimeter, i.low[0], i.low[1], i.high[0], i.high[1], i.centroid[0],
                                  i.centroid[1], i.moments[0], i.moments[1], i.product, i.radii[0], i.radii[1],
                                  i.principal[0], i.principal[1], i.axes[0][0], i.axes[0][1], i.axes[1][0],
                                  i.axes[1][1], 0});
}

// failCount is set even if nothing could be measured; RTNONE then comes back and nothing is
// printed.
int CQvRegionMassprop::report(bool imperial, int& failCount) {
  failCount = compute();
  if (m_flags == 0)
    return RTNONE;
  formatTexts();
  const MassPropLineFn print = [](const std::wstring& line) { qvutPrintf(L"%s", line.c_str()); };
  if (m_flags & kOffPlaneValid)
    offPlaneRegionLayout(m_offPlaneTexts, imperial, print);
  if (m_flags & kInPlaneValid)
    inPlaneRegionLayout(m_inPlaneTexts, imperial, print, screenPause);
  if (failCount > 0)
    printCount(7369, L"\nMASSPROP 失败于 %d 个选定的面域。", failCount);
  return 0;
}

// Uses the same layouts as report, so file and screen show the same lines; here they are collected
// and there is no pause.
std::vector<std::wstring> CQvRegionMassprop::fileLines(bool imperial) const {
  std::vector<std::wstring> lines;
  const MassPropLineFn keep = [&](const std::wstring& line) { lines.push_back(line); };
  if (m_flags & kOffPlaneValid)
    offPlaneRegionLayout(m_offPlaneTexts, imperial, keep);
  if (m_flags & kInPlaneValid)
    inPlaneRegionLayout(m_inPlaneTexts, imperial, keep, nullptr);
  return lines;
}

CQvSolidMassprop::CQvSolidMassprop(const OdArray<OdDbObjectId>& solidIds) : m_ids(solidIds) {}

// Each solid is measured on a copy moved by the inverse UCS, so moments, axes and extents are all
// in UCS coordinates and can be added without further change.
int CQvSolidMassprop::compute() {
  const OdGeMatrix3d toUcs = currentUcs().inverse();
  SolidProps& r = m_props;
  SolidProps single;
  int failed = 0, counted = 0;
  for (const OdDbObjectId& id : m_ids) {
    OdDb3dSolid* solid = nullptr;
    if (openObjectAs(solid, id, OdDb::kForRead) != eOk)
      continue;
    std::unique_ptr<OdDbEntity> owned;
    // The result is not needed: a copy that fails or throws leaves owned null, and the test on
    // moved counts it as failed.
    measured([&] {
      owned = transformedCopy(solid, toUcs);
      return true;
    });
    solid->close();
    auto* moved = odrxCast<OdDb3dSolid>(owned.get());
    double volume = 0, moments[3], products[3], principal[3], radii[3];
    OdGePoint3d centroid;
    OdGeVector3d axes[3];
    OdGeExtents3d extents;
    if (!moved || !measured([&] {
          return moved->getMassProp(volume, centroid, moments, products, principal, axes, radii, extents) == eOk;
        })) {
      ++failed;
      continue;
    }
    const double total = r.volume + volume;
    const double c[3] = {centroid.x, centroid.y, centroid.z};
    const OdGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
    const double los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
      // Weighted by volume, with r.volume still the old sum during this loop. A total of 0 gives 0
      // in place of a division by zero.
      r.centroid[i] = total > 0 ? (volume * c[i] + r.volume * r.centroid[i]) / total : 0;
      r.moments[i] += moments[i];
      r.products[i] += products[i];
      r.min[i] = std::min(r.min[i], los[i]);
      r.max[i] = std::max(r.max[i], his[i]);
      single.principal[i] = principal[i];
      single.radii[i] = radii[i];
      single.axes[i][0] = axes[i].x;
      single.axes[i][1] = axes[i].y;
      single.axes[i][2] = axes[i].z;
    }
    r.volume = total;
    ++counted;
  }
  // One solid keeps the principal values that the modeller gave; for several they are derived from
  // the sums.
  if (counted == 1) {
    for (int i = 0; i < 3; ++i) {
      r.principal[i] = single.principal[i];
      r.radii[i] = single.radii[i];
      for (int j = 0; j < 3; ++j)
        r.axes[i][j] = single.axes[i][j];
    }
    m_flags |= kSolidValid;
  } else if (counted > 1) {
    const double V = r.volume, cx = r.centroid[0], cy = r.centroid[1], cz = r.centroid[2];
    // Off its diagonal an inertia tensor holds the negated products, moved to the centroid first.
    // With a product of 10, V = 2, cx = 1 and cy = 2, pxy is -(10 - 4) = -6. The products are
    // stored in the order xy, yz, zx.
    const double pxy = -(r.products[0] - V * cx * cy), pyz = -(r.products[1] - V * cy * cz),
                 pzx = -(r.products[2] - V * cx * cz);
    double a[3][3] = {{r.moments[0] - V * (cy * cy + cz * cz), pxy, pzx},
                      {pxy, r.moments[1] - V * (cx * cx + cz * cz), pyz},
                      {pzx, pyz, r.moments[2] - V * (cx * cx + cy * cy)}};
    double v[3][3];
    jacobiDiagonalise(3, a, v);
    // Makes the x part of the first axis non-negative. The axes are the columns of v, hence
    // v[j][i] below, and axis i stays paired with the moment a[i][i].
    const double sign = v[0][0] < 0 ? -1 : 1;
    for (int i = 0; i < 3; ++i) {
      r.principal[i] = a[i][i];
      for (int j = 0; j < 3; ++j)
        r.axes[i][j] = sign * v[j][i];
      r.radii[i] = std::sqrt(r.moments[i] * safeInverse(V));
    }
    m_flags |= kSolidValid;
  }
  return failed;
}

int CQvSolidMassprop::report(bool imperial, int& failCount) {
  failCount = compute();
  if (m_flags == 0)
    return RTNONE;
  const SolidProps& s = m_props;
  // solidLayout finds the texts by their place, so this order has to match the one it expects.
  m_texts = massPropTexts({s.volume, s.min[0], s.min[1], s.min[2], s.max[0], s.max[1], s.max[2], s.centroid[0],
                           s.centroid[1], s.centroid[2], s.moments[0], s.moments[1], s.moments[2], s.products[0],
                           s.products[1], s.products[2], s.radii[0], s.radii[1], s.radii[2], s.principal[0],
                           s.principal[1], s.principal[2], s.axes[0][0], s.axes[0][1], s.axes[0][2], s.axes[1][0],
                           s.axes[1][1], s.axes[1][2], s.axes[2][0], s.axes[2][1], s.axes[2][2], 0});
  solidLayout(m_texts, imperial, [](const std::wstring& line) { qvutPrintf(L"%s", line.c_str()); }, screenPause);
  if (failCount > 0)
    printCount(7370, L"\nMASSPROP 失败于 %d 个选定的实体。", failCount);
  return 0;
}

// Empty unless a solid was measured; it lays out the texts stored by report and measures nothing
// itself.
std::vector<std::wstring> CQvSolidMassprop::fileLines(bool imperial) const {
  std::vector<std::wstring> lines;
  if (m_flags & kSolidValid)
    solidLayout(m_texts, imperial, [&](const std::wstring& line) { lines.push_back(line); }, nullptr);
  return lines;
}
