/*
 * Collects a torus in two phases and posts it: first the path circle, then the tube radius.
 * getCenter and the routines it calls settle the centre, torusRadius and tubeBase, and for three
 * points the axes, while a circle is previewed; beginSolidPreview then swaps in a solid for the
 * tube stages. stage tells sampler what the current input means, so it must be set before
 * dragFresh. update redraws from the fields sampler wrote, and postTorus builds from the same
 * ones. Both radii are remembered only after a successful post.
 */
#include "primitives/torus/TorusJig.h"

#include <cmath>
#include <cwchar>

#include "core/InputFunctions.h"
#include "core/RememberedKeys.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/Ucs.h"
#include "oda/GeCircArc3d.h"
#include "oda/GePlane.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

using Fun = CTvThrDimenComnFun;

const double kNoDefault = 1e-20;
const double kMinimumTube = 1e-5;

short orthoMode() {
  short value = 0;
  tvutads::getVar(L"ORTHOMODE", value);
  return value;
}

OdGePoint3d toWcs(const qv_point p) {
  qv_point to;
  qvdbUcs2Wcs(p, to, false);
  return {to[0], to[1], to[2]};
}

void nonzero() {
  printMessage(5304, L"\n值必须非零。");
}

void coincide() {
  printMessage(5312, L"\n点不能重合。*无效*\n");
}

}  // namespace

CTvToruscmdJig::CTvToruscmdJig() = default;

CTvToruscmdJig::~CTvToruscmdJig() {
  OdDbEntity* solid = previewSolid;
  Fun::deleteOrCloseEntity(solid, false);
  OdDbEntity* circle = previewCircle;
  Fun::deleteOrCloseEntity(circle, false);
}

void setTorusValuePrompt(QvEdJig& jig, double value, const wchar_t* text) {
  if (std::fabs(value) < 1e-5) {
    jig.setDispPrompt((std::wstring(text) + L": ").c_str());
    return;
  }
  wchar_t formatted[260] = L"";
  tvutads::FormatReal(value, formatted, 260);
  jig.setDispPrompt((std::wstring(text) + L" <" + formatted + L">: ").c_str());
}

// Goes r from c towards p, after p is projected; if p falls on c, the UCS X axis gives the
// direction. In the world plane, c (0,0,0), p (3,4,0) and r 10 give (6,8,0); a negative r lands on
// the opposite side.
OdGePoint3d pointOnPath(double r, const OdGePoint3d& c, const OdGePoint3d& p) {
  OdGeVector3d d = Fun::getPrjInXYPlane(c, p) - c;
  d = d.length() <= 1.00000000000001e-6 ? ucsXDir().normal() : d.normal();
  return c + d * r;
}

// A positive path radius takes a tube that isn't negative, with 1e-11 of slack; a negative one
// needs a tube larger than its magnitude. With -10 a tube of 4 is refused and 12 passes; with 10 a
// tube of -1 is refused. The message is printed here, so callers need only ask again.
bool CTvToruscmdJig::checkTubeRadius() {
  double a = torusRadius, t = tubeRadius;
  if (!((a < 0 || t < -1e-11) && t <= std::fabs(a)))
    return true;
  wchar_t signedText[256] = L"", magnitudeText[256] = L"";
  distanceToText(a, signedText);
  distanceToText(std::fabs(a), magnitudeText);
  std::wstring message = fillText(
      loadResString(5321, L"\n如果圆环体半径为 %s，则圆管半径必须大于 %s。").text(), {signedText, magnitudeText});
  qvutPrintf(L"%s", message.c_str());
  return false;
}

// Gives 0 unless ORTHOMODE is 1, so sampler tests the mode before replacing its value. An offset
// with a part along zAxis counts at full length, one along a UCS axis by its length on that axis,
// and the rest go to calculateHeight.
double CTvToruscmdJig::orthoTubeDistance(const OdGePoint3d& base, const OdGePoint3d& point) {
  if (orthoMode() != 1)
    return 0;
  OdGeVector3d d = point - base;
  if (std::fabs(d.normal().dotProduct(zAxis.normal())) > 1e-10)
    return point.distanceTo(base);
  if (d.isParallelTo(ucsXDir()))
    return std::fabs(d.dotProduct(ucsXDir().normal()));
  if (d.isParallelTo(ucsYDir()))
    return std::fabs(d.dotProduct(ucsYDir().normal()));
  return std::fabs(Fun::calculateHeight(base, point));
}

