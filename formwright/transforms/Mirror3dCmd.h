// MIRROR3D: mirrors the selection across a plane given by three points, a
// planar curve, a point and its normal, the view, a UCS plane or the plane
// of the last run; the sources are replaced or kept beside mirrored copies.
#pragma once
#include <memory>

#include "oda/GePlane.h"
#include "verbhub3d/RxCommand.h"

class Mirror3dCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"Mirror3dCmd"; }
  int commandFlags() const override { return 2; }
  int execute() override;

  // The plane of the main prompt's option, null when none was given.
  static std::unique_ptr<OdGePlane> getMirrorPlane();
  static void saveLastPlane(const OdGePlane& plane);
  static std::unique_ptr<OdGePlane> getLastPlane();

private:
  static std::unique_ptr<OdGePlane> planeFromObject();
  static std::unique_ptr<OdGePlane> planeFromView();
  static std::unique_ptr<OdGePlane> planeFromZAxis();
  // The UCS plane across the axis (0 X, 1 Y, 2 Z) through a point asked.
  static std::unique_ptr<OdGePlane> planeFromUcsAxis(int axis);
  static std::unique_ptr<OdGePlane> planeFrom3Points();
  static std::unique_ptr<OdGePlane> planeFrom3PointsFrom(const OdGePoint3d& firstUcs);
};
