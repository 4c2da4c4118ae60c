/*
 * Builds a pyramid mesh interactively, from the base point to the posted entity. run() takes the
 * base point, creates the mesh and drives a base stage and a height stage. In each, install()
 * pairs a sampler that turns input into radius, height or topRadius with an updater that rebuilds
 * the cage and moves it into place. The base stage leaves baseFrame, from which the height stage
 * derives finalFrame, so their order is fixed. Placements come right after a rebuild because a
 * transform acts on the cage as it stands. Previews use level 0, and only the last rebuild uses
 * the stored smoothness.
 */
#include "meshes/mesh/MeshPyramidJig.h"

#include <cmath>
#include <cwchar>

#include "core/MeshLevel.h"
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

// The view looks along the UCS Z axis.
bool planView() {
  return Fun::isViewdirParallelUcsZ();
}

}  // namespace

// The jig holds mesh from its creation in run() on, so a cancelled stage needs no cleanup of its
// own.
CQvMeshPyramidJig::~CQvMeshPyramidJig() {
  OdDbEntity* entity = mesh;
  Fun::deleteOrCloseEntity(entity, false);
}

bool CQvMeshPyramidJig::rebuild(double meshHeight, int level) {
  if (!mesh)
    return false;
  // A zero radius counts as success and leaves the cage alone, which also keeps the ratio
  // topRadius / radius below from dividing by zero.
  if (radius == 0)
    return true;
  // The height goes in without its sign, so a downward pyramid has to come from the frame it is
  // placed with. The top is passed as a ratio: radius 10 with topRadius 4 gives 0.4, and 0 gives a
  // point.
  if (mesh->setPyramid(radius, std::fabs(meshHeight), divisionCount(L"DIVMESHPYRLENGTH"), divisionCount(L"DIVMESHPYRHEIGHT"),
                       divisionCount(L"DIVMESHPYRBASE"), sides, topRadius / radius, level) != eOk)
    return false;
  // The placements below turn the base from a corner on the local X axis;
  // the cage comes with its corners at π/n - π/4, so it is turned there
  // first. Otherwise only four-sided pyramids would stand where the input
  // put them (an edge would not run through its two points).
  return mesh->transformBy(OdGeMatrix3d::rotation(M_PI / 4 - M_PI / sides, OdGeVector3d::kZAxis)) == eOk;
}

bool CQvMeshPyramidJig::placeMesh(const OdGeMatrix3d& matrix) {
  return mesh && mesh->transformBy(matrix) == eOk;
}

void CQvMeshPyramidJig::saveDefaults() {
  savePyramidSizes(height, radius, topRadius, circumscribed);
}

