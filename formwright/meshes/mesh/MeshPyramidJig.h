// The pyramid of MESH: the base by its centre and radius (inscribed or
// circumscribed) or by an edge, with a side count, then the height by a
// distance, two points, an axis endpoint or after a top radius. The preview
// and the posted entity are subdivision meshes; each stage installs the
// sampler and updater the jig calls.
#pragma once
#include <string>

#include "host/EdJig.h"
#include "oda/DbSubDMesh.h"
#include "oda/GeMatrix3d.h"

class CQvMeshPyramidJig : public QvEdJig {
public:
  using Sampler = DragStatus (CQvMeshPyramidJig::*)();
  using Updater = bool (CQvMeshPyramidJig::*)();
  enum HeightStage { kHeight = 1, kTwoPoint = 2, kAxisEnd = 3, kTopRadius = 4 };

  ~CQvMeshPyramidJig() override;

  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return mesh; }

  // RTNORM once the pyramid is posted, RTERROR for every failure or cancel.
  int run();

  OdDbSubDMesh* mesh = nullptr;
  double smoothLevel = 0;
  OdGePoint3d baseCentre;
  bool centreMode = true;
  bool circumscribed = true;
  std::wstring keywords;
  OdGeMatrix3d basePlacement;
  OdGeMatrix3d placement;
  double radius = 0;
  double topRadius = 0;
  double height = 0.0001;
  short sides = 4;
  OdGePoint3d firstPoint;
  OdGePoint3d secondPoint;
  bool firstPointTaken = false;
  int heightStage = 0;
  double defHeight = 0;
  double defRadius = 0;
  double defTopRadius = 0;
  bool hasDefHeight = false;
  bool hasDefRadius = false;
  bool hasDefTopRadius = false;
  Sampler currentSampler = nullptr;
  Updater currentUpdater = nullptr;
  OdGePoint3d edgeCentre;
  OdGePoint3d cursorPoint;
  OdGePoint3d previousPoint;
  bool pointSampled = false;
  bool topSampled = false;
  double previousTopRadius = 0;
  double previousHeight = 0;
  double halfAngle = 0;
  double edgeLength = 0;
  bool radiusTyped = false;
  bool defaultRadiusUsed = false;
  bool heightFromPoint = false;
  bool pointPicked = false;

private:
  int getBaseCentre();
  int getSides();
  DragStatus getBaseRadius();
  DragStatus getHeight();
  void install(Sampler sampler, Updater updater);
  void setHalfAngle();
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
