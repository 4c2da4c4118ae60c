/*
 * Asks for a pyramid's base, then its height, and posts the solid. Each prompt installs a pair of
 * methods: the sampler turns the cursor or typed input into a radius, height or point, and the
 * updater turns that into the sizes and place of a preview solid. The base step settles radius and
 * baseFrame, on which the height step builds finalFrame; its options measure the height by two
 * points, tilt the axis or ask for a top radius first. run() keeps this order, then makes a new
 * solid from the final sizes and finalFrame, and remembers the sizes once it is posted.
 */
#include "primitives/pyramid/PyramidJig.h"

#include <cmath>
#include <cwchar>
#include <limits>

#include "core/PyramidStages.h"
#include "core/RememberedKeys.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/LispCall.h"
#include "host/Ucs.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

using Fun = CTvThrDimenComnFun;

// So small that the comparisons with it amount to exact equality for sizes in ordinary use.
const double kSame = 1e-20;

// Stands for a point not sampled yet. Comparisons with NaN are false, so the first real sample
// isn't mistaken for an unchanged one.
OdGePoint3d unknownPoint() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return {nan, nan, nan};
}

// The true marks a direction, which is turned with the axes but not shifted by the UCS origin.
OdGeVector3d toUcsDirection(const OdGeVector3d& v) {
  qv_point from = {v.x, v.y, v.z}, to;
  qvdbWcs2Ucs(from, to, true);
  return {to[0], to[1], to[2]};
}

OdGeVector3d toWcsDirection(const OdGeVector3d& v) {
  qv_point from = {v.x, v.y, v.z}, to;
  qvdbUcs2Wcs(from, to, true);
  return {to[0], to[1], to[2]};
}

void setLastPoint(const OdGePoint3d& point) {
  tvutads::setVar(L"LASTPOINT", point);
}

}  // namespace

CTvPyramidJig::CTvPyramidJig() = default;

// The jig owns the preview; run() clears the pointer wherever it deletes the solid, so nothing is
// deleted twice here.
CTvPyramidJig::~CTvPyramidJig() {
  delete previewSolid;
}

// Builds the solid again only when a size has changed, as a moving cursor often changes just the
// place. A new solid starts at the origin, so the recorded placement goes back to the identity.
// After a failed build the same sizes are tried again.
bool CTvPyramidJig::remakePreview(double previewHeight, double previewRadius) {
  if (!previewSolid)
    return false;
  PreviewShape wanted{previewHeight, previewRadius, topRadius, sides, OdGeMatrix3d()};
  if (m_previewBuilt && wanted.sameSizes(m_preview))
    return true;
  m_previewBuilt = previewSolid->createPyramid(previewHeight, sides, previewRadius, topRadius) == eOk;
  m_preview = wanted;
  return m_previewBuilt;
}

// transformBy() adds to the moves already made, so the old placement is undone within the same
// step: from a shift of 5 along X to one of 8, the solid moves by 3. The zero tolerance lets even
// the smallest change through.
bool CTvPyramidJig::placePreview(const OdGeMatrix3d& frame) {
  if (!previewSolid)
    return false;
  // The preview was made at the origin: a frame changes only where it sits.
  if (m_preview.placement.isEqualTo(frame, OdGeTol(0)))
    return true;
  OdGeMatrix3d move = frame * m_preview.placement.inverse();
  if (previewSolid->transformBy(move) != eOk)
    return false;
  m_preview.placement = frame;
  return true;
}

void CTvPyramidJig::saveDefaults() {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return;
  // Called after a successful post only, so a cancelled command leaves the remembered sizes as
  // they were.
  defRadius = radius;
  defHeight = height;
  defTopRadius = topRadius;
  savePyramidSizes(defHeight, defRadius, defTopRadius, circumscribed);
  store->reg(1, g_KeyDefaultPyramidSideNumApp);
  store->set(g_KeyDefaultPyramidSideNumApp, sides);
}

