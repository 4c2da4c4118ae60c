/*
 * Rotates selected entities about a world axis through a picked base point, with a live preview.
 * execute() takes this path only for an interactive call in a skewed view and otherwise runs the
 * planar command. rotateIn3d() asks for selection, base point and axis, turns the UCS so that its
 * Z is the axis, and gets the angle from askAngle(), typed or dragged with the jig. The old UCS
 * returns before the entities are transformed in world coordinates.
 */
#include "transforms/GizmoRotateCmd.h"

#include <cmath>
#include <cwchar>
#include <memory>
#include <new>

#include "core/ResString.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/Ucs.h"
#include "sharedkit/SelectSet.h"
#include "sharedkit/tvutads.h"
#include "transforms/Rotate3dCmd.h"
#include "transforms/RotateCmd.h"
#include "verbhub3d/ThrDimenComnFun.h"

RXCOMMAND_DEFINE_DESC(CQv3dRotateCmd)

namespace {

OdGePoint3d toWorld(const qv_point ucs) {
  qv_point world;
  qvdbUcs2Wcs(ucs, world, false);
  return {world[0], world[1], world[2]};
}

void sayInvalidAngle() {
  qvedPrompt(loadResString(1506, L"\n需要有效的数值角度或第二点。").text());
}

}  // namespace

// The preview stays the caller's and must outlive the jig. Angles are measured from start, about
// axis.
CQv3dRotateJig::CQv3dRotateJig(PakEntity* preview, const OdGePoint3d& basePoint, const OdGeVector3d& axis,
                               const OdGeVector3d& start)
    : m_preview(preview), m_basePoint(basePoint), m_axis(axis), m_start(start), m_projectedPoint(basePoint) {
  setJigInputControls(2242);
  setRubberBandCursor();
}

// The angle about the axis from the start direction to the point's projection. A point on the axis
// has no direction, so some perpendicular stands in for it.
double CQv3dRotateJig::angleOf(const OdGePoint3d& point) const {
  OdGeVector3d direction = CTvThrDimenComnFun::getPrjInBasePlane(m_basePoint, m_axis, point) - m_basePoint;
  if (direction.isZeroLength())
    direction = m_axis.perpVector().normal();
  return m_start.angleTo(direction, m_axis);
}

QvEdJig::DragStatus CQv3dRotateJig::sampler() {
  applyJigSettings();
  OdGePoint3d point;
  const DragStatus status = acquirePoint(point, m_basePoint);
  if (status != kNormal)
    return status;
  // The cursor is brought into the rotation plane by two helpers. The first result drives the
  // preview, the second gives the angle that the command finally uses.
  const OdGePoint3d alongView = CTvThrDimenComnFun::getPtInBasePlane(m_basePoint, m_axis, point);
  m_projectedPoint = CTvThrDimenComnFun::getPrjInBasePlane(m_basePoint, m_axis, point);
  const double viewAngle = angleOf(alongView);
  if (std::fabs(viewAngle - m_angle) < 1e-7)
    return kNoChange;
  // The preview is already turned by m_angle, so the step holds just the difference: going from
  // 0.5 to 0.8 turns it by 0.3.
  m_step = OdGeMatrix3d::rotation(viewAngle - m_angle, m_axis, m_basePoint);
  m_angle = viewAngle;
  m_projectedAngle = angleOf(m_projectedPoint);
  return kNormal;
}

bool CQv3dRotateJig::update() {
  if (!m_preview)
    return false;
  m_preview->transformBy(m_step);
  // Resetting the step keeps a second update without a new sample from turning the preview again.
  m_step = OdGeMatrix3d::kIdentity;
  return true;
}

// Lets the cursor's side choose the sense of a typed angle. With the cursor at 3π/2, a typed π/6
// becomes -π/6; with it at π/2 the value stays, as does a typed angle of π or more.
double CQv3dRotateJig::withSideRule(double typed) const {
  return angleOf(m_projectedPoint) > M_PI && typed < M_PI ? -typed : typed;
}

int CQv3dRotateCmd::planarRotate(bool highlight) {
  CQvRotateCmd planar;
  planar.setHighlight(highlight);
  return planar.execute();
}

int CQv3dRotateCmd::execute() {
  if (tvutads::isCalledLispOrArx() || !isViewSkewedToUcs())
    return planarRotate(true);
  if (enter3dVisualStyle() != RTNORM)
    return planarRotate(false);
  // Exists while the 3D path runs, as the host's 3D rotation expects.
  std::unique_ptr<CQv3dRotateCmdEx> companion(new (std::nothrow) CQv3dRotateCmdEx);
  if (!companion) {
    restore2dVisualStyle();
    return RTERROR;
  }
  const int result = rotateIn3d();
  // Released before the 2D style returns, so it lives exactly as long as the 3D part.
  companion.reset();
  restore2dVisualStyle();
  return result;
}

