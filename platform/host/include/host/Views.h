// The current view of the working drawing. With TILEMODE 1 it is the
// "*Active" viewport record; with TILEMODE 0 it is the viewport of the
// current layout whose number is CVPORT (the "*Active" record when there is
// none, CVPORT 1 being the sheet itself). The view variables VIEWDIR,
// VIEWCTR, VIEWSIZE, TARGET and VIEWTWIST read it; EXTMIN and EXTMAX are the
// extents of the entities of the current space.
#pragma once
#include "host/ResBuf.h"
#include "oda/DbObjectId.h"
#include "oda/GeMatrix3d.h"
#include "oda/GePoint2d.h"

class OdDbAbstractViewTableRecord;
class OdDbViewport;

// A view as the host keeps it: world direction and target, centre in
// display coordinates, height and width in drawing units, twist.
struct QvHostView {
  OdGeVector3d direction = OdGeVector3d::kZAxis;
  OdGePoint3d target;
  OdGePoint2d center;
  double height = 1, width = 1, twist = 0;
};

// The size of the headless drawing window in pixels (SCREENSIZE).
constexpr double kQvScreenWidth = 1280, kQvScreenHeight = 800;

// World to display coordinates of a view: origin at the target, Z along
// the view direction, X to the right of the screen (turned by the twist).
QVHOST_API OdGeMatrix3d qvhostWorldToDisplay(const OdGeVector3d& direction, const OdGePoint3d& target, double twist);
QVHOST_API OdGeMatrix3d qvhostWorldToDisplay(const QvHostView& view);
QVHOST_API QvHostView qvhostViewOf(const OdDbAbstractViewTableRecord& record);
QVHOST_API QvHostView qvhostViewOf(const OdDbViewport& viewport);

// The current view: false without a working drawing.
QVHOST_API bool qvhostCurrentView(QvHostView& view);
// Makes the view current where qvhostCurrentView reads it.
QVHOST_API bool qvhostSetCurrentView(const QvHostView& view);

// Sets the view of the record as the view of the viewport (open for write)
// or, for a null viewport, as the current view. RTERROR for a null record
// or a viewport whose view is locked.
QVHOST_API int qvedSetCurrentView(const OdDbAbstractViewTableRecord* view, OdDbViewport* viewport);
// The "*Active" record with TILEMODE 1, else the current viewport entity
// (null when the layout has none of the number CVPORT).
QVHOST_API OdDbObjectId qvedGetCurViewportObjectId();

// The visual style of the current viewport (record or entity).
QVHOST_API int qvdbGetViewportVisualStyle(OdDbObjectId& style);
QVHOST_API int qvdbSetViewportVisualStyle(const OdDbObjectId& style);

// Converts a point (or, with displacement set, a vector) between the
// coordinate systems named by RTSHORT codes: 0 world, 1 UCS, 2 display of
// the current view. RTERROR for another code.
QVHOST_API int qvedTrans(const qv_point from, const resbuf* fromCode, const resbuf* toCode, int displacement,
                         qv_point result);

// The extents of the entities of the current space: false when none has
// extents.
QVHOST_API bool qvhostCurrentSpaceExtents(OdGePoint3d& minimum, OdGePoint3d& maximum);
// Zooms the current view by the factor: above 1 zooms in (VIEWSIZE, the
// view's height, shrinks). RTERROR for a factor that is not positive and
// finite, or without a drawing.
QVHOST_API int qvhostZoom(double factor);
// Pixels per drawing unit in the current view (SCREENSIZE's rows over
// VIEWSIZE); 1 without a drawing.
QVHOST_API double qvhostPixelsPerUnit();
// ZOOM Extents: the current view fitted to EXTMIN/EXTMAX at the screen's
// aspect ratio. RTERROR without a drawing or extents.
QVHOST_API int qvhostZoomExtents();

namespace qvhost {
// The view variables (see above, and SCREENSIZE, WORLDUCS, UCSORG,
// UCSXDIR, UCSYDIR, TILEMODE, CLAYER): read from the drawing and the UCS.
// Only VIEWDIR, TILEMODE and CLAYER (an existing layer) can be set.
bool isViewVar(const wchar_t* name);
int getViewVar(const wchar_t* name, resbuf* result);
int setViewVar(const wchar_t* name, const resbuf* value);
}  // namespace qvhost