int CTvPyramidJig::run() {
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance()) {
    // These flags decide whether the radius and height prompts offer a default that Enter can
    // take.
    hasDefRadius = store->get(keyDefaultObjectRad, defRadius) == QvGlobalVarManager::kOk;
    hasDefHeight = store->get(g_KeyDefaultObjectHeightApp, defHeight) == QvGlobalVarManager::kOk;
    store->get(keyDefaultObjectTopRad, defTopRadius);
    short flag = 1;
    store->get(key_Pyramid_isDefaultCircumscribed, flag);
    circumscribed = flag != 0;
    int count = loadPyramidSideCount();
    // A remembered count below 3 makes no polygon, so 4 sides are used.
    sides = static_cast<short>(count < 3 ? 4 : count);
  }
  calledFromLisp = tvutads::isCalledLispOrArx();
  // Follows from the number of sides, so it has to come after that is loaded, and again whenever
  // it changes.
  setHalfAngle();
  qvutPrintf(L"%s", pyramidSidesBanner(std::to_wstring(sides), circumscribed).c_str());

  int result = getBasePoint();
  if (result != RTNORM)
    return result;
  delete previewSolid;
  previewSolid = new OdDb3dSolid;
  // The height is asked only once the base is settled, since its frame and its preview start from
  // baseFrame and radius. An end other than kNormal in either step counts as a cancel.
  if (dragBaseRadius() != kNormal || dragHeight(false) != kNormal) {
    delete previewSolid;
    previewSolid = nullptr;
    return RTCAN;
  }
  delete previewSolid;
  previewSolid = nullptr;

  // The posted solid is made afresh: the preview may have been built with the tiny sizes used in
  // place of zero.
  auto* pyramid = new OdDb3dSolid;
  pyramid->setRecordHistory(true);
  // The size has to be positive; a pyramid pointing down gets its direction from finalFrame.
  if (pyramid->createPyramid(std::fabs(height), sides, radius, topRadius) != eOk ||
      pyramid->transformBy(finalFrame) != eOk) {
    delete pyramid;
    return RTERROR;
  }
  short solidHist = 0;
  tvutads::getVar(L"SOLIDHIST", solidHist);
  // Recording was on while the solid was made and placed; it stays on only when SOLIDHIST is 1,
  // and an unreadable variable counts as 0.
  pyramid->setRecordHistory(solidHist == 1);
  OdDbEntity* posted = pyramid;
  if (tvutads::postToDb(posted, nullptr, nullptr, true).isNull())
    return RTCAN;
  saveDefaults();
  return RTNORM;
}

int CTvPyramidJig::getBasePoint() {
  return getPyramidBasePoint(centreMode, baseCentre, [this] { return getSideCount(); });
}

int CTvPyramidJig::getSideCount() {
  // The count goes straight into sides, so halfAngle has to follow before a radius is worked out.
  // Enter keeps the count and goes on like an answer.
  const int result = askPyramidSideCount(std::to_wstring(loadPyramidSideCount()), true, sides);
  if (result == RTNORM)
    setHalfAngle();
  return result == RTNONE ? RTNORM : result;
}

int CTvPyramidJig::dragBaseRadius() {
  for (;;) {
    std::wstring prompt;
    if (centreMode) {
      // Set again on each pass, because the keyword switches circumscribed and the prompt has to
      // show the new state.
      keywords = baseRadiusKeywords(circumscribed);
      install(&CTvPyramidJig::sampleCenterRadius, &CTvPyramidJig::updateCenterRadius);
      prompt = baseRadiusPrompt(circumscribed, defRadius, hasDefRadius);
    } else {
      keywords.clear();
      install(&CTvPyramidJig::sampleEdge, &CTvPyramidJig::updateEdge);
      prompt = loadResString(3816, L"\n指定边的第二个端点: ").text();
      lastRawPoint = unknownPoint();
    }
    setDispPrompt(prompt.c_str());
    DragStatus status = drag();
    // sampleEdge() reports kOther when both ends of the edge coincide, which is refused just like
    // a zero radius.
    if ((status == kNormal && std::fabs(radius) < 1e-6) || status == kOther) {
      printMessage(3803, L"\n必须为非零正值。");
      continue;
    }
    if (status == 1) {
      circumscribed = !circumscribed;
      continue;
    }
    // In edge mode baseCentre has held the first end of the edge until now. The height step
    // measures from it, so the true centre must take its place.
    if (status == kNormal && !centreMode) {
      baseCentre = computedCenter;
      setLastPoint(baseCentre);
    }
    return status;
  }
}