int CQv3dRotateCmd::rotateIn3d() {
  wchar_t report[260];
  int status = formatAngleDirReport(loadResString(1502, L"UCS 当前的正角方向").text(), report);
  if (status != RTNORM)
    return status;
  qvedPrompt(report);
  RxSelectSet selection;
  selection.setFilterLockedLayer(true, true);
  selection.setRejectNonCurrentSpace(true);
  if (selection.userSelect() != RTNORM || selection.length() == 0)
    return RTCAN;
  const OdDbObjectIdArray ids = selection.asIdArray();
  selection.hilight(true, -1);
  // Early exits go through here so that the selection doesn't stay highlighted.
  auto leave = [&](int result) {
    selection.hilight(false, -1);
    return result;
  };

  OdGePoint3d basePoint;
  for (;;) {
    status = qvedInitGet(0, nullptr);
    if (status != RTNORM)
      return leave(status);
    qv_point picked = {0, 0, 0};
    status = qvedGetPoint(nullptr, loadResString(1503, L"\n指定基点:").text(), picked);
    if (status == RTCAN)
      return leave(RTCAN);
    // Enter takes the UCS origin as the base point.
    if (status == RTNONE)
      picked[0] = picked[1] = picked[2] = 0;
    if (status == RTNORM || status == RTNONE) {
      basePoint = toWorld(picked);
      break;
    }
  }

  OdGeVector3d axis;
  for (;;) {
    status = qvedInitGet(136, loadKwResString(30057, L"Xaxis Yaxis Zaxis _Xaxis Yaxis Zaxis").text());
    if (status != RTNORM)
      return leave(status);
    wchar_t answer[260] = L"";
    status = qvedGetKword(loadResString(1504, L"\n拾取旋转轴[X 轴(X)/Y 轴(Y)/Z 轴(Z)]: ").text(), answer, 260);
    if (status == RTCAN)
      return leave(RTCAN);
    if (status == RTKWORD || status == RTNORM) {
      // The axes are world axes, not those of the UCS. Y is taken negated, so a positive angle
      // about it turns the opposite way from the world Y axis.
      if (!wcscasecmp(answer, L"Xaxis"))
        axis = OdGeVector3d::kXAxis;
      else if (!wcscasecmp(answer, L"Yaxis"))
        axis = -OdGeVector3d::kYAxis;
      else if (!wcscasecmp(answer, L"Zaxis"))
        axis = OdGeVector3d::kZAxis;
      // An answer that matched no axis leaves the vector at zero length and the question is asked
      // again.
      if (!axis.isZeroLength())
        break;
    }
    qvedPrompt(loadResString(1505, L"\n二维点无效。").text());
  }

  OdGeMatrix3d savedUcs;
  if (qvedGetCurrentUCS(savedUcs) != RTNORM)
    return RTERROR;
  // Builds a right-handed system whose Z is the rotation axis, so that the angle's points are
  // picked in the rotation plane.
  const OdGeVector3d z = axis.normal();
  const OdGeVector3d x = z.perpVector().normal();
  OdGeMatrix3d turnedUcs;
  turnedUcs.setCoordSystem(basePoint, x, z.crossProduct(x), z);
  if (qvedSetCurrentUCS(turnedUcs) != RTNORM)
    return RTERROR;
  double angle = 0;
  status = askAngle(ids, basePoint, axis, angle);
  selection.hilight(false, -1);
  if (status != RTNORM) {
    // A cancelled or failed question must not leave the user in the turned UCS.
    qvedSetCurrentUCS(savedUcs);
    return status;
  }
  if (qvedSetCurrentUCS(savedUcs) != RTNORM)
    return RTERROR;
  const OdGeMatrix3d turn = OdGeMatrix3d::rotation(angle, axis, basePoint);
  // Entities that can't be opened for write are skipped and the rest still turn.
  for (const OdDbObjectId& id : ids) {
    OdDbEntity* entity = nullptr;
    if (oddbOpenObjectAs(entity, id, OdDb::kForWrite) != eOk)
      continue;
    entity->transformBy(turn);
    entity->close();
  }
  return RTNORM;
}

int CQv3dRotateCmd::askAngle(const OdDbObjectIdArray& ids, const OdGePoint3d& basePoint, const OdGeVector3d& axis,
                             double& angle) {
  // The point prompt expects coordinates of the current UCS, which is now the turned one with its
  // origin at the base point.
  qv_point world = {basePoint.x, basePoint.y, basePoint.z}, baseUcs;
  if (qvdbWcs2Ucs(world, baseUcs, false) != RTNORM)
    return RTERROR;
  qv_point picked = {0, 0, 0};
  for (;;) {
    qvedInitGet(136, nullptr);
    const int status = qvedGetPoint(baseUcs, loadResString(1507, L"\n指定角的起点或键入角度: ").text(), picked);
    if (status == RTCAN)
      return RTCAN;
    if (status == RTNORM)
      break;
    if (status == RTKWORD) {
      wchar_t text[260] = L"";
      qvedGetInput(text, 260);
      // An angle typed here is final: no start direction, preview or drag follows.
      if (qvdbAngToF2(0, text, -1, &angle) == RTNORM)
        return RTNORM;
    }
    sayInvalidAngle();
  }
  OdGeVector3d start = CTvThrDimenComnFun::getPrjInBasePlane(basePoint, axis, toWorld(picked)) - basePoint;
  // A start point on the axis projects onto the base point and gives no direction, so a
  // perpendicular replaces it.
  if (start.length() < 1e-6)
    start = axis.perpVector();
  auto preview = std::make_unique<PakEntity>();
  if (!preview->setEntities(ids))
    return RTERROR;
  // The jig holds a bare pointer; the preview is declared first and so is destroyed after it.
  CQv3dRotateJig jig(preview.get(), basePoint, axis, start);
  for (;;) {
    jig.setDispPrompt(loadResString(1508, L"\n指定角的端点: ").text());
    const int status = jig.drag();
    if (status == QvEdJig::kCancel)
      return RTCAN;
    if (status == QvEdJig::kNormal || status == QvEdJig::kOther) {
      wchar_t text[260] = L"";
      jig.acquireString(text, 260);
      double typed = 0;
      // Text that reads as an angle wins over the cursor position. Without it, a normal pick uses
      // the projected angle and any other ending asks again.
      if (qvdbAngToF(text, -1, &typed) == RTNORM) {
        angle = jig.withSideRule(typed);
        return RTNORM;
      }
      if (status == QvEdJig::kNormal) {
        angle = jig.projectedAngle();
        return RTNORM;
      }
    }
    sayInvalidAngle();
  }
}
