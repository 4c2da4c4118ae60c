#include "primitives/pyramid/PyramidJig.h"

#include <cmath>
#include <cwchar>
#include <limits>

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

const double kSame = 1e-20;

OdGePoint3d unknownPoint() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return {nan, nan, nan};
}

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

void ucsAxes(OdGeVector3d& x, OdGeVector3d& y, OdGeVector3d& z) {
  OdGePoint3d origin;
  Fun::getUcsPosAndDir(origin, x, y, z);
  x.normalize();
  y.normalize();
  z.normalize();
}

int loadPyramidSideCount() {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return RTERROR;
  short count = 4;
  int result = store->get(g_KeyDefaultPyramidSideNumApp, count);
  if (result == QvGlobalVarManager::kNoValue) {
    store->reg(1, g_KeyDefaultPyramidSideNumApp);
    store->set(g_KeyDefaultPyramidSideNumApp, static_cast<short>(4));
    count = 4;
  }
  return count < 3 ? 4 : count;
}

std::wstring appendDefaultPrompt(unsigned id, const wchar_t* text, double value, bool hasValue) {
  std::wstring prompt = loadResString(id, text).text();
  if (!hasValue)
    return prompt + L": ";
  wchar_t formatted[256] = L"";
  tvutads::FormatReal(value, formatted, 256);
  return prompt + L" <" + formatted + L">: ";
}

CTvPyramidJig::CTvPyramidJig() = default;

CTvPyramidJig::~CTvPyramidJig() {
  delete previewSolid;
}

QvEdJig::DragStatus CTvPyramidJig::sampler() {
  return currentSampler ? (this->*currentSampler)() : kNoChange;
}

bool CTvPyramidJig::update() {
  return currentUpdate ? (this->*currentUpdate)() : false;
}

void CTvPyramidJig::setAlpha() {
  alpha = (sides - 2) * M_PI / (2.0 * sides);
}

void CTvPyramidJig::setStage(Sampler stageSampler, Updater stageUpdate) {
  currentSampler = stageSampler;
  currentUpdate = stageUpdate;
}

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
  defRadius = radius;
  defHeight = height;
  defTopRadius = topRadius;
  store->reg(1, keyDefaultObjectRad);
  store->set(keyDefaultObjectRad, defRadius);
  store->reg(1, g_KeyDefaultObjectHeightApp);
  store->set(g_KeyDefaultObjectHeightApp, defHeight);
  store->reg(1, keyDefaultObjectTopRad);
  store->set(keyDefaultObjectTopRad, defTopRadius);
  store->reg(1, key_Pyramid_isDefaultCircumscribed);
  store->set(key_Pyramid_isDefaultCircumscribed, static_cast<short>(circumscribed ? 1 : 0));
  store->reg(1, g_KeyDefaultPyramidSideNumApp);
  store->set(g_KeyDefaultPyramidSideNumApp, sides);
}

int CTvPyramidJig::run() {
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance()) {
    hasDefRadius = store->get(keyDefaultObjectRad, defRadius) == QvGlobalVarManager::kOk;
    hasDefHeight = store->get(g_KeyDefaultObjectHeightApp, defHeight) == QvGlobalVarManager::kOk;
    store->get(keyDefaultObjectTopRad, defTopRadius);
    short flag = 1;
    store->get(key_Pyramid_isDefaultCircumscribed, flag);
    circumscribed = flag != 0;
    int count = loadPyramidSideCount();
    sides = static_cast<short>(count < 3 ? 4 : count);
  }
  calledFromLisp = tvutads::isCalledLispOrArx();
  setAlpha();
  std::wstring mode = circumscribed ? loadResString(3820, L"外切").text() : loadResString(3821, L"内接").text();
  qvutPrintf(L"%s", fillText(loadResString(3822, L"\n %d 个侧面  %s\n").text(), {std::to_wstring(sides), mode}).c_str());

  int result = getBasePoint();
  if (result != RTNORM)
    return result;
  delete previewSolid;
  previewSolid = new OdDb3dSolid;
  if (dragBaseRadius() != kNormal || dragHeight(false) != kNormal) {
    delete previewSolid;
    previewSolid = nullptr;
    return RTCAN;
  }
  delete previewSolid;
  previewSolid = nullptr;

  auto* pyramid = new OdDb3dSolid;
  pyramid->setRecordHistory(true);
  if (pyramid->createPyramid(std::fabs(height), sides, radius, topRadius) != eOk ||
      pyramid->transformBy(finalFrame) != eOk) {
    delete pyramid;
    return RTERROR;
  }
  short solidHist = 0;
  tvutads::getVar(L"SOLIDHIST", solidHist);
  pyramid->setRecordHistory(solidHist == 1);
  OdDbEntity* posted = pyramid;
  if (tvutads::postToDb(posted, nullptr, nullptr, true).isNull())
    return RTCAN;
  saveDefaults();
  return RTNORM;
}

