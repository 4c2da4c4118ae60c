// A curve of the geometry library, independent of any database: what a
// curve entity hands out for geometric constructions.
#pragma once
#include <cstdint>
#include <memory>

#include "oda/GePoint3d.h"

struct OdGeCurveGeometry;

namespace OdGe {
// Kinds of geometric entity, as far as curves degenerate into them.
enum EntityId : int32_t { kPointEnt = 5, kLineSeg3d = 23 };
}  // namespace OdGe

class QVODA_API OdGeCurve3d {
public:
  explicit OdGeCurve3d(const OdGeCurveGeometry& geometry);
  OdGeCurve3d(const OdGeCurve3d& other);
  OdGeCurve3d& operator=(const OdGeCurve3d& other);
  virtual ~OdGeCurve3d();

  // The parameter of the curve's point nearest to the given one.
  double paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  OdGePoint3d evalPoint(double param) const;
  bool isClosed(const OdGeTol& tol = OdGeContext::gTol) const;
  // A curve all within the tolerance of one point degenerates into that
  // point (kPointEnt); a closed curve that lies on one line into a line
  // segment (kLineSeg3d). A curve that could not be made is a point.
  bool isDegenerate(OdGe::EntityId& degenerateType, const OdGeTol& tol = OdGeContext::gTol) const;
  const OdGeCurveGeometry& geometry() const { return *m_geometry; }

protected:
  // No curve until setGeometry.
  OdGeCurve3d();
  void setGeometry(const OdGeCurveGeometry& geometry);

private:
  std::unique_ptr<OdGeCurveGeometry> m_geometry;
};
