// Temporary vectors that commands draw over the drawing (rubber bands,
// edges of a face being made). The headless host keeps them in a list
// instead of drawing them.
#pragma once
#include <vector>

#include <string>

#include "host/EntityName.h"
#include "oda/CmColor.h"
#include "oda/DbObjectId.h"
#include "oda/GePoint3d.h"

class OdDbEntity;

struct QvTemporaryVector {
  OdGePoint3d from, to;  // UCS, as drawn
  int color;
};

// Draws a vector between two UCS points. Colour -1 draws in XOR: drawing
// the same vector again takes it off.
QVHOST_API int qvedGrDraw(const qv_point from, const qv_point to, int color, int highlight);
// With no entity, mode 1 redraws the whole drawing, which clears the
// temporary vectors.
QVHOST_API int qvedRedraw(const ads_name entity, int mode);
QVHOST_API const std::vector<QvTemporaryVector>& qvhostTemporaryVectors();
QVHOST_API void qvhostClearTemporaryVectors();

// What previews draw (jig entities, transient drawables), recorded instead
// of shown: one entry per circle, polyline or nested drawable, with the
// look set for it. A nested entity is kept as its class name and, for a
// curve, its two ends. Drawing happens in the current view (qvhostZoom), so
// a preview that keeps its size on screen draws smaller after a zoom in.
struct QvDrawnPrimitive {
  enum Kind { kCircle, kPolyline, kEntity };
  Kind kind;
  std::vector<OdGePoint3d> points;  // world; a circle's centre
  double radius;
  OdGeVector3d normal;
  std::wstring className;
  int colorIndex;
  OdCmEntityColor trueColor;
  int fillType;  // OdGiFillType, 0 when not set
  OdDbObjectId linetype;
  double linetypeScale;
  int alpha;  // -1 when not set
};

// Draws the entity (its world draw, then its viewport draw when it asks
// for one) after what is recorded. Jigs draw their entity after each
// accepted sample; the transient graphics draw their drawables afresh when
// one is added or the view refreshed.
QVHOST_API void qvhostDrawEntity(const OdDbEntity* entity);
QVHOST_API const std::vector<QvDrawnPrimitive>& qvhostDrawnPrimitives();
QVHOST_API void qvhostClearDrawnPrimitives();