QvEdJig::DragStatus CTvPyramidJig::sampleCenterRadius() {
  setSpecialCursorType(0);
  setKeywordList(keywords.c_str());
  setUserInputControls(hasDefRadius ? 0xA0EB : 0xA0E9);
  double distance = 0;
  OdGePoint3d picked;
  bool fromPoint = false;
  DragStatus status = acquireDistEx(distance, baseCentre, picked, fromPoint);
  OdGeVector3d x, y, z;
  ucsAxes(x, y, z);
  // Enter takes the remembered radius with the base along the UCS X axis. The flag makes
  // updateCenterRadius() use the value as it is, without dividing by the sine.
  if (status == kNull) {
    if (!hasDefRadius)
      return kNull;
    radius = defRadius;
    rememberedRadiusUsed = true;
    directionPoint = baseCentre + x;
    return kNormal;
  }
  if (status != kNormal)
    return status;
  directionPoint = picked;
  double value = fromPoint ? picked.distanceTo(baseCentre) : distance;
  if (fromPoint && std::fabs(value - radius) <= kSame)
    return kNoChange;
  // A distance without a point says nothing about direction; called from LISP, the base is then
  // lined up with the UCS X axis.
  if (!fromPoint && calledFromLisp)
    directionPoint = baseCentre + x;
  radius = value;
  rememberedRadiusUsed = false;
  return kNormal;
}

bool CTvPyramidJig::updateCenterRadius() {
  OdGeVector3d x, y, z;
  ucsAxes(x, y, z);
  OdGeVector3d d = directionPoint - baseCentre;
  // Removes the part of the direction along Z, so the base stays flat in the UCS plane even when
  // the picked point lies above it. Without a direction left, the UCS axes serve.
  d -= z * d.dotProduct(z);
  OdGeVector3d frameX = x, frameY = y;
  if (!d.isZeroLength()) {
    frameX = d.normal();
    frameY = z.crossProduct(d).normal();
  }
  baseFrame.setCoordSystem(baseCentre, frameX, frameY, z);
  // Inscribed, the base turns by half the angle between neighbouring corners, 90 - 45 = 45 degrees
  // for a square, which swaps corner and side middle on the frame's X axis. Circumscribed, the
  // distance reaches the middle of a side and the solid needs the one to a corner: 10 becomes 10 /
  // sin 45 = 14.14.
  if (!circumscribed)
    baseFrame.postMultBy(OdGeMatrix3d::rotation(M_PI / 2 - halfAngle, OdGeVector3d::kZAxis));
  else if (!rememberedRadiusUsed)
    radius = radius / std::sin(halfAngle);
  // A solid can't be made with radius 0, so the preview gets 1e-5, while radius keeps its value
  // for dragBaseRadius() to refuse.
  if (!remakePreview(height, radius < 1e-6 ? 1e-5 : radius))
    return false;
  return placePreview(baseFrame);
}

QvEdJig::DragStatus CTvPyramidJig::sampleEdge() {
  DragStatus status = samplePointFromBase(0xA081, lastRawPoint);
  if (status != kNormal)
    return status;
  // Only the projected point counts, so the edge's length is measured in the plane of the base
  // whatever the height of the pick.
  directionPoint = Fun::getPrjInXYPlane(baseCentre, lastRawPoint);
  edgeLength = directionPoint.distanceTo(baseCentre);
  return edgeLength == 0 ? kOther : kNormal;
}