int CQvMeshPyramidJig::run() {
  smoothLevel = storedMeshSmoothLevel();
  bool storedInscribed = false;
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance()) {
    short flag = 1;
    // Only a stored 0 selects inscribed; a missing or unreadable key leaves the pyramid
    // circumscribed.
    storedInscribed = store->get(key_Pyramid_isDefaultCircumscribed, flag) == QvGlobalVarManager::kOk && flag == 0;
    hasDefHeight = store->get(g_KeyDefaultObjectHeightApp, defHeight) == QvGlobalVarManager::kOk;
    hasDefRadius = store->get(keyDefaultObjectRad, defRadius) == QvGlobalVarManager::kOk;
    hasDefTopRadius = store->get(keyDefaultObjectTopRad, defTopRadius) == QvGlobalVarManager::kOk;
  }
  circumscribed = !storedInscribed;
  if (!hasDefTopRadius)
    defTopRadius = 0;
  qvutPrintf(L"%ls", pyramidSidesBanner(L"4", circumscribed).c_str());
  // The half angle has to be there before the first point is asked for, since the user may never
  // open the side count; getSides() computes it again after a change.
  setHalfAngle();

  if (getBaseCentre() != RTNORM)
    return RTERROR;
  mesh = new OdDbSubDMesh;
  firstPointTaken = pointSampled = false;
  if (getBaseRadius() != kNormal)
    return RTERROR;

  // Both variables are saved before the height drag and put back before its status is looked at,
  // so a cancel restores them too. Clearing bit 8 leaves the other AUTOSNAP bits alone: 63 becomes
  // 55 for the drag.
  short ortho = 0, autosnap = 0;
  tvutads::getVar(L"ORTHOMODE", ortho);
  tvutads::getVar(L"AUTOSNAP", autosnap);
  tvutads::setVar(L"ORTHOMODE", static_cast<short>(0));
  if (autosnap & 8)
    tvutads::setVar(L"AUTOSNAP", static_cast<short>(autosnap & ~8));
  // The base stage shares these flags and previousPoint with the height stage, so they are reset
  // in between.
  firstPointTaken = pointSampled = false;
  DragStatus status = getHeight();
  tvutads::setVar(L"ORTHOMODE", ortho);
  tvutads::setVar(L"AUTOSNAP", autosnap);
  if (status != kNormal)
    return RTERROR;

  const short level = meshSmoothLevel(smoothLevel);
  if (!mesh || !Fun::isRightMeshSmoothLevel(level, true))
    return RTERROR;
  // A cage that can't be made at the final sizes posts nothing rather than
  // the last preview.
  if (!rebuild(height, level) || !placeMesh(finalFrame))
    return RTERROR;
  // The pointer is read back after posting so that the destructor works on whatever the post left
  // in it.
  OdDbEntity* entity = mesh;
  OdDbObjectId id = tvutads::postToDb(entity, nullptr, nullptr, true);
  mesh = static_cast<OdDbSubDMesh*>(entity);
  if (id.isNull())
    return RTERROR;
  // Sizes are remembered only after a successful post; a cancelled run leaves the old defaults.
  saveDefaults();
  return RTNORM;
}

int CQvMeshPyramidJig::getBaseCentre() {
  return getPyramidBasePoint(centreMode, baseCentre, [this] { return getSides(); });
}

int CQvMeshPyramidJig::getSides() {
  int result = askPyramidSideCount(L"4", false, sides);
  // Enter means four sides, even if another count was entered earlier in this run.
  if (result == RTNONE) {
    sides = 4;
    result = RTNORM;
  }
  if (result == RTNORM)
    setHalfAngle();
  return result;
}

