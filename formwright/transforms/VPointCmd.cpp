/*
 * Sets the direction of the current view from a point, a distance or a pair of angles, then zooms
 * to the extents. viewPointPrompt frames the run: it may switch to the world coordinate system,
 * hands the questions to askViewPoint, and puts the UCS and LASTPOINT back afterwards. Whatever
 * yields a direction ends in setViewFromDirection, where m_switchedToWorld decides whether it
 * still needs converting from the UCS. The free functions keep no state of the command, so other
 * view-point code can call them.
 */
#include "transforms/VPointCmd.h"

#include <cmath>
#include <cwchar>

#include "core/ResString.h"
#include "core/ViewSetters.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/Ucs.h"
#include "host/Views.h"
#include "oda/DbDatabase.h"
#include "oda/DbViewport.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvSubVPointCmd)

namespace {

const OdGeTol kOriginTolerance(1e-10, 1e-11);

const wchar_t* viewPointKeywords() {
  // Static because the returned pointer must stay valid after the call.
  static const ResText keywords = loadKwResString(35083, L"Rotate Tripod _Rotate Tripod");
  return keywords.text();
}

}  // namespace

OdGeVector3d ucsDirectionToWorld(const OdGeVector3d& direction) {
  qv_point from = {direction.x, direction.y, direction.z}, to;
  // Passing true converts a direction: the turn of the axes applies, the UCS origin does not.
  qvdbUcs2Wcs(from, to, true);
  return {to[0], to[1], to[2]};
}

OdGeVector3d worldDirectionToUcs(const OdGeVector3d& direction) {
  qv_point from = {direction.x, direction.y, direction.z}, to;
  qvdbWcs2Ucs(from, to, true);
  return {to[0], to[1], to[2]};
}

bool isCurrentViewportLocked() {
  short tilemode = 1;
  // The model tab, an unreadable TILEMODE and a viewport that cannot be opened all count as not
  // locked, without a message.
  if (tvutads::getVar(L"TILEMODE", tilemode) != RTNORM || tilemode != 0)
    return false;
  OdDbViewport* viewport = nullptr;
  if (oddbOpenObjectAs(viewport, qvedGetCurViewportObjectId(), OdDb::kForRead) != eOk)
    return false;
  // Copied before close, after which the viewport must not be used.
  const bool locked = viewport->isLocked();
  viewport->close();
  if (locked)
    qvedPrompt(loadResString(7018, L"命令无法在视图锁定的视口中使用。").text());
  return locked;
}

void zoomExtents() {
  short echo = 0;
  // Just an echo of exactly 1 is switched off and set back, so a user who already runs with 0
  // keeps it.
  const bool quieted = tvutads::getVar(L"CMDECHO", echo) == RTNORM && echo == 1;
  if (quieted)
    tvutads::setVar(L"CMDECHO", static_cast<short>(0));
  qvedCommand(RTSTR, L"zoom", RTSTR, L"e", RTNONE);
  if (quieted)
    tvutads::setVar(L"CMDECHO", static_cast<short>(1));
}

OdGeVector3d* scaleToViewDirLength(OdGeVector3d& direction) {
  OdGeVector3d viewDir;
  tvutads::getVar(L"VIEWDIR", viewDir);
  const double length = viewDir.length();
  if (length == 0)
    return nullptr;
  // With VIEWDIR (0, 3, 4), whose length is 5, a direction (2, 0, 0) becomes (5, 0, 0).
  direction.normalize();
  direction *= length;
  return &direction;
}

void viewDirectionAngles(const OdGeVector3d& direction, double& xyAngle, double& fromXyPlane) {
  // Straight up or down there is no projection on the XY plane to measure, so the XY angle is
  // fixed: 270 degrees from above, 90 from below.
  if (direction.isParallelTo(OdGeVector3d::kZAxis)) {
    const bool up = direction.z > 0;
    xyAngle = up ? 3 * M_PI / 2 : M_PI / 2;
    fromXyPlane = up ? M_PI / 2 : -M_PI / 2;
    return;
  }
  const OdGeVector3d flat(direction.x, direction.y, 0);
  xyAngle = OdGeVector3d::kXAxis.angleTo(flat, OdGeVector3d::kZAxis);
  // This angle carries no sign, so the sign is taken from z. A direction (0, -1, -1) gives 270 and
  // -45 degrees.
  fromXyPlane = flat.angleTo(direction);
  if (!(direction.z > 0))
    fromXyPlane = -fromXyPlane;
}