bool CTvPyramidJig::updateEdge() {
  // The radius to a corner is half the edge over the cosine of half the inner angle: a hexagon
  // with edge 4 gives 2 / cos 60 = 4.
  radius = edgeLength * 0.5 / std::cos(halfAngle);
  double r = radius < 1e-6 ? 1e-5 : radius;
  if (!remakePreview(height, r))
    return false;
  OdGeVector3d v = directionPoint - baseCentre;
  if (v.isZeroLength())
    return true;
  OdGeVector3d x, y, z;
  ucsAxes(x, y, z);
  // The double cross product leaves just the part of the edge square to Z.
  OdGeVector3d inPlane = z.crossProduct(v).crossProduct(z);
  computedCenter = edgeBaseCentre(baseCentre, inPlane, halfAngle, r, z);
  // Turning both axes by the angle from Y to the edge makes the frame's Y axis run along the edge.
  // An edge already along Y gives no turn.
  double w = y.angleTo(inPlane, z);
  OdGeVector3d frameX = x, frameY = y;
  frameX.rotateBy(w, z);
  frameY.rotateBy(w, z);
  baseFrame.setCoordSystem(computedCenter, frameX, frameY, z);
  return placePreview(baseFrame);
}

int CTvPyramidJig::dragHeight(bool afterTopRadius) {
  // What is suspended here is resumed at the single exit below, so the loop must be left with
  // break and not with a return.
  int suspended = Fun::closeOrthoOrSnap();
  heightMode = 1;
  install(&CTvPyramidJig::sampleHeight, &CTvPyramidJig::updateHeight);
  // After a top radius the option for it is gone, so dragHeight() and dragTopRadius() call each
  // other once at most.
  keywords = pyramidHeightKeywords(!afterTopRadius);
  std::wstring prompt = pyramidHeightPrompt(!afterTopRadius, defHeight, hasDefHeight);
  int result = kNormal;
  for (;;) {
    setDispPrompt(prompt.c_str());
    double before = height;
    DragStatus status = drag();
    if (status == kNormal) {
      wchar_t text[2049] = L"";
      acquireString(text, 2049);
      double typed = 0;
      bool isTyped = qvdbDisToF(text, -1, &typed) == RTNORM;
      if (isTyped) {
        short dynMode = 0;
        tvutads::getVar(L"DYNMODE", dynMode);
        height = dynMode > 1 && !calledFromLisp ? std::copysign(std::fabs(typed), before) : typed;
      }
      // A refused height goes back to the one before the drag, so the next try doesn't start from
      // the bad value.
      if (isTooSmallHeight(height)) {
        if (calledFromLisp)
          qvedTerminalLsp(0);
        printMessage(3813, L"\n值必须为非零。\n");
        height = before;
        continue;
      }
      // The typed height hasn't been through an update yet. Without this call finalFrame would
      // still belong to the last dragged height, and run() places the solid with it.
      if (isTyped)
        update();
      result = kNormal;
      break;
    }
    if (status == kOther) {
      printMessage(3814, L"\n需要数值距离、第二点或选项关键字。\n");
      qvedTerminalLsp(0);
      continue;
    }
    // Keywords count from 1 in list order. Each option runs its own drag and leaves height and
    // finalFrame ready, so its result is the result of this step.
    if (status == 1)
      result = dragTwoPoints();
    else if (status == 2)
      result = dragAxisEndpoint();
    else if (status == 3 && !afterTopRadius)
      result = dragTopRadius();
    else
      result = status;
    break;
  }
  Fun::resumeOrthoOrSnap(suspended);
  return result;
}

QvEdJig::DragStatus CTvPyramidJig::sampleHeight() {
  setKeywordList(keywords.c_str());
  // Looking along the UCS Z axis, a cursor can't show a height, so its distance from the base
  // centre is taken instead. In other views the point gives the height and can put it below the
  // base.
  bool plan = Fun::isViewdirParallelUcsZ();
  setUserInputControls((plan ? 0xA0A0 : 0x80A0) | (hasDefHeight ? kNullResponseAccepted : 0));
  double newHeight = 0;
  DragStatus status;
  if (plan) {
    status = acquireDist(newHeight, baseCentre);
  } else {
    OdGePoint3d p;
    status = acquirePoint(p, baseCentre);
    if (status == kNormal) {
      directionPoint = p;
      newHeight = Fun::calculateHeight(baseCentre, p);
    }
  }
  return takeSampledHeight(status, newHeight, std::fabs(newHeight - height) <= kSame);
}

