// Layout viewports turned by the planar rotate: a rectangular viewport
// can't show a turned outline, so before the turn it gets a closed polyline
// as its clip boundary, which turns with it. Viewports that end up square
// to the sheet get their rectangular form back.
#pragma once
#include <map>
#include <set>

#include "oda/DbObjectId.h"
#include "oda/OdArray.h"

class RxSelectSet;

// Viewport id to the id of its polyline clip boundary.
using ViewportClipMap = std::map<OdDbObjectId, OdDbObjectId>;

// Gives each selected viewport without a polyline clip a temporary one
// (its rectangle, on its layer and in its colour) and adds that to the
// selection so that it turns along; records them in the map.
void addTemporaryViewportClips(RxSelectSet& selection, ViewportClipMap& map);
// Switches the polyline clips of the map off and erases the polylines.
void removeViewportClips(const ViewportClipMap& map);
// Adds the angle to the view twist of the viewports among the ids while
// VPROTATEASSOC is on.
void turnViewportViews(const OdDbObjectIdArray& ids, double angle);
// Takes the polyline clip off each viewport among the ids that ended up
// square to the sheet, when that clip is one of `removable` (the boundaries
// the run added); a boundary the user drew stays.
void restoreSquareViewports(const OdDbObjectIdArray& ids, double angle, const std::set<OdDbObjectId>& removable);
