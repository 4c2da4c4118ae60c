// The pyramid of MESH: the base by its centre and radius (inscribed or
// circumscribed) or by an edge, with a side count, then the height by a
// distance, two points, an axis endpoint or after a top radius. The preview
// and the posted entity are subdivision meshes; each stage installs the
// sampler and updater the jig calls.
#pragma once
#include "core/PyramidJigBase.h"
#include "oda/DbSubDMesh.h"
#include "oda/GeMatrix3d.h"

class CQvMeshPyramidJig : public PyramidJigBase<CQvMeshPyramidJig> {
public:
  enum HeightStage { kHeight = 1, kTwoPoint = 2, kAxisEnd = 3, kTopRadius = 4 };

  ~CQvMeshPyramidJig() override;

  OdDbEntity* entity() const override { return mesh; }

  // RTNORM once the pyramid is posted, RTERROR for every failure or cancel.
  int run();

  OdDbSubDMesh* mesh = nullptr;
  double smoothLevel = 0;
  bool firstPointTaken = false;
  int heightStage = 0;
  bool hasDefTopRadius = false;
  OdGePoint3d edgeCentre;
  OdGePoint3d cursorPoint;
  OdGePoint3d previousPoint;
  bool pointSampled = false;
  bool topSampled = false;
  double previousTopRadius = 0;
  bool radiusTyped = false;
  bool defaultRadiusUsed = false;
  bool heightFromPoint = false;
  bool pointPicked = false;

private:
  int getBaseCentre();
  int getSides();
  DragStatus getBaseRadius();
  DragStatus getHeight();
  // The cage of the current sizes in its own frame (skipped while the
  // radius is 0); false when it can't be made.
  bool rebuild(double meshHeight, int level);
  bool placeMesh(const OdGeMatrix3d& matrix);
  void saveDefaults();

  DragStatus sampleRadius();
  DragStatus sampleEdgeEnd();
  DragStatus sampleHeight();
  DragStatus sampleTopRadius();
  DragStatus sampleTwoPoints();
  DragStatus sampleAxisEnd();
  bool updateRadius();
  bool updateEdge();
  bool updateHeight();
  bool updateTwoPoints();
  bool updateAxisEnd();
  bool updateTopRadius();
};
