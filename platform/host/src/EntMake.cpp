/*
 * Makes an entity from a list of group-coded buffers and adds it to the current space of the
 * working database. qvdbEntMake wraps the list in Groups, and entityOf picks a maker by the type
 * name in group 0. The maker reads its groups through helpers that reject missing or non-finite
 * values, and returns null if the list won't do. The database is touched only once an entity
 * exists.
 */
#include "host/EntMake.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <vector>

#include "oda/DbArc.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbFace.h"
#include "oda/DbLine.h"
#include "oda/DbPoint.h"
#include "oda/DbPolyline.h"
#include "oda/DbSolid.h"
#include "oda/DbTrace.h"
#include "oda/GeMatrix3d.h"

namespace {

// The groups of one list, looked up by code; a code may repeat (vertices).
class Groups {
public:
  // Keeps pointers to the buffers, not copies, so the list must outlive this object. A null list
  // simply gives no items.
  explicit Groups(const resbuf* list) {
    for (; list; list = list->rbnext)
      m_items.push_back(list);
  }
  // Gives the first match at or after the index; repeated vertices are read by walking items()
  // instead.
  const resbuf* find(int code, size_t from = 0) const {
    for (size_t i = from; i < m_items.size(); ++i)
      if (m_items[i]->restype == code)
        return m_items[i];
    return nullptr;
  }
  const std::vector<const resbuf*>& items() const { return m_items; }

private:
  std::vector<const resbuf*> m_items;
};

bool finite(const double* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i]))
      return false;
  return true;
}

// A null item is allowed, so the result of find() can go straight in. The point is left alone on
// failure.
bool pointOf(const resbuf* item, OdGePoint3d& point) {
  if (!item || !finite(item->resval.rpoint, 3))
    return false;
  point.set(item->resval.rpoint[0], item->resval.rpoint[1], item->resval.rpoint[2]);
  return true;
}

// A missing group counts as success with the fallback, so a maker that requires the group must
// also test find() itself.
bool realOf(const resbuf* item, double& value, double fallback) {
  value = item ? item->resval.rreal : fallback;
  return std::isfinite(value);
}

// The normal (210, Z by default) and the matrix from its entity coordinates
// to the world; false for a zero or non-finite normal.
bool entityPlane(const Groups& groups, OdGeVector3d& normal, OdGeMatrix3d& toWorld) {
  normal = OdGeVector3d::kZAxis;
  if (const resbuf* item = groups.find(210)) {
    OdGePoint3d n;
    if (!pointOf(item, n))
      return false;
    // The group is read as a point; taking the origin away makes it a vector.
    normal = n - OdGePoint3d::kOrigin;
  }
  if (normal.isZeroLength())
    return false;
  // The list may give any length, so (0, 0, 5) becomes (0, 0, 1) before the matrix is built.
  normal = normal.normal();
  toWorld = OdGeMatrix3d::planeToWorld(normal);
  return true;
}

// The position is stored as given, in world coordinates. The matrix is not used here; entityPlane
// is called for the normal and its check. makeLine does the same.
OdDbEntity* makePoint(const Groups& groups) {
  OdGePoint3d position;
  OdGeVector3d normal;
  OdGeMatrix3d toWorld;
  if (!pointOf(groups.find(10), position) || !entityPlane(groups, normal, toWorld))
    return nullptr;
  auto* point = new OdDbPoint;
  point->setPosition(position);
  point->setNormal(normal);
  return point;
}

OdDbEntity* makeLine(const Groups& groups) {
  OdGePoint3d start, end;
  OdGeVector3d normal;
  OdGeMatrix3d toWorld;
  if (!pointOf(groups.find(10), start) || !pointOf(groups.find(11), end) || !entityPlane(groups, normal, toWorld))
    return nullptr;
  auto* line = new OdDbLine;
  line->setStartPoint(start);
  line->setEndPoint(end);
  line->setNormal(normal);
  return line;
}

OdDbEntity* makeCircleOrArc(const Groups& groups, bool arc) {
  OdGePoint3d center;
  OdGeVector3d normal;
  OdGeMatrix3d toWorld;
  double radius = 0, start = 0, end = 0;
  // The radius must be present and above zero; there is no default for it. The angles are required
  // only for an arc.
  if (!pointOf(groups.find(10), center) || !groups.find(40) || !realOf(groups.find(40), radius, 0) ||
      radius <= 0 || !entityPlane(groups, normal, toWorld))
    return nullptr;
  if (arc && (!groups.find(50) || !groups.find(51) || !realOf(groups.find(50), start, 0) ||
              !realOf(groups.find(51), end, 0)))
    return nullptr;
  // The centre is given in the coordinates of the entity's plane, unlike that of a point or line,
  // so it has to be taken to the world.
  center.transformBy(toWorld);
  if (!arc) {
    auto* circle = new OdDbCircle;
    circle->setCenter(center);
    circle->setRadius(radius);
    circle->setNormal(normal);
    return circle;
  }
  auto* made = new OdDbArc;
  made->setCenter(center);
  made->setRadius(radius);
  made->setNormal(normal);
  made->setStartAngle(start);
  made->setEndAngle(end);
  return made;
}

// The four corners of groups 10 to 13, in the world.
bool cornersOf(const Groups& groups, const OdGeMatrix3d* toWorld, std::vector<OdGePoint3d>& corners) {
  // All four groups must be there, so a triangle has to repeat a corner. A null matrix means that
  // the corners are already in the world, as for a face.
  corners.resize(4);
  for (int i = 0; i < 4; ++i) {
    if (!pointOf(groups.find(10 + i), corners[i]))
      return false;
    if (toWorld)
      corners[i].transformBy(*toWorld);
  }
  return true;
}

