/*
 * Flattens the shown 3D objects of a view into lines and delivers them to a new block, an existing
 * block or a drawing file. runFlatShot first gathers the sources through collect, which holds
 * top-level entities open and copies nested ones into world position; a ProjectionList keeps both
 * until the projection is done. The view variables are turned from user to world coordinates for
 * the projection. The resulting lines are stamped with colour and linetype, which also moves them
 * into one list for the destination.
 */
#include "sections/FlatShot.h"

#include <memory>
#include <vector>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "host/EdInput.h"
#include "host/FlatShot.h"
#include "host/Paths.h"
#include "host/Ucs.h"
#include "oda/Db3dSolid.h"
#include "oda/DbBlockReference.h"
#include "oda/DbBody.h"
#include "oda/DbRegion.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "oda/DbSymbolTable.h"
#include "oda/RxClass.h"
#include "sections/FlatShotRecord.h"
#include "sections/GeneratedBlock.h"
#include "sections/GeometryDrawing.h"
#include "sharedkit/tvutads.h"

namespace {

// What the projection is given: entities of the drawing held open for
// read, and copies of nested ones that the run owns.
class ProjectionList {
public:
  ~ProjectionList() { release(); }
  void addOpen(OdDbEntity* entity) { m_open.push_back(entity); }
  void addCopy(OdDbEntity* copy) { m_copies.emplace_back(copy); }
  bool empty() const { return m_open.empty() && m_copies.empty(); }
  // The pointers stay valid only until release, which closes or frees what they point to.
  OdArray<OdDbEntity*> all() const {
    OdArray<OdDbEntity*> list;
    for (OdDbEntity* entity : m_open)
      list.append(entity);
    for (const auto& copy : m_copies)
      list.append(copy.get());
    return list;
  }
  // The destructor runs this too, so an early return leaves nothing open; clearing the lists makes
  // a second run harmless.
  void release() {
    for (OdDbEntity* entity : m_open)
      entity->close();
    m_open.clear();
    m_copies.clear();
  }

private:
  std::vector<OdDbEntity*> m_open;
  std::vector<std::unique_ptr<OdDbEntity>> m_copies;
};

// Whether entities are shown, their layers looked up once per run.
class DisplayTest {
public:
  // Invisible entities fail before their layer is looked at. A layer that won't open counts as
  // shown and isn't remembered, so it is tried again for the next entity.
  bool passes(const OdDbEntity* entity) {
    if (entity->visibility() == OdDb::kInvisible)
      return false;
    const OdDbObjectId layer = entity->layerId();
    for (const OdDbObjectId& id : m_rejected)
      if (id == layer)
        return false;
    for (const OdDbObjectId& id : m_accepted)
      if (id == layer)
        return true;
    OdDbLayerTableRecord* record = nullptr;
    if (openObjectAs(record, layer, OdDb::kForRead) != eOk)
      return true;
    const bool shown = !record->isOff() && !record->isFrozen();
    record->close();
    (shown ? m_accepted : m_rejected).push_back(layer);
    return shown;
  }

private:
  std::vector<OdDbObjectId> m_accepted, m_rejected;
};

// Adds world-placed copies of a block's shown 3D contents, going down through nested references.
// The inner transform applies first: if the outer reference doubles the size and the inner one
// shifts by (1,0,0), the inner block's origin lands at (2,0,0).
void walkReference(const OdDbBlockReference* reference, const OdGeMatrix3d* outer, DisplayTest& display,
                   ProjectionList& projection) {
  const OdGeMatrix3d transform = outer ? *outer * reference->blockTransform() : reference->blockTransform();
  OdDbBlockTableRecord* block = nullptr;
  if (openObjectAs(block, reference->blockTableRecord(), OdDb::kForRead) != eOk)
    return;
  OdDbBlockTableRecordIterator* iterator = nullptr;
  if (block->newIterator(iterator, true, true) == eOk) {
    for (; !iterator->done(); iterator->step()) {
      if (!isFlatShotCandidate(iterator->objectId()))
        continue;
      OdDbEntity* entity = nullptr;
      if (openObjectAs(entity, iterator->objectId(), OdDb::kForRead) != eOk)
        continue;
      if (display.passes(entity)) {
        if (auto* nested = odrxCast<OdDbBlockReference>(entity)) {
          walkReference(nested, &transform, display, projection);
        } else if (auto* copy = odrxCast<OdDbEntity>(entity->clone())) {
          // The definition is shared by its references, so the transform goes on a clone.
          copy->transformBy(transform);
          projection.addCopy(copy);
        }
      }
      entity->close();
    }
    delete iterator;
  }
  block->close();
}

void collect(const OdArray<OdDbObjectId>& candidates, ProjectionList& projection) {
  DisplayTest display;
  for (const OdDbObjectId& id : candidates) {
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, id, OdDb::kForRead) != eOk)
      continue;
    if (!display.passes(entity)) {
      entity->close();
    } else if (auto* reference = odrxCast<OdDbBlockReference>(entity)) {
      walkReference(reference, nullptr, display, projection);
      entity->close();
    } else {
      // Not closed here: the projection still reads it, and release closes it.
      projection.addOpen(entity);
    }
  }
}

OdGePoint3d worldPoint(const wchar_t* variable) {
  OdGePoint3d ucs;
  tvutads::getVar(variable, ucs);
  const qv_point from = {ucs.x, ucs.y, ucs.z};
  qv_point world = {0, 0, 0};
  qvdbUcs2Wcs(from, world, false);
  return OdGePoint3d(world[0], world[1], world[2]);
}

