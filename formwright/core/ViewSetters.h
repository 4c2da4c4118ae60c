// Views set from a coordinate system: the view looks along its Z axis,
// turned so that its X axis runs to the right, and is sized to show the
// whole drawing. The model view uses the screen; a layout viewport its own
// frame.
#pragma once
#include "oda/GeMatrix3d.h"

// The view's size for extents of width w and height h (as the view sees
// them) on a frame of frameWidth x frameHeight with a margin on each side
// (in frame units): the view's height and width at the frame's aspect
// ratio. Extents flatter than 1e-6 of their height per frame unit follow
// their width alone; extents that are no box (invalid) give 1 x 1.
struct QvViewSize {
  double height = 1, width = 1;
};
QvViewSize fitViewSize(bool validExtents, double w, double h, double frameWidth, double frameHeight, double margin);

// The current model view (TILEMODE 1): target TARGET, a margin of 5 pixels.
void setViewByCoordSystem(const OdGeMatrix3d& coordSystem);
// The current layout viewport: its view target, a margin of half a paper
// unit; nothing when it can't be opened.
void setViewportViewByCoordSystem(const OdGeMatrix3d& coordSystem);
