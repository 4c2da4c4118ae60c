// The sphere, torus and wedge of MESH: the solid inputs run unchanged on
// these jigs, which preview and post a subdivision mesh instead of a solid.
// Previews carry no smoothing; the posted mesh carries the stored level
// once it has been accepted.
#pragma once
#include "oda/DbSubDMesh.h"
#include "oda/GeMatrix3d.h"
#include "primitives/sphere/SphereJig.h"
#include "primitives/torus/TorusJig.h"
#include "primitives/wedge/WedgeJig.h"

class CTvMeshSphereJig : public CTvSphereJig {
public:
  ~CTvMeshSphereJig() override;
  bool update() override;
  OdDbEntity* entity() const override { return mesh; }
  OdDbObjectId postSphere() override;

  OdDbSubDMesh* mesh = nullptr;
  double smoothLevel = 0;

private:
  OdResult buildMesh(int level);
};

class CTvMeshTorusJig : public CTvToruscmdJig {
public:
  ~CTvMeshTorusJig() override;
  bool update() override;
  OdDbEntity* entity() const override;
  bool postTorus() override;
  bool beginSolidPreview() override;

  OdDbSubDMesh* mesh = nullptr;
  double smoothLevel = 0;

private:
  OdResult buildMesh(double ratio, int level);
};

class CTvMeshWedgeJig : public CTvWedgeJig {
public:
  ~CTvMeshWedgeJig() override;
  bool update() override;
  OdDbEntity* entity() const override { return mesh; }
  int createEntity() override;
  int postEntity() override;

  OdGeMatrix3d rotation;
  OdDbSubDMesh* mesh = nullptr;
  double smoothLevel = 0;
  bool rotated = false;

private:
  OdResult buildMesh(int level);
};
