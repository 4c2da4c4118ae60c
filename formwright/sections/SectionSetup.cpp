/*
 * Creates and configures section objects for the current drawing, and measures the model's 3D
 * objects so that a slice can be given a fitting depth. Measuring starts in getModel3dExtents and
 * descends through block references, with walkBlock and measureEntity calling each other and
 * adding to one shared Extents. The resulting box is turned into corners, the corners are
 * projected onto a direction, and a fraction of their spread becomes the slice thickness.
 */
#include "sections/SectionSetup.h"

#include <algorithm>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/DocManager.h"
#include "host/Ucs.h"
#include "oda/Db3dSolid.h"
#include "oda/DbBlockReference.h"
#include "oda/DbBody.h"
#include "oda/DbDatabase.h"
#include "oda/DbRegion.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "oda/DbXline.h"
#include "oda/OdBuffer.h"

namespace {

// Null if the manager, the document or its database is missing; the functions below check for this
// before doing anything else.
OdDbDatabase* currentDatabase() {
  QvApDocManager* manager = qvDocManagerPtr();
  QvApDocument* document = manager ? manager->curDocument() : nullptr;
  return document ? document->database() : nullptr;
}

bool isMeasuredKind(const OdDbEntity* entity) {
  for (OdRxClass* kind : {OdDb3dSolid::desc(), OdDbSurface::desc(), OdDbBody::desc(), OdDbRegion::desc(),
                          OdDbSubDMesh::desc()})
    if (entity->isKindOf(kind))
      return true;
  return false;
}

// A running box of what was measured.
struct Extents {
  // The box starts inside out, so the first box added replaces both corners: after adding (0,0,0)
  // to (2,2,2), those are exactly the limits.
  OdGePoint3d min{1e20, 1e20, 1e20}, max{-1e20, -1e20, -1e20};
  int measured = 0;

