/*
 * Defines the vertex object of a 2D polyline, with a type that tells plain vertices from spline
 * and curve fit ones. Its fields are rows of one macro list that the class expands.
 */
#pragma once
#include "oda/DbVertex.h"

namespace OdDb {
enum Vertex2dType : int32_t { k2dVertex = 0, k2dSplineCtlVertex = 1, k2dSplineFitVertex = 2, k2dCurveFitVertex = 3 };
}

#define ODDB_2D_VERTEX_FIELDS(X)                              \
  X(OdGePoint3d, position, setPosition, OdGePoint3d())        \
  X(double, bulge, setBulge, 0.0)                             \
  X(double, startWidth, setStartWidth, 0.0)                   \
  X(double, endWidth, setEndWidth, 0.0)                       \
  X(OdDb::Vertex2dType, vertexType, setVertexType, OdDb::k2dVertex)

class QVODA_API OdDb2dVertex : public OdDbVertex {
  ODRX_DECLARE_MEMBERS(OdDb2dVertex);
  ODDB_2D_VERTEX_FIELDS(ODDB_DECLARE_FIELD)

public:
  OdDb2dVertex() = default;
  /* Sets the member generated by the position row; the other fields keep their defaults. */
  explicit OdDb2dVertex(const OdGePoint3d& position) : m_position(position) {}
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