int CTvPyramidJig::getBasePoint() {
  return getPyramidBasePoint(centerMode, basePoint, [this] { return getSideCount(); });
}

int getPyramidBasePoint(bool& centreMode, OdGePoint3d& point, const std::function<int()>& askSides) {
  std::wstring list = loadKwResString(30011, L"Sides Edge _Sides Edge").text();
  std::wstring prompt = loadResString(3800, L"\n指定底面的中心点或 [边(E)/侧面(S)]: ").text();
  for (;;) {
    qvedInitGet(513, list.empty() ? nullptr : list.c_str());
    qv_point entered;
    int result = qvedGetPoint(nullptr, prompt.c_str(), entered);
    if (result == RTKWORD) {
      wchar_t keyword[256] = L"";
      qvedGetInput(keyword, 256);
      if (wcscasecmp(keyword, L"Edge") == 0) {
        list.clear();
        prompt = loadResString(3815, L"\n指定边的第一个端点: ").text();
        centreMode = false;
        continue;
      }
      if (wcscasecmp(keyword, L"Sides") == 0) {
        result = askSides();
        if (result == RTNORM)
          continue;
        return result;
      }
      return RTERROR;
    }
    if (result != RTNORM)
      return result;
    setLastPoint(OdGePoint3d(entered[0], entered[1], entered[2]));
    qv_point world;
    qvdbUcs2Wcs(entered, world, false);
    point.set(world[0], world[1], world[2]);
    return RTNORM;
  }
}

int CTvPyramidJig::getSideCount() {
  std::wstring prompt =
      fillText(loadResString(3817, L"\n输入侧面数 <%d>: ").text(), {std::to_wstring(loadPyramidSideCount())});
  for (;;) {
    qvedInitGet(128, nullptr);
    int count = 0;
    int result = qvedGetIntInRange(prompt.c_str(), 3, 32, &count);
    if (result == RTNORM && count >= 3 && count <= 32) {
      sides = static_cast<short>(count);
      setAlpha();
      return RTNORM;
    }
    if (result == RTNORM || result == RTKWORD) {
      printMessage(3818, L"\n需要 3 和 32 之间的整数.\n");
      acedTerminalLsp(0);
      continue;
    }
    return result == RTNONE ? RTNORM : result;
  }
}

