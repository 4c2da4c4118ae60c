// A polyface mesh: vertices and the face records that join them, all
// objects of their own owned by the mesh.
#pragma once
#include "oda/DbFaceRecord.h"
#include "oda/DbPolyFaceMeshVertex.h"

class QVODA_API OdDbPolyFaceMesh : public OdDbEntity, public OdDbVertexList {
  ODRX_DECLARE_MEMBERS(OdDbPolyFaceMesh);

public:
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  int16_t numVertices() const { return static_cast<int16_t>(countOwned(OdDbPolyFaceMeshVertex::desc())); }
  int16_t numFaces() const { return static_cast<int16_t>(countOwned(OdDbFaceRecord::desc())); }
  // REQUIRES: the mesh is open for write (see OdDbVertexList).
  OdResult appendVertex(OdDbObjectId& id, OdDbPolyFaceMeshVertex* vertex) { return appendOwned(this, vertex, id); }
  OdResult appendFaceRecord(OdDbObjectId& id, OdDbFaceRecord* face) { return appendOwned(this, face, id); }

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