// Serves the types that differ only in class; T must have setCorners and setNormal. Everything is
// checked before the object is created, so a failure leaves nothing to free.
template <class T>
OdDbEntity* makeCornered(const Groups& groups) {
  OdGeVector3d normal;
  OdGeMatrix3d toWorld;
  std::vector<OdGePoint3d> corners;
  if (!entityPlane(groups, normal, toWorld) || !cornersOf(groups, &toWorld, corners))
    return nullptr;
  auto* made = new T;
  made->setCorners(corners);
  made->setNormal(normal);
  return made;
}

OdDbEntity* makeFace(const Groups& groups) {
  std::vector<OdGePoint3d> corners;
  if (!cornersOf(groups, nullptr, corners))
    return nullptr;
  const resbuf* flags = groups.find(70);
  // A set bit hides an edge while the constructor is told which edges show, hence the negations: 5
  // = 1 + 4 hides the first and third edges.
  const int invisible = flags ? flags->resval.rint : 0;
  return new OdDbFace(corners[0], corners[1], corners[2], corners[3], !(invisible & 1), !(invisible & 2),
                      !(invisible & 4), !(invisible & 8));
}

OdDbEntity* makeLwPolyline(const Groups& groups) {
  OdGeVector3d normal;
  OdGeMatrix3d toWorld;
  double constantWidth = 0;
  if (!entityPlane(groups, normal, toWorld) || !realOf(groups.find(43), constantWidth, 0))
    return nullptr;
  // Owned by a unique_ptr because a bad vertex can end the function halfway through the loop.
  auto polyline = std::make_unique<OdDbPolyline>();
  const auto& items = groups.items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i]->restype != 10)
      continue;
    OdGePoint3d at;
    // Holds groups 40, 41 and 42 in that order, so the code minus 40 is the index. A group left
    // out stays 0, and the last of a repeated one counts.
    double widths[3] = {0, 0, 0};
    if (!pointOf(items[i], at))
      return nullptr;
    // The vertex's own widths and bulge follow it, up to the next vertex.
    for (size_t k = i + 1; k < items.size() && items[k]->restype != 10; ++k)
      if (items[k]->restype >= 40 && items[k]->restype <= 42)
        widths[items[k]->restype - 40] = items[k]->resval.rreal;
    if (!finite(widths, 3))
      return nullptr;
    const unsigned index = polyline->numVerts();
    // The polyline has one height for all its vertices, taken from the first; the z of the others
    // is dropped.
    if (index == 0)
      polyline->setElevation(at.z);
    // The bulge, from group 42, goes before the two widths in this call, so the slots are passed
    // as 2, 0, 1.
    polyline->addVertexAt(index, OdGePoint2d(at.x, at.y), widths[2], widths[0], widths[1]);
  }
  if (polyline->numVerts() == 0)
    return nullptr;
  const resbuf* flags = groups.find(70);
  // Only the lowest bit of group 70 closes the polyline: 129 does, 128 doesn't.
  polyline->setClosed(flags && (flags->resval.rint & 1));
  polyline->setNormal(normal);
  // Set after the vertices, as it applies to those already there. Zero counts as not given and
  // leaves their own widths in place.
  if (constantWidth != 0)
    polyline->setConstantWidth(constantWidth);
  return polyline.release();
}

OdDbEntity* entityOf(const Groups& groups) {
  // The type is found by its code, so it need not come first in the list. Case doesn't matter, and
  // an unknown name gives null.
  const resbuf* type = groups.find(0);
  if (!type || !type->resval.rstring)
    return nullptr;
  const wchar_t* name = type->resval.rstring;
  if (!wcscasecmp(name, L"POINT"))
    return makePoint(groups);
  if (!wcscasecmp(name, L"LINE"))
    return makeLine(groups);
  if (!wcscasecmp(name, L"CIRCLE"))
    return makeCircleOrArc(groups, false);
  if (!wcscasecmp(name, L"ARC"))
    return makeCircleOrArc(groups, true);
  if (!wcscasecmp(name, L"TRACE"))
    return makeCornered<OdDbTrace>(groups);
  if (!wcscasecmp(name, L"SOLID"))
    return makeCornered<OdDbSolid>(groups);
  if (!wcscasecmp(name, L"3DFACE"))
    return makeFace(groups);
  if (!wcscasecmp(name, L"LWPOLYLINE"))
    return makeLwPolyline(groups);
  return nullptr;
}

}  // namespace

// RTREJ means that the list doesn't describe an entity that can be made; RTERROR means that there
// is no working database or its space can't be opened.
int qvdbEntMake(const resbuf* list) {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  if (!database)
    return RTERROR;
  // The temporary Groups ends with this statement, which is enough because the makers copy the
  // values they need.
  OdDbEntity* entity = entityOf(Groups(list));
  if (!entity)
    return RTREJ;
  entity->setDatabaseDefaults(database);
  // Comes after the defaults so that the database's current colour has the last word.
  entity->setColor(database->cecolor());
  OdDbBlockTableRecord* space = nullptr;
  if (oddbOpenObjectAs(space, database->currentSpaceId(), OdDb::kForWrite) != eOk) {
    delete entity;
    return RTERROR;
  }
  space->appendOdDbEntity(entity);
  space->close();
  entity->close();
  return RTNORM;
}
