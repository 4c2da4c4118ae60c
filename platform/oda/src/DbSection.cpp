/*
 * Keeps a section line with its heights, directions and settings, and a manager that finds free
 * section names. Each edit of the line builds a changed copy and passes it through setVertices, so
 * isValidLine decides before a member changes. That test looks along the vertical direction, so a
 * new direction or a transform has to pass it too. Reading from a filer does not run it. When a
 * section joins a database, addedToDatabase makes sure it owns a settings object of its own.
 */
#include "oda/DbSection.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <set>
#include <vector>

#include "Builtin.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbFiler.h"
#include "oda/DbSectionSettings.h"
#include "oda/GiWorldDraw.h"
#include "oda/OdBuffer.h"
#include "oda/OdError.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbSection, OdDbEntity, odNewBuiltin<OdDbSection>, L"AcDbSection", L"SECTIONOBJECT")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbSectionManager, OdDbObject, odNewBuiltin<OdDbSectionManager>, L"AcDbSectionManager",
                           L"")

namespace {

// The entry is found again by this key in saved drawings, so changing it would cut them off from
// their managers.
const wchar_t kManagerKey[] = L"ACAD_SECTION_MANAGER";

// Needed before any tolerance test: comparisons with NaN are false, so a bad coordinate could pass
// as valid.
bool isFinite(const OdGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool isFinite(const OdGeVector3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Points seen along the vertical direction: coordinates in the plane square
// to it.
struct Flat {
  double x, y;
};

// Twice the signed area of the triangle o, a, b. The sign tells the side of line oa on which b
// lies: o (0,0), a (2,0), b (0,3) gives 6, so b is on the left.
double cross(const Flat& o, const Flat& a, const Flat& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Tests only the box around the segment, so it means something only for a point already known to
// lie near the line through a and b.
bool onSegment(const Flat& a, const Flat& b, const Flat& p, double tol) {
  return std::min(a.x, b.x) - tol <= p.x && p.x <= std::max(a.x, b.x) + tol && std::min(a.y, b.y) - tol <= p.y &&
         p.y <= std::max(a.y, b.y) + tol;
}

// Whether segments ab and cd share a point, touching included.
bool segmentsMeet(const Flat& a, const Flat& b, const Flat& c, const Flat& d, double tol) {
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  // A cross product is a distance times a length, so the tolerance grows with the lengths of the
  // segments to stay a tolerance on distance.
  const double scale = tol * (1 + std::hypot(b.x - a.x, b.y - a.y) + std::hypot(d.x - c.x, d.y - c.y));
  // A true crossing has the ends of each segment on opposite sides of the other. For (0,0)-(4,0)
  // and (2,-1)-(2,1), d1 and d2 are 4 and -4, d3 and d4 are -4 and 4.
  if (((d1 > scale && d2 < -scale) || (d1 < -scale && d2 > scale)) &&
      ((d3 > scale && d4 < -scale) || (d3 < -scale && d4 > scale)))
    return true;
  // What is left are touching and overlapping segments: an end lies on the other line and within
  // the other segment.
  return (std::fabs(d1) <= scale && onSegment(c, d, a, tol)) || (std::fabs(d2) <= scale && onSegment(c, d, b, tol)) ||
         (std::fabs(d3) <= scale && onSegment(a, b, c, tol)) || (std::fabs(d4) <= scale && onSegment(a, b, d, tol));
}

}  // namespace

// A line is valid if it has at least two finite vertices, is not closed and, seen along
// m_vertical, neither stands still, turns back on itself nor meets itself. It reads the direction
// from the member, so callers testing a new direction must put it there first.
bool OdDbSection::isValidLine(const OdGePoint3dArray& vertices) const {
  const size_t n = vertices.size();
  if (n < 2)
    return false;
  for (const OdGePoint3d& p : vertices)
    if (!isFinite(p))
      return false;
  for (size_t i = 1; i < n; ++i)
    if (vertices[i].isEqualTo(vertices[i - 1]))
      return false;
  if (n > 2 && vertices[n - 1].isEqualTo(vertices[0]))
    return false;
  const OdGeVector3d up = m_vertical.normal();
  // Two unit vectors square to the vertical direction and to each other; the dot products with
  // them are the flat coordinates.
  const OdGeVector3d u = up.perpVector().normal(), w = up.crossProduct(u);
  std::vector<Flat> flat;
  for (const OdGePoint3d& p : vertices) {
    const OdGeVector3d v = p.asVector();
    flat.push_back({v.dotProduct(u), v.dotProduct(w)});
  }
  const double tol = OdGeContext::gTol.equalPoint();
  for (size_t i = 1; i < n; ++i) {
    if (std::hypot(flat[i].x - flat[i - 1].x, flat[i].y - flat[i - 1].y) <= tol)
      return false;  // a segment along the vertical direction
    // Neighbours may only share their common vertex: no turning back.
    if (i >= 2) {
      const Flat &a = flat[i - 2], &b = flat[i - 1], &c = flat[i];
      const double along = (a.x - b.x) * (c.x - b.x) + (a.y - b.y) * (c.y - b.y);
      // The three points lie on one line, and a positive product means the line goes back the way
      // it came. From (0,0) over (4,0) to (2,0) gives 8 and is refused; going on to (6,0) gives -8
      // and is allowed.
      if (std::fabs(cross(b, a, c)) <= tol * (1 + std::hypot(a.x - b.x, a.y - b.y) + std::hypot(c.x - b.x, c.y - b.y)) &&
          along > 0)
        return false;
    }
    // Compares the new segment with the earlier ones except its direct neighbour, which shares a
    // vertex with it and would always count as meeting.
    for (size_t j = 1; j + 1 < i; ++j)
      if (segmentsMeet(flat[j - 1], flat[j], flat[i - 1], flat[i], tol))
        return false;
  }
  return true;
}

OdResult OdDbSection::setState(State state) {
  if (state != kPlane && state != kBoundary && state != kVolume)
    return eInvalidInput;
  assertWriteEnabled();
  m_state = state;
  return eOk;
}

OdResult OdDbSection::setName(const OdString& name) {
  if (name.isEmpty())
    return eInvalidInput;
  // Control characters are refused anywhere in the name.
  for (const wchar_t* c = name.c_str(); *c; ++c)
    if (*c < 0x20 || *c == 0x7f)
      return eInvalidInput;
  assertWriteEnabled();
  m_name = name;
  return eOk;
}

OdResult OdDbSection::getVertices(OdGePoint3dArray& vertices) const {
  vertices = m_vertices;
  return eOk;
}

OdResult OdDbSection::setVertices(const OdGePoint3dArray& vertices) {
  if (!isValidLine(vertices))
    return eInvalidInput;
  assertWriteEnabled();
  m_vertices = vertices;
  return eOk;
}

OdResult OdDbSection::getVertex(int index, OdGePoint3d& vertex) const {
  if (index < 0 || index >= numVertices())
    return eInvalidInput;
  vertex = m_vertices[index];
  return eOk;
}

OdResult OdDbSection::setVertex(int index, const OdGePoint3d& vertex) {
  if (index < 0 || index >= numVertices())
    return eInvalidInput;
  // The change is made on a copy, so a vertex that would spoil the line leaves the stored one
  // untouched.
  OdGePoint3dArray changed = m_vertices;
  changed[index] = vertex;
  return setVertices(changed);
}

OdResult OdDbSection::addVertex(int index, const OdGePoint3d& vertex) {
  // An index equal to the number of vertices appends. An empty line cannot be started here, since
  // a single vertex is not a valid line; setVertices has to give it at least two.
  if (index < 0 || index > numVertices())
    return eInvalidInput;
  OdGePoint3dArray changed = m_vertices;
  changed.insertAt(index, vertex);
  return setVertices(changed);
}

OdResult OdDbSection::removeVertex(int index) {
  if (index < 0 || index >= numVertices())
    return eInvalidInput;
  // Removing from a line of two vertices is refused by setVertices, as one point would remain.
  OdGePoint3dArray changed = m_vertices;
  changed.removeAt(index);
  return setVertices(changed);
}

double OdDbSection::height(Height which) const {
  // An unknown selector reads as 0, while setHeight refuses it.
  return which == kHeightAboveSectionLine ? m_above : which == kHeightBelowSectionLine ? m_below : 0;
}

OdResult OdDbSection::setHeight(Height which, double height) {
  if (!std::isfinite(height) || height < 0 ||
      (which != kHeightAboveSectionLine && which != kHeightBelowSectionLine))
    return eInvalidInput;
  assertWriteEnabled();
  (which == kHeightAboveSectionLine ? m_above : m_below) = height;
  return eOk;
}

OdResult OdDbSection::setVerticalDirection(const OdGeVector3d& direction) {
  if (!isFinite(direction) || direction.isZeroLength())
    return eInvalidInput;
  const OdGeVector3d saved = m_vertical;
  // Put in place only for the test, because isValidLine reads the member.
  m_vertical = direction.normal();
  // The line must still be a line when seen along the new direction.
  const bool valid = m_vertices.isEmpty() || isValidLine(m_vertices);
  const OdGeVector3d wanted = m_vertical;
  // The old direction goes back before assertWriteEnabled, so the undo record sees the true former
  // state and a throw leaves the section unchanged.
  m_vertical = saved;
  if (!valid)
    return eInvalidInput;
  assertWriteEnabled();
  m_vertical = wanted;
  return eOk;
}

OdResult OdDbSection::setViewingDirection(const OdGeVector3d& direction) {
  if (!isFinite(direction) || direction.isZeroLength())
    return eInvalidInput;
  assertWriteEnabled();
  m_viewing = direction.normal();
  return eOk;
}

// Returns the normal of the first segment, square to the vertical direction, on the side that
// m_viewing points to; the stored vector only picks the side. A segment along X with vertical Z
// gives (0,-1,0), and a stored (0,1,0) turns it into (0,1,0). Without a usable segment the stored
// vector is returned as it is.
OdGeVector3d OdDbSection::viewingDirection() const {
  if (m_vertices.size() < 2)
    return m_viewing;
  OdGeVector3d n = (m_vertices[1] - m_vertices[0]).crossProduct(m_vertical);
  if (n.isZeroLength())
    return m_viewing;
  n.normalize();
  return n.dotProduct(m_viewing) < 0 ? -n : n;
}

OdResult OdDbSection::setIsSlice(bool slice) {
  assertWriteEnabled();
  m_slice = slice;
  return eOk;
}

OdResult OdDbSection::setThicknesDepth(double depth) {
  if (!std::isfinite(depth) || depth < 0)
    return eInvalidInput;
  assertWriteEnabled();
  m_depth = depth;
  return eOk;
}

OdResult OdDbSection::enableLiveSection(bool enable) {
  assertWriteEnabled();
  m_live = enable;
  return eOk;
}

OdResult OdDbSection::createJog(const OdGePoint3d& point) {
  if (!isFinite(point) || m_vertices.size() < 2)
    return eInvalidInput;
  const double tol = OdGeContext::gTol.equalPoint();
  const OdGeVector3d up = m_vertical.normal();
  for (unsigned i = 1; i < m_vertices.size(); ++i) {
    const OdGePoint3d &a = m_vertices[i - 1], &b = m_vertices[i];
    // Seen along the vertical direction: a point above or below the line
    // jogs it where it stands over it.
    const OdGePoint3d on = point - up * (point - a).dotProduct(up);
    const OdGeVector3d ab = b - a;
    const double t = (on - a).dotProduct(ab) / ab.lengthSqrd();
    // Only a point strictly inside a segment can jog it. At either end the jog would repeat a
    // vertex.
    if (t <= 0 || t >= 1 || on.distanceTo(a + ab * t) > tol || on.isEqualTo(a) || on.isEqualTo(b))
      continue;
    // The offset is a tenth of the first segment's length, whichever segment is jogged.
    const OdGeVector3d step = viewingDirection() * (0.1 * m_vertices[0].distanceTo(m_vertices[1]));
    OdGePoint3dArray jogged;
    for (unsigned k = 0; k < i; ++k)
      jogged.append(m_vertices[k]);
    jogged.append(on);
    jogged.append(on + step);
    // The whole rest of the line moves with the step. A jog at (4,0,5) in (0,0,0)-(10,0,0), viewed
    // along +Y with vertical Z, gives (0,0,0), (4,0,0), (4,1,0), (10,1,0).
    for (unsigned k = i; k < m_vertices.size(); ++k)
      jogged.append(m_vertices[k] + step);
    return setVertices(jogged);
  }
  return eInvalidInput;
}

OdResult OdDbSection::getGeomExtents(OdGeExtents3d& extents) const {
  // Each vertex adds its point at the upper and at the lower height, so the extents cover the full
  // upright face.
  extents = OdGeExtents3d();
  if (m_vertices.isEmpty())
    return eInvalidInput;
  for (const OdGePoint3d& p : m_vertices) {
    extents.addPoint(p + m_vertical * m_above);
    extents.addPoint(p - m_vertical * m_below);
  }
  return eOk;
}

OdResult OdDbSection::transformBy(const OdGeMatrix3d& transform) {
  OdGePoint3dArray moved = m_vertices;
  for (OdGePoint3d& p : moved)
    p.transformBy(transform);
  OdGeVector3d vertical = m_vertical, viewing = m_viewing;
  vertical.transformBy(transform);
  viewing.transformBy(transform);
  // A transform that flattens either direction leaves nothing to normalize and is refused.
  if (vertical.isZeroLength() || viewing.isZeroLength())
    return eInvalidInput;
  // Taken before the vector is normalized. The stored direction has length 1, so a uniform scaling
  // by 2 gives 2 here and turns a height of 3 into 6.
  const double scale = vertical.length();
  const OdGeVector3d saved = m_vertical;
  // Swapped in for the test of the moved vertices and restored right after, as in
  // setVerticalDirection.
  m_vertical = vertical.normal();
  const bool valid = m_vertices.isEmpty() || isValidLine(moved);
  m_vertical = saved;
  if (!valid)
    return eInvalidInput;
  assertWriteEnabled();
  m_vertical = vertical.normal();
  m_viewing = viewing.normal();
  m_vertices = moved;
  m_above *= scale;
  m_below *= scale;
  m_depth *= scale;
  return eOk;
}

// Draws three open polylines: the line itself and its copies at the upper and lower heights. A
// section with fewer than two vertices draws nothing.
bool OdDbSection::subWorldDraw(OdGiWorldDraw* draw) const {
  if (m_vertices.size() < 2)
    return true;
  OdGiGeometry& geometry = draw->geometry();
  std::vector<OdGePoint3d> line, top, bottom;
  for (const OdGePoint3d& p : m_vertices) {
    line.push_back(p);
    top.push_back(p + m_vertical * m_above);
    bottom.push_back(p - m_vertical * m_below);
  }
  geometry.polyline(static_cast<int32_t>(line.size()), line.data());
  geometry.polyline(static_cast<int32_t>(top.size()), top.data());
  geometry.polyline(static_cast<int32_t>(bottom.size()), bottom.data());
  return true;
}

void OdDbSection::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  filer->wrString(m_name);
  filer->wrInt32(m_state);
  filer->wrInt32(static_cast<int32_t>(m_vertices.size()));
  for (const OdGePoint3d& p : m_vertices)
    filer->wrPoint3d(p);
  filer->wrDouble(m_above);
  filer->wrDouble(m_below);
  filer->wrVector3d(m_vertical);
  filer->wrVector3d(m_viewing);
  filer->wrBool(m_slice);
  filer->wrDouble(m_depth);
  filer->wrBool(m_live);
  // Stays last, because dwgInFields takes a filer that ends before this id as an older section
  // without settings.
  filer->wrHardPointerId(m_settings);
}

OdResult OdDbSection::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbEntity::dwgInFields(filer);
  if (result != eOk)
    return result;
  m_name = filer->rdString();
  const int32_t state = filer->rdInt32();
  // The number is checked before the cast, so a damaged file cannot bring in a state outside the
  // three known ones.
  if (state != kPlane && state != kBoundary && state != kVolume)
    throw OdError(eFileError);
  m_state = static_cast<State>(state);
  const int32_t count = filer->rdInt32();
  if (count < 0)
    throw OdError(eFileError);
  // The object may already hold vertices, and the filed ones are appended one by one.
  m_vertices.clear();
  for (int32_t i = 0; i < count; ++i)
    m_vertices.append(filer->rdPoint3d());
  m_above = filer->rdDouble();
  m_below = filer->rdDouble();
  m_vertical = filer->rdVector3d();
  m_viewing = filer->rdVector3d();
  m_slice = filer->rdBool();
  m_depth = filer->rdDouble();
  m_live = filer->rdBool();
  // Sections filed before they owned their settings end here; they are given
  // new settings when they join a drawing.
  auto* memory = dynamic_cast<OdDbMemoryFiler*>(filer);
  m_settings = memory && memory->atEnd() ? OdDbObjectId() : filer->rdHardPointerId();
  return eOk;
}

void OdDbSection::addedToDatabase() {
  OdDbDatabase* db = database();
  if (!db)
    return;
  // Settings are kept only if they live in this database and have this section as owner. A clone
  // reads the id of its source's settings, whose owner is the source, and so gets new ones below.
  if (!m_settings.isNull() && m_settings.database() == db && !m_settings.isErased()) {
    OdDbObject* settings = nullptr;
    if (oddbOpenObject(settings, m_settings, OdDb::kForRead) == eOk) {
      const bool ours = settings->ownerId() == objectId();
      settings->close();
      if (ours)
        return;
    }
  }
  auto* settings = new OdDbSectionSettings;
  const OdDbObjectId id = db->addOdDbObject(settings, objectId());
  // The database did not take the object, so it is still ours to delete, and the section is left
  // without settings.
  if (id.isNull()) {
    delete settings;
    m_settings = OdDbObjectId();
    return;
  }
  settings->close();
  m_settings = id;
}

// Appends the first free number to the base name, starting at 1 even if the bare name is free. The
// buffer is not kept here, so releasing it falls to the caller.
OdResult OdDbSectionManager::getUniqueSectionName(const OdString& baseName, wchar_t*& uniqueName) const {
  uniqueName = nullptr;
  if (baseName.isEmpty())
    return eInvalidInput;
  OdDbDatabase* db = database();
  if (!db)
    return eNoDatabase;
  std::set<OdString> taken;
  OdDbBlockTable* blocks = nullptr;
  if (db->getSymbolTable(blocks, OdDb::kForRead) != eOk)
    return eNoDatabase;
  for (const OdDbObjectId& blockId : blocks->recordIds()) {
    OdDbBlockTableRecord* block = nullptr;
    if (oddbOpenObjectAs(block, blockId, OdDb::kForRead) != eOk)
      continue;
    for (const OdDbObjectId& id : block->entityIds()) {
      OdDbSection* section = nullptr;
      // The class is compared first, so other entities are passed over without being opened.
      // Erased sections do not hold on to their names.
      if (id.isErased() || id.objectClass() != OdDbSection::desc() ||
          oddbOpenObjectAs(section, id, OdDb::kForRead) != eOk)
        continue;
      OdString name = section->getName();
      // Names are compared in upper case. With "SECTION (1)" and "section (2)" taken, the base
      // "Section" gives "Section (3)".
      taken.insert(name.makeUpper());
      section->close();
    }
    block->close();
  }
  blocks->close();
  // Ends without a limit, because the set of taken names is finite.
  for (int n = 1;; ++n) {
    wchar_t number[32];
    std::swprintf(number, 32, L" (%d)", n);
    OdString candidate = baseName + number;
    OdString key = candidate;
    if (!taken.count(key.makeUpper())) {
      uniqueName = odutNewBuffer(candidate);
      return eOk;
    }
  }
}

// Creates the manager on first use, so even a request for reading may add an entry to the
// dictionary. On success the manager is open in the asked mode and the caller must close it.
OdResult OdDbDatabase::getSectionManager(OdDbSectionManager*& manager, OdDb::OpenMode mode) const {
  manager = nullptr;
  OdDbDictionary* dictionary = nullptr;
  if (getNamedObjectsDictionary(dictionary, OdDb::kForRead) != eOk)
    return eNoDatabase;
  OdDbObjectId id = dictionary->getAt(kManagerKey);
  // Closed before the write access below, which an open reader would block.
  dictionary->close();
  if (id.isNull() || id.isErased()) {
    if (getNamedObjectsDictionary(dictionary, OdDb::kForWrite) != eOk)
      return eNoDatabase;
    auto* made = new OdDbSectionManager;
    id = dictionary->setAt(kManagerKey, made);
    dictionary->close();
    if (id.isNull()) {
      delete made;
      return eInvalidInput;
    }
    // Closed first, so that the open below can give it the mode the caller asked for.
    made->close();
  }
  return oddbOpenObjectAs(manager, id, mode);
}
