// The lightweight polyline as a curve: its geometry, motions and the
// conversion from a 2D polyline.
#include <algorithm>

#include "DbPlane.h"
#include "KernelGuard.h"
#include "PolylineGeometry.h"
#include "VertexCurves.h"
#include "oda/DbDatabase.h"
#include "oda/DbPolyline.h"

// Treats a lightweight polyline as a curve whose vertices, bulges and widths are parallel lists in
// the plane set by its normal and elevation. The entry of a vertex describes the segment that
// starts there, so reversing or mirroring must adjust the bulges as well as the points. Geometry
// is built on demand from world points and bulges inside the kernel guard, which yields false on
// failure.
bool OdDbPolyline::curveGeometry(OdGeCurveGeometry& geometry) const {
  return qvoda::kernelValue(false, [&] {
    std::vector<OdGePoint3d> points(numVerts());
    std::vector<double> bulges(numVerts());
    for (unsigned i = 0; i < numVerts(); ++i) {
      getPointAt(i, points[i]);
      getBulgeAt(i, bulges[i]);
    }
    return qvoda::polylineGeometry(points, bulges, isClosed(), normal(), geometry);
  });
}

OdResult OdDbPolyline::reverseCurve() {
  const size_t n = m_points.size();
  if (n < 2)
    return eOk;
  assertWriteEnabled();
  std::vector<double> bulges(n, 0.0), starts(n, 0.0), ends(n, 0.0);
  // Segment j of the reversed polyline is segment n - 2 - j run backwards;
  // the closing segment stays the closing one.
  for (size_t j = 0; j < n; ++j) {
    // With 4 vertices the sources for j = 0 to 3 are 2, 1, 0 and 3. An arc run backwards turns the
    // other way, so its bulge changes sign, and its start and end widths trade places. Lists
    // shorter than the points read as 0.
    const size_t from = j + 1 < n ? n - 2 - j : n - 1;
    bulges[j] = from < m_bulges.size() ? -m_bulges[from] : 0.0;
    starts[j] = from < m_endWidths.size() ? m_endWidths[from] : 0.0;
    ends[j] = from < m_startWidths.size() ? m_startWidths[from] : 0.0;
  }
  std::reverse(m_points.begin(), m_points.end());
  m_bulges = bulges;
  // An empty width list stays empty and isn't filled with zeros.
  if (!m_startWidths.empty())
    m_startWidths = starts;
  if (!m_endWidths.empty())
    m_endWidths = ends;
  return eOk;
}

OdResult OdDbPolyline::transformBy(const OdGeMatrix3d& transform) {
  // Uneven scaling or shear would turn circular arcs into something a bulge can't describe.
  if (!transform.isUniScaledOrtho())
    return eInvalidInput;
  OdGeVector3d moved = normal();
  moved.transformBy(transform);
  OdGeVector3d newNormal;
  if (!qvoda::unitOf(moved, newNormal))
    return eInvalidInput;
  OdGeMatrix3d toPlane = OdGeMatrix3d::planeToWorld(newNormal).inverse();
  std::vector<OdGePoint2d> newPoints(numVerts());
  double newElevation = elevation();
  for (unsigned i = 0; i < numVerts(); ++i) {
    OdGePoint3d p;
    getPointAt(i, p);
    p.transformBy(transform).transformBy(toPlane);
    newPoints[i].set(p.x, p.y);
    // The vertices share one plane, so each gives the same height and the last may stand for all.
    // Without vertices the old elevation stays.
    newElevation = p.z;
  }
  // Seen from the new normal, a mirrored arc turns the other way.
  std::vector<double> newBulges(numVerts());
  double sign = transform.det() < 0 ? -1.0 : 1.0;
  for (unsigned i = 0; i < numVerts(); ++i) {
    getBulgeAt(i, newBulges[i]);
    newBulges[i] *= sign;
  }
  double scale = transform.scale();
  std::vector<double> starts = startWidths(), ends = endWidths();
  for (double& w : starts)
    w *= scale;
  for (double& w : ends)
    w *= scale;
  // The setters come last because getPointAt depends on the old normal and elevation while the new
  // points are computed. Bulges are ratios and need no scaling, unlike widths and thickness.
  setPoints(newPoints);
  setBulges(newBulges);
  setStartWidths(starts);
  setEndWidths(ends);
  setElevation(newElevation);
  setNormal(newNormal);
  setThickness(thickness() * scale);
  return eOk;
}

OdResult OdDbPolyline::convertFrom(const OdDbEntity* entity) {
  auto* polyline = odrxCast<OdDb2dPolyline>(entity);
  if (!polyline)
    return eInvalidInput;
  std::vector<OdGePoint2d> points;
  std::vector<double> bulges, starts, ends;
  for (const OdDb2dVertex* vertex : qvoda::curveVertices(*polyline)) {
    // Only x and y are taken; the height comes from the polyline's elevation.
    points.emplace_back(vertex->position().x, vertex->position().y);
    bulges.push_back(vertex->bulge());
    starts.push_back(vertex->startWidth());
    ends.push_back(vertex->endWidth());
  }
  setPoints(points);
  setBulges(bulges);
  setStartWidths(starts);
  setEndWidths(ends);
  setClosed(polyline->isClosed());
  setElevation(polyline->elevation());
  setThickness(polyline->thickness());
  setNormal(polyline->normal());
  setPropertiesFrom(polyline);
  return eOk;
}

void OdDbPolyline::list() const {
  OdDbEntity::list();
  for (unsigned i = 0; i < numVerts(); ++i) {
    OdGePoint3d p;
    double bulge = 0;
    getPointAt(i, p);
    getBulgeAt(i, bulge);
    qvoda::listPoint(L"vertex", p);
    if (bulge != 0)
      qvoda::listValue(L"bulge", bulge);
  }
  if (isClosed())
    oddbHostApplicationServices()->print(L"\n  closed");
}

OdDbPolyline::SegType OdDbPolyline::segType(unsigned index) const {
  const unsigned count = numVerts();
  if (count == 1 && index == 0)
    return kPoint;
  // The last vertex starts a segment only when the polyline is closed. With 3 vertices, index 2 is
  // empty if open and runs back to vertex 0 if closed.
  if (index >= count || (index + 1 == count && !isClosed()))
    return kEmpty;
  OdGePoint3d from, to;
  getPointAt(index, from);
  getPointAt((index + 1) % count, to);
  if (from.isEqualTo(to))
    return kCoincident;
  double bulge = 0;
  getBulgeAt(index, bulge);
  return bulge != 0 ? kArc : kLine;
}
