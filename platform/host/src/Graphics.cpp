/*
 * Holds the temporary vectors in one list shared by the whole process. qvedGrDraw adds to it, and
 * qvedRedraw without an entity and with mode 1 empties it.
 */
#include "host/Graphics.h"

#include <algorithm>

namespace {

std::vector<QvTemporaryVector>& vectors() {
  static std::vector<QvTemporaryVector> drawn;
  return drawn;
}

OdGePoint3d pointOf(const qv_point p) {
  return {p[0], p[1], p[2]};
}

}  // namespace

int qvedGrDraw(const qv_point from, const qv_point to, int color, int) {
  if (!from || !to)
    return RTERROR;
  QvTemporaryVector vector{pointOf(from), pointOf(to), color};
  // Colour -1 works as a toggle: repeating a segment with the same ends in the same order takes
  // the earlier one away instead of adding a second.
  if (color == -1) {
    auto same = std::find_if(vectors().begin(), vectors().end(), [&](const QvTemporaryVector& drawn) {
      return drawn.color == -1 && drawn.from.isEqualTo(vector.from) && drawn.to.isEqualTo(vector.to);
    });
    if (same != vectors().end()) {
      vectors().erase(same);
      return RTNORM;
    }
  }
  vectors().push_back(vector);
  return RTNORM;
}

int qvedRedraw(const ads_name entity, int mode) {
  if (!entity && mode == 1)
    qvhostClearTemporaryVectors();
  return RTNORM;
}

const std::vector<QvTemporaryVector>& qvhostTemporaryVectors() {
  return vectors();
}

void qvhostClearTemporaryVectors() {
  vectors().clear();
}
