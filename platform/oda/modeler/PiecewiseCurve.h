// A curve made of smooth pieces joined end to end, with the parameters of
// the entity it stands for (a polyline's vertex indices). Lets the
// modeller's algorithms work on such a curve as on any other.
#pragma once
#include <Geom_Curve.hxx>

#include <vector>

#include "CurveGeometry.h"

namespace qvoda {

class PiecewiseCurve : public Geom_Curve {
public:
  // REQUIRES: at least one piece, in order of parameter, each starting
  // where the previous one ends.
  explicit PiecewiseCurve(std::vector<OdGeCurvePiece> pieces);

  const std::vector<OdGeCurvePiece>& pieces() const { return m_pieces; }
  // The piece a parameter falls on: the one it starts, the last one at the
  // end, the first or last one outside.
  const OdGeCurvePiece& pieceAt(double param) const;

  void Reverse() override;
  Standard_Real ReversedParameter(const Standard_Real U) const override;
  Standard_Real FirstParameter() const override;
  Standard_Real LastParameter() const override;
  Standard_Boolean IsClosed() const override;
  Standard_Boolean IsPeriodic() const override { return Standard_False; }
  GeomAbs_Shape Continuity() const override { return GeomAbs_C0; }
  Standard_Boolean IsCN(const Standard_Integer N) const override { return N == 0; }
  void D0(const Standard_Real U, gp_Pnt& P) const override;
  void D1(const Standard_Real U, gp_Pnt& P, gp_Vec& V1) const override;
  void D2(const Standard_Real U, gp_Pnt& P, gp_Vec& V1, gp_Vec& V2) const override;
  void D3(const Standard_Real U, gp_Pnt& P, gp_Vec& V1, gp_Vec& V2, gp_Vec& V3) const override;
  gp_Vec DN(const Standard_Real U, const Standard_Integer N) const override;
  void Transform(const gp_Trsf& T) override;
  Handle(Geom_Geometry) Copy() const override;

  DEFINE_STANDARD_RTTI_INLINE(PiecewiseCurve, Geom_Curve)

private:
  std::vector<OdGeCurvePiece> m_pieces;
};

}  // namespace qvoda
