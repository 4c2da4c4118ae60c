// The drag of SPHERE: a sphere by centre and radius or diameter, by three
// points on a great circle, by the ends of a diameter, or tangent to two
// objects. The MESH command derives its mesh sphere from this jig.
#pragma once
#include "core/Tv3DJigBase.h"
#include "oda/Db3dSolid.h"
#include "oda/GeMatrix3d.h"

class CTvSphereJig : public Tv3DJigBase {
public:
  enum Mode { kRadius = 0, kThreePoint = 1, kTwoPoint = 2, kDiameter = 4 };

  CTvSphereJig();
  ~CTvSphereJig() override;

  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override;
  // Posts a new sphere of the current radius where the preview is; the
  // null id when it can't be made or posted.
  virtual OdDbObjectId postSphere();

  int saveDefaults();
  void updateFromTwoPoints();

  OdDb3dSolid* solid = nullptr;
  OdGePoint3d center;
  double radius = 0;
  double defRadius = 0;
  OdGeMatrix3d placeMatrix;
  OdGePoint3d firstPoint;
  OdGePoint3d secondPoint;
  OdGePoint3d thirdPoint;
  bool trackSecond = false;
  bool trackThird = false;
  int sphereMode = kRadius;
};

// The whole SPHERE input on the jig: a host result code.
int runSphereJig(CTvSphereJig& jig);
// True when the points don't span a circle: two coincide or all three lie
// on one line.
bool isCollinear(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3);
