/*
 * Turns WEDGE input into three signed extents and a placing matrix, and makes both the preview and
 * the posted wedge from them. runWedgeJig saves the drafting variables, takes the first point and
 * enters runOtherCorner, from which the stage methods call one another down to the height. During
 * a drag, sampler writes the extents for the current stage and update rebuilds the preview from
 * them. Stage, axes and extents stay in the jig between stages, and postEntity reads them again,
 * so they must be left as the last stage set them.
 */
#include "primitives/wedge/WedgeJig.h"

#include <cmath>
#include <cwchar>

#include "core/RememberedKeys.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/Ucs.h"
#include "primitives/box/BoxJig.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

using Fun = CTvThrDimenComnFun;

// Extents of a smaller magnitude count as zero: typed or picked ones are asked for again, and
// saveDefaults does not store them.
const double kZero = 1.0000001e-6;
// Replaces a zero extent in the preview, which would otherwise have no volume before the width and
// height are known.
const double kPreviewMinimum = 2.0000002e-6;

bool isZero(double v) {
  return std::fabs(v) < kZero;
}

short shortVar(const wchar_t* name) {
  short value = 0;
  tvutads::getVar(name, value);
  return value;
}

void zeroLength() {
  printMessage(5700, L"\n不允许零长度的楔体。");
}

void zeroWidth() {
  printMessage(5701, L"\n不允许零宽度的 楔体。");
}

void zeroHeight() {
  printMessage(5702, L"\n值必须非零。");
}

}  // namespace

CTvWedgeJig::CTvWedgeJig() = default;
CTvWedgeJig::~CTvWedgeJig() = default;

void CTvWedgeJig::rememberAfterPost() {
  m_remember = true;
}

// The result is that of the length read alone; the height and width reads do not affect it.
int CTvWedgeJig::loadDefaults() {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return RTERROR;
  store->get(g_KeyDefaultObjectHeightApp, defHeight);
  store->get(g_KeyDefaultObjectWidthApp, defWidth);
  return store->get(g_KeyDefaultObjectLengthApp, defLength);
}

// Width and length are stored as magnitudes, while the height keeps its sign: -5 is stored as 5
// for a width but as -5 for a height. Zero values leave the stored ones untouched, and the result
// is that of the last value written.
int CTvWedgeJig::saveDefaults() {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return RTERROR;
  int result = RTNORM;
  if (std::fabs(defHeight) >= kZero) {
    store->reg(1, g_KeyDefaultObjectHeightApp);
    result = store->set(g_KeyDefaultObjectHeightApp, defHeight);
  }
  if (std::fabs(defWidth) >= kZero) {
    defWidth = std::fabs(defWidth);
    store->reg(1, g_KeyDefaultObjectWidthApp);
    result = store->set(g_KeyDefaultObjectWidthApp, defWidth);
  }
  if (std::fabs(defLength) >= kZero) {
    defLength = std::fabs(defLength);
    store->reg(1, g_KeyDefaultObjectLengthApp);
    result = store->set(g_KeyDefaultObjectLengthApp, defLength);
  }
  return result;
}

int CTvWedgeJig::createEntity() {
  calledFromLisp = tvutads::isCalledLispOrArx();
  solid = new OdDb3dSolid;
  if (!solid)
    return RTERROR;
  solid->setRecordHistory(false);
  return loadDefaults();
}

// False when nothing was typed, so the caller keeps the value sampled from the cursor, or when the
// text is not a distance.
bool CTvWedgeJig::typedValue(double& v) {
  wchar_t text[2049] = L"";
  acquireString(text, 2049);
  if (text[0] == L'\0' || text[0] == L'\n' || text[0] == L' ')
    return false;
  return qvdbDisToF(text, -1, &v) == RTNORM;
}

void CTvWedgeJig::setStageAxes(const OdGePoint3d& end) {
  // The wedge turns with the cursor only under dynamic input; a picked point, a call from Lisp or
  // an aligned jig keeps it on the UCS axes.
  bool followCursor = !ucsAligned && shortVar(L"DYNMODE") >= 2 && !calledFromLisp && !lastPicked;
  OdGeVector3d along = end - (isCenter ? center : corner1);
  // A cursor still on the start point gives no direction, and a zero vector can't be normalized,
  // so the UCS X axis is used.
  xAxis = followCursor && !along.isZeroLength() ? along.normal() : ucsXAxis;
  yAxis = ucsZAxis.crossProduct(xAxis);
  zAxis = xAxis.crossProduct(yAxis);
}