void CQvSubVPointCmd::printViewDir() {
  OdGeVector3d viewDir;
  if (tvutads::getVar(L"VIEWDIR", viewDir) != RTNORM)
    return;
  std::wstring text = loadResString(7761, L"\n当前视图方向:  VIEWDIR=").text();
  const double coordinates[3] = {viewDir.x, viewDir.y, viewDir.z};
  for (int i = 0; i < 3; ++i) {
    wchar_t number[200] = L"";
    tvutads::FormatReal(coordinates[i], number, 200);
    text += (i ? L"," : L"") + std::wstring(number);
  }
  qvedPrompt((text + L"\n").c_str());
}

void CQvSubVPointCmd::buildRotatePrompts(OdString& xyPrompt, OdString& zPrompt, double xyAngle, double zAngle) {
  double angbase = 0;
  short angdir = 0;
  tvutads::getVar(L"ANGBASE", angbase);
  tvutads::getVar(L"ANGDIR", angdir);
  // Zeroed so the angles read counterclockwise from the X axis whatever the user's settings. The
  // calls at the end put the settings back, so a return added in between would lose them.
  tvutads::setVar(L"ANGBASE", 0.0);
  tvutads::setVar(L"ANGDIR", static_cast<short>(0));
  wchar_t angle[100] = L"";
  tvutads::FormatAngle(xyAngle, angle, 100);
  xyPrompt.format(L"%ls<%ls>: ", loadResString(7763, L"输入 XY 平面中与 X 轴的夹角 ").text(), angle);
  const bool above = zAngle >= 1e-8;
  // The size is formatted without a sign and the minus comes from the format string below. An
  // angle of -30 degrees is formatted as 30 and shown with a minus.
  tvutads::FormatAngle(above ? zAngle : -zAngle, angle, 100);
  // A value that shows as zero gets no sign.
  const bool zero = !wcspbrk(angle, L"123456789");
  zPrompt.format(zero || above ? L"%ls<%ls>: " : L"%ls<-%ls>: ",
                 loadResString(7764, L"输入与 XY 平面的夹角 ").text(), angle);
  tvutads::setVar(L"ANGBASE", angbase);
  tvutads::setVar(L"ANGDIR", angdir);
}

int CQvSubVPointCmd::setViewFromPoint(const OdGePoint3d& point) {
  // The origin gives no direction to look from, so it counts as a view straight down the Z axis.
  const OdGeVector3d direction =
      point.isEqualTo(OdGePoint3d::kOrigin, kOriginTolerance) ? OdGeVector3d::kZAxis : point - OdGePoint3d::kOrigin;
  return setViewFromDirection(direction);
}

int CQvSubVPointCmd::setViewFromDirection(const OdGeVector3d& direction) {
  // x is some perpendicular to the view direction, and y completes a right-handed set with it.
  OdGeVector3d z = direction, x = direction.perpVector(), y = direction.crossProduct(x);
  // After the switch to the WCS the direction is in world coordinates already; converting it again
  // with the user's UCS restored would turn it wrongly.
  if (!m_switchedToWorld) {
    z = ucsDirectionToWorld(z);
    x = ucsDirectionToWorld(x);
    y = ucsDirectionToWorld(y);
  }
  OdGeMatrix3d coordSystem;
  coordSystem.setCoordSystem(OdGePoint3d::kOrigin, x, y, z);
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  // A missing database is treated like the model tab; a layout goes through its viewport.
  if (!database || database->tilemode())
    setViewByCoordSystem(coordSystem);
  else
    setViewportViewByCoordSystem(coordSystem);
  return RTNORM;
}

int CQvSubVPointCmd::rotateOption() {
  OdGePoint3d last;
  tvutads::getVar(L"LASTPOINT", last);
  const qv_point base = {last.x, last.y, last.z};
  OdGeVector3d viewDir;
  tvutads::getVar(L"VIEWDIR", viewDir);
  double xyAngle = 0, fromXyPlane = 0;
  viewDirectionAngles(viewDir, xyAngle, fromXyPlane);
  OdString xyPrompt, zPrompt;
  buildRotatePrompts(xyPrompt, zPrompt, xyAngle, fromXyPlane);
  double newXy = 0, newZ = 0;
  const int first = qvedGetAngle(base, xyPrompt.c_str(), &newXy);
  if (first == RTCAN)
    return RTCAN;
  const int second = qvedGetAngle(base, zPrompt.c_str(), &newZ);
  if (second == RTCAN)
    return RTCAN;
  // Enter at both prompts leaves the view untouched, while Enter at one keeps that angle from the
  // current view.
  if (first == RTNONE && second == RTNONE)
    return RTCAN;
  if (first == RTNONE)
    newXy = xyAngle;
  if (second == RTNONE)
    newZ = fromXyPlane;
  // Turns the two angles into a unit vector: 270 and 0 degrees give (0, -1, 0), and 90 degrees
  // from the plane gives (0, 0, 1) for whatever XY angle.
  OdGeVector3d direction(std::cos(newXy) * std::cos(newZ), std::sin(newXy) * std::cos(newZ), std::sin(newZ));
  scaleToViewDirLength(direction);
  return setViewFromDirection(direction);
}