bool CTvPyramidJig::updateHeight() {
  // The solid is built from the positive size, while the signed height goes into the frame and
  // decides the side of the base. A height near 0 becomes 1e-5, as a flat solid can't be made.
  double h = std::fabs(height) < 1e-6 ? 1e-5 : height;
  if (!remakePreview(std::fabs(h), radius))
    return false;
  finalFrame = raisedFrame(baseFrame, baseCentre, h);
  return placePreview(finalFrame);
}

int CTvPyramidJig::dragTwoPoints() {
  setDispPrompt(loadResString(3804, L"\n指定第一个点: ").text());
  keywords.clear();
  heightMode = 2;
  // One pair of methods serves both points; twoPointSecondStage tells them which is being asked.
  install(&CTvPyramidJig::sampleTwoPoints, &CTvPyramidJig::updateTwoPoints);
  twoPointSecondStage = false;
  firstPoint = unknownPoint();
  DragStatus status = drag();
  if (status != kNormal)
    return status;
  setLastPoint(firstPoint);
  setDispPrompt(loadResString(3805, L"\n指定第二个点: ").text());
  twoPointSecondStage = true;
  for (;;) {
    secondPoint = unknownPoint();
    status = drag();
    if (status != kNormal)
      return status;
    // Equal points give height 0, so the height from before the last sample is put back and the
    // second point asked again.
    if (secondPoint.isEqualTo(firstPoint)) {
      printMessage(3806, L"\n值必须非零。");
      height = previousHeight;
      continue;
    }
    setLastPoint(secondPoint);
    return kNormal;
  }
}

QvEdJig::DragStatus CTvPyramidJig::sampleTwoPoints() {
  setUserInputControls(0x81);
  setKeywordList(keywords.c_str());
  OdGePoint3d p;
  if (!twoPointSecondStage) {
    DragStatus status = acquirePoint(p);
    if (status != kNormal)
      return status;
    if (p.isEqualTo(firstPoint))
      return kNoChange;
    firstPoint = p;
    return kNormal;
  }
  DragStatus status = acquirePoint(p, firstPoint);
  if (status != kNormal)
    return status;
  if (p.isEqualTo(secondPoint))
    return kNoChange;
  secondPoint = p;
  // Kept before height is overwritten, because dragTwoPoints() falls back on it.
  previousHeight = height;
  height = secondPoint.distanceTo(firstPoint);
  return kNormal;
}

bool CTvPyramidJig::updateTwoPoints() {
  // With a single point there is no length yet, so the preview stays as it was.
  return twoPointSecondStage ? updateHeight() : true;
}

int CTvPyramidJig::dragAxisEndpoint() {
  setDispPrompt(loadResString(3807, L"\n指定轴端点: ").text());
  keywords.clear();
  heightMode = 3;
  install(&CTvPyramidJig::sampleAxis, &CTvPyramidJig::updateAxis);
  for (;;) {
    lastRawPoint = unknownPoint();
    DragStatus status = drag();
    if (status != kNormal)
      return status;
    // An endpoint on the base centre gives no axis; the earlier height comes back and the endpoint
    // is asked again.
    if (isTooSmallHeight(height)) {
      printMessage(3808, L"\n值必须 非零。");
      height = previousHeight;
      continue;
    }
    return kNormal;
  }
}

QvEdJig::DragStatus CTvPyramidJig::sampleAxis() {
  DragStatus status = samplePointFromBase(0x8089, lastRawPoint);
  if (status == kNormal)
    directionPoint = lastRawPoint;
  return status;
}