// Passing true converts a displacement, so the UCS origin is left out: with an origin at (10,0,0)
// and unturned axes, (1,0,0) stays (1,0,0) here but becomes (11,0,0) in worldPoint.
OdGeVector3d worldDirection(const wchar_t* variable) {
  OdGeVector3d ucs;
  tvutads::getVar(variable, ucs);
  const qv_point from = {ucs.x, ucs.y, ucs.z};
  qv_point world = {0, 0, 0};
  qvdbUcs2Wcs(from, world, true);
  return OdGeVector3d(world[0], world[1], world[2]);
}

// The lines take the defaults of the drawing they go to (its current
// layer), then their colour and linetype.
void stamp(OdArray<OdDbEntity*>& lines, OdDbDatabase* drawing, const OdCmColor& color, const OdDbObjectId& linetype,
           OdArray<OdDbEntity*>& into) {
  for (OdDbEntity* line : lines) {
    // This has to come first, as it would overwrite the colour and linetype set below.
    line->setDatabaseDefaults(drawing);
    line->setColor(color);
    line->setLinetype(linetype);
    line->setLinetypeScale(1.0);
    into.append(line);
  }
  // The pointers are now held by the other list; emptying this one keeps the later deleteEntities
  // calls from freeing them a second time.
  lines.clear();
}

}  // namespace

OdDbObjectId defaultFlatShotLinetype(OdDbDatabase* database) {
  return database ? database->getLinetypeContinuousId() : OdDbObjectId();
}

FlatShotSettings::FlatShotSettings(OdDbDatabase* db) : database(db) {
  // Index 0 is ByBlock, which the stored record also treats as the default.
  foregroundColor.setColorIndex(0);
  obscuredColor.setColorIndex(0);
  foregroundLinetype = obscuredLinetype = defaultFlatShotLinetype(db);
  wchar_t documents[1024] = L"";
  qvutGetUserDocumentDir(documents, 1024);
  const OdString name = OdString(loadResString(2839, L"新块").text()) + L".dwg";
  wchar_t path[1024] = L"";
  if (qvutCombinePath(path, 1024, documents, name.c_str()) == RTNORM)
    outputPath = path;
  // Comes last so that stored values replace the defaults above.
  readFlatShotSettings(*this);
}

// Works from the class known to the id, so nothing has to be opened. Derived classes count, which
// brings in the various surface classes and arrayed block inserts.
bool isFlatShotCandidate(const OdDbObjectId& id) {
  if (id.isNull() || id.isErased() || !id.objectClass())
    return false;
  for (OdRxClass* kind : {OdDbBody::desc(), OdDbRegion::desc(), OdDb3dSolid::desc(), OdDbSurface::desc(),
                          OdDbSubDMesh::desc(), OdDbBlockReference::desc()})
    if (id.objectClass()->isDerivedFrom(kind))
      return true;
  return false;
}

bool runFlatShot(FlatShotSettings& settings, const OdArray<OdDbObjectId>& candidates, const FlatShotPlacer& place) {
  ProjectionList projection;
  collect(candidates, projection);
  if (projection.empty()) {
    qvutPrintf(L"%s", loadResString(2823, L"\nThere are no solids or surfaces that can be projected.").text());
    return false;
  }
  const OdGePoint3d target = worldPoint(L"TARGET");
  const OdGePoint3d centre = settings.destination == FlatShotSettings::kExport ? target : worldPoint(L"VIEWCTR");
  const OdGeVector3d direction = worldDirection(L"VIEWDIR");
  short smooth = 0;
  tvutads::getVar(L"FSSMOOTH", smooth);
  OdArray<OdDbEntity*> visible, hidden;
  qvdbFlatShot(projection.all(), target + direction, target, centre, direction, visible, hidden,
               settings.secondOption == 0, settings.showObscured != 0, smooth);
  // The sources are closed before the destination changes the drawing they sit in.
  projection.release();

  OdArray<OdDbEntity*> lines;
  switch (settings.destination) {
    case FlatShotSettings::kExport: {
      GeometryDrawing drawing;
      // Linetype ids belong to one database, so the settings' ids are matched to linetypes of the
      // new drawing before stamping.
      const OdDbObjectId obscured = drawing.linetypeFor(settings.obscuredLinetype);
      const OdDbObjectId foreground = drawing.linetypeFor(settings.foregroundLinetype);
      stamp(visible, drawing.database(), settings.foregroundColor, foreground, lines);
      stamp(hidden, drawing.database(), settings.obscuredColor, obscured, lines);
      drawing.write(settings.outputPath, lines, 2836);
      break;
    }
    case FlatShotSettings::kReplace:
      stamp(hidden, settings.database, settings.obscuredColor, settings.obscuredLinetype, lines);
      stamp(visible, settings.database, settings.foregroundColor, settings.foregroundLinetype, lines);
      replaceBlockContents(settings.replaceBlockId, lines);
      break;
    default: {
      stamp(hidden, settings.database, settings.obscuredColor, settings.obscuredLinetype, lines);
      stamp(visible, settings.database, settings.foregroundColor, settings.foregroundLinetype, lines);
      const OdDbObjectId block = createGeneratedBlock(settings.database, lines);
      // With an empty placer the block is defined but not inserted.
      if (!block.isNull() && place)
        place(block);
      break;
    }
  }
  deleteEntities(lines);
  deleteEntities(visible);
  deleteEntities(hidden);
  return true;
}
