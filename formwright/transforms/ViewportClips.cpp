/*
 * Lets rectangular viewports take part in a rotation by lending them polyline clips, and takes the
 * clips away again. addTemporaryViewportClips runs before the turn and fills the map;
 * turnViewportViews then adds the angle to the view twists, and restoreSquareViewports has to
 * follow it because it judges the resulting twist. Removal goes through removeViewportClips, which
 * can also take the map directly. Viewports or polylines that can't be opened are passed over.
 */
#include "transforms/ViewportClips.h"

#include <cmath>

#include "oda/Db2dPolyline.h"
#include "oda/Db2dVertex.h"
#include "oda/DbViewport.h"
#include "oda/RxClass.h"
#include "sharedkit/SelectSet.h"
#include "sharedkit/tvutads.h"

namespace {

// The caller owns the new polyline, which is in no database yet. Its corners run counter-clockwise
// from the lower left: centre (100, 50), width 40 and height 20 give (80, 40) to (120, 60).
OdDb2dPolyline* rectangleOf(const OdDbViewport& viewport) {
  auto* boundary = new OdDb2dPolyline;
  boundary->setPolyType(OdDb::k2dSimplePoly);
  const OdGePoint3d c = viewport.centerPoint();
  const double w = viewport.width() / 2, h = viewport.height() / 2;
  for (const OdGePoint3d& corner : {OdGePoint3d(c.x - w, c.y - h, 0), OdGePoint3d(c.x + w, c.y - h, 0),
                                    OdGePoint3d(c.x + w, c.y + h, 0), OdGePoint3d(c.x - w, c.y + h, 0)}) {
    OdDbObjectId none;
    boundary->appendVertex(none, new OdDb2dVertex(corner));
  }
  boundary->makeClosed();
  boundary->setLayer(viewport.layerId());
  boundary->setColor(viewport.color());
  return boundary;
}

// Asks the class recorded with the id, so other objects are ruled out without being opened.
bool isViewport(const OdDbObjectId& id) {
  return id.objectClass() && id.objectClass()->isDerivedFrom(OdDbViewport::desc());
}

bool rotatesWithView() {
  // Starts at 1, so the views count as turning along when the variable can't be read.
  short associated = 1;
  tvutads::getVar(L"VPROTATEASSOC", associated);
  return associated != 0;
}

// Exactly square: the twist is compared with the four right angles as it
// stands, not reduced to one turn.
bool isSquareTwist(double twist) {
  for (double right : {0.0, M_PI / 2, M_PI, 3 * M_PI / 2})
    if (std::fabs(twist - right) < 1e-11)
      return true;
  return false;
}

}  // namespace

void addTemporaryViewportClips(RxSelectSet& selection, ViewportClipMap& map) {
  // The length is read once because the loop itself adds boundaries to the selection; these need
  // no visit.
  const int count = selection.length();
  for (int i = 0; i < count; ++i) {
    OdDbEntity* entity = nullptr;
    if (selection.getEntityAt(i, entity, OdDb::kForWrite) != eOk)
      continue;
    auto* viewport = dynamic_cast<OdDbViewport*>(entity);
    if (viewport && !viewport->isNonRectClipOn()) {
      OdDbEntity* boundary = rectangleOf(*viewport);
      // Posted and closed, or deleted when it could not be posted.
      const OdDbObjectId boundaryId = tvutads::postToDb(boundary, nullptr, nullptr, true);
      // When posting failed, the viewport stays unclipped and gets no map entry, so nothing is
      // undone for it later.
      if (!boundaryId.isNull()) {
        viewport->setNonRectClipEntityId(boundaryId);
        viewport->setNonRectClipOn(true);
        // Posting closed the polyline, so it is opened again just to highlight it.
        if (oddbOpenObjectAs(boundary, boundaryId, OdDb::kForWrite) == eOk) {
          boundary->highlight();
          boundary->close();
        }
        selection.add(boundaryId);
        selection.updateObjIds();
        map[viewport->objectId()] = boundaryId;
      }
    }
    entity->close();
  }
}

void removeViewportClips(const ViewportClipMap& map) {
  for (const auto& entry : map) {
    if (entry.second.isNull())
      continue;
    OdDbViewport* viewport = nullptr;
    if (oddbOpenObjectAs(viewport, entry.first, OdDb::kForWrite) == eOk) {
      // The viewport lets go of the polyline before that is erased, so it isn't left clipped by an
      // erased object.
      viewport->setNonRectClipOn(false);
      viewport->setNonRectClipEntityId(OdDbObjectId::kNull);
      viewport->close();
    }
    OdDbEntity* boundary = nullptr;
    if (oddbOpenObjectAs(boundary, entry.second, OdDb::kForWrite) == eOk) {
      boundary->erase();
      boundary->close();
    }
  }
}

void turnViewportViews(const OdDbObjectIdArray& ids, double angle) {
  if (!rotatesWithView())
    return;
  for (const OdDbObjectId& id : ids) {
    OdDbViewport* viewport = nullptr;
    if (!isViewport(id) || oddbOpenObjectAs(viewport, id, OdDb::kForWrite) != eOk)
      continue;
    viewport->setTwistAngle(viewport->twistAngle() + angle);
    viewport->close();
  }
}

void restoreSquareViewports(const OdDbObjectIdArray& ids, double angle, const std::set<OdDbObjectId>& removable) {
  const bool withView = rotatesWithView();
  ViewportClipMap square;
  for (const OdDbObjectId& id : ids) {
    OdDbViewport* viewport = nullptr;
    if (!isViewport(id) || oddbOpenObjectAs(viewport, id, OdDb::kForRead) != eOk)
      continue;
    const OdDbObjectId clip = viewport->nonRectClipEntityId();
    // With VPROTATEASSOC on, turnViewportViews has already put the angle into the twist; otherwise
    // it is added here to account for the turned outline. A quarter turn from twist 0 gives a
    // quarter turn, and so a square one, both ways.
    const double twist = viewport->twistAngle() + (withView ? 0.0 : angle);
    if (viewport->isNonRectClipOn() && removable.count(clip) && clip.objectClass() &&
        clip.objectClass()->isDerivedFrom(OdDb2dPolyline::desc()) && isSquareTwist(twist))
      square[id] = clip;
    viewport->close();
  }
  // Runs after the loop because it opens the viewports for writing, which would conflict with the
  // read access held above.
  removeViewportClips(square);
}
