// A polyline of the geometry library: straight segments through its fit
// points, or arcs where a bulge is given (about the normal, as polyline
// entities have them); point i sits at parameter i.
#pragma once
#include "oda/GeCurve3d.h"
#include "oda/GeKnotVector.h"

class QVODA_API OdGePolyline3d : public OdGeCurve3d {
public:
  OdGePolyline3d();
  explicit OdGePolyline3d(const OdGePoint3dArray& points);

  OdGePolyline3d& setFitData(const OdGePoint3dArray& points, bool closed = false);
  // One bulge per point (the segment that starts there); missing ones are
  // straight.
  OdGePolyline3d& setFitData(const OdGePoint3dArray& points, const OdGeDoubleArray& bulges,
                             const OdGeVector3d& normal, bool closed = false);
  int numFitPoints() const { return static_cast<int>(m_points.size()); }
  OdGePoint3d fitPointAt(int index) const { return m_points[static_cast<unsigned>(index)]; }

private:
  OdGePoint3dArray m_points;
};