// Loops until the base has a usable radius. In centre mode baseCentre is the real centre; in edge
// mode it holds the first end of the edge until the radius is accepted.
QvEdJig::DragStatus CQvMeshPyramidJig::getBaseRadius() {
  for (;;) {
    keywords = baseRadiusKeywords(circumscribed);
    std::wstring prompt;
    if (centreMode) {
      install(&CQvMeshPyramidJig::sampleRadius, &CQvMeshPyramidJig::updateRadius);
      prompt = baseRadiusPrompt(circumscribed, defRadius, hasDefRadius);
    } else {
      keywords.clear();
      install(&CQvMeshPyramidJig::sampleEdgeEnd, &CQvMeshPyramidJig::updateEdge);
      prompt = loadResString(3816, L"\n指定边的第二个端点: ").text();
    }
    setDispPrompt(prompt.c_str());
    DragStatus status = drag();
    // The only keyword here switches between inscribed and circumscribed, and the next pass builds
    // keywords and prompt to match.
    if (status == 1 && centreMode) {
      circumscribed = !circumscribed;
      continue;
    }
    if (status != kNormal)
      return status;
    // Enter's remembered radius stands as it is; a point or a typed value
    // gives the radius anew.
    if (centreMode && !defaultRadiusUsed) {
      // The raw distance is restored before the update because updateRadius() divides radius in
      // place for a circumscribed base. Starting from the dragged value would divide it twice.
      radius = baseCentre.distanceTo(cursorPoint);
      updateRadius();
    }
    wchar_t text[2049] = L"";
    acquireString(text, 2049);
    double typed = 0;
    // Text that parses as a distance overrides the cursor. It gives the length, while the cursor
    // still gives the direction.
    if (text[0] != L'\0' && text[0] != L'\n' && qvdbDisToF(text, -1, &typed) == RTNORM) {
      if (centreMode) {
        if (circumscribed)
          radiusTyped = true;
        defaultRadiusUsed = false;
        radius = std::fabs(typed);
        updateRadius();
      } else {
        // The second end is moved along the cursor's direction to the typed length. With the first
        // end at the origin and the cursor at (3,4,0), typing 10 gives (6,8,0), and -10 gives the
        // opposite point with the same edge length.
        OdGeVector3d along = cursorPoint - baseCentre;
        if (!along.isZeroLength()) {
          cursorPoint = baseCentre + along.normal() * typed;
          edgeLength = std::fabs(typed);
          updateEdge();
        }
      }
    }
    if (radius >= 1e-6) {
      if (!centreMode) {
        // The switch from edge end to centre waits until here because sampling and updating the
        // edge both measure from its first end. The height stage then needs the true centre.
        baseCentre = edgeCentre;
        tvutads::setVar(L"LASTPOINT", baseCentre);
      }
      return kNormal;
    }
    printMessage(3803, L"\n必须为非零正值。");
    if (tvutads::isCalledLispOrArx())
      qvedTerminalLsp(0);
  }
}

QvEdJig::DragStatus CQvMeshPyramidJig::sampleRadius() {
  setUserInputControls(hasDefRadius ? 0x20EB : 0x20E9);
  setKeywordList(keywords.c_str());
  double distance = 0;
  OdGePoint3d point;
  DragStatus status = acquireDistEx(distance, baseCentre, point, pointPicked);
  cursorPoint = point;
  // Enter takes the remembered radius, and the flag tells updateRadius() not to convert it for a
  // circumscribed base.
  if (status == kNull && hasDefRadius) {
    radius = defRadius;
    defaultRadiusUsed = true;
    return kNormal;
  }
  if (status != kNormal)
    return status;
  defaultRadiusUsed = false;
  if (pointPicked) {
    const double r = point.distanceTo(baseCentre);
    if (std::fabs(r - radius) < 1e-7)
      return kNoChange;
    radius = r;
  } else {
    radius = distance;
  }
  return kNormal;
}

// Turns the base to follow the cursor and rebuilds it. A circumscribed radius is converted here
// from the distance to an edge into the distance to a corner, so each call needs a fresh,
// unconverted radius.
bool CQvMeshPyramidJig::updateRadius() {
  OdGeVector3d x, y, z;
  ucsAxes(x, y, z);
  OdGeVector3d v = cursorPoint - baseCentre;
  // Dropping the part along z keeps the base in the UCS plane even when the cursor is above or
  // below it.
  v -= z * v.dotProduct(z);
  OdGeVector3d u = v, w;
  u.rotateBy(M_PI / sides, z);
  // With the cursor on the centre, or straight above it, there is no direction left, so the UCS X
  // axis stands in.
  if (u.isZeroLength()) {
    u = x;
    u.rotateBy(M_PI / sides, z);
    w = z.crossProduct(u);
  } else {
    w = z.crossProduct(u);
    u = w.crossProduct(z);
  }
  OdGeMatrix3d matrix;
  matrix.setCoordSystem(baseCentre, u.normal(), w.normal(), z);
  // The frame is already turned by π/n from the cursor, which brings the middle of an edge towards
  // it. Inscribed adds another π/n, which brings a corner there: with four sides the turns are 45°
  // and 90°.
  if (!circumscribed)
    matrix.postMultBy(OdGeMatrix3d::rotation(M_PI / sides, OdGeVector3d::kZAxis));
  else if (radiusTyped || !defaultRadiusUsed)
    radius = radius / std::sin(halfAngle);
  if (!rebuild(height, 0))
    return false;
  baseFrame = matrix;
  return placeMesh(matrix);
}