int CTvPyramidJig::dragBaseRadius() {
  for (;;) {
    ResText list = circumscribed ? loadKwResString(30003, L"Inscribed _Inscribed")
                                 : loadKwResString(30004, L"Circumscribed _Circumscribed");
    std::wstring prompt;
    if (centerMode) {
      keywords = list.text();
      setStage(&CTvPyramidJig::sampleCenterRadius, &CTvPyramidJig::updateCenterRadius);
      prompt = circumscribed ? appendDefaultPrompt(3801, L"\n指定底面半径或 [内接(I)]", defRadius, hasDefRadius)
                             : appendDefaultPrompt(3802, L"\n指定底面半径或 [外切(C)]", defRadius, hasDefRadius);
    } else {
      keywords.clear();
      setStage(&CTvPyramidJig::sampleEdge, &CTvPyramidJig::updateEdge);
      prompt = loadResString(3816, L"\n指定边的第二个端点: ").text();
      lastRawPoint = unknownPoint();
    }
    setDispPrompt(prompt.c_str());
    DragStatus status = drag();
    if ((status == kNormal && std::fabs(radius) < 1e-6) || status == kOther) {
      printMessage(3803, L"\n必须为非零正值。");
      continue;
    }
    if (status == 1) {
      circumscribed = !circumscribed;
      continue;
    }
    if (status == kNormal && !centerMode) {
      basePoint = computedCenter;
      setLastPoint(basePoint);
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
  DragStatus status = acquireDistEx(distance, basePoint, picked, fromPoint);
  OdGeVector3d x, y, z;
  ucsAxes(x, y, z);
  if (status == kNull) {
    if (!hasDefRadius)
      return kNull;
    radius = defRadius;
    rememberedRadiusUsed = true;
    directionPoint = basePoint + x;
    return kNormal;
  }
  if (status != kNormal)
    return status;
  directionPoint = picked;
  double value = fromPoint ? picked.distanceTo(basePoint) : distance;
  if (fromPoint && std::fabs(value - radius) <= kSame)
    return kNoChange;
  if (!fromPoint && calledFromLisp)
    directionPoint = basePoint + x;
  radius = value;
  rememberedRadiusUsed = false;
  return kNormal;
}

bool CTvPyramidJig::updateCenterRadius() {
  OdGeVector3d x, y, z;
  ucsAxes(x, y, z);
  OdGeVector3d d = directionPoint - basePoint;
  d -= z * d.dotProduct(z);
  OdGeVector3d frameX = x, frameY = y;
  if (!d.isZeroLength()) {
    frameX = d.normal();
    frameY = z.crossProduct(d).normal();
  }
  baseFrame.setCoordSystem(basePoint, frameX, frameY, z);
  if (!circumscribed)
    baseFrame.postMultBy(OdGeMatrix3d::rotation(M_PI / 2 - alpha, OdGeVector3d::kZAxis));
  else if (!rememberedRadiusUsed)
    radius = radius / std::sin(alpha);
  if (!remakePreview(height, radius < 1e-6 ? 1e-5 : radius))
    return false;
  return placePreview(baseFrame);
}

QvEdJig::DragStatus CTvPyramidJig::sampleEdge() {
  setUserInputControls(0xA081);
  setKeywordList(keywords.c_str());
  OdGePoint3d p;
  DragStatus status = acquirePoint(p, basePoint);
  if (status != kNormal)
    return status;
  if (p.isEqualTo(lastRawPoint))
    return kNoChange;
  lastRawPoint = p;
  directionPoint = Fun::getPrjInXYPlane(basePoint, p);
  edgeLength = directionPoint.distanceTo(basePoint);
  return edgeLength == 0 ? kOther : kNormal;
}

bool CTvPyramidJig::updateEdge() {
  radius = edgeLength * 0.5 / std::cos(alpha);
  double r = radius < 1e-6 ? 1e-5 : radius;
  if (!remakePreview(height, r))
    return false;
  OdGeVector3d v = directionPoint - basePoint;
  if (v.isZeroLength())
    return true;
  OdGeVector3d x, y, z;
  ucsAxes(x, y, z);
  OdGeVector3d inPlane = z.crossProduct(v).crossProduct(z);
  OdGeVector3d towardsCentre = inPlane;
  towardsCentre.rotateBy(alpha, z);
  computedCenter = basePoint + towardsCentre.normal() * r;
  double w = y.angleTo(inPlane, z);
  OdGeVector3d frameX = x, frameY = y;
  frameX.rotateBy(w, z);
  frameY.rotateBy(w, z);
  baseFrame.setCoordSystem(computedCenter, frameX, frameY, z);
  return placePreview(baseFrame);
}

int CTvPyramidJig::dragHeight(bool afterTopRadius) {
  int suspended = Fun::closeOrthoOrSnap();
  heightMode = 1;
  setStage(&CTvPyramidJig::sampleHeight, &CTvPyramidJig::updateHeight);
  keywords = afterTopRadius ? loadKwResString(30006, L"2Point Axis _2Point Axis").text()
                            : loadKwResString(30005, L"2Point Axis Top _2Point Axis Top").text();
  std::wstring prompt =
      afterTopRadius ? appendDefaultPrompt(3812, L"\n指定高度或 [两点(2P)/轴端点(A)]", defHeight, hasDefHeight)
                     : appendDefaultPrompt(3811, L"\n指定高度或 [两点(2P)/轴端点(A)/顶面半径(T)]", defHeight,
                                           hasDefHeight);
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
      if (std::fabs(height) < 1e-6 || std::fabs(std::fabs(height) - 1e-6) < 1e-10) {
        if (calledFromLisp)
          qvedTerminalLsp(0);
        printMessage(3813, L"\n值必须为非零。\n");
        height = before;
        continue;
      }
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
  bool plan = Fun::isViewdirParallelUcsZ();
  setUserInputControls((plan ? 0xA0A0 : 0x80A0) | (hasDefHeight ? kNullResponseAccepted : 0));
  double newHeight = 0;
  DragStatus status;
  if (plan) {
    status = acquireDist(newHeight, basePoint);
  } else {
    OdGePoint3d p;
    status = acquirePoint(p, basePoint);
    if (status == kNormal) {
      directionPoint = p;
      newHeight = Fun::calculateHeight(basePoint, p);
    }
  }
  if (status == kNull && hasDefHeight) {
    previousHeight = height;
    height = defHeight;
    return kNormal;
  }
  if (status != kNormal)
    return status;
  if (std::fabs(newHeight - height) <= kSame)
    return kNoChange;
  previousHeight = height;
  height = newHeight;
  return kNormal;
}

bool CTvPyramidJig::updateHeight() {
  double h = std::fabs(height) < 1e-6 ? 1e-5 : height;
  if (!remakePreview(std::fabs(h), radius))
    return false;
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  baseFrame.getCoordSystem(origin, x, y, z);
  finalFrame.setCoordSystem(basePoint + z * (h / 2), x, y, h > 0 ? z : -z);
  return placePreview(finalFrame);
}

int CTvPyramidJig::dragTwoPoints() {
  setDispPrompt(loadResString(3804, L"\n指定第一个点: ").text());
  keywords.clear();
  heightMode = 2;
  setStage(&CTvPyramidJig::sampleTwoPoints, &CTvPyramidJig::updateTwoPoints);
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
  previousHeight = height;
  height = secondPoint.distanceTo(firstPoint);
  return kNormal;
}

bool CTvPyramidJig::updateTwoPoints() {
  return twoPointSecondStage ? updateHeight() : true;
}

int CTvPyramidJig::dragAxisEndpoint() {
  setDispPrompt(loadResString(3807, L"\n指定轴端点: ").text());
  keywords.clear();
  heightMode = 3;
  setStage(&CTvPyramidJig::sampleAxis, &CTvPyramidJig::updateAxis);
  for (;;) {
    lastRawPoint = unknownPoint();
    DragStatus status = drag();
    if (status != kNormal)
      return status;
    if (std::fabs(height) < 1e-6 || std::fabs(std::fabs(height) - 1e-6) < 1e-10) {
      printMessage(3808, L"\n值必须 非零。");
      height = previousHeight;
      continue;
    }
    return kNormal;
  }
}

QvEdJig::DragStatus CTvPyramidJig::sampleAxis() {
  setUserInputControls(0x8089);
  setKeywordList(keywords.c_str());
  OdGePoint3d p;
  DragStatus status = acquirePoint(p, basePoint);
  if (status != kNormal)
    return status;
  if (p.isEqualTo(lastRawPoint))
    return kNoChange;
  directionPoint = lastRawPoint = p;
  return kNormal;
}

bool CTvPyramidJig::updateAxis() {
  previousHeight = height;
  height = directionPoint.distanceTo(basePoint);
  OdGeVector3d x, y, z;
  ucsAxes(x, y, z);
  OdGeVector3d a = directionPoint - basePoint;
  a = a.isZeroLength() ? OdGeVector3d() : a.normal();
  bool forced = false;
  if (std::fabs(a.dotProduct(z)) <= OdGeContext::gTol.equalVector()) {
    short ortho = 0;
    if (tvutads::getVar(L"ORTHOMODE", ortho) != RTNORM)
      return false;
    if (ortho == 1 && !a.isParallelTo(x) && !a.isParallelTo(y)) {
      a = z;
      height = Fun::calculateHeightBasePlan(basePoint, x, z, directionPoint);
      forced = true;
    }
  }
  if (!remakePreview(std::fabs(height), radius))
    return false;
  OdGeVector3d au = forced ? toUcsDirection(a) : toUcsDirection(directionPoint - basePoint).normal();
  OdGeVector3d p = au.perpVector().normal();
  OdGeVector3d q = p.crossProduct(au);
  OdGeVector3d axis = toWcsDirection(au).normal();
  p = toWcsDirection(p);
  q = toWcsDirection(q);
  OdGePoint3d middle = basePoint + a * (height / 2);
  double w = x.angleTo(baseFrame.getCsXAxis(), z);
  OdGeVector3d turnAxis = height > 0 ? axis : -axis;
  p.rotateBy(w, turnAxis);
  q.rotateBy(w, turnAxis);
  finalFrame.setCoordSystem(middle, p, q, turnAxis);
  return placePreview(finalFrame);
}

int CTvPyramidJig::dragTopRadius() {
  heightMode = 4;
  wchar_t formatted[256] = L"";
  tvutads::FormatReal(defTopRadius, formatted, 256);
  std::wstring prompt = fillText(loadResString(3810, L"\n指定顶面半径 <%s>: ").text(), {formatted});
  setDispPrompt(prompt.c_str());
  keywords.clear();
  setStage(&CTvPyramidJig::sampleTopRadius, &CTvPyramidJig::updateTopRadius);
  for (;;) {
    DragStatus status = drag();
    if (status != kNormal)
      return status;
    if (std::fabs(topRadius) > 0 && std::fabs(topRadius) < 1e-6) {
      printMessage(1927, L"\n*Invalid*");
      continue;
    }
    return dragHeight(true);
  }
}

QvEdJig::DragStatus CTvPyramidJig::sampleTopRadius() {
  OdGePoint3d topCenter = basePoint + baseFrame.getCsZAxis() * height;
  setUserInputControls(0xA0C2);
  setKeywordList(keywords.c_str());
  double d = 0;
  DragStatus status = acquireDist(d, topCenter);
  if (status == kNull) {
    topRadius = defTopRadius;
    return kNormal;
  }
  if (status != kNormal)
    return status;
  double value = circumscribed ? d / std::sin(alpha) : d;
  if (std::fabs(value - topRadius) <= kSame)
    return kNoChange;
  topRadius = value;
  return kNormal;
}

bool CTvPyramidJig::updateTopRadius() {
  if (!previewSolid)
    return true;
  return remakePreview(std::fabs(height), radius) && placePreview(finalFrame);
}
