/*
 * Packs the loose viewing arguments into one view record, hands it to oddbFlatProjection and
 * reduces the status to RTNORM or RTERROR.
 */
#include "host/FlatShot.h"

#include "oda/DbFlatProjection.h"

int qvdbFlatShot(const OdArray<OdDbEntity*>& entities, const OdGePoint3d& eye, const OdGePoint3d& target,
                 const OdGePoint3d& viewCentre, const OdGeVector3d& viewDirection, OdArray<OdDbEntity*>& visible,
                 OdArray<OdDbEntity*>& hidden, bool noTangentEdges, bool withHidden, int16_t smooth) {
  OdDbFlatProjectionView view;
  // A zero-length direction counts as not given; the vector from target to eye replaces it.
  view.viewDirection = viewDirection.isZeroLength() ? eye - target : viewDirection;
  view.centre = viewCentre;
  view.tangentEdges = !noTangentEdges;
  view.hiddenLines = withHidden;
  view.smooth = smooth != 0;
  return oddbFlatProjection(entities, view, visible, hidden) == eOk ? RTNORM : RTERROR;
}
