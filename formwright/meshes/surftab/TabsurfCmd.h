// TABSURF: a path curve divided into points, each joined to itself moved
// along a direction vector taken from a line or open polyline, from its
// picked end to the other.
#pragma once
#include <vector>

#include "meshes/surftab/SurfaceShared.h"
#include "verbhub3d/RxCommand.h"

class CQvTabsurfCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"TabsurfCmd"; }
  int execute() override;

private:
  int selectPathCurve();
  int selectDirectionVector();
  bool samplePathCurve(std::vector<OdGePoint3d>& points, bool& closed) const;
  void getDirectionVector(OdGeVector3d& direction, double& length) const;

  SurfacePick path, vector;
  short surfTab1 = 0;
  short meshType = 0;
};