QvEdJig::DragStatus CTvToruscmdJig::sampler() {
  DragStatus status = Tv3DJigBase::sampler();
  if (status != kNormal)
    return status;
  switch (stage) {
    case kRadius:
      torusRadius = value;
      // The tube stages measure from tubeBase, so it is kept on the path, on the cursor's side.
      tubeBase = pointOnPath(value, center, currentPoint);
      break;
    case kDiameter:
      torusRadius = value / 2;
      tubeBase = pointOnPath(value / 2, center, currentPoint);
      break;
    case kFirstPoint:
      firstPoint = currentPoint;
      break;
    case kSecondPoint: {
      secondPoint = currentPoint;
      OdGePoint3d p = Fun::getPtInBasePtPlane(firstPoint, currentPoint);
      // The floor keeps the preview circle from collapsing; runThreePoint judges the two points by
      // their distance, not by this radius.
      torusRadius = std::max(p.distanceTo(firstPoint) / 2, 1e-5);
      center = firstPoint + (p - firstPoint) / 2;
      break;
    }
    case kThirdPoint:
      thirdPoint = currentPoint;
      tubeBase = currentPoint;
      // The path may tilt out of the UCS plane here, so the normal comes from the three points.
      // Collinear points leave the last circle and axes alone.
      if (!Fun::isOnTheSamelineOf3p(firstPoint, secondPoint, thirdPoint)) {
        OdGeCircArc3d circle;
        bool made = false;
        circle.set(firstPoint, thirdPoint, secondPoint, made);
        if (made) {
          center = circle.center();
          torusRadius = circle.radius();
        }
        OdGePlane plane(secondPoint, thirdPoint, firstPoint);
        zAxis = OdGeMatrix3d::planeToWorld(plane).getCsZAxis();
        xAxis = zAxis.perpVector();
        yAxis = xAxis.crossProduct(zAxis);
      }
      break;
    case kDiameterStart:
      diameterStart = currentPoint;
      break;
    case kDiameterEnd:
      // Radius, centre and tubeBase all use the projected end: in the world plane, (0,0,0) to
      // (8,0,0) gives radius 4 and centre (4,0,0).
      diameterEnd = Fun::getPrjInXYPlane(diameterStart, currentPoint);
      tubeBase = diameterEnd;
      torusRadius = diameterEnd.distanceTo(diameterStart) / 2;
      center = diameterStart + (diameterEnd - diameterStart) / 2;
      break;
    case kTube:
      tubeRadius = value;
      // With ortho on, a picked point is measured again from tubeBase; other input keeps value.
      if (pointPicked && orthoMode() == 1)
        tubeRadius = orthoTubeDistance(tubeBase, currentPoint);
      break;
    case kTubeTwoPoint:
      // One stage serves both points. The second takes value whole as the tube radius, where
      // kTubeDiameter would halve it.
      if (tubeFirstPending)
        tubeFirstPoint = currentPoint;
      else
        tubeRadius = value;
      break;
    case kTubeDiameter:
      tubeRadius = value / 2;
      if (pointPicked && orthoMode() == 1)
        tubeRadius = orthoTubeDistance(tubeBase, currentPoint) / 2;
      break;
  }
  return kNormal;
}

bool CTvToruscmdJig::update() {
  if (!solidShown) {
    if (!previewCircle)
      return false;
    previewCircle->setCenter(center);
    // The path radius may be negative, which a circle can't have, so its magnitude is drawn.
    previewCircle->setRadius(std::fabs(torusRadius));
    previewCircle->setNormal(zAxis);
    return true;
  }
  if (!previewSolid)
    return false;
  // createTorus builds about the world origin, so placement follows each rebuild. The 0.001 floor
  // is for the preview only; postTorus passes tubeRadius as it is.
  if (previewSolid->createTorus(torusRadius, tubeRadius < 0.001 ? 0.001 : tubeRadius) == eOk)
    placeEntity(previewSolid);
  return true;
}

