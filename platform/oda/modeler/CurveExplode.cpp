// Polylines and helices broken into the curves they are drawn with.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>

#include "Extrusion.h"
#include "PlanarFaces.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbHelix.h"
#include "oda/DbPolyline.h"

namespace {

// One curve entity per smooth piece of some length, each with the
// owner's properties; eNotApplicable (nothing appended) when the curve
// gives none.
OdResult explodePieces(const OdDbCurve& owner, std::vector<OdDbEntity*>& entitySet) {
  OdGeCurveGeometry geometry;
  if (!qvoda::curveGeometryOf(const_cast<OdDbCurve*>(&owner), geometry))
    return eNotApplicable;
  // Held here until the whole curve is done, so a failure leaves entitySet as it was.
  std::vector<OdDbEntity*> made;
  try {
    for (const OdGeCurvePiece& piece : geometry.smoothPieces()) {
      // Written as a negation so that a length that is not a number is dropped along with pieces
      // too short to make an edge.
      if (!(piece.last - piece.first > Precision::PConfusion()))
        continue;
      BRepBuilderAPI_MakeEdge edge(piece.curve, piece.first, piece.last);
      // A piece that gives no edge or no entity is left out, and the others still count.
      OdDbEntity* curve = edge.IsDone() ? qvoda::curveOfEdge(edge.Edge()) : nullptr;
      if (!curve)
        continue;
      curve->setPropertiesFrom(&owner);
      made.push_back(curve);
    }
  } catch (const Standard_Failure&) {
    // Nothing has been handed over yet, so the entities built so far are still this function's to
    // delete.
    for (OdDbEntity* entity : made)
      delete entity;
    return eGeneralModelingFailure;
  }
  if (made.empty())
    return eNotApplicable;
  // From here the caller owns the new entities.
  entitySet.insert(entitySet.end(), made.begin(), made.end());
  return eOk;
}

}  // namespace

OdResult OdDbPolyline::explode(std::vector<OdDbEntity*>& entitySet) const {
  return explodePieces(*this, entitySet);
}

OdResult OdDb2dPolyline::explode(std::vector<OdDbEntity*>& entitySet) const {
  return explodePieces(*this, entitySet);
}

OdResult OdDb3dPolyline::explode(std::vector<OdDbEntity*>& entitySet) const {
  return explodePieces(*this, entitySet);
}

OdResult OdDbHelix::explode(std::vector<OdDbEntity*>& entitySet) const {
  // A helix becomes a single spline instead of going through explodePieces; a failing status is
  // passed on before entitySet is touched.
  OdDbSpline* spline = nullptr;
  OdResult result = getSpline(spline);
  if (result != eOk)
    return result;
  spline->setPropertiesFrom(this);
  entitySet.push_back(spline);
  return eOk;
}
