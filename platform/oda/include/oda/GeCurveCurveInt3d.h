// Where two curves meet. Given one curve twice, where the curve meets
// itself: the joints of consecutive pieces of a polyline (and the seam of
// a closed curve) do not count, a crossing or touching anywhere else does,
// and a stretch where it runs back over itself counts once.
#pragma once
#include <vector>

#include "oda/GeCurve3d.h"

class QVODA_API OdGeCurveCurveInt3d {
public:
  // Curves in one plane are met in that plane: straight segments and arcs
  // exactly, other curves by the modeller's intersection of plane curves.
  // Straight segments out of any plane are met in space; other curves out
  // of a common plane are not met. planeVec is not used here.
  OdGeCurveCurveInt3d(const OdGeCurve3d& curve1, const OdGeCurve3d& curve2,
                      const OdGeVector3d& planeVec = OdGeVector3d::kIdentity,
                      const OdGeTol& tol = OdGeContext::gTol);

  int numIntersectionPoints() const { return static_cast<int>(m_points.size()); }
  OdGePoint3d intPoint(int index) const { return m_points[static_cast<size_t>(index)]; }

private:
  std::vector<OdGePoint3d> m_points;
};