OdDbEntity* CTvToruscmdJig::entity() const {
  return solidShown ? static_cast<OdDbEntity*>(previewSolid) : previewCircle;
}

// Call it once the path is settled and before a tube stage: from here on update and entity use the
// solid.
bool CTvToruscmdJig::beginSolidPreview() {
  delete previewCircle;
  previewCircle = nullptr;
  solidShown = true;
  previewSolid = new OdDb3dSolid;
  return true;
}

void CTvToruscmdJig::placeEntity(OdDbEntity* entity) {
  if (!entity)
    return;
  // The entity must still lie at the world origin; placing it twice would compound the transforms.
  OdGeMatrix3d placement;
  placement.setCoordSystem(center, xAxis, yAxis, zAxis);
  entity->transformBy(placement);
}

bool CTvToruscmdJig::postTorus() {
  OdDbEntity* preview = previewSolid;
  Fun::deleteOrCloseEntity(preview, false);
  previewSolid = nullptr;
  auto* torus = new OdDb3dSolid;
  torus->setRecordHistory(true);
  if (torus->createTorus(torusRadius, tubeRadius) != eOk) {
    delete torus;
    return false;
  }
  placeEntity(torus);
  OdDbEntity* posted = torus;
  Fun::setSoildHistory(posted);
  return !tvutads::postToDb(posted, nullptr, nullptr, true).isNull();
}

int CTvToruscmdJig::getCenter() {
  qvedInitGet(513, loadKwResString(35051, L"3P 2P Ttr _3P 2P Ttr").text());
  qv_point picked;
  int result = qvedGetPoint(
      nullptr, loadResString(5300, L"\n指定中心点或 [三点(3P)/两点(2P)/切点、切点、半径(T)]: ").text(), picked);
  if (result == RTNORM) {
    // currentPoint is seeded too: if it is still at the centre when a default radius is taken,
    // pointOnPath falls back to the UCS X axis.
    currentPoint = center = basePoint = toWcs(picked);
    return runTorusRadius();
  }
  if (result != RTKWORD)
    return RTCAN;
  wchar_t keyword[132] = L"";
  qvedGetInput(keyword, 132);
  if (wcscasecmp(keyword, L"2P") == 0)
    return runTwoPoint();
  if (wcscasecmp(keyword, L"3P") == 0)
    return runThreePoint();
  if (wcscasecmp(keyword, L"Ttr") == 0) {
    result = getTtrCircle(std::fabs(defTorusRadius) > 1e-10 ? defTorusRadius : 0, center, torusRadius, 2);
    // No drag supplies a tubeBase on this path, so one is put on the circle along UCS X.
    tubeBase = center + ucsXDir().normal() * torusRadius;
    return result;
  }
  return RTCAN;
}

int CTvToruscmdJig::runTorusRadius() {
  keywords = loadKwResString(35030, L"Diameter _Diameter").text();
  mode = 6;
  userInputControls = defTorusRadius <= kNoDefault ? 0xA0A0 : 0xA0A2;
  basePoint = center;
  cursorType = 2;
  stage = kRadius;
  for (;;) {
    setTorusValuePrompt(*this, defTorusRadius, loadResString(5305, L"\n指定半径或 [直径(D)]").text());
    DragStatus status = dragFresh();
    if (status == kNormal) {
      // The magnitude is tested, so a negative radius passes; checkTubeRadius later limits the
      // tube to suit.
      if (!(std::fabs(torusRadius) >= 1e-6)) {
        nonzero();
        continue;
      }
      stage = kTube;
      return RTNORM;
    }
    if (status == 1) {
      stage = kDiameter;
      return runTorusDiameter();
    }
    if (status == kNull && defTorusRadius > kNoDefault) {
      // An empty answer brings no distance, so tubeBase is worked out again to lie on the default
      // path.
      torusRadius = defTorusRadius;
      tubeBase = pointOnPath(defTorusRadius, center, currentPoint);
      stage = kTube;
      return RTNORM;
    }
    return RTCAN;
  }
}