void CTvWedgeJig::updateCoordSystem(OdGeMatrix3d& matrix) {
  // The width and height stages fall through and keep the axes found for the length, so the wedge
  // does not turn any more while those are dragged.
  if (stage == kOtherCorner) {
    xAxis = ucsXAxis;
    yAxis = ucsZAxis.crossProduct(xAxis);
    zAxis = xAxis.crossProduct(yAxis);
  } else if (stage == kCube) {
    setStageAxes(corner2);
  } else if (stage == kLength) {
    setStageAxes(lengthPoint);
  }
  if (isCenter)
    corner1 = center - ucsXAxis * (length / 2) - ucsYAxis * (width / 2) - ucsZAxis * (height / 2);
  else
    center = corner1 + xAxis * (length / 2) + yAxis * (width / 2) + zAxis * (height / 2);
  // The solid is made with positive sizes, so the sign of an extent is carried by its axis. A
  // length of -4 from a corner at X 0 puts the centre at X -2 and reverses the X axis.
  matrix.setCoordSystem(center, length < 0 ? -xAxis : xAxis, width < 0 ? -yAxis : yAxis,
                        height < 0 ? -zAxis : zAxis);
}

bool CTvWedgeJig::update() {
  if (!solid)
    return false;
  OdGeMatrix3d matrix;
  updateCoordSystem(matrix);
  auto extent = [](double v) { return isZero(v) ? kPreviewMinimum : std::fabs(v); };
  // The matrix is part of the comparison because the wedge can move or turn while its sizes stay
  // the same.
  PreviewShape wanted{extent(length), extent(width), extent(height), matrix};
  if (m_previewBuilt && wanted == m_preview)
    return true;
  // createWedge makes the wedge about the origin, so the matrix must follow it. After a failure
  // m_previewBuilt is false and the next call tries again, even for the same shape.
  m_previewBuilt = solid->createWedge(wanted.length, wanted.width, wanted.height) == eOk &&
                   solid->transformBy(matrix) == eOk;
  m_preview = wanted;
  return m_previewBuilt;
}

OdDbEntity* CTvWedgeJig::entity() const {
  return solid;
}

void CTvWedgeJig::sampleWidth() {
  corner2 = currentPoint;
  if (!ucsAligned) {
    // On the UCS axes the sampled distance is the width. On a turned wedge the point is first
    // brought into the base plane and measured along the wedge's own Y axis.
    if (xAxis.isParallelTo(ucsXAxis)) {
      width = value;
    } else {
      corner2 = Fun::getPtInBasePtPlane(basePoint, corner2);
      width = std::fabs((corner2 - basePoint).dotProduct(yAxis));
    }
  } else if (lastPicked) {
    // The direction across the length comes from the start point and the end of the length, so the
    // width is signed by the side picked.
    OdGeVector3d d = (basePoint - (isCenter ? center : corner1)).normal();
    OdGeVector3d n = ucsZAxis.crossProduct(d);
    width = (corner2 - basePoint).dotProduct(n.normal());
  }
  // The width preview stays flat whatever an earlier stage left in the height.
  height = 0;
  // The cursor gives half the width when measured from the centre.
  if (isCenter)
    width *= 2;
}

QvEdJig::DragStatus CTvWedgeJig::sampler() {
  DragStatus status = Tv3DJigBase::sampler();
  if (status != kNormal)
    return status;
  // Kept for runHeight, which must tell a typed height from a picked one after the drag has ended.
  if (stage >= kCube && stage <= kHeight) {
    typedDistance = value;
    lastPicked = pointPicked;
  }
  // From the centre the cursor spans half an extent, so a distance of 3 gives a length of 6.
  double factor = isCenter ? 2 : 1;
  switch (stage) {
    case kOtherCorner: {
      corner2 = currentPoint;
      if (isCenter)
        corner1 = center + (center - corner2);
      OdGeVector3d d = corner2 - corner1;
      length = d.dotProduct(ucsXAxis);
      width = d.dotProduct(ucsYAxis);
      height = d.dotProduct(ucsZAxis);
      break;
    }
    case kCube:
      corner2 = Fun::getPtInBasePtPlane(basePoint, currentPoint);
      length = width = height = value * factor;
      break;
    case kLength:
      lengthPoint = Fun::getPtInBasePtPlane(basePoint, currentPoint);
      length = value * factor;
      width = height = 0;
      break;
    case kWidth:
      sampleWidth();
      break;
    case kHeight:
      heightPoint = currentPoint;
      height = Fun::calculateHeight(basePoint, heightPoint);
      // A typed height is taken as the full one, and so is one picked while looking along the UCS
      // Z axis.
      if (lastPicked && !Fun::isViewdirParallelUcsZ() && isCenter)
        height *= 2;
      break;
    case kTwoPoint:
      if (twoPointPending) {
        twoPointFirst = currentPoint;
      } else {
        twoPointSecond = currentPoint;
        height = twoPointSecond.distanceTo(twoPointFirst);
      }
      break;
  }
  return kNormal;
}