QvEdJig::DragStatus CQvMeshPyramidJig::sampleEdgeEnd() {
  setUserInputControls(0x8081);
  setKeywordList(keywords.c_str());
  OdGePoint3d p;
  DragStatus status = acquirePoint(p);
  if (status != kNormal)
    return status;
  if (p.isEqualTo(previousPoint))
    return kNoChange;
  previousPoint = p;
  OdGeVector3d x, y, z, view;
  ucsAxes(x, y, z);
  // Seen along the UCS X or Y axis the base plane is edge-on, so the point is projected onto a
  // plane facing the viewer instead.
  OdGeVector3d normal = z;
  if (tvutads::getCurViewDirection(view) == RTNORM) {
    if (view.isParallelTo(x))
      normal = x;
    else if (view.isParallelTo(y))
      normal = y;
  }
  cursorPoint = Fun::getPtInBasePlane(baseCentre, normal, p);
  edgeLength = cursorPoint.distanceTo(baseCentre);
  return kNormal;
}

bool CQvMeshPyramidJig::updateEdge() {
  // Half the edge over the cosine gives the distance from centre to corner: at a half angle of
  // 45°, an edge of 10 gives 5 / 0.7071 = 7.07.
  radius = edgeLength * 0.5 / std::cos(halfAngle);
  if (!rebuild(height, 0))
    return false;
  OdGeVector3d x, y, z;
  ucsAxes(x, y, z);
  // The double cross product is the edge direction with its part along z removed.
  OdGeVector3d along = z.crossProduct(cursorPoint - baseCentre).crossProduct(z);
  if (along.isZeroLength())
    return true;
  edgeCentre = edgeBaseCentre(baseCentre, along, halfAngle, radius, z);
  // The local X axis must point from the centre to the second end of the edge, as the cage has a
  // corner there. For a square with its edge from (0,0) to (10,0) the turn is 0° - 45° = -45°,
  // which from the centre (5,5) leads to (10,0).
  const double turn = x.angleTo(along, z) - halfAngle;
  OdGeVector3d frameX = x, frameY = y;
  frameX.rotateBy(turn, z);
  frameY.rotateBy(turn, z);
  OdGeMatrix3d matrix;
  matrix.setCoordSystem(edgeCentre, frameX, frameY, z);
  baseFrame = matrix;
  return placeMesh(matrix);
}

