// A leader: a line or spline of vertices from an arrow to its annotation,
// with the dimension variables that draw it.
#pragma once
#include <vector>

#include "oda/DbDimVars.h"

class OdDbDimStyleTableRecord;

#define ODDB_LEADER_FIELDS(X)                                               \
  X(std::vector<OdGePoint3d>, vertices, setVertices, std::vector<OdGePoint3d>()) \
  X(OdGeVector3d, normal, setNormal, OdGeVector3d::kZAxis)                  \
  X(OdDbObjectId, annotationObjId, attachAnnotation, OdDbObjectId())        \
  X(OdDbLeader::AnnoType, annoType, setAnnoType, OdDbLeader::kNoAnno)       \
  X(OdGeVector3d, annotationOffset, setAnnotationOffset, OdGeVector3d())    \
  X(OdDbObjectId, dimensionStyle, setDimensionStyle, OdDbObjectId())        \
  X(double, annoHeight, setAnnoHeight, 0.0)                                 \
  X(double, annoWidth, setAnnoWidth, 0.0)                                   \
  X(bool, isSplined, setSplined, false)                                     \
  X(bool, hasArrowHead, setHasArrowHead, true)                              \
  X(bool, hasHookLine, setHasHookLine, false)

class QVODA_API OdDbLeader : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbLeader);

public:
  enum AnnoType : int32_t { kMText = 0, kFcf = 1, kBlockRef = 2, kNoAnno = 3 };

  ODDB_LEADER_FIELDS(ODDB_DECLARE_FIELD)
  ODDB_DIMVARS(ODDB_DECLARE_FIELD)

public:
  int numVertices() const { return static_cast<int>(m_vertices.size()); }
  // The vertex at index; the origin outside the range.
  OdGePoint3d vertexAt(int index) const;
  bool appendVertex(const OdGePoint3d& point);
  OdGePoint3d firstVertex() const { return vertexAt(0); }
  OdGePoint3d lastVertex() const { return vertexAt(numVertices() - 1); }

  // Fills the record (which may live outside any database) with the
  // leader's dimension variables; eNullObjectId while the leader has no
  // dimension style.
  OdResult getDimstyleData(OdDbDimStyleTableRecord* record) const;
  // Takes the record's dimension variables.
  void setDimstyleData(const OdDbDimStyleTableRecord* record);

  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override { return true; }
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
