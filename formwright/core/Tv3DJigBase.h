// The base of the modelling jigs: a command fills the public fields (the
// acquisition mode, base point, keywords, cursor and input controls), drags,
// and reads the acquired value back from the same fields. A sample equal to
// the stored value is "no change" (-6) and leaves every field alone.
#pragma once
#include "host/EdJig.h"
#include "oda/OdString.h"

class Tv3DJigBase : public QvEdJig {
public:
  Tv3DJigBase();
  ~Tv3DJigBase() override;

  DragStatus sampler() override;

  virtual DragStatus acquireFreePoint();
  virtual DragStatus acquirePointFromBase();
  virtual DragStatus acquirePointInBasePlane();
  virtual DragStatus acquirePointDistance();
  virtual DragStatus acquireFreeDistance();
  virtual DragStatus acquireDistanceFromBase();
  virtual DragStatus acquireDistanceExFromBase();
  // Selected by no mode: a point from the base whose distance counts as
  // typed when the input reads as a distance.
  virtual DragStatus acquirePointOrTypedDistance();
  virtual DragStatus acquireNothing();
  virtual DragStatus acquireAngleAtPoint();

  void setBasePoint(const OdGePoint3d& point) { basePoint = point; }
  void applyJigBaseSettings();
  // Drags after forgetting the previous sample: each script input is one
  // sample, and the first of a stage must not be taken for "no change"
  // because it equals what an earlier stage left.
  DragStatus dragFresh();

  int32_t mode = 7;
  double value = 0;
  OdGePoint3d currentPoint;
  OdGePoint3d basePoint;
  double angle = 0;
  int32_t userInputControls = kAccept3dCoordinates;
  int32_t cursorType = -1;
  OdString keywords;
  bool pointPicked = false;

private:
  DragStatus storePoint(DragStatus status, const OdGePoint3d& point);
  DragStatus storeDistance(DragStatus status, const double& distance);
  DragStatus storePointDistance(DragStatus status, const OdGePoint3d& point);
};
