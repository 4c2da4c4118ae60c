// The jig of CONE and CYLINDER: the base comes from one of the variants
// (ConeVariants.h); this base jig owns the preview, the radii, the height,
// the top radius and the placement, runs the height stage with 2Point,
// Axis endpoint and Top radius, and posts and remembers the result.
#pragma once
#include "core/Tv3DJigBase.h"
#include "oda/Db3dSolid.h"
#include "oda/DbSubDMesh.h"
#include "oda/GeMatrix3d.h"

class CTVConeJigBase : public Tv3DJigBase {
public:
  enum HeightStage { kHeight = 0, kTwoPointFirst = 1, kTwoPointSecond = 2, kAxisEnd = 3, kTopRadius = 4, kBase = 5 };

  CTVConeJigBase(int isCylinder, int isMesh);
  ~CTVConeJigBase() override;

  // RTNORM when a solid was posted or the height input ended without one,
  // RTERROR when the base or an option stage failed or was cancelled.
  int run();

  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override;
  // RTNORM once the base is known: baseCenter, xRadius, yRadius (and the
  // axes where the variant turns them) set, basePoint at baseCenter.
  virtual int acquireBase() = 0;
  virtual int initJig();
  virtual int loadDefaults();
  virtual int saveDefaults();
  virtual int runConeHeight();
  virtual int runHeight();
  virtual int runTwoPointHeight();
  virtual int runAxisEndpoint();
  virtual int runTopRadius();
  virtual void sampleHeight();
  virtual void updatePlacement();
  virtual void prepareHeightInput();

  // The frustum of the current values, placed; eOk when the modeller made it.
  OdResult buildSolid(OdDbEntity* entity);
  // The mesh form of the same body (cylinder or cone cage), placed.
  OdResult buildMesh(OdDbEntity* entity, int level);
  // A new solid (or mesh, with the stored smoothing level) of the final
  // values, posted; the null id when it can't be made or posted.
  OdDbObjectId postEntity();

  OdDb3dSolid* previewSolid = nullptr;
  OdDbSubDMesh* previewMesh = nullptr;
  double height = 1e-5;
  double xRadius = 0;
  double yRadius = 0;
  double topRadius = 0;
  double defHeight = 0;
  double defRadius = 0;
  double defTopRadius = 0;
  double smoothLevel = 0;
  bool axisMode = false;
  OdGePoint3d baseCenter;
  OdGePoint3d topCenter;
  OdGeMatrix3d placement;
  OdGeVector3d xAxis;
  OdGeVector3d yAxis;
  OdGeVector3d zAxis;
  int heightStage = kBase;
  int isCylinder;
  int isMesh;

protected:
  // Drags with ORTHOMODE (or polar tracking) off meanwhile.
  DragStatus dragWithoutOrtho();
  // Posts and remembers: RTNORM, or RTERROR when nothing could be posted.
  int postAndRemember();

public:
  // The top centre and placing matrix from the axes and height.
  void placeFromAxes();
};

// The jig prompt: "text: ", or "text <value>: " with a value of 1e-5 or
// more, formatted with DIMZIN at 1.
void setDefaultValuePrompt(QvEdJig& jig, double value, const wchar_t* text);
