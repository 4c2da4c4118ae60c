/*
 * Stores a face as four corners and four edge flags, both indexed 0 to 3, and answers questions
 * about its plane and extents. Both answers are worked out from the corners on each call, so
 * setVertexAt and transformBy have nothing else to refresh.
 */
#include "Builtin.h"
#include "oda/DbFace.h"

#include <cmath>

#include "oda/GePlane.h"

namespace {
OdRxObjectPtr newFace() {
  return OdRxObjectPtr(new OdDbFace);
}
}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbFace, OdDbEntity, newFace, L"AcDbFace", L"3DFACE")

OdResult OdDbFace::getVertexAt(int index, OdGePoint3d& point) const {
  if (index < 0 || index > 3)
    return eInvalidInput;
  point = m_vertices[index];
  return eOk;
}

OdResult OdDbFace::setVertexAt(int index, const OdGePoint3d& point) {
  if (index < 0 || index > 3)
    return eInvalidInput;
  assertWriteEnabled();
  m_vertices[index] = point;
  return eOk;
}

// Collinear or coincident corners give kLinear and eDegenerateGeometry, with the caller's plane
// untouched. Otherwise the call succeeds and sets a plane, even for a warped face.
OdResult OdDbFace::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  // Newell's sum: the normal of the corners' plane, however they twist;
  // a repeated corner adds nothing.
  OdGeVector3d normal;
  for (int i = 0; i < 4; ++i) {
    const OdGePoint3d& a = m_vertices[i];
    const OdGePoint3d& b = m_vertices[(i + 1) % 4];
    // The corners (0,0), (1,0), (1,1), (0,1) in the xy plane add up to (0,0,2), twice the square's
    // area along its normal.
    normal += OdGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  // A bow tie's halves cancel: its first corners' turn tells the plane.
  for (int i = 0; i < 4 && normal.isZeroLength(); ++i)
    normal = (m_vertices[(i + 1) % 4] - m_vertices[i]).crossProduct(m_vertices[(i + 2) % 4] - m_vertices[i]);
  if (normal.isZeroLength()) {
    planarity = OdDb::kLinear;
    return eDegenerateGeometry;
  }
  plane.set(m_vertices[0], normal.normal());
  // This stands unless some corner lies further from the plane than the point tolerance; the plane
  // goes through the first corner.
  planarity = OdDb::kPlanar;
  for (const OdGePoint3d& corner : m_vertices)
    if (std::fabs(plane.signedDistanceTo(corner)) > OdGeContext::gTol.equalPoint())
      planarity = OdDb::kNonPlanar;
  return eOk;
}

OdResult OdDbFace::isEdgeVisibleAt(int index, bool& visible) const {
  if (index < 0 || index > 3)
    return eInvalidInput;
  // The flags are stored the other way round, as invisible, so they are negated here and in
  // setEdgeVisible.
  visible = !m_invisibleEdges[index];
  return eOk;
}

OdResult OdDbFace::makeEdgeVisibleAt(int index) {
  return setEdgeVisible(index, true);
}

OdResult OdDbFace::makeEdgeInvisibleAt(int index) {
  return setEdgeVisible(index, false);
}

OdResult OdDbFace::setEdgeVisible(int index, bool visible) {
  if (index < 0 || index > 3)
    return eInvalidInput;
  assertWriteEnabled();
  m_invisibleEdges[index] = !visible;
  return eOk;
}

OdResult OdDbFace::getGeomExtents(OdGeExtents3d& extents) const {
  // Starting from a fresh box keeps whatever the caller's extents held out of the result.
  extents = OdGeExtents3d();
  for (const auto& v : m_vertices)
    extents.addPoint(v);
  return eOk;
}

OdResult OdDbFace::transformBy(const OdGeMatrix3d& transform) {
  assertWriteEnabled();
  for (auto& v : m_vertices)
    v.transformBy(transform);
  return eOk;
}

void OdDbFace::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  for (const auto& v : m_vertices)
    filer->wrPoint3d(v);
  for (bool invisible : m_invisibleEdges)
    filer->wrBool(invisible);
}

OdResult OdDbFace::dwgInFields(OdDbDwgFiler* filer) {
  OdDbEntity::dwgInFields(filer);
  // Corners come first and edge flags second, as dwgOutFields writes them.
  for (auto& v : m_vertices)
    v = filer->rdPoint3d();
  for (bool& invisible : m_invisibleEdges)
    invisible = filer->rdBool();
  return eOk;
}
