// 3DROTATE: in a view skewed to the UCS it turns the selection about a
// world axis through a base point, with the angle dragged in the plane
// across that axis (and a "2dWireframe" viewport shown in a 3D style
// meanwhile); otherwise, and when a program runs it, it runs the planar
// rotate.
#pragma once
#include "core/PakEntity.h"
#include "core/TransformJigs.h"
#include "transforms/GizmoBaseCmd.h"

// Turns the preview step by step to the angle of the cursor seen along the
// view in the rotation plane, measured from the start direction about the
// axis; it also keeps the angle of the cursor projected along the axis.
class CQv3dRotateJig : public AcEdJigEx {
public:
  CQv3dRotateJig(PakEntity* preview, const OdGePoint3d& basePoint, const OdGeVector3d& axis,
                 const OdGeVector3d& start);
  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return m_preview; }

  double projectedAngle() const { return m_projectedAngle; }
  // A typed angle is negated when the cursor lies more than half a turn
  // from the start direction and the angle less than half a turn.
  double withSideRule(double typed) const;

private:
  // The angle from the start direction to the point's place in the plane.
  double angleOf(const OdGePoint3d& point) const;

  PakEntity* m_preview;
  OdGePoint3d m_basePoint;
  OdGeVector3d m_axis, m_start;
  double m_angle = 0, m_projectedAngle = 0;
  OdGePoint3d m_projectedPoint;
  OdGeMatrix3d m_step;
};

class CQv3dRotateCmd : public CQv3dBaseCmd {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"3DROTATECMD"; }
  int commandFlags() const override { return 2; }
  int execute() override;

private:
  static int planarRotate(bool highlight);
  int rotateIn3d();
  // RTNORM with the angle (radians) about the axis.
  int askAngle(const OdDbObjectIdArray& ids, const OdGePoint3d& basePoint, const OdGeVector3d& axis,
               double& angle);
};
