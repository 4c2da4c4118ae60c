// The drag of TORUS: the path circle by centre and radius or diameter,
// three points, two diameter ends or two tangent objects, then the tube.
// The path is previewed as a circle, then the torus itself. The MESH
// command derives its mesh torus from this jig.
#pragma once
#include "core/Tv3DJigBase.h"
#include "oda/Db3dSolid.h"
#include "oda/DbCircle.h"

class CTvToruscmdJig : public Tv3DJigBase {
public:
  enum Stage {
    kRadius = 1,
    kDiameter = 2,
    kFirstPoint = 3,
    kSecondPoint = 4,
    kThirdPoint = 5,
    kDiameterStart = 6,
    kDiameterEnd = 7,
    kTube = 9,
    kTubeTwoPoint = 10,
    kTubeDiameter = 11,
  };

  CTvToruscmdJig();
  ~CTvToruscmdJig() override;

  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override;
  // Posts a torus of the final radii; false (nothing posted) when it can't
  // be made or posted.
  virtual bool postTorus();
  virtual bool beginSolidPreview();
  virtual void placeEntity(OdDbEntity* entity);

  int getCenter();
  int runTorusRadius();
  int runTorusDiameter();
  int runThreePoint();
  int runThirdPoint();
  int runTwoPoint();
  int runTubeRadius();
  int runTubeTwoPoint();
  int runTubeDiameter();
  // A negative torus radius needs a tube larger than its magnitude; false
  // (and the message printed) otherwise.
  bool checkTubeRadius();
  double orthoTubeDistance(const OdGePoint3d& base, const OdGePoint3d& point);

  OdDb3dSolid* previewSolid = nullptr;
  OdDbCircle* previewCircle = nullptr;
  OdGePoint3d center;
  OdGePoint3d firstPoint;
  OdGePoint3d secondPoint;
  OdGePoint3d thirdPoint;
  OdGePoint3d diameterStart;
  OdGePoint3d diameterEnd;
  bool solidShown = false;
  OdGePoint3d tubeBase;
  bool tubeFirstPending = false;
  OdGePoint3d tubeFirstPoint;
  double tubeRadius = 0;
  double torusRadius = 0;
  double defTubeRadius = 0;
  double defTorusRadius = 0;
  int stage = 0;
  OdGeVector3d xAxis;
  OdGeVector3d yAxis;
  OdGeVector3d zAxis;

private:
  // A typed or picked tube, or Enter's remembered one, that meets the rule
  // and (typed or picked) is not too small; the message printed otherwise.
  bool tubeAccepted(DragStatus status);
};

// The whole TORUS input; the torus is posted, and the radii remembered,
// only when every stage ended well and the torus could be made.
void runTorusJig(CTvToruscmdJig& jig);
void setTorusValuePrompt(QvEdJig& jig, double value, const wchar_t* text);
// The point at distance r from c towards p seen in the UCS plane of c (the
// UCS X direction when p lies over c).
OdGePoint3d pointOnPath(double r, const OdGePoint3d& c, const OdGePoint3d& p);
