// REVSURF: a surface of revolution of a profile curve about an axis
// object, SURFTAB1 parts round the axis and SURFTAB2 along each curved
// piece of the profile; a polygon mesh under MESHTYPE 0, a subdivision
// mesh under 1.
#pragma once
#include <vector>

#include "meshes/surftab/SurfaceShared.h"
#include "verbhub3d/RxCommand.h"

class OdDbCurve;

class CQvRevsurfCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"RevsurfCmd"; }
  int execute() override;

  // The points of an open or closed profile, as the rings take them.
  static std::vector<OdGePoint3d> sampleProfileCurve(const OdDbCurve& curve, int divisions);

private:
  int selectProfileCurve(SurfacePick& pick);
  int selectRevolveAxis(SurfacePick& pick, OdGePoint3d& origin, OdGeVector3d& direction);
  int getRevolveAngles(double& start, double& included);

  PickAddOff pickAdd;
  OdDbObjectId profileId;
  short surfTab1 = 0;
  short surfTab2 = 0;
  short meshType = 0;
};

// True when the pick lies strictly nearer the curve's start than its end
// (seen along the view direction); false for a closed curve.
bool isPickNearerStart(const OdDbCurve& curve, const OdGePoint3d& pick);
