// Temporary vectors that commands draw over the drawing (rubber bands,
// edges of a face being made). The headless host keeps them in a list
// instead of drawing them.
#pragma once
#include <vector>

#include "host/EntityName.h"
#include "oda/GePoint3d.h"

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