// A small state machine: heightStage says which pair of sampler and updater is installed and so
// how a normal status is read. Keywords change the stage, and the loop ends once a height is
// accepted or the input is cancelled.
QvEdJig::DragStatus CQvMeshPyramidJig::getHeight() {
  const std::wstring withTop = pyramidHeightKeywords(true);
  heightStage = kHeight;
  install(&CQvMeshPyramidJig::sampleHeight, &CQvMeshPyramidJig::updateHeight);
  keywords = withTop;
  std::wstring prompt = pyramidHeightPrompt(true, defHeight, hasDefHeight);
  for (;;) {
    // Reset on each pass so that the first sample of a new drag counts, even at the point where
    // the last one ended.
    pointSampled = false;
    setDispPrompt(prompt.c_str());
    DragStatus status = drag();
    // The top radius is a detour: the height is asked for again, this time without the top radius
    // keyword.
    if (status == kNormal && heightStage == kTopRadius) {
      heightStage = kHeight;
      install(&CQvMeshPyramidJig::sampleHeight, &CQvMeshPyramidJig::updateHeight);
      keywords = pyramidHeightKeywords(false);
      prompt = pyramidHeightPrompt(false, defHeight, hasDefHeight);
      continue;
    }
    if (status == kNormal && heightStage == kTwoPoint) {
      if (!firstPointTaken) {
        tvutads::setVar(L"LASTPOINT", firstPoint);
        prompt = loadResString(3805, L"\n指定第二个点: ").text();
        firstPointTaken = true;
        continue;
      }
      // Two equal points give no height. The earlier height comes back and only the second point
      // is asked for again, as firstPointTaken stays set.
      if (secondPoint.isEqualTo(firstPoint)) {
        printMessage(3806, L"\n值必须非零。");
        height = previousHeight;
        continue;
      }
      tvutads::setVar(L"LASTPOINT", secondPoint);
      return kNormal;
    }
    if (status == kNormal) {
      wchar_t text[2049] = L"";
      acquireString(text, 2049);
      double typed = 0;
      const bool isTyped = qvdbDisToF(text, -1, &typed) == RTNORM;
      const double old = height;
      if (isTyped)
        height = typed;
      if (isTooSmallHeight(height)) {
        if (heightStage == kAxisEnd)
          printMessage(3808, L"\n值必须 非零。");
        else
          printMessage(3813, L"\n值必须为非零。\n");
        height = previousHeight;
        continue;
      }
      previousHeight = isTyped ? old : 0;
      // updateAxisEnd() measures the height from cursorPoint, so a typed length has to be turned
      // into a point on the cursor's direction first. A negative length reverses the axis and ends
      // up as a positive height.
      if (isTyped && heightStage == kAxisEnd) {
        OdGeVector3d x, y, z;
        ucsAxes(x, y, z);
        OdGePoint3d seen = Fun::getPtInBasePlane(OdGePoint3d::kOrigin, z, cursorPoint);
        OdGeVector3d along = seen - baseCentre;
        if (!along.isZeroLength())
          cursorPoint = baseCentre + along.normal() * height;
        update();
      } else if (isTyped) {
        update();
      } else if (!planView() && std::fabs(cursorPoint.z) > 1e-10) {
        // Only a sample of this stage's own cursor gives a height.
        heightFromPoint = true;
        update();
      }
      return kNormal;
    }
    if (status == 1) {
      heightStage = kTwoPoint;
      install(&CQvMeshPyramidJig::sampleTwoPoints, &CQvMeshPyramidJig::updateTwoPoints);
      keywords.clear();
      prompt = loadResString(3804, L"\n指定第一个点: ").text();
    } else if (status == 2) {
      heightStage = kAxisEnd;
      install(&CQvMeshPyramidJig::sampleAxisEnd, &CQvMeshPyramidJig::updateAxisEnd);
      keywords.clear();
      prompt = loadResString(3807, L"\n指定轴端点: ").text();
    } else if (status == 3 && keywords == withTop) {
      heightStage = kTopRadius;
      install(&CQvMeshPyramidJig::sampleTopRadius, &CQvMeshPyramidJig::updateTopRadius);
      keywords.clear();
      prompt = topRadiusPrompt(defTopRadius);
    } else if (status != kOther || heightStage != kHeight) {
      return status;
    }
  }
}

QvEdJig::DragStatus CQvMeshPyramidJig::sampleHeight() {
  const bool plan = planView();
  setUserInputControls((plan ? 0xA0A0 : 0x80A0) | (hasDefHeight ? kNullResponseAccepted : 0));
  setKeywordList(keywords.c_str());
  double newHeight = 0;
  DragStatus status;
  // Looking along UCS Z, a cursor point can't show a height, so its distance from the base centre
  // is used. In other views the height is computed from the point.
  if (plan) {
    status = acquireDist(newHeight, baseCentre);
  } else {
    OdGePoint3d point;
    status = acquireDistEx(newHeight, baseCentre, point, pointPicked);
    cursorPoint = point;
    newHeight = Fun::calculateHeight(baseCentre, point);
  }
  return takeSampledHeight(status, newHeight, std::fabs(std::fabs(newHeight) - std::fabs(height)) < 1e-10);
}

