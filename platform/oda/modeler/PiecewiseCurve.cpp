/*
 * Evaluates a chain of curve pieces as one curve by finding the piece for a parameter, mapping the
 * parameter onto that piece's basis curve and scaling the derivatives back. The pieces hold
 * handles that may be shared, so changes are made to new basis curves, not to those handed in. The
 * overall parameter range comes from the first and last piece, which is why the list must stay
 * sorted and never be empty.
 */
#include "PiecewiseCurve.h"

#include <Precision.hxx>

#include <algorithm>
#include <cmath>

namespace qvoda {

PiecewiseCurve::PiecewiseCurve(std::vector<OdGeCurvePiece> pieces) : m_pieces(std::move(pieces)) {}

const OdGeCurvePiece& PiecewiseCurve::pieceAt(double param) const {
  auto after = std::upper_bound(m_pieces.begin(), m_pieces.end(), param,
                                [](double u, const OdGeCurvePiece& piece) { return u < piece.start; });
  // For pieces over 0 to 1 and 1 to 2, parameter 1 finds the second piece and -1 falls back to the
  // first. Where the piece found has no length in parameter, the next one is taken if there is
  // one.
  if (after == m_pieces.begin())
    return m_pieces.front();
  const OdGeCurvePiece& piece = *(after - 1);
  // A parameter at a piece's end that starts no other piece stays on it.
  return piece.end > piece.start || after == m_pieces.end() ? piece : *after;
}

void PiecewiseCurve::Reverse() {
  // The range is read before the list is turned round, since both ends come from the list.
  double first = FirstParameter(), last = LastParameter();
  std::reverse(m_pieces.begin(), m_pieces.end());
  for (OdGeCurvePiece& piece : m_pieces) {
    Handle(Geom_Curve) reversed = piece.curve->Reversed();
    double basisFirst = piece.curve->ReversedParameter(piece.last);
    double basisLast = piece.curve->ReversedParameter(piece.first);
    // Spans are mirrored within the same overall range: 0 to 1 and 1 to 3 become 0 to 2 and 2 to
    // 3, with the former last piece in front.
    double start = first + last - piece.end, end = first + last - piece.start;
    piece = {reversed, basisFirst, basisLast, start, end};
  }
}

Standard_Real PiecewiseCurve::ReversedParameter(const Standard_Real U) const {
  return FirstParameter() + LastParameter() - U;
}

Standard_Real PiecewiseCurve::FirstParameter() const {
  return m_pieces.front().start;
}

Standard_Real PiecewiseCurve::LastParameter() const {
  return m_pieces.back().end;
}

Standard_Boolean PiecewiseCurve::IsClosed() const {
  gp_Pnt a, b;
  D0(FirstParameter(), a);
  D0(LastParameter(), b);
  return a.Distance(b) <= Precision::Confusion();
}

void PiecewiseCurve::D0(const Standard_Real U, gp_Pnt& P) const {
  const OdGeCurvePiece& piece = pieceAt(U);
  piece.curve->D0(piece.toBasis(U), P);
}

void PiecewiseCurve::D1(const Standard_Real U, gp_Pnt& P, gp_Vec& V1) const {
  const OdGeCurvePiece& piece = pieceAt(U);
  piece.curve->D1(piece.toBasis(U), P, V1);
  V1 *= piece.scale();
}

void PiecewiseCurve::D2(const Standard_Real U, gp_Pnt& P, gp_Vec& V1, gp_Vec& V2) const {
  const OdGeCurvePiece& piece = pieceAt(U);
  double s = piece.scale();
  // By the chain rule each order of derivative takes one more factor of the scale: with a scale of
  // 2, V1 is doubled and V2 is multiplied by 4.
  piece.curve->D2(piece.toBasis(U), P, V1, V2);
  V1 *= s;
  V2 *= s * s;
}

void PiecewiseCurve::D3(const Standard_Real U, gp_Pnt& P, gp_Vec& V1, gp_Vec& V2, gp_Vec& V3) const {
  const OdGeCurvePiece& piece = pieceAt(U);
  double s = piece.scale();
  piece.curve->D3(piece.toBasis(U), P, V1, V2, V3);
  V1 *= s;
  V2 *= s * s;
  V3 *= s * s * s;
}

gp_Vec PiecewiseCurve::DN(const Standard_Real U, const Standard_Integer N) const {
  const OdGeCurvePiece& piece = pieceAt(U);
  return piece.curve->DN(piece.toBasis(U), N) * std::pow(piece.scale(), N);
}

void PiecewiseCurve::Transform(const gp_Trsf& T) {
  for (OdGeCurvePiece& piece : m_pieces) {
    // Copied first because other holders of the same basis curve must not move with this one.
    piece.curve = Handle(Geom_Curve)::DownCast(piece.curve->Copy());
    // Scaling can change a basis curve's own parameters: a line used from 0 to 5 runs to 10 once
    // doubled. The piece's start and end stay, so the entity's parameters still hold.
    piece.first = piece.curve->TransformedParameter(piece.first, T);
    piece.last = piece.curve->TransformedParameter(piece.last, T);
    piece.curve->Transform(T);
  }
}

Handle(Geom_Geometry) PiecewiseCurve::Copy() const {
  // Copying the list copies only handles, so each basis curve is copied as well.
  std::vector<OdGeCurvePiece> copies = m_pieces;
  for (OdGeCurvePiece& piece : copies)
    piece.curve = Handle(Geom_Curve)::DownCast(piece.curve->Copy());
  return new PiecewiseCurve(std::move(copies));
}

}  // namespace qvoda