// Leads to the cube, the length or the height stage, or ends the input here when the picked corner
// differs in height from the first one.
int CTvWedgeJig::runOtherCorner() {
  stage = kOtherCorner;
  // Ortho would hold the cursor to one axis from the first corner and leave the length or the
  // width at zero.
  tvutads::setVar(L"ORTHOMODE", static_cast<short>(0));
  basePoint = corner1;
  mode = 1;
  userInputControls = 41096;
  cursorType = 0;
  keywords = loadKwResString(20281, L"Cube Length _Cube Length").text();
  setDispPrompt(isCenter ? loadResString(5706, L"\n指定角点或 [立方体(C)/长度(L)]: ").text()
                         : loadResString(5705, L"\n指定其他角点或 [立方体(C)/长度(L)]: ").text());
  for (;;) {
    DragStatus status = dragFresh();
    // Keywords come back as their position in the list set above: 1 for Cube, 2 for Length.
    if (status == 1)
      return runCube();
    if (status == 2)
      return runLength();
    if (status != kNormal)
      return RTERROR;
    if (isZero(length)) {
      zeroLength();
      continue;
    }
    if (isZero(width)) {
      zeroWidth();
      continue;
    }
    break;
  }
  if (isZero(height))
    return runHeight();
  heightPoint = corner2;
  if (!update())
    return RTERROR;
  // The height is the one default changed on this path; the length and width defaults stay as
  // loaded.
  defHeight = height;
  rememberAfterPost();
  return RTNORM;
}

int CTvWedgeJig::runCube() {
  stage = kCube;
  tvutads::setVar(L"ORTHOMODE", savedOrtho);
  mode = 6;
  userInputControls = isZero(defLength) ? 41088 : 41090;
  keywords = L"";
  cursorType = 0;
  setValuePrompt(*this, 5711, 5712, L"\n指定长度", defLength);
  for (;;) {
    DragStatus status = dragFresh();
    if (status == kNull) {
      // Enter takes the remembered length for all three extents and does not ask for anything to
      // be stored.
      length = width = height = defLength;
      if (ucsAligned)
        corner2 = isCenter ? center + ucsXAxis * (length / 2) : corner1 + ucsXAxis * length;
      return update() ? RTNORM : RTERROR;
    }
    if (status != kNormal)
      return RTERROR;
    double v = 0;
    if (typedValue(v)) {
      length = width = height = v;
      // A negative edge turns the base to the negative X and Y side but keeps the cube upright: -5
      // gives a length and width of -5 and a height of 5.
      if (v < 0 && !isCenter) {
        height = -v;
      } else if (v < 0) {
        // From the centre without dynamic input a typed -5 is a half edge, giving -10, -10 and 10;
        // with it the number is the whole edge.
        double scale = shortVar(L"DYNMODE") < 2 || calledFromLisp ? 2 : 1;
        length = width = scale * v;
        height = -scale * v;
      }
      update();
    }
    if (isZero(length)) {
      zeroLength();
      continue;
    }
    if (!update())
      return RTERROR;
    // The height is used because it is positive here even when a negative edge was typed.
    defLength = defHeight = height;
    rememberAfterPost();
    return RTNORM;
  }
}

int CTvWedgeJig::runLength() {
  stage = kLength;
  tvutads::setVar(L"ORTHOMODE", savedOrtho);
  mode = 6;
  userInputControls = isZero(defLength) ? 41088 : 41090;
  keywords = L"";
  cursorType = 2;
  setValuePrompt(*this, 5711, 5712, L"\n指定长度", defLength);
  for (;;) {
    DragStatus status = dragFresh();
    if (status == kNull) {
      length = defLength;
      // Without a cursor to follow, the remembered length lies along the
      // wedge's X axis as it stands (the UCS X axis in this stage).
      xAxis = ucsXAxis;
      lengthPoint = isCenter ? center + xAxis * (length / 2) : corner1 + xAxis * length;
      update();
      return runWidth();
    }
    if (status != kNormal)
      return RTERROR;
    double v = 0;
    if (typedValue(v)) {
      // The same half-extent reading as for the cube: -3 from the centre without dynamic input
      // gives a length of -6.
      bool doubled = isCenter && v < 0 && (shortVar(L"DYNMODE") < 2 || calledFromLisp);
      length = doubled ? 2 * v : v;
      update();
    }
    if (!isZero(length)) {
      defLength = length;
      return runWidth();
    }
    zeroLength();
  }
}