bool CQvMeshPyramidJig::updateHeight() {
  if (heightFromPoint) {
    heightFromPoint = false;
    height = Fun::calculateHeight(baseCentre, cursorPoint);
  }
  // A nearly zero height is previewed as 0.00001 to keep the cage from being flat. The height
  // member keeps its real value, so getHeight() can still reject it.
  const double h = std::fabs(height) < 1e-6 ? 1e-5 : height;
  if (!rebuild(h, 0))
    return false;
  finalFrame = raisedFrame(baseFrame, baseCentre, h);
  return placeMesh(finalFrame);
}

QvEdJig::DragStatus CQvMeshPyramidJig::sampleTopRadius() {
  setUserInputControls(0x80C2);
  setKeywordList(keywords.c_str());
  // Distances are measured from the centre of the top, found by going up the base's own Z axis by
  // the current height.
  const OdGePoint3d topCentre = baseCentre + baseFrame.getCsZAxis() * height;
  double value = 0;
  DragStatus status = acquireDist(value, topCentre);
  if (status == kNull) {
    topRadius = defTopRadius;
    return kNormal;
  }
  if (status != kNormal)
    return status;
  // Like the base radius, a circumscribed top is measured to its edge and stored to its corner.
  // The default taken on Enter above skips this.
  const double d = circumscribed ? value / std::sin(halfAngle) : value;
  if (topSampled && std::fabs(d - topRadius) < 1e-5)
    return kNoChange;
  previousTopRadius = topRadius = d;
  topSampled = true;
  return kNormal;
}

QvEdJig::DragStatus CQvMeshPyramidJig::sampleTwoPoints() {
  setUserInputControls(0x81);
  setKeywordList(keywords.c_str());
  OdGePoint3d p;
  DragStatus status = firstPointTaken ? acquirePoint(p, firstPoint) : acquirePoint(p);
  if (status != kNormal)
    return status;
  if (pointSampled && p.isEqualTo(previousPoint))
    return kNoChange;
  if (firstPointTaken) {
    secondPoint = p;
    // Kept so that getHeight() can go back to it when both points turn out equal.
    previousHeight = height;
    height = secondPoint.distanceTo(firstPoint);
  } else {
    firstPoint = p;
  }
  previousPoint = p;
  pointSampled = true;
  return kNormal;
}

bool CQvMeshPyramidJig::updateTwoPoints() {
  // The first point alone gives no height, so there is nothing to rebuild yet.
  return firstPointTaken ? updateHeight() : true;
}

QvEdJig::DragStatus CQvMeshPyramidJig::sampleAxisEnd() {
  DragStatus status = samplePointFromBase(0x89, previousPoint);
  if (status == kNormal)
    cursorPoint = previousPoint;
  return status;
}

bool CQvMeshPyramidJig::updateAxisEnd() {
  previousHeight = height;
  height = cursorPoint.distanceTo(baseCentre);
  // An axis of no length has no direction, so the last preview stays.
  if (cursorPoint.isEqualTo(baseCentre))
    return true;
  if (!rebuild(height, 0))
    return false;
  // The pyramid's Z axis runs along the picked axis, with two perpendicular vectors completing a
  // right-handed frame. The origin sits halfway up because the cage is centred on it: an axis of
  // 10 puts it 5 from the base.
  const OdGeVector3d a = (cursorPoint - baseCentre).normal();
  const OdGeVector3d b = a.perpVector().normal();
  const OdGeVector3d d = b.crossProduct(a).normal();
  OdGeMatrix3d matrix;
  matrix.setCoordSystem(baseCentre + a * (height / 2), d, b, a);
  finalFrame = matrix;
  return placeMesh(matrix);
}

bool CQvMeshPyramidJig::updateTopRadius() {
  // Only the ratio of top to base changes here; height and frame are those the height stage left.
  return rebuild(height, 0) && placeMesh(finalFrame);
}
