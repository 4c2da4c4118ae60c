// Moving, turning, scaling and mirroring the entities whose geometry is a
// handful of points: points, 2D solids and traces, texts of several lines,
// block references, viewports, and the polylines and meshes whose vertices
// are objects of their own. Each takes rigid motions with a uniform scale
// (a mirror included) and refuses others with eInvalidInput, unchanged.
#include <cmath>

#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/Db3dPolylineVertex.h"
#include "oda/DbBlockReference.h"
#include "oda/DbMText.h"
#include "oda/DbPoint.h"
#include "oda/DbPolyFaceMesh.h"
#include "oda/DbPolyFaceMeshVertex.h"
#include "oda/DbPolygonMesh.h"
#include "oda/DbPolygonMeshVertex.h"
#include "oda/DbSolid.h"
#include "oda/DbTrace.h"
#include "oda/DbViewport.h"

namespace {

bool isConformal(const OdGeMatrix3d& transform) {
  return transform.isUniScaledOrtho() && std::fabs(transform.det()) > 1e-300;
}

// The direction moved and made a unit again; the old one when it vanishes.
OdGeVector3d movedDirection(const OdGeVector3d& direction, const OdGeMatrix3d& transform) {
  OdGeVector3d moved = direction;
  moved.transformBy(transform);
  return moved.length() > 1e-300 ? moved.normal() : direction;
}

std::vector<OdGePoint3d> movedPoints(std::vector<OdGePoint3d> points, const OdGeMatrix3d& transform) {
  for (OdGePoint3d& point : points)
    point.transformBy(transform);
  return points;
}

// Calls visit with each owned vertex of that class, opened for write.
template <class Vertex, class Visit>
void forEachVertex(const OdDbVertexList& owner, Visit visit) {
  for (const OdDbObjectId& id : owner.vertexIds()) {
    Vertex* vertex = nullptr;
    if (oddbOpenObjectAs(vertex, id, OdDb::kForWrite) != eOk)
      continue;
    visit(vertex);
    vertex->close();
  }
  for (OdDbEntity* held : owner.heldVertices())
    if (auto* vertex = dynamic_cast<Vertex*>(held))
      visit(vertex);
}

template <class Vertex>
void moveWorldVertices(const OdDbVertexList& owner, const OdGeMatrix3d& transform) {
  forEachVertex<Vertex>(owner, [&](Vertex* vertex) {
    OdGePoint3d position = vertex->position();
    vertex->setPosition(position.transformBy(transform));
  });
}

}  // namespace

OdResult OdDbPoint::transformBy(const OdGeMatrix3d& transform) {
  if (!isConformal(transform))
    return eInvalidInput;
  OdGePoint3d position = m_position;
  setPosition(position.transformBy(transform));
  setNormal(movedDirection(m_normal, transform));
  setThickness(m_thickness * transform.scale());
  return eOk;
}

OdResult OdDbSolid::transformBy(const OdGeMatrix3d& transform) {
  if (!isConformal(transform))
    return eInvalidInput;
  setCorners(movedPoints(m_corners, transform));
  setNormal(movedDirection(m_normal, transform));
  setThickness(m_thickness * transform.scale());
  return eOk;
}

OdResult OdDbTrace::transformBy(const OdGeMatrix3d& transform) {
  if (!isConformal(transform))
    return eInvalidInput;
  setCorners(movedPoints(m_corners, transform));
  setNormal(movedDirection(m_normal, transform));
  setThickness(m_thickness * transform.scale());
  return eOk;
}

OdResult OdDbMText::transformBy(const OdGeMatrix3d& transform) {
  if (!isConformal(transform))
    return eInvalidInput;
  const double scale = transform.scale();
  OdGePoint3d location = m_location;
  setLocation(location.transformBy(transform));
  setNormal(movedDirection(m_normal, transform));
  setDirection(movedDirection(m_direction, transform));
  setWidth(m_width * scale);
  setTextHeight(m_textHeight * scale);
  return eOk;
}