bool CTvPyramidJig::updateAxis() {
  previousHeight = height;
  height = directionPoint.distanceTo(baseCentre);
  OdGeVector3d x, y, z;
  ucsAxes(x, y, z);
  OdGeVector3d a = directionPoint - baseCentre;
  a = a.isZeroLength() ? OdGeVector3d() : a.normal();
  bool forced = false;
  // An axis at right angles to Z lies in the base plane. With ORTHOMODE on and the axis along
  // neither X nor Y, the pyramid stands upright instead and takes its height from the cursor,
  // possibly a negative one.
  if (std::fabs(a.dotProduct(z)) <= OdGeContext::gTol.equalVector()) {
    short ortho = 0;
    if (tvutads::getVar(L"ORTHOMODE", ortho) != RTNORM)
      return false;
    if (ortho == 1 && !a.isParallelTo(x) && !a.isParallelTo(y)) {
      a = z;
      height = Fun::calculateHeightBasePlan(baseCentre, x, z, directionPoint);
      forced = true;
    }
  }
  if (!remakePreview(std::fabs(height), radius))
    return false;
  OdGeVector3d au = forced ? toUcsDirection(a) : toUcsDirection(directionPoint - baseCentre).normal();
  // The cross axes are found from UCS coordinates and taken back to world afterwards, so the
  // choice of perpendicular follows the user's axes and not the world's.
  OdGeVector3d p = au.perpVector().normal();
  OdGeVector3d q = p.crossProduct(au);
  OdGeVector3d axis = toWcsDirection(au).normal();
  p = toWcsDirection(p);
  q = toWcsDirection(q);
  // The solid is centred on its own origin, so its frame sits halfway along the axis: 5 from the
  // base for a height of 10.
  OdGePoint3d middle = baseCentre + a * (height / 2);
  // Carries the turn the base was given in its own plane over to the tilted axis, which points
  // from the base to the top even when height is negative.
  double w = x.angleTo(baseFrame.getCsXAxis(), z);
  OdGeVector3d turnAxis = height > 0 ? axis : -axis;
  p.rotateBy(w, turnAxis);
  q.rotateBy(w, turnAxis);
  finalFrame.setCoordSystem(middle, p, q, turnAxis);
  return placePreview(finalFrame);
}

int CTvPyramidJig::dragTopRadius() {
  heightMode = 4;
  setDispPrompt(topRadiusPrompt(defTopRadius).c_str());
  keywords.clear();
  install(&CTvPyramidJig::sampleTopRadius, &CTvPyramidJig::updateTopRadius);
  for (;;) {
    DragStatus status = drag();
    if (status != kNormal)
      return status;
    // Exactly 0 is allowed and gives a pointed top; other values must reach 1e-6.
    if (!(topRadius == 0 || std::fabs(topRadius) >= 1e-6)) {
      printMessage(1927, L"\n*Invalid*");
      continue;
    }
    return dragHeight(true);
  }
}

QvEdJig::DragStatus CTvPyramidJig::sampleTopRadius() {
  // The distance is measured from the centre of the top at the height dragged so far.
  OdGePoint3d topCenter = baseCentre + baseFrame.getCsZAxis() * height;
  setUserInputControls(0xA0C2);
  setKeywordList(keywords.c_str());
  double d = 0;
  DragStatus status = acquireDist(d, topCenter);
  // Enter takes the remembered top radius unchanged. A dragged distance on a circumscribed base is
  // converted to the corner radius, as in updateCenterRadius().
  if (status == kNull) {
    topRadius = defTopRadius;
    return kNormal;
  }
  if (status != kNormal)
    return status;
  double value = circumscribed ? d / std::sin(halfAngle) : d;
  if (std::fabs(value - topRadius) <= kSame)
    return kNoChange;
  topRadius = value;
  return kNormal;
}

bool CTvPyramidJig::updateTopRadius() {
  if (!previewSolid)
    return true;
  // Only the top changes here; height and finalFrame are those left by the height drag.
  return remakePreview(std::fabs(height), radius) && placePreview(finalFrame);
}