  void add(const OdGePoint3d& lo, const OdGePoint3d& hi) {
    if (hi.x < lo.x || hi.y < lo.y || hi.z < lo.z)
      return;
    min.set(std::min(min.x, lo.x), std::min(min.y, lo.y), std::min(min.z, lo.z));
    max.set(std::max(max.x, hi.x), std::max(max.y, hi.y), std::max(max.z, hi.z));
  }
};

// The box around the corners of the box after the transform.
void transformBox(const OdGeMatrix3d& transform, OdGePoint3d& min, OdGePoint3d& max) {
  OdArray<OdGePoint3d> corners;
  // A box that is a single point gives no corners, so the point itself is transformed instead.
  // Otherwise the loop would have no input and the result would be the inside-out start values.
  if (!getBoxCorners(min, max, corners))
    corners.append(min);
  // The result stays aligned with the axes, so a rotation can enlarge it. A box from (0,0,0) to
  // (2,2,1) turned 45 degrees about z spans about -1.41 to 1.41 in x and 0 to 2.83 in y.
  OdGePoint3d lo(1e20, 1e20, 1e20), hi(-1e20, -1e20, -1e20);
  for (OdGePoint3d p : corners) {
    p.transformBy(transform);
    lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  min = lo;
  max = hi;
}

// Declared ahead because walkBlock and measureEntity call each other, which is how nested
// references are followed.
void measureEntity(const OdDbEntity* entity, const OdGeMatrix3d* transform, Extents& extents);

void walkBlock(const OdDbObjectId& blockId, const OdGeMatrix3d& transform, Extents& extents) {
  OdDbBlockTableRecord* block = nullptr;
  if (openObjectAs(block, blockId, OdDb::kForRead) != eOk)
    return;
  for (const OdDbObjectId& id : block->entityIds()) {
    OdDbEntity* entity = nullptr;
    // Erased entities and those that can't be opened are passed over, so one bad entity doesn't
    // stop the measurement of the rest.
    if (id.isErased() || openObjectAs(entity, id, OdDb::kForRead) != eOk)
      continue;
    measureEntity(entity, &transform, extents);
    entity->close();
  }
  block->close();
}

void measureEntity(const OdDbEntity* entity, const OdGeMatrix3d* transform, Extents& extents) {
  if (isMeasuredKind(entity)) {
    OdGeExtents3d box;
    if (entity->getGeomExtents(box) != eOk)
      return;
    ++extents.measured;
    OdGePoint3d min = box.minPoint(), max = box.maxPoint();
    if (max.x < min.x || max.y < min.y || max.z < min.z)
      return;
    // The transform is null for entities lying directly in model space, whose boxes are already in
    // world coordinates.
    if (transform)
      transformBox(*transform, min, max);
    extents.add(min, max);
  } else if (auto* reference = OdDbBlockReference::cast(entity).get()) {
    // The reference's own transform is applied first, then that of the blocks around it. A
    // reference placed at x = 5 in a block that is itself moved by 10 puts its contents at 15.
    const OdGeMatrix3d placed = transform ? *transform * reference->blockTransform() : reference->blockTransform();
    walkBlock(reference->blockTableRecord(), placed, extents);
  }
}

// A layer that can't be opened counts as off, so entities on it aren't measured.
bool layerIsOn(const OdDbEntity* entity) {
  OdDbLayerTableRecord* layer = nullptr;
  if (openObjectAs(layer, entity->layerId(), OdDb::kForRead) != eOk)
    return false;
  const bool on = !layer->isOff();
  layer->close();
  return on;
}

}  // namespace

const wchar_t* sectionTypeName(int type) {
  // Static, so the texts are loaded on the first call and the returned pointers remain valid
  // afterwards. The array order must follow the SectionType values, which index it.
  static const ResText names[] = {loadResString(4419, L"Plane"), loadResString(4420, L"Slice"),
                                  loadResString(4421, L"Boundary"), loadResString(4422, L"Volume")};
  return type >= 0 && type < 4 ? names[type].text() : L"";
}

OdDbSection* createSectionEntity() {
  OdDbDatabase* database = currentDatabase();
  if (!database)
    return nullptr;
  auto* section = new OdDbSection;
  section->setDatabaseDefaults(database);
  return section;
}

bool setDefaultSectionName(OdDbSection* section) {
  OdDbDatabase* database = currentDatabase();
  if (!section || !database)
    return false;
  const OdString base = loadResString(4417, L"Section Plane").text();
  OdDbSectionManager* manager = nullptr;
  // Without a section manager there is nothing to ask for a unique name, so the number is fixed at
  // 1.
  if (database->getSectionManager(manager, OdDb::kForRead) != eOk || !manager)
    return section->setName(fillText(L"%s (1)", {std::wstring(base.c_str())}).c_str()) == eOk;
  wchar_t* unique = nullptr;
  if (manager->getUniqueSectionName(base, unique) != eOk) {
    manager->close();
    return false;
  }
  const bool named = section->setName(unique) == eOk;
  // The manager hands over the name in a buffer that the caller must free, which can happen only
  // after setName has read it.
  odutDelBuffer(unique);
  manager->close();
  return named;
}

bool applySectionType(OdDbSection* section, int type) {
  if (!section)
    return false;
  // Slice is a flag beside the state, so that case leaves the state alone, and no case here
  // switches the flag off again.
  switch (type) {
    case kSectionPlane:
      return section->setState(OdDbSection::kPlane) == eOk;
    case kSectionSlice:
      return section->setIsSlice(true) == eOk;
    case kSectionBoundary:
      return section->setState(OdDbSection::kBoundary) == eOk;
    case kSectionVolume:
      return section->setState(OdDbSection::kVolume) == eOk;
    default:
      return false;
  }
}

bool getModel3dExtents(OdGePoint3d& worldMin, OdGePoint3d& worldMax, OdGePoint3d& ucsMin, OdGePoint3d& ucsMax) {
  OdDbDatabase* database = currentDatabase();
  if (!database)
    return false;
  OdDbBlockTable* table = nullptr;
  if (openObjectAs(table, database->getBlockTableId(), OdDb::kForRead) != eOk)
    return false;
  const OdDbObjectId modelSpace = table->getAt(L"*Model_Space");
  table->close();
  OdDbBlockTableRecord* space = nullptr;
  if (openObjectAs(space, modelSpace, OdDb::kForRead) != eOk)
    return false;
  Extents extents;
  for (const OdDbObjectId& id : space->entityIds()) {
    OdDbEntity* entity = nullptr;
    if (id.isErased() || openObjectAs(entity, id, OdDb::kForRead) != eOk)
      continue;
    // The layer is tested for model space's own entities only; walkBlock measures the contents of
    // a reference without looking at their layers.
    if (layerIsOn(entity))
      measureEntity(entity, nullptr, extents);
    entity->close();
  }
  space->close();
  if (extents.measured == 0)
    return false;
  worldMin = extents.min;
  worldMax = extents.max;
  OdGeMatrix3d ucs;
  qvedGetCurrentUCS(ucs);
  ucsMin = worldMin;
  ucsMax = worldMax;
  // The UCS matrix leads from UCS to world coordinates, so its inverse is needed here. The UCS box
  // encloses the corners of the world box, not the objects themselves, and may be looser than a
  // direct measurement.
  transformBox(ucs.inverse(), ucsMin, ucsMax);
  return true;
}

bool getBoxCorners(const OdGePoint3d& min, const OdGePoint3d& max, OdArray<OdGePoint3d>& corners) {
  // Only a box without extent in every direction is refused. A flat one still gives eight points,
  // some of them coinciding.
  if (min.isEqualTo(max))
    return false;
  const double x0 = min.x, y0 = min.y, z0 = min.z, x1 = max.x, y1 = max.y, z1 = max.z;
  for (const OdGePoint3d& p : {OdGePoint3d(x0, y0, z0), OdGePoint3d(x1, y0, z0), OdGePoint3d(x1, y1, z0),
                               OdGePoint3d(x0, y1, z0), OdGePoint3d(x1, y1, z1), OdGePoint3d(x0, y1, z1),
                               OdGePoint3d(x0, y0, z1), OdGePoint3d(x1, y0, z1)})
    corners.append(p);
  return true;
}

double getSliceThickness(const OdGeVector3d& direction, const OdArray<OdGePoint3d>& points) {
  // A zero vector has no direction to normalise, so it is answered before the line is built.
  if (direction.isZeroLength())
    return 0;
  // A temporary infinite line through the origin, never added to a drawing, does the projection.
  // Its position doesn't matter, since only distances along it are compared.
  OdDbXline line;
  line.setBasePoint(OdGePoint3d(0, 0, 0));
  line.setUnitDir(direction.normal());
  std::vector<OdGePoint3d> projected;
  for (const OdGePoint3d& p : points) {
    OdGePoint3d on;
    if (line.getClosestPointTo(p, on, false) == eOk)
      projected.push_back(on);
  }
  double widest = 0;
  // Comparing each pair finds the extent whatever the order of the points. For a box 10 by 20 by 5
  // measured along x, the widest distance is 10 and the thickness 0.4.
  for (size_t i = 0; i < projected.size(); ++i)
    for (size_t j = i + 1; j < projected.size(); ++j)
      widest = std::max(widest, projected[i].distanceTo(projected[j]));
  return widest * 0.04;
}

void setSliceDepth(OdDbSection* section, const OdGePoint3d& min, const OdGePoint3d& max,
                   const OdGeVector3d& direction, int closingType) {
  OdArray<OdGePoint3d> corners;
  // The result can be ignored: a box without extent leaves the list empty, and the thickness is
  // then 0.
  getBoxCorners(min, max, corners);
  const double thickness = getSliceThickness(direction, corners);
  if (!section->isSlice())
    section->setIsSlice(true);
  section->setThicknesDepth(thickness);
  // The state is set last. With kSectionSlice as the closing type, applySectionType only sets the
  // slice flag again and the state stays as it was.
  if (closingType < 0)
    section->setState(OdDbSection::kPlane);
  else
    applySectionType(section, closingType);
}
