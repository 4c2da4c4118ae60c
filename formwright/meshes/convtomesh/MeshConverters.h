// Turning one drawing object into the geometry of one subdivision mesh: a
// primitive solid is rebuilt from its history record as the matching mesh
// primitive, other solids and surfaces are faceted, 3D faces, regions and
// closed polylines are faceted through the planar surface they outline,
// and polygon and polyface meshes hand over their vertices and faces.
#pragma once
#include <memory>

#include "oda/DbSubDMesh.h"
#include "oda/ShHistory.h"

class OdDb3dSolid;

class CQvEntityToMesh {
public:
  virtual ~CQvEntityToMesh();
  // RTNORM when the mesh holds the object's geometry; RTERROR otherwise,
  // the mesh then being of no use.
  virtual int convert(OdDbEntity* entity);

  // Makes the mesh when there is none and keeps the level.
  bool ensureMesh(double level);
  // Posts the mesh into the current space; the null id when it was not.
  OdDbObjectId postMesh();

  OdDbSubDMesh* mesh = nullptr;
  double smoothLevel = 1.0;

protected:
  int32_t level() const { return static_cast<int32_t>(smoothLevel); }
};

class CQv3DSolidToMesh : public CQvEntityToMesh {
public:
  int convert(OdDbEntity*) override { return 5100; }

protected:
  // Reads the solid's record into the primitive's numbers and transform;
  // false when the solid holds none of this kind.
  virtual bool readHistoryRecord(const OdDbShModelerHistory& service, const OdDbObject* node) = 0;
  // Builds the mesh from the numbers and the DIVMESH counts.
  virtual OdResult buildMesh() = 0;
  // Rebuilds the mesh and places it; prints the failure text when it can't.
  int convertPrimitive(OdDbEntity* entity);

  OdGeMatrix3d transform;
};

// Mesh data by object kind: polyface and polygon meshes give their own,
// solids and surfaces are faceted, outlines through a temporary surface
// (RTERROR when they outline none).
class CQvEntitySubDMesh : public CQvEntityToMesh {
public:
  int convert(OdDbEntity* entity) override;
};

// The converter for the entity, null when it has none: a solid with a
// primitive's history record gets that primitive's; other solids,
// surfaces, polygon and polyface meshes and outlines the general one.
std::unique_ptr<CQvEntityToMesh> createConverter(const OdDbEntity* entity);
// Whether the entity is a kind that outlines a planar face: a 3D face, a
// region or a polyline of any kind.
bool isOutlineEntity(const OdDbEntity* entity);
// A closed polyline of any kind that lies in a plane and does not cross
// itself, so that it outlines a face.
bool isConvertibleClosedPolyline(const OdDbEntity* entity);
// The run-time class name of the solid's history node, empty without one.
OdString getSolidHistoryClassName(const OdDb3dSolid* solid);
// Whether the name is one of the seven primitives' history classes.
bool isPrimitiveHistoryClass(const OdString& name);

// The vertices and faces of a polygon or polyface mesh (zero-based, as a
// subdivision mesh keeps them). False when the host's user break was asked
// for while they were read: what was read then is incomplete.
bool gatherPolygonMeshData(const OdDbEntity* mesh, OdGePoint3dArray& vertices, OdInt32Array& faces);
bool gatherPolyFaceMeshData(const OdDbEntity* mesh, OdGePoint3dArray& vertices, OdInt32Array& faces);