int CTvWedgeJig::runWidth() {
  stage = kWidth;
  tvutads::setVar(L"ORTHOMODE", static_cast<short>(0));
  mode = 6;
  userInputControls = isZero(defWidth) ? 32896 : 32898;
  keywords = L"";
  // A typed length does not match the last cursor position, so the end of the length is worked out
  // again before the width is measured from it.
  if (!ucsAligned)
    lengthPoint = isCenter ? center + xAxis * (length / 2) : corner1 + xAxis * length;
  basePoint = lengthPoint;
  cursorType = 0;
  setValuePrompt(*this, 5713, 5714, L"\n指定宽度", defWidth);
  for (;;) {
    DragStatus status = dragFresh();
    if (status == kNull) {
      width = defWidth;
      if (ucsAligned) {
        OdGeVector3d d = (lengthPoint - (isCenter ? center : corner1)).normal();
        OdGeVector3d p = ucsZAxis.crossProduct(d);
        corner2 = isCenter ? center + d * (length / 2) + p * (width / 2) : corner1 + d * length + p * width;
      }
      update();
      return runHeight();
    }
    if (status != kNormal)
      return RTERROR;
    double v = 0;
    if (typedValue(v)) {
      width = v;
      update();
    }
    if (!isZero(width)) {
      defWidth = width;
      return runHeight();
    }
    zeroWidth();
  }
}

int CTvWedgeJig::runHeight() {
  // Must come before the stage changes, since it applies only when coming from the width. After
  // runOtherCorner, corner2 is already the picked corner.
  if (stage == kWidth && !ucsAligned)
    corner2 = isCenter ? center + xAxis * (length / 2) + yAxis * (width / 2) : corner1 + xAxis * length + yAxis * width;
  stage = kHeight;
  // Clears one AUTOSNAP bit for the height drag; runTwoPoint and the end of runWedgeJig put the
  // saved value back.
  tvutads::setVar(L"AUTOSNAP", static_cast<short>(savedAutosnap & ~8));
  mode = 6;
  keywords = loadKwResString(30008, L"2Point _2Point").text();
  userInputControls = isZero(defHeight) ? 49288 : 49290;
  cursorType = Fun::isViewdirParallelUcsZ() ? 12 : 0;
  heightPoint = basePoint = corner2;
  setValuePrompt(*this, 5707, 5708, L"\n指定高度或 [两点(2P)]", defHeight);
  for (;;) {
    // A pick left from the width stage must not make a typed height look picked.
    lastPicked = false;
    DragStatus status = dragFresh();
    if (status == 1)
      return runTwoPoint();
    if (status == kNull) {
      height = defHeight;
      if (!update())
        return RTERROR;
      rememberAfterPost();
      return RTNORM;
    }
    if (status == kOther && isZero(height)) {
      zeroHeight();
      continue;
    }
    if (status != kNormal)
      return RTERROR;
    if (!lastPicked) {
      // Under dynamic input a typed height follows the side the cursor is on: with the cursor
      // below the base, 5 becomes -5.
      bool flip = shortVar(L"DYNMODE") > 1 && height < 0 && !calledFromLisp;
      height = flip ? -typedDistance : typedDistance;
    }
    if (isZero(height)) {
      zeroHeight();
      continue;
    }
    if (!update())
      return RTERROR;
    defHeight = height;
    rememberAfterPost();
    return RTNORM;
  }
}

