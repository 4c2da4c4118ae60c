// -VPOINT: sets the direction the current view looks from, as a view point
// (looking from it towards the origin) or as two angles, on the command
// line, and zooms to the drawing's extents. With WORLDVIEW 1 under a user
// coordinate system it works in the WCS for its run.
#pragma once
#include "oda/GePoint3d.h"
#include "oda/OdString.h"
#include "verbhub3d/RxCommand.h"

// What the view-point commands share.
// True (after saying so) when the current layout viewport's view is locked.
bool isCurrentViewportLocked();
// ZOOM Extents, with CMDECHO off meanwhile.
void zoomExtents();
// The direction given the length of VIEWDIR; null (direction untouched)
// when VIEWDIR has no length.
OdGeVector3d* scaleToViewDirLength(OdGeVector3d& direction);
// The XY angle (from the X axis) and the angle from the XY plane of a view
// direction, as the rotate option and the dialog show them.
void viewDirectionAngles(const OdGeVector3d& direction, double& xyAngle, double& fromXyPlane);
// Directions between the current UCS and the world.
OdGeVector3d ucsDirectionToWorld(const OdGeVector3d& direction);
OdGeVector3d worldDirectionToUcs(const OdGeVector3d& direction);

class CQvSubVPointCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"-VPointCmd"; }
  int execute() override { return viewPointPrompt(); }

  int viewPointPrompt();
  int rotateOption();
  int setViewFromPoint(const OdGePoint3d& point);
  int setViewFromDirection(const OdGeVector3d& direction);
  static void buildRotatePrompts(OdString& xyPrompt, OdString& zPrompt, double xyAngle, double zAngle);
  static void printViewDir();

private:
  // The view point asked on the command line: the result, and whether a
  // view was set by the rotate option or a typed distance.
  int askViewPoint(const wchar_t* keywords, bool& viewSet);

  bool m_switchedToWorld = false;
  OdGePoint3d m_savedLastPoint;
  double m_ucsRotation = 0;
};
