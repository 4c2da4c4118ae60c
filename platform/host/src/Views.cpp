/*
 * Reads and changes the current view of the working database. currentViewHolder finds the object
 * that stores the view, qvhostViewOf copies it into a QvHostView, and qvhostSetCurrentView writes
 * a changed copy back through applyView. The zoom functions and the VIEWDIR setter follow that
 * round trip. qvhostWorldToDisplay supplies the matrix between world and view coordinates that
 * zooming to a box, qvedTrans and the VIEWCTR variable depend on.
 */
#include "host/Views.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

#include "host/SysVars.h"
#include "host/Ucs.h"
#include "host/ViewZoom.h"
#include "oda/DbDatabase.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbViewport.h"
#include "oda/DbViewportTableRecord.h"
#include "oda/GeExtents3d.h"

namespace {

OdDbDatabase* working() {
  return oddbHostApplicationServices()->workingDatabase();
}

// The fallback serves both a failed read and a variable that is not a short.
short shortVar(const wchar_t* name, short fallback) {
  resbuf rb{};
  return qvedGetVar(name, &rb) == RTNORM && rb.restype == RTSHORT ? rb.resval.rint : fallback;
}

OdDbObjectId activeRecordId(OdDbDatabase* database) {
  OdDbViewportTable* table = nullptr;
  if (database->getSymbolTable(table, OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId id = table->getAt(L"*Active");
  table->close();
  return id;
}

// The viewport of the current layout numbered CVPORT, or null.
OdDbObjectId numberedViewport(OdDbDatabase* database) {
  const short number = shortVar(L"CVPORT", 2);
  OdDbBlockTableRecord* layout = nullptr;
  if (oddbOpenObjectAs(layout, database->currentSpaceId(), OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId found;
  for (const OdDbObjectId& id : layout->entityIds()) {
    OdDbViewport* viewport = nullptr;
    if (id.isErased() || oddbOpenObjectAs(viewport, id, OdDb::kForRead) != eOk)
      continue;
    // The comparison is kept in a variable because the viewport must not be touched after close().
    const bool match = viewport->number() == number;
    viewport->close();
    if (match) {
      found = id;
      break;
    }
  }
  layout->close();
  return found;
}

// The object that holds the current view: a viewport entity in a layout,
// else the "*Active" record.
OdDbObjectId currentViewHolder(OdDbDatabase* database) {
  // In a layout where no viewport carries the CVPORT number, the "*Active" record is used instead.
  // qvedGetCurViewportObjectId returns a null id in that case.
  if (!database->tilemode()) {
    OdDbObjectId viewport = numberedViewport(database);
    if (!viewport.isNull())
      return viewport;
  }
  return activeRecordId(database);
}

void applyView(OdDbAbstractViewTableRecord* record, const QvHostView& view) {
  record->setViewDirection(view.direction);
  record->setTarget(view.target);
  record->setCenterPoint(view.center);
  record->setHeight(view.height);
  record->setWidth(view.width);
  record->setViewTwist(view.twist);
}

// The view width is not written here: for a viewport it follows from the view height and the
// entity's proportions, as qvhostViewOf computes it.
void applyView(OdDbViewport* viewport, const QvHostView& view) {
  viewport->setViewDirection(view.direction);
  viewport->setViewTarget(view.target);
  viewport->setViewCenter(view.center);
  viewport->setViewHeight(view.height);
  viewport->setTwistAngle(view.twist);
}

// The last argument marks the value as a displacement, so the origin of the UCS does not shift it.
// pointToUcs passes false because a position must be shifted.
OdGeVector3d toUcs(const OdGeVector3d& world) {
  qv_point from = {world.x, world.y, world.z}, to;
  qvdbWcs2Ucs(from, to, true);
  return {to[0], to[1], to[2]};
}

OdGePoint3d pointToUcs(const OdGePoint3d& world) {
  qv_point from = {world.x, world.y, world.z}, to;
  qvdbWcs2Ucs(from, to, false);
  return {to[0], to[1], to[2]};
}

void setPoint(resbuf* result, const OdGePoint3d& point) {
  result->restype = RT3DPOINT;
  result->resval.rpoint[0] = point.x;
  result->resval.rpoint[1] = point.y;
  result->resval.rpoint[2] = point.z;
}

void setReal(resbuf* result, double value) {
  result->restype = RTREAL;
  result->resval.rreal = value;
}

bool is(const wchar_t* name, const wchar_t* variable) {
  return name && wcscasecmp(name, variable) == 0;
}

// A drawing without extents reports them inside out.
const double kNoExtents = 1e20;

OdString layerName(OdDbDatabase* database) {
  OdDbSymbolTableRecord* layer = nullptr;
  if (oddbOpenObjectAs(layer, database->getCLAYER(), OdDb::kForRead) != eOk)
    return OdString(L"0");
  OdString name = layer->getName();
  layer->close();
  return name;
}

// Only a layer already in the table can become current. An unknown or null name returns RTERROR
// and leaves the current layer as it was.
int setLayer(OdDbDatabase* database, const wchar_t* name) {
  OdDbLayerTable* layers = nullptr;
  if (!name || database->getSymbolTable(layers, OdDb::kForRead) != eOk)
    return RTERROR;
  OdDbObjectId layer = layers->getAt(name);
  layers->close();
  if (layer.isNull())
    return RTERROR;
  database->setCLAYER(layer);
  return RTNORM;
}

}  // namespace

// The factors apply from right to left: the target moves to the origin, the view plane turns onto
// XY, and the twist is taken out. Looking along Z without twist at target (10,5,0), the world
// point (12,9,0) becomes (2,4,0). A zero direction is treated as the Z axis, because it cannot be
// normalised.
OdGeMatrix3d qvhostWorldToDisplay(const OdGeVector3d& direction, const OdGePoint3d& target, double twist) {
  const OdGeVector3d z = direction.isZeroLength() ? OdGeVector3d::kZAxis : direction.normal();
  return OdGeMatrix3d::rotation(-twist, OdGeVector3d::kZAxis) * OdGeMatrix3d::planeToWorld(z).inverse() *
         OdGeMatrix3d::translation(OdGePoint3d() - target);
}

OdGeMatrix3d qvhostWorldToDisplay(const QvHostView& view) {
  return qvhostWorldToDisplay(view.direction, view.target, view.twist);
}

QvHostView qvhostViewOf(const OdDbAbstractViewTableRecord& record) {
  QvHostView view;
  view.direction = record.viewDirection();
  view.target = record.target();
  view.center = record.centerPoint();
  view.height = record.height();
  view.width = record.width();
  view.twist = record.viewTwist();
  return view;
}

QvHostView qvhostViewOf(const OdDbViewport& viewport) {
  QvHostView view;
  view.direction = viewport.viewDirection();
  view.target = viewport.viewTarget();
  view.center = viewport.viewCenter();
  view.height = viewport.viewHeight();
  // A viewport of 200 by 100 with a view height of 50 shows a width of 100. A viewport without
  // height gets width 1, which avoids dividing by zero.
  view.width = viewport.height() > 0 ? viewport.viewHeight() * viewport.width() / viewport.height() : 1;
  view.twist = viewport.twistAngle();
  return view;
}

bool qvhostCurrentView(QvHostView& view) {
  OdDbDatabase* database = working();
  if (!database)
    return false;
  OdDbObject* holder = nullptr;
  if (oddbOpenObject(holder, currentViewHolder(database), OdDb::kForRead) != eOk)
    return false;
  if (auto* viewport = dynamic_cast<OdDbViewport*>(holder))
    view = qvhostViewOf(*viewport);
  else if (auto* record = dynamic_cast<OdDbAbstractViewTableRecord*>(holder))
    view = qvhostViewOf(*record);
  holder->close();
  return true;
}

// Returns false without a working database or when the holder cannot be opened for writing.
bool qvhostSetCurrentView(const QvHostView& view) {
  OdDbDatabase* database = working();
  OdDbObject* holder = nullptr;
  if (!database || oddbOpenObject(holder, currentViewHolder(database), OdDb::kForWrite) != eOk)
    return false;
  if (auto* viewport = dynamic_cast<OdDbViewport*>(holder))
    applyView(viewport, view);
  else if (auto* record = dynamic_cast<OdDbAbstractViewTableRecord*>(holder))
    applyView(record, view);
  holder->close();
  return true;
}

int qvedSetCurrentView(const OdDbAbstractViewTableRecord* view, OdDbViewport* viewport) {
  if (!view)
    return RTERROR;
  const QvHostView wanted = qvhostViewOf(*view);
  // A viewport passed in is changed directly, so the caller must have it open for writing and
  // closes it afterwards. A locked one is refused before anything is set.
  if (viewport) {
    if (viewport->isLocked())
      return RTERROR;
    applyView(viewport, wanted);
    return RTNORM;
  }
  return qvhostSetCurrentView(wanted) ? RTNORM : RTERROR;
}

OdDbObjectId qvedGetCurViewportObjectId() {
  OdDbDatabase* database = working();
  if (!database)
    return OdDbObjectId();
  return database->tilemode() ? activeRecordId(database) : numberedViewport(database);
}

int qvdbGetViewportVisualStyle(OdDbObjectId& style) {
  OdDbDatabase* database = working();
  OdDbObject* holder = nullptr;
  if (!database || oddbOpenObject(holder, currentViewHolder(database), OdDb::kForRead) != eOk)
    return RTERROR;
  if (auto* viewport = dynamic_cast<OdDbViewport*>(holder))
    style = viewport->visualStyle();
  else if (auto* record = dynamic_cast<OdDbAbstractViewTableRecord*>(holder))
    style = record->visualStyle();
  holder->close();
  return RTNORM;
}

int qvdbSetViewportVisualStyle(const OdDbObjectId& style) {
  OdDbDatabase* database = working();
  OdDbObject* holder = nullptr;
  if (!database || style.isNull() || oddbOpenObject(holder, currentViewHolder(database), OdDb::kForWrite) != eOk)
    return RTERROR;
  if (auto* viewport = dynamic_cast<OdDbViewport*>(holder))
    viewport->setVisualStyle(style);
  else if (auto* record = dynamic_cast<OdDbAbstractViewTableRecord*>(holder))
    record->setVisualStyle(style);
  holder->close();
  return RTNORM;
}

// Converts a point or displacement between coordinate systems named by short codes: 0 is world, 1
// the current UCS and 2 the display of the current view. Other codes return RTERROR and leave
// `result` untouched.
int qvedTrans(const qv_point from, const resbuf* fromCode, const resbuf* toCode, int displacement, qv_point result) {
  if (!from || !fromCode || !toCode || !result || fromCode->restype != RTSHORT || toCode->restype != RTSHORT)
    return RTERROR;
  QvHostView view;
  qvhostCurrentView(view);
  OdGeMatrix3d ucs;
  qvedGetCurrentUCS(ucs);
  auto toWorld = [&](short code, OdGeMatrix3d& m) {
    if (code == 0)
      m = OdGeMatrix3d::kIdentity;
    else if (code == 1)
      m = ucs;
    else if (code == 2)
      m = qvhostWorldToDisplay(view).inverse();
    else
      return false;
    return true;
  };
  OdGeMatrix3d source, target;
  if (!toWorld(fromCode->resval.rint, source) || !toWorld(toCode->resval.rint, target))
    return RTERROR;
  // The source matrix leads to world and the inverted target matrix leads on from there. With the
  // UCS origin at (10,0,0) and unturned axes, point (1,2,0) from code 1 to code 0 becomes
  // (11,2,0), while as a displacement it stays (1,2,0).
  const OdGeMatrix3d m = target.inverse() * source;
  if (displacement) {
    // The input is copied before `result` is written, so both may be the same array.
    OdGeVector3d v(from[0], from[1], from[2]);
    v.transformBy(m);
    result[0] = v.x, result[1] = v.y, result[2] = v.z;
  } else {
    OdGePoint3d p(from[0], from[1], from[2]);
    p.transformBy(m);
    result[0] = p.x, result[1] = p.y, result[2] = p.z;
  }
  return RTNORM;
}

// Returns false and leaves both points untouched when no entity has extents. The EXTMIN and EXTMAX
// branch of getViewVar relies on that.
bool qvhostCurrentSpaceExtents(OdGePoint3d& minimum, OdGePoint3d& maximum) {
  OdDbDatabase* database = working();
  OdDbBlockTableRecord* space = nullptr;
  if (!database || oddbOpenObjectAs(space, database->currentSpaceId(), OdDb::kForRead) != eOk)
    return false;
  OdGeExtents3d all;
  bool any = false;
  for (const OdDbObjectId& id : space->entityIds()) {
    OdDbEntity* entity = nullptr;
    if (id.isErased() || oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
      continue;
    OdGeExtents3d extents;
    // A viewport frames a sheet; its frame is not what the drawing holds.
    if (!dynamic_cast<OdDbViewport*>(entity) && entity->getGeomExtents(extents) == eOk) {
      all.addPoint(extents.minPoint());
      all.addPoint(extents.maxPoint());
      any = true;
    }
    entity->close();
  }
  space->close();
  if (any) {
    minimum = all.minPoint();
    maximum = all.maxPoint();
  }
  return any;
}

// A factor of 2 halves height and width, so a view 100 high becomes 50 high around the same
// centre. Zero, negative, infinite and NaN factors are refused before the division.
int qvhostZoom(double factor) {
  QvHostView view;
  if (!std::isfinite(factor) || factor <= 0 || !qvhostCurrentView(view))
    return RTERROR;
  view.height /= factor;
  view.width /= factor;
  return qvhostSetCurrentView(view) ? RTNORM : RTERROR;
}

// Without a readable view of positive height the scale falls back to one pixel per unit.
double qvhostPixelsPerUnit() {
  QvHostView view;
  return qvhostCurrentView(view) && view.height > 0 ? kQvScreenHeight / view.height : 1.0;
}

int qvhostZoomExtents() {
  OdGePoint3d minimum, maximum;
  if (!qvhostCurrentSpaceExtents(minimum, maximum))
    return RTERROR;
  return qvhostZoomToBox(minimum, maximum);
}

// Fits a world box into the current view, keeping its direction, target and twist. Since these
// stay fixed, a centre measured in the old display coordinates is still right in the new view.
int qvhostZoomToBox(const OdGePoint3d& minimum, const OdGePoint3d& maximum) {
  QvHostView view;
  if (!qvhostCurrentView(view))
    return RTERROR;
  const OdGeMatrix3d toDisplay = qvhostWorldToDisplay(view);
  OdGeExtents3d seen;
  // The three low bits of `i` choose the corner: 5 takes the largest x, the smallest y and the
  // largest z. All eight are needed, since in a turned view any of them may be outermost.
  for (int i = 0; i < 8; ++i)
    seen.addPoint(OdGePoint3d(i & 1 ? maximum.x : minimum.x, i & 2 ? maximum.y : minimum.y,
                              i & 4 ? maximum.z : minimum.z)
                      .transformBy(toDisplay));
  const double w = seen.maxPoint().x - seen.minPoint().x, h = seen.maxPoint().y - seen.minPoint().y;
  const double aspect = kQvScreenWidth / kQvScreenHeight;
  // The larger need wins: with an aspect of 2, a box seen as 40 by 10 needs a height of max(10,
  // 20) = 20 and a width of 40. The lower limit keeps a single point from giving a view of zero
  // height.
  view.height = std::max({h, w / aspect, 1e-9});
  view.width = view.height * aspect;
  view.center.set((seen.minPoint().x + seen.maxPoint().x) / 2, (seen.minPoint().y + seen.maxPoint().y) / 2);
  return qvhostSetCurrentView(view) ? RTNORM : RTERROR;
}

namespace qvhost {

// These are the names that getViewVar answers, so a new variable has to be added in both places.
// The match ignores case.
bool isViewVar(const wchar_t* name) {
  for (const wchar_t* variable : {L"VIEWDIR", L"VIEWCTR", L"VIEWSIZE", L"TARGET", L"VIEWTWIST", L"SCREENSIZE",
                                  L"EXTMIN", L"EXTMAX", L"WORLDUCS", L"UCSORG", L"UCSXDIR", L"UCSYDIR",
                                  L"TILEMODE", L"CLAYER"})
    if (is(name, variable))
      return true;
  return false;
}

int getViewVar(const wchar_t* name, resbuf* result) {
  OdDbDatabase* database = working();
  QvHostView view;
  // The view is read for every name, so even CLAYER or TILEMODE returns RTERROR when no current
  // view can be read.
  if (!result || !database || !qvhostCurrentView(view))
    return RTERROR;
  OdGeMatrix3d ucs;
  qvedGetCurrentUCS(ucs);
  if (is(name, L"VIEWDIR")) {
    const OdGeVector3d direction = toUcs(view.direction);
    setPoint(result, OdGePoint3d(direction.x, direction.y, direction.z));
  } else if (is(name, L"VIEWCTR")) {
    // The stored centre is two-dimensional and in display coordinates. Depth 0 puts it on the
    // plane through the target, from where it goes to world and then to the UCS.
    OdGePoint3d center(view.center.x, view.center.y, 0);
    setPoint(result, pointToUcs(center.transformBy(qvhostWorldToDisplay(view).inverse())));
  } else if (is(name, L"VIEWSIZE")) {
    setReal(result, view.height);
  } else if (is(name, L"VIEWTWIST")) {
    setReal(result, view.twist);
    // setReal marks the value as a plain real, so the type is replaced afterwards; the number
    // stays in the same field.
    result->restype = RTANG;
  } else if (is(name, L"TARGET")) {
    setPoint(result, pointToUcs(view.target));
  } else if (is(name, L"SCREENSIZE")) {
    result->restype = RTPOINT;
    result->resval.rpoint[0] = kQvScreenWidth;
    result->resval.rpoint[1] = kQvScreenHeight;
    result->resval.rpoint[2] = 0;
  } else if (is(name, L"EXTMIN") || is(name, L"EXTMAX")) {
    OdGePoint3d minimum(kNoExtents, kNoExtents, kNoExtents), maximum(-kNoExtents, -kNoExtents, -kNoExtents);
    // The result is ignored because the inverted starting values are the answer for an empty
    // space: EXTMIN then reads 1e20 and EXTMAX -1e20 on each axis.
    qvhostCurrentSpaceExtents(minimum, maximum);
    setPoint(result, is(name, L"EXTMIN") ? minimum : maximum);
  } else if (is(name, L"WORLDUCS")) {
    result->restype = RTSHORT;
    result->resval.rint = ucs.isEqualTo(OdGeMatrix3d::kIdentity) ? 1 : 0;
  } else if (is(name, L"UCSORG") || is(name, L"UCSXDIR") || is(name, L"UCSYDIR")) {
    OdGePoint3d origin;
    OdGeVector3d x, y, z;
    ucs.getCoordSystem(origin, x, y, z);
    const OdGeVector3d axis = is(name, L"UCSXDIR") ? x : y;
    setPoint(result, is(name, L"UCSORG") ? origin : OdGePoint3d(axis.x, axis.y, axis.z));
  } else if (is(name, L"TILEMODE")) {
    result->restype = RTSHORT;
    result->resval.rint = database->tilemode() ? 1 : 0;
  } else if (is(name, L"CLAYER")) {
    result->restype = RTSTR;
    // The text is a fresh allocation from wcsdup, so it outlives the local name and must be freed
    // by whoever receives it.
    result->resval.rstring = wcsdup(layerName(database).c_str());
  } else {
    return RTERROR;
  }
  return RTNORM;
}

// Sets VIEWDIR, TILEMODE and CLAYER only. The other names that getViewVar can read return RTERROR
// here, as does a value of an unsuitable type.
int setViewVar(const wchar_t* name, const resbuf* value) {
  OdDbDatabase* database = working();
  if (!value || !database)
    return RTERROR;
  if (is(name, L"VIEWDIR") && (value->restype == RT3DPOINT || value->restype == RTPOINT)) {
    QvHostView view;
    // A two-dimensional point has no usable third coordinate, so z becomes 0.
    qv_point direction = {value->resval.rpoint[0], value->resval.rpoint[1],
                          value->restype == RT3DPOINT ? value->resval.rpoint[2] : 0};
    qv_point world;
    // The direction arrives in the current UCS and is stored in world coordinates. It is converted
    // as a displacement, so the UCS origin has no effect.
    if (!qvhostCurrentView(view) || qvdbUcs2Wcs(direction, world, true) != RTNORM)
      return RTERROR;
    view.direction = OdGeVector3d(world[0], world[1], world[2]);
    // A zero direction would otherwise be stored and then silently shown as a view along Z.
    if (!std::isfinite(view.direction.length()) || view.direction.isZeroLength())
      return RTERROR;
    return qvhostSetCurrentView(view) ? RTNORM : RTERROR;
  }
  if (is(name, L"TILEMODE") && (value->restype == RTSHORT || value->restype == RTLONG)) {
    // The restype decides which union member holds the number; both are widened so that one range
    // check serves them.
    const int32_t mode = value->restype == RTSHORT ? value->resval.rint : value->resval.rlong;
    if (mode != 0 && mode != 1)
      return RTERROR;
    database->setTilemode(mode == 1);
    return RTNORM;
  }
  if (is(name, L"CLAYER") && value->restype == RTSTR)
    return setLayer(database, value->resval.rstring);
  return RTERROR;
}

}  // namespace qvhost
