// The host's flat projection: what the view shows of the 3D entities,
// as new 2D curves.
#pragma once
#include <cstdint>

#include "host/ResBuf.h"
#include "oda/DbEntity.h"
#include "oda/OdArray.h"

// The entities are seen from the eye point towards the target along the
// view direction (from the target towards the eye; the eye stands in when
// the direction is zero), and the view centre lands on the origin of the
// result. Visible curves always, hidden ones when withHidden is set;
// noTangentEdges leaves out the edges where faces meet smoothly, and a
// non-zero smooth builds the result from a fine mesh instead. The curves are
// new and not resident; RTNORM, or RTERROR with both lists as they were.
QVHOST_API int qvdbFlatShot(const OdArray<OdDbEntity*>& entities, const OdGePoint3d& eye, const OdGePoint3d& target,
                            const OdGePoint3d& viewCentre, const OdGeVector3d& viewDirection,
                            OdArray<OdDbEntity*>& visible, OdArray<OdDbEntity*>& hidden, bool noTangentEdges,
                            bool withHidden, int16_t smooth);
