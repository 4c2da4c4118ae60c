// 3DMOVE: moves the selection by a base point and a second point, dragged,
// or by a displacement typed at once, which each drawing remembers. Moved
// arc-aligned texts whose arc stayed behind lose their arc.
#pragma once
#include "oda/GeVector3d.h"
#include "transforms/GizmoBaseCmd.h"

class RxSelectSet;

// The displacement a drawing remembers.
struct sMoveData {
  OdGeVector3d lastDisplacement;
};

class CQv3dMoveCmd : public CQv3dBaseCmd {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"3DMOVECMD"; }
  int commandFlags() const override { return 6; }
  int execute() override;

private:
  int body();
  int moveFromBasePoint(RxSelectSet& selection, const OdGePoint3d& basePoint);
  int moveByDisplacement(RxSelectSet& selection);
  // Drags a preview of the selection from the point with the prompt:
  // the jig's status, and its last point.
  int drag(RxSelectSet& selection, const OdGePoint3d& basePoint, const wchar_t* prompt, OdGePoint3d& lastPoint);
  static void moveSelection(RxSelectSet& selection, const OdGeVector3d& displacement);

  bool m_highlight = false;
  int m_jigControls = 8322;
  bool m_calledFromLisp = false;
};