OdResult OdDbBlockReference::transformBy(const OdGeMatrix3d& transform) {
  if (!isConformal(transform))
    return eInvalidInput;
  const OdGeMatrix3d placed = transform * blockTransform();
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  placed.getCoordSystem(origin, x, y, z);
  const OdGeVector3d normal = movedDirection(m_normal, transform);
  // A mirror that keeps the normal shows as a negative X scale.
  const double xSign = x.crossProduct(y).dotProduct(normal) < 0 ? -1.0 : 1.0;
  const double zSign = z.dotProduct(normal) < 0 ? -1.0 : 1.0;
  const OdGeVector3d xAxis = x / (xSign * x.length());
  const OdGeMatrix3d plane = OdGeMatrix3d::planeToWorld(normal);
  OdGePoint3d ignored;
  OdGeVector3d ex, ey, ez;
  plane.getCoordSystem(ignored, ex, ey, ez);
  setRotation(std::atan2(xAxis.dotProduct(ey), xAxis.dotProduct(ex)));
  setNormal(normal);
  setPosition(origin);
  setScaleFactors(OdGeScale3d(xSign * x.length(), y.length(), zSign * z.length()));
  for (const OdDbObjectId& id : attributeIds()) {
    OdDbEntity* attribute = nullptr;
    if (oddbOpenObjectAs(attribute, id, OdDb::kForWrite) != eOk)
      continue;
    attribute->transformBy(transform);
    attribute->close();
  }
  return eOk;
}

// A viewport stays square to the sheet: its frame moves and grows, its
// view keeps its height, so its scale follows the frame.
OdResult OdDbViewport::transformBy(const OdGeMatrix3d& transform) {
  if (!isConformal(transform))
    return eInvalidInput;
  const double scale = transform.scale();
  OdGePoint3d center = m_centerPoint;
  setCenterPoint(center.transformBy(transform));
  setWidth(m_width * scale);
  setHeight(m_height * scale);
  setCustomScale(m_customScale * scale);
  return eOk;
}

OdResult OdDb2dPolyline::transformBy(const OdGeMatrix3d& transform) {
  if (!isConformal(transform))
    return eInvalidInput;
  const OdGeMatrix3d fromPlane = OdGeMatrix3d::planeToWorld(m_normal);
  const OdGeVector3d newNormal = movedDirection(m_normal, transform);
  const OdGeMatrix3d toPlane = OdGeMatrix3d::planeToWorld(newNormal).inverse();
  const double scale = transform.scale();
  // Seen from the new normal, a mirrored arc turns the other way.
  const double bulgeSign = transform.det() < 0 ? -1.0 : 1.0;
  double newElevation = m_elevation;
  OdGePoint3d onPlane(0, 0, m_elevation);
  newElevation = onPlane.transformBy(fromPlane).transformBy(transform).transformBy(toPlane).z;
  forEachVertex<OdDb2dVertex>(*this, [&](OdDb2dVertex* vertex) {
    OdGePoint3d position(vertex->position().x, vertex->position().y, m_elevation);
    position.transformBy(fromPlane).transformBy(transform).transformBy(toPlane);
    vertex->setPosition(OdGePoint3d(position.x, position.y, position.z));
    vertex->setBulge(vertex->bulge() * bulgeSign);
    vertex->setStartWidth(vertex->startWidth() * scale);
    vertex->setEndWidth(vertex->endWidth() * scale);
  });
  setNormal(newNormal);
  setElevation(newElevation);
  setThickness(m_thickness * scale);
  setDefaultStartWidth(m_defaultStartWidth * scale);
  setDefaultEndWidth(m_defaultEndWidth * scale);
  return eOk;
}

OdResult OdDb3dPolyline::transformBy(const OdGeMatrix3d& transform) {
  if (!isConformal(transform))
    return eInvalidInput;
  assertWriteEnabled();
  moveWorldVertices<OdDb3dPolylineVertex>(*this, transform);
  return eOk;
}

OdResult OdDbPolygonMesh::transformBy(const OdGeMatrix3d& transform) {
  if (!isConformal(transform))
    return eInvalidInput;
  assertWriteEnabled();
  moveWorldVertices<OdDbPolygonMeshVertex>(*this, transform);
  return eOk;
}

OdResult OdDbPolyFaceMesh::transformBy(const OdGeMatrix3d& transform) {
  if (!isConformal(transform))
    return eInvalidInput;
  assertWriteEnabled();
  moveWorldVertices<OdDbPolyFaceMeshVertex>(*this, transform);
  return eOk;
}