int CTvToruscmdJig::runTorusDiameter() {
  keywords = L"";
  stage = kDiameter;
  mode = 6;
  userInputControls = defTorusRadius <= kNoDefault ? 0xA0A0 : 0xA0A2;
  basePoint = center;
  value = 0;
  cursorType = 2;
  // The default is stored as a radius and shown doubled: 10 is offered as 20.
  setTorusValuePrompt(*this, 2 * defTorusRadius, loadResString(5308, L"\n指定圆环体的直径").text());
  for (;;) {
    DragStatus status = dragFresh();
    if (status == kNormal) {
      if (!(std::fabs(torusRadius) >= 1e-6)) {
        nonzero();
        continue;
      }
      stage = kTube;
      return RTNORM;
    }
    if (status == kNull) {
      torusRadius = defTorusRadius;
      tubeBase = pointOnPath(defTorusRadius, center, currentPoint);
      stage = kTube;
      return RTNORM;
    }
    return RTCAN;
  }
}

int CTvToruscmdJig::runThreePoint() {
  keywords = L"";
  stage = kFirstPoint;
  mode = 0;
  userInputControls = 0x00A0;
  cursorType = 0;
  setDispPrompt(loadResString(5302, L"\n指定第一点: ").text());
  if (dragFresh() != kNormal)
    return RTCAN;
  stage = kSecondPoint;
  mode = 1;
  basePoint = firstPoint;
  cursorType = 2;
  setDispPrompt(loadResString(5307, L"\n指定第二点: ").text());
  for (;;) {
    if (dragFresh() != kNormal)
      return RTCAN;
    if (secondPoint.distanceTo(firstPoint) > 1.00000000000001e-6)
      return runThirdPoint();
    coincide();
  }
}

int CTvToruscmdJig::runThirdPoint() {
  keywords = L"";
  stage = kThirdPoint;
  mode = 1;
  basePoint = secondPoint;
  userInputControls = 0x00A0;
  cursorType = 2;
  setDispPrompt(loadResString(5303, L"\n指定第三点: ").text());
  for (;;) {
    if (dragFresh() != kNormal)
      return RTCAN;
    if (!Fun::isOnTheSamelineOf3p(firstPoint, secondPoint, thirdPoint)) {
      basePoint = thirdPoint;
      return RTNORM;
    }
    printMessage(5313, L"\n点不能共线。*无效*\n");
  }
}

int CTvToruscmdJig::runTwoPoint() {
  keywords = L"";
  stage = kDiameterStart;
  mode = 0;
  userInputControls = 0x00A0;
  cursorType = 0;
  setDispPrompt(loadResString(5301, L"\n指定直径的第一个端点: ").text());
  if (dragFresh() != kNormal)
    return RTCAN;
  stage = kDiameterEnd;
  mode = 1;
  basePoint = diameterStart;
  userInputControls = 0x80A0;
  cursorType = 2;
  setDispPrompt(loadResString(5306, L"\n指定直径的第二个端点: ").text());
  for (;;) {
    if (dragFresh() != kNormal)
      return RTCAN;
    // The radius comes from the projected end, so ends whose projections coincide are refused even
    // when the picks differ.
    if (std::fabs(torusRadius) >= 1e-6)
      return RTNORM;
    coincide();
  }
}

// The remembered tube radius is loaded before the check because the limit depends on the path just
// chosen: a remembered 4 fails against a path of -10. An entered 0 on a path of 10 passes
// checkTubeRadius and is stopped by the minimum.
bool CTvToruscmdJig::tubeAccepted(DragStatus status) {
  if (status == kNull)
    tubeRadius = defTubeRadius;
  if (!checkTubeRadius())
    return false;
  if (status == kNormal && tubeRadius < kMinimumTube) {
    printMessage(3803, L"\n必须为非零正值。");
    return false;
  }
  return true;
}

