// A multiline: parallel lines through vertices, drawn by its style.
#pragma once
#include <vector>

#include "oda/DbEntity.h"

namespace Mline {
// The values are spelled out and held in 32 bits, so reordering the names can't change the number
// a stored multiline carries.
enum MlineJustification : int32_t { kTop = 0, kZero = 1, kBottom = 2 };
}

// Each row gives a field's type, getter, setter and starting value, and the member is named after
// the getter, as in m_vertices. A type with a bare comma, such as a two-parameter template, would
// split into two macro arguments, so it needs a typedef first.
#define ODDB_MLINE_FIELDS(X)                                                  \
  X(std::vector<OdGePoint3d>, vertices, setVertices, std::vector<OdGePoint3d>()) \
  X(OdGeVector3d, normal, setNormal, OdGeVector3d::kZAxis)                    \
  X(bool, closedMline, setClosedMline, false)                                 \
  X(Mline::MlineJustification, justification, setJustification, Mline::kTop)  \
  X(double, scale, setScale, 1.0)                                             \
  X(bool, supressStartCaps, setSupressStartCaps, false)                       \
  X(bool, supressEndCaps, setSupressEndCaps, false)                           \
  X(OdDbObjectId, style, setStyle, OdDbObjectId())

class QVODA_API OdDbMline : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbMline);
  ODDB_MLINE_FIELDS(ODDB_DECLARE_FIELD)

public:
  // The size is narrowed to int to match the index vertexAt takes; valid indexes run from 0 to
  // numVertices() - 1.
  int numVertices() const { return static_cast<int>(m_vertices.size()); }
  // The origin outside the range.
  OdGePoint3d vertexAt(int index) const;
  void appendSeg(const OdGePoint3d& point);
  // The multiline's plane: through its first vertex (the origin without
  // one), across its normal.
  void getPlane(OdGePlane& plane) const;
  using OdDbEntity::getPlane;
  // Code holding only an OdDbEntity reaches this overload; the one-argument form above is a
  // separate function, not an override.
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  // True even without vertices, since the plane then falls back to the origin and the normal.
  bool isPlanar() const override { return true; }

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
