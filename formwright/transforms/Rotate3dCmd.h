// ROTATE3D: turns the selection about an axis given by two points, an
// object, the view direction, a UCS axis or the last axis used; the angle
// typed, picked, or as a reference and a new angle.
#pragma once
#include <cstddef>

#include "oda/GePoint3d.h"
#include "verbhub3d/RxCommand.h"

// The positive angle direction, ANGDIR and ANGBASE, as one report line
// (at most 260 characters): RTNORM, or the status of a failed read (out
// untouched).
int formatAngleDirReport(const wchar_t* caption, wchar_t* out);

class CQvRotate3dCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"ROTATE3dCMD"; }
  int commandFlags() const override { return 2; }
  int execute() override;

private:
  struct Axis {
    OdGePoint3d point;
    OdGeVector3d direction;
  };
  int askAxisAndRotate();
  int twoPointAxis(const OdGePoint3d* firstUcs);
  int keywordAxis(const wchar_t* keyword, bool& askAgain);
  // RTNORM with the axis of a picked line, circle, arc or 2D polyline
  // segment.
  int objectAxis(Axis& axis);
  int axisOfObject(const OdDbEntity* entity, const OdGePoint3d& pick, const OdGeMatrix3d& nesting, bool nested,
                   Axis& axis);
  // A point (world): RTNORM, RTCAN; Enter (where allowed) is the origin.
  static int askPoint(const wchar_t* prompt, const OdGePoint3d* rubberBandUcs, bool allowEmpty, OdGePoint3d& world);
  int rotateWithStoring(const Axis& axis);
  int askAngle(double& angle);
  void rotate(const Axis& axis, double angle);

  OdDbObjectIdArray m_ids;
};

// Created while 3DROTATE's 3D path runs, never executed.
class CQv3dRotateCmdEx : public CQvRotate3dCmd {};