int CTvWedgeJig::runTwoPoint() {
  stage = kTwoPoint;
  tvutads::setVar(L"ORTHOMODE", savedOrtho);
  tvutads::setVar(L"AUTOSNAP", savedAutosnap);
  setDispPrompt(loadResString(5709, L"\n指定第一点: ").text());
  // While this is set, sampler stores the cursor as the first point and leaves the height alone.
  twoPointPending = true;
  mode = 1;
  userInputControls = 32896;
  keywords = L"";
  cursorType = 0;
  basePoint = corner2;
  if (dragFresh() != kNormal)
    return RTERROR;
  for (;;) {
    twoPointPending = false;
    // Both points start equal, so the height is measured from the new first point. Points 0,0,0
    // and 3,4,0 give 5, and the result is not negative whatever their order.
    twoPointSecond = twoPointFirst;
    cursorType = 2;
    basePoint = twoPointFirst;
    setDispPrompt(loadResString(5710, L"\n指定第二点: ").text());
    DragStatus status = dragFresh();
    if (status == kNormal && !isZero(height)) {
      if (!update())
        return RTERROR;
      defHeight = height;
      rememberAfterPost();
      return RTNORM;
    }
    if ((status == kNormal || status == kOther) && isZero(height)) {
      zeroHeight();
      // Equal points repeat the second prompt alone; the first point is kept.
      continue;
    }
    return RTERROR;
  }
}

// Makes a new wedge with history on instead of posting the preview. updateCoordSystem still goes
// by the stage the input ended in, so the stage must not be reset before this call.
int CTvWedgeJig::postEntity() {
  auto* wedge = new OdDb3dSolid;
  if (!wedge)
    return RTERROR;
  wedge->setRecordHistory(true);
  OdGeMatrix3d matrix;
  updateCoordSystem(matrix);
  if (wedge->createWedge(std::fabs(length), std::fabs(width), std::fabs(height)) != eOk ||
      wedge->transformBy(matrix) != eOk) {
    delete wedge;
    return RTERROR;
  }
  OdDbEntity* posted = wedge;
  Fun::setSoildHistory(posted);
  return tvutads::postToDb(posted, nullptr, nullptr, true).isNull() ? RTERROR : RTNORM;
}

int runWedgeJig(CTvWedgeJig& jig) {
  tvutads::getVar(L"ORTHOMODE", jig.savedOrtho);
  tvutads::getVar(L"AUTOSNAP", jig.savedAutosnap);
  Fun::getUcsPosAndDir(jig.ucsOrigin, jig.ucsXAxis, jig.ucsYAxis, jig.ucsZAxis);
  jig.ucsXAxis.normalize();
  jig.ucsYAxis.normalize();
  jig.ucsZAxis.normalize();
  // No stage has run yet, so there are no drafting variables to put back on this return.
  if (jig.createEntity() == RTERROR)
    return RTERROR;

  int result = RTERROR;
  if (qvedInitGet(513, loadKwResString(20280, L"Center _Center").text()) == RTNORM) {
    qv_point first, world;
    result = qvedGetPoint(nullptr, loadResString(1803, L"\n指定第一个角点或 [中心(C)]: ").text(), first);
    if (result == RTKWORD) {
      wchar_t keyword[256] = L"";
      qvedGetInput(keyword, 256);
      if (wcscasecmp(keyword, L"Center") == 0 || wcscasecmp(keyword, L"_Center") == 0) {
        jig.isCenter = 1;
        qvedInitGet(513, nullptr);
        result = qvedGetPoint(nullptr, loadResString(5704, L"\n指定中心: ").text(), first);
        if (result == RTNORM) {
          // Points are entered in UCS coordinates, while the jig works in world coordinates
          // throughout.
          qvdbUcs2Wcs(first, world, false);
          jig.center.set(world[0], world[1], world[2]);
          jig.corner1 = jig.corner2 = jig.center;
          result = jig.runOtherCorner();
        }
      }
    } else if (result == RTNORM) {
      jig.isCenter = 0;
      qvdbUcs2Wcs(first, world, false);
      jig.corner1.set(world[0], world[1], world[2]);
      jig.corner2 = jig.corner1;
      result = jig.runOtherCorner();
    }
  }
  OdDbEntity* preview = jig.solid;
  Fun::deleteOrCloseEntity(preview, false);
  // With no solid, update returns false and entity returns null, so the released preview can't be
  // reached through the jig.
  jig.solid = nullptr;
  if (result == RTNORM) {
    result = jig.postEntity();
    // Defaults are stored after posting, so a failed or cancelled wedge leaves the earlier ones in
    // place.
    if (result == RTNORM && jig.m_remember)
      jig.saveDefaults();
  }
  // Reached after cancelled and failed input too, since the stages change both variables as they
  // go.
  tvutads::setVar(L"ORTHOMODE", jig.savedOrtho);
  tvutads::setVar(L"AUTOSNAP", jig.savedAutosnap);
  return result;
}
