/*
 * Builds a view from a coordinate system in three steps: direction and twist from its axes, the
 * drawing's extents measured in that view's display coordinates, and a size that fits them on the
 * frame. Both public setters end in setFittedView and differ in the target, frame, margin and
 * viewport they pass. The margin shares the frame's units, so the two must change together.
 */
#include "core/ViewSetters.h"

#include <algorithm>

#include "host/Ucs.h"
#include "host/Views.h"
#include "oda/DbViewTableRecord.h"
#include "oda/DbViewport.h"
#include "oda/GeExtents3d.h"
#include "sharedkit/tvutads.h"

namespace {

struct SeenExtents {
  bool valid = false;
  bool wide = false;  // EXTMAX lies beyond EXTMIN in X
  double width = 0, height = 0;
  OdGePoint2d center;
};

// EXTMIN/EXTMAX (UCS) as the view of that direction, target and twist sees
// them.
SeenExtents seenExtents(const OdGeVector3d& direction, const OdGePoint3d& target, double twist) {
  SeenExtents seen;
  OdGePoint3d minimum, maximum;
  if (tvutads::getVar(L"EXTMIN", minimum) != RTNORM || tvutads::getVar(L"EXTMAX", maximum) != RTNORM)
    return seen;
  // Extents with a minimum above its maximum are no box: width and height stay 0 and fitViewSize
  // falls back to its default size.
  seen.valid = minimum.x <= maximum.x && minimum.y <= maximum.y && minimum.z <= maximum.z;
  seen.wide = maximum.x > minimum.x;
  if (!seen.valid)
    return seen;
  qv_point low = {minimum.x, minimum.y, minimum.z}, high = {maximum.x, maximum.y, maximum.z}, worldLow, worldHigh;
  qvdbUcs2Wcs(low, worldLow, false);
  qvdbUcs2Wcs(high, worldHigh, false);
  const OdGeMatrix3d toDisplay = qvhostWorldToDisplay(direction, target, twist);
  OdGeExtents3d box;
  // The bits of i pick low or high for X, Y and Z, so i = 5 takes high X, low Y, high Z. All eight
  // corners are needed because in a turned view any of them can be outermost.
  for (int i = 0; i < 8; ++i)
    box.addPoint(OdGePoint3d(i & 1 ? worldHigh[0] : worldLow[0], i & 2 ? worldHigh[1] : worldLow[1],
                             i & 4 ? worldHigh[2] : worldLow[2])
                     .transformBy(toDisplay));
  seen.width = box.maxPoint().x - box.minPoint().x;
  seen.height = box.maxPoint().y - box.minPoint().y;
  seen.center.set((box.minPoint().x + box.maxPoint().x) / 2, (box.minPoint().y + box.maxPoint().y) / 2);
  return seen;
}

// The view that looks along the system's Z axis with its X axis to the
// right: direction and twist.
void lookAlong(const OdGeMatrix3d& coordSystem, OdGeVector3d& direction, double& twist) {
  OdGePoint3d origin;
  OdGeVector3d x, y;
  coordSystem.getCoordSystem(origin, x, y, direction);
  // The angle about the view direction from the X axis to perpVector(), the untwisted horizontal.
  // An X axis 30 degrees counter-clockwise of it gives 330, which turns X back to the right.
  twist = x.angleTo(direction.perpVector(), direction);
}

}  // namespace

QvViewSize fitViewSize(bool validExtents, double w, double h, double frameWidth, double frameHeight, double margin) {
  QvViewSize size;
  // Rejecting frames no larger than their margins keeps the divisors below positive.
  if (!validExtents || frameWidth <= 2 * margin || frameHeight <= 2 * margin)
    return size;
  const double aspect = frameWidth / frameHeight;
  if (h / frameHeight < 1e-6) {
    size.width = w * frameWidth / (frameWidth - 2 * margin);
    size.height = size.width / aspect;
  } else {
    // The tighter dimension governs. For h 40 and w 60 on a 100 x 50 frame with margin 5, the
    // aspect is 2, max(40, 30) is 40, the height becomes 40 * 50 / 40 = 50 and the width 100.
    size.height = std::max(h, w / aspect) * frameHeight / (frameHeight - 2 * margin);
    size.width = size.height * aspect;
  }
  // Extents that shrink to a single point give zero here and return to 1 x 1.
  if (size.height <= 0 || size.width <= 0)
    size = QvViewSize();
  return size;
}

namespace {

// Sets the view of the system's Z axis through the target, sized to the
// drawing on the frame, as the viewport's view (null: the model view).
void setFittedView(const OdGeMatrix3d& coordSystem, const OdGePoint3d& target, double frameWidth,
                   double frameHeight, double margin, OdDbViewport* viewport) {
  OdGeVector3d direction;
  double twist = 0;
  lookAlong(coordSystem, direction, twist);
  const SeenExtents seen = seenExtents(direction, target, twist);
  const QvViewSize size = fitViewSize(seen.valid, seen.width, seen.height, frameWidth, frameHeight, margin);
  OdDbViewTableRecord view;
  view.setViewDirection(direction);
  view.setViewTwist(twist);
  view.setTarget(target);
  view.setHeight(size.height);
  view.setWidth(size.width);
  // Without any spread in X the record keeps the centre it was constructed with.
  if (seen.wide)
    view.setCenterPoint(seen.center);
  qvedSetCurrentView(&view, viewport);
}

}  // namespace

void setViewByCoordSystem(const OdGeMatrix3d& coordSystem) {
  OdGePoint3d target;
  tvutads::getVar(L"TARGET", target);
  // TARGET is a UCS point, while the view record takes its target in world coordinates.
  qv_point ucsTarget = {target.x, target.y, target.z}, worldTarget;
  qvdbUcs2Wcs(ucsTarget, worldTarget, false);
  OdGePoint3d screen(kQvScreenWidth, kQvScreenHeight, 0);
  tvutads::getVar(L"SCREENSIZE", screen);
  setFittedView(coordSystem, OdGePoint3d(worldTarget[0], worldTarget[1], worldTarget[2]), screen.x, screen.y, 5,
                nullptr);
}

void setViewportViewByCoordSystem(const OdGeMatrix3d& coordSystem) {
  OdDbViewport* viewport = nullptr;
  if (tvutads::openCurViewPort(viewport, OdDb::kForWrite) != eOk)
    return;
  setFittedView(coordSystem, viewport->viewTarget(), viewport->width(), viewport->height(), 0.5, viewport);
  // Closed only after setFittedView, which still uses the open viewport.
  viewport->close();
}