// Enter and Tripod return 0, which is not RTNORM, and set no view here. viewSet asks the caller to
// zoom. It is raised for Rotate and for a distance but not for a point, which is zoomed here
// already and would otherwise be zoomed twice.
int CQvSubVPointCmd::askViewPoint(const wchar_t* keywords, bool& viewSet) {
  const ResText prompt = loadResString(7762, L"指定视点或 [旋转(R)] <显示指南针和三轴架>: ");
  for (;;) {
    qv_point picked = {0, 0, 0};
    const int status = qvedGetPoint(nullptr, prompt.text(), picked);
    if (status == RTNONE)
      return 0;
    if (status == RTNORM) {
      const int result = setViewFromPoint(OdGePoint3d(picked[0], picked[1], picked[2]));
      if (result == RTNORM)
        zoomExtents();
      return result;
    }
    if (status != RTKWORD)
      return RTERROR;
    wchar_t text[256] = L"";
    qvedGetInput(text, 256);
    if (!wcscasecmp(text, L"Rotate")) {
      const int result = rotateOption();
      viewSet = result == RTNORM;
      return result;
    }
    if (!wcscasecmp(text, L"Tripod"))
      return 0;
    // Text that is neither keyword arrives by the same route, so it is tried as a distance. From a
    // last point (3, 4, 0), a distance of 5 gives the view point (6, 8, 0).
    double distance = 0;
    if (qvdbDisToF(text, -1, &distance) == RTNORM) {
      OdGePoint3d last;
      tvutads::getVar(L"LASTPOINT", last);
      // A distance goes from the last point on along the line from the
      // origin through it (along VIEWDIR when the last point is the origin).
      OdGeVector3d along = last - OdGePoint3d::kOrigin;
      if (along.isZeroLength())
        tvutads::getVar(L"VIEWDIR", along);
      const OdGePoint3d point = distance == 0 || along.isZeroLength() ? last : last + along.normal() * distance;
      const int result = setViewFromPoint(point);
      viewSet = result == RTNORM;
      return result;
    }
    qvedPrompt(loadResString(7765, L"\n输入无效。请重试。").text());
    printViewDir();
    // The input settings hold for one call, so they are renewed before the loop asks again.
    const int init = qvedInitGet(136, keywords);
    if (init != RTNORM)
      return init;
  }
}

int CQvSubVPointCmd::viewPointPrompt() {
  if (isCurrentViewportLocked())
    return RTCAN;
  // Read before the UCS may change, because the coordinates belong to the user's own UCS.
  tvutads::getVar(L"LASTPOINT", m_savedLastPoint);
  short worldUcs = 1, worldView = 0;
  if (tvutads::getVar(L"WORLDUCS", worldUcs) == RTNORM && tvutads::getVar(L"WORLDVIEW", worldView) == RTNORM &&
      worldUcs == 0 && worldView == 1) {
    // Set when the UCS differs from the world and WORLDVIEW is 1. The flag steers both
    // setViewFromDirection and the return to the UCS below.
    m_switchedToWorld = true;
    OdGeMatrix3d ucs;
    qvedGetCurrentUCS(ucs);
    OdGePoint3d origin;
    OdGeVector3d x, y, z;
    ucs.getCoordSystem(origin, x, y, z);
    m_ucsRotation = z.perpVector().angleTo(x, z);
    qvedPrompt(loadResString(7766, L"\n*** 切换至 WCS ***").text());
    qvedSetCurrentUCS(OdGeMatrix3d::kIdentity);
    tvutads::setVar(L"LASTPOINT",
                    OdGePoint3d(m_savedLastPoint).transformBy(OdGeMatrix3d::rotation(m_ucsRotation, OdGeVector3d::kZAxis)));
  }
  printViewDir();
  int result = qvedInitGet(136, viewPointKeywords());
  if (result == RTNORM) {
    bool viewSet = false;
    result = askViewPoint(viewPointKeywords(), viewSet);
    if (viewSet)
      zoomExtents();
  }
  // Cancelled and failed input also passes here, so the user's UCS comes back. LASTPOINT is
  // written after it, since the saved coordinates are meant in that UCS.
  if (m_switchedToWorld) {
    qvedPrompt(loadResString(7767, L"\n*** 返回 UCS ***").text());
    qvedRestorePreviousUCS();
  }
  tvutads::setVar(L"LASTPOINT", m_savedLastPoint);
  return result;
}