int CTvToruscmdJig::runTubeRadius() {
  keywords = loadKwResString(35052, L"2Point Diameter _2Point Diameter").text();
  mode = 6;
  userInputControls = defTubeRadius <= kNoDefault ? 0x80E0 : 0x80E2;
  basePoint = tubeBase;
  cursorType = 2;
  stage = kTube;
  for (;;) {
    setTorusValuePrompt(*this, defTubeRadius, loadResString(5310, L"\n指定圆管半径或 [两点(2P)/直径(D)]").text());
    DragStatus status = dragFresh();
    // Statuses 1 and 2 follow the order of the keywords loaded above; reordering that string would
    // swap the branches.
    if (status == 1) {
      stage = kTubeTwoPoint;
      return runTubeTwoPoint();
    }
    if (status == 2) {
      stage = kTubeDiameter;
      return runTubeDiameter();
    }
    if (status != kNormal && status != kNull)
      return RTCAN;
    if (tubeAccepted(status))
      return RTNORM;
  }
}

int CTvToruscmdJig::runTubeTwoPoint() {
  keywords = L"";
  userInputControls = 0x00E0;
  cursorType = 0;
  mode = 0;
  stage = kTubeTwoPoint;
  tubeFirstPending = true;
  setDispPrompt(loadResString(5302, L"\n指定第一点: ").text());
  if (dragFresh() == kCancel)
    return RTCAN;
  basePoint = tubeFirstPoint;
  // Cleared before the second drag, or sampler would go on moving the first point and never set
  // tubeRadius.
  tubeFirstPending = false;
  mode = 5;
  cursorType = 2;
  DragStatus status;
  // A radius refused by checkTubeRadius asks for the second point again and keeps the first.
  do {
    setDispPrompt(loadResString(5307, L"\n指定第二点: ").text());
    status = dragFresh();
  } while (status == kNormal && !checkTubeRadius());
  return status == kNormal ? RTNORM : RTCAN;
}

int CTvToruscmdJig::runTubeDiameter() {
  keywords = L"";
  mode = 6;
  userInputControls = defTubeRadius <= kNoDefault ? 0x80E0 : 0x80E2;
  basePoint = tubeBase;
  value = 0;
  cursorType = 2;
  stage = kTubeDiameter;
  for (;;) {
    setTorusValuePrompt(*this, 2 * defTubeRadius, loadResString(5311, L"\n指定圆管直径").text());
    DragStatus status = dragFresh();
    if (status != kNormal && status != kNull)
      return RTCAN;
    if (tubeAccepted(status))
      return RTNORM;
  }
}

void runTorusJig(CTvToruscmdJig& jig) {
  jig.previewCircle = new OdDbCircle;
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (store) {
    store->get(KeyDefaultObjectMajorRadiusDoc, jig.defTorusRadius);
    store->get(KeyDefaultObjectMinorRadiusDoc, jig.defTubeRadius);
  }
  // The axes are set before the first drag because the preview circle takes its normal from zAxis;
  // a three-point path replaces them later.
  OdGePoint3d origin;
  Fun::getUcsPosAndDir(origin, jig.xAxis, jig.yAxis, jig.zAxis);
  // The order matters: the tube stages need the tubeBase left by getCenter and the solid made by
  // beginSolidPreview. A failure here leaves with nothing posted or remembered.
  if (jig.getCenter() != RTNORM || !jig.beginSolidPreview() || jig.runTubeRadius() != RTNORM || !jig.entity())
    return;
  if (!jig.postTorus())
    return;
  if (!store)
    return;
  jig.defTorusRadius = jig.torusRadius;
  // A zero radius never overwrites the stored one.
  if (jig.torusRadius != 0) {
    store->reg(2, KeyDefaultObjectMajorRadiusDoc);
    store->set(KeyDefaultObjectMajorRadiusDoc, jig.defTorusRadius);
  }
  jig.defTubeRadius = jig.tubeRadius;
  if (jig.tubeRadius != 0) {
    store->reg(2, KeyDefaultObjectMinorRadiusDoc);
    store->set(KeyDefaultObjectMinorRadiusDoc, jig.defTubeRadius);
  }
}
