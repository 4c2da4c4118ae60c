/*
 * Drags a box through a chain of stages and posts it to the drawing. Each run method sets up its
 * stage, prompt and controls, then drags; sampler turns the input into corner2, width or size,
 * update rebuilds the preview from them and entity picks what to show. A stage calls the next one
 * directly, so runLength leads to runWidth, then runHeight and perhaps runTwoPoint. The base
 * corners pass through face, setBoxHeight and updateCube record the last sizes, and postBox builds
 * from those. The pure virtual methods carry the differences between the corner and centre
 * variants.
 */
#include "primitives/box/BoxJig.h"

#include <cmath>
#include <new>
#include <string>

#include "core/MeshLevel.h"
#include "core/RememberedKeys.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/ResBuf.h"
#include "host/Ucs.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

using Fun = CTvThrDimenComnFun;

// The double just below 1e-5: the smallest box edge and the height of a
// flat preview.
const double kMinimumEdge = 9.999999999999999e-6;
const double kRemembered = 1e-11;

const wchar_t* const kHeightPrompt = L"\n指定高度或 [两点(2P)]";
const wchar_t* const kLengthPrompt = L"\n指定长度";
const wchar_t* const kWidthPrompt = L"\n指定宽度";

void printNonzero() {
  printMessage(1802, L"\n值必须非零。");
}

// A new drawing object, or none when memory runs out: the command then ends
// with its failure status instead of an exception escaping into the host.
template <typename Object>
Object* newOrNone() {
  try {
    return new Object;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

short orthoMode() {
  short value = 0;
  tvutads::getVar(L"ORTHOMODE", value);
  return value;
}

}  // namespace

CTvBoxJIg::CTvBoxJIg(bool mesh) : isMesh(mesh) {}

CTvBoxJIg::~CTvBoxJIg() {
  delete line;
  delete face;
  OdDbEntity* entity = solid;
  Fun::deleteOrCloseEntity(entity, false);
  entity = mesh;
  Fun::deleteOrCloseEntity(entity, false);
}

int CTvBoxJIg::dynMode() {
  short value = 0;
  tvutads::getVar(L"DYNMODE", value);
  return value;
}

OdGeVector3d CTvBoxJIg::xAxis() {
  return ucsXDir().normal();
}

OdGeVector3d CTvBoxJIg::zAxis() {
  return ucsXDir().normal().crossProduct(ucsYDir().normal()).normal();
}

bool CTvBoxJIg::viewDirection(OdGeVector3d& direction) {
  return tvutads::getCurViewDirection(direction) == RTNORM;
}

// Also records whether the command runs for LISP, which sampleStage and runHeight depend on, so it
// has to run before the first drag. The result is that of the last read alone, and the callers
// stop only on RTERROR.
int CTvBoxJIg::loadDefaults() {
  calledFromLisp = tvutads::isCalledLispOrArx();
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return RTERROR;
  store->get(g_KeyDefaultObjectHeightApp, defHeight);
  store->get(g_KeyDefaultObjectWidthApp, defWidth);
  store->get(g_KeyDefaultObjectLengthApp, defLength);
  return store->get(g_KeyMeshSmoothApp, smoothLevel);
}

int CTvBoxJIg::saveDefaults() {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return RTERROR;
  int result = RTNORM;
  // A size close to zero leaves the stored one alone. Height keeps its sign, so a box drawn
  // downwards offers a negative default next time, while width and length are stored as absolute
  // values: -4 becomes 4.
  if (std::fabs(defHeight) > kRemembered) {
    store->reg(1, g_KeyDefaultObjectHeightApp);
    result = store->set(g_KeyDefaultObjectHeightApp, defHeight);
  }
  if (std::fabs(defWidth) > kRemembered) {
    defWidth = std::fabs(defWidth);
    store->reg(1, g_KeyDefaultObjectWidthApp);
    result = store->set(g_KeyDefaultObjectWidthApp, defWidth);
  }
  if (std::fabs(defLength) > kRemembered) {
    defLength = std::fabs(defLength);
    store->reg(1, g_KeyDefaultObjectLengthApp);
    result = store->set(g_KeyDefaultObjectLengthApp, defLength);
  }
  return result;
}

QvEdJig::DragStatus CTvBoxJIg::dragWithoutOrtho(short& workingOrtho) {
  short saved = orthoMode();
  tvutads::setVar(L"ORTHOMODE", workingOrtho);
  DragStatus status = dragFresh();
  // ORTHOMODE has to be read back before the saved value is restored, or a toggle made during the
  // drag would be lost.
  workingOrtho = orthoMode();
  tvutads::setVar(L"ORTHOMODE", saved);
  return status;
}

// Returns RTERROR when the defaults or a drawing object can't be had; a cancelled stage still
// gives RTNORM, with nothing posted. The centre variant ignores firstPointUcs, as its caller has
// already set the corners and loaded the defaults.
int CTvBoxJIg::runOtherCorner(const OdGePoint3d* firstPointUcs) {
  if (!isCenterVariant()) {
    if (loadDefaults() == RTERROR)
      return RTERROR;
    qv_point from = {firstPointUcs->x, firstPointUcs->y, firstPointUcs->z}, to;
    qvdbUcs2Wcs(from, to, false);
    corner1.set(to[0], to[1], to[2]);
    corner2 = corner1;
  }
  stage = kOtherCorner;
  mode = 1;
  basePoint = corner1;
  userInputControls = 41089;
  cursorType = 0;
  keywords = loadKwResString(20281, L"Cube Length _Cube Length").text();
  face = newOrNone<OdDbFace>();
  if (isMesh)
    mesh = newOrNone<OdDbSubDMesh>();
  else
    solid = newOrNone<OdDb3dSolid>();
  if (!face || !(isMesh ? static_cast<OdDbEntity*>(mesh) : solid))
    return RTERROR;
  setDispPrompt(isCenterVariant() ? loadResString(1806, L"\n指定角点或 [立方体(C)/长度(L)]: ").text()
                                  : loadResString(1805, L"\n指定其他角点或 [立方体(C)/长度(L)]: ").text());
  short workingOrtho = 0;
  int result = RTNORM;
  for (;;) {
    DragStatus status = dragWithoutOrtho(workingOrtho);
    if (status == 1) {
      result = runCube();
      break;
    }
    if (status == 2) {
      result = runLength();
      break;
    }
    if (status != kNormal)
      break;
    double dx = 0, dy = 0;
    Fun::calXYAxisLength(corner2, corner1, dx, dy);
    if (!checkBoxLength(dx) || !checkBoxWidth(dy))
      continue;
    // A corner more than 1e-6 off the first point's plane gives all three sizes, so the box is
    // posted at once. A corner within 1e-9 of the plane gives only the base, and the height is
    // asked for.
    double d = Fun::calDistanceToXYPlane(corner2, corner1);
    if (d > 1e-6) {
      updateFromCorners();
      defHeight = size;
      if (!postBox().isNull())
        saveDefaults();
    } else if (d < 1e-9) {
      heightFromCorner = true;
      result = runHeight();
    }
    break;
  }
  // The face has to last until here, because the nested stages read the base corners from it up to
  // the final build.
  delete face;
  face = nullptr;
  return result;
}

int CTvBoxJIg::runCube() {
  stage = kCube;
  userInputControls = std::fabs(defLength) >= kRemembered ? 41090 : 41088;
  mode = 6;
  keywords = L"";
  cursorType = 0;
  setValuePrompt(*this, 1811, 1812, kLengthPrompt, defLength);
  for (;;) {
    DragStatus status = dragFresh();
    if (status == kNull) {
      size = defLength;
      applyTypedLength();
      updateCube();
      fullValue = false;
      postBox();
      return RTNORM;
    }
    if (status != kNormal)
      return RTNORM;
    if (!lastPicked) {
      size = typedDistance;
      fullValue = true;
      updateCube();
    }
    fullValue = false;
    if (checkBoxLength(size))
      break;
  }
  // lastHeight is the edge as updateCube built it, which may differ from size: cubeSize decides
  // how size turns into an edge.
  defLength = lastHeight;
  if (!postBox().isNull())
    saveDefaults();
  return RTNORM;
}

int CTvBoxJIg::runLength() {
  stage = kLength;
  line = newOrNone<OdDbLine>();
  if (!line)
    return RTERROR;
  mode = 6;
  userInputControls = std::fabs(defLength) >= kRemembered ? 41090 : 41088;
  keywords = L"";
  cursorType = 0;
  setValuePrompt(*this, 1811, 1812, kLengthPrompt, defLength);
  int result = RTNORM;
  for (;;) {
    DragStatus status = dragFresh();
    if (status == kNull) {
      applyDefaultLength();
      result = runWidth();
      break;
    }
    if (status != kNormal)
      break;
    if (!lastPicked)
      applyTypedLength();
    double x = corner2.distanceTo(corner1);
    if (!checkBoxLength(x))
      continue;
    defLength = x;
    result = runWidth();
    break;
  }
  delete line;
  line = nullptr;
  return result;
}

// corner2 ends the length edge, so the width is measured from there. updateWidth must run before
// runHeight, which takes the widthCorner it leaves as its base point.
int CTvBoxJIg::runWidth() {
  stage = kWidth;
  userInputControls = std::fabs(defWidth) >= kRemembered ? 32898 : 32896;
  mode = 6;
  keywords = L"";
  basePoint = corner2;
  cursorType = 0;
  setValuePrompt(*this, 1813, 1814, kWidthPrompt, defWidth);
  short workingOrtho = 0;
  for (;;) {
    DragStatus status = dragWithoutOrtho(workingOrtho);
    if (status == kNull) {
      width = defWidth;
      markFullWidth();
      updateWidth();
      heightFromCorner = fullValue = false;
      return runHeight();
    }
    if (status != kNormal)
      return RTNORM;
    if (!lastPicked) {
      markFullWidth();
      width = typedDistance;
      updateWidth();
      fullValue = false;
    }
    if (checkBoxWidth(width))
      break;
  }
  defWidth = width;
  // A picked width in the centre variant reaches only from the middle to one side, so
  // finishPickedWidth doubles it: a picked 4 is remembered as 8. A typed width is remembered as it
  // is.
  if (lastPicked)
    finishPickedWidth();
  heightFromCorner = false;
  return runHeight();
}

int CTvBoxJIg::runHeight() {
  stage = kHeight;
  keywords = loadKwResString(20282, L"2Point _2Point").text();
  userInputControls = std::fabs(defHeight) >= kRemembered ? 32930 : 32896;
  mode = 6;
  cursorType = Fun::isViewdirParallelUcsZ() ? 2 : 0;
  // When the height follows directly on the opposite corner, no width stage has set widthCorner,
  // so corner2 is the base.
  basePoint = heightFromCorner ? corner2 : widthCorner;
  // Ortho or snap is suspended for this stage, and each way out of the loop has to resume it,
  // including the one into runTwoPoint.
  int suspended = Fun::closeOrthoOrSnap();
  setValuePrompt(*this, 1807, 1808, kHeightPrompt, defHeight);
  for (;;) {
    DragStatus status = dragFresh();
    if (status == 1) {
      Fun::resumeOrthoOrSnap(suspended);
      return runTwoPoint();
    }
    if (status == kNull) {
      // fullValue tells boxHeight that size is the entire height. Without it the centre variant
      // would double the default: 6 would give 12.
      size = defHeight;
      fullValue = true;
      setBoxHeight(boxHeight());
      fullValue = false;
      break;
    }
    if (status != kNormal) {
      Fun::resumeOrthoOrSnap(suspended);
      return RTNORM;
    }
    if (!lastPicked) {
      fullValue = true;
      // A typed height can follow the direction of the drag: outside LISP, with DYNMODE above 1
      // and the cursor below the base, typing 5 gives -5. size still holds the sampled height
      // here, so the test must come before the assignment.
      bool flip = !calledFromLisp && dynMode() > 1 && size < 0;
      size = flip ? -typedDistance : typedDistance;
      setBoxHeight(boxHeight());
    }
    fullValue = false;
    if (std::fabs(size) > 1e-6) {
      defHeight = lastHeight;
      break;
    }
    printNonzero();
  }
  Fun::resumeOrthoOrSnap(suspended);
  if (!postBox().isNull())
    saveDefaults();
  return RTNORM;
}

// Takes the height as the distance between two free points. twoPointPending tells trackTwoPoints
// which of the two is being sampled, and a repeat after too short a distance keeps the first
// point.
int CTvBoxJIg::runTwoPoint() {
  stage = kTwoPoint;
  setDispPrompt(loadResString(1809, L"\n指定第一点: ").text());
  twoPointPending = true;
  mode = 1;
  userInputControls = 32896;
  keywords = L"";
  cursorType = 0;
  basePoint = corner2;
  if (dragFresh() != kNormal)
    return RTNORM;
  twoPointSecond = twoPointFirst;
  basePoint = twoPointFirst;
  twoPointPending = false;
  cursorType = 2;
  for (;;) {
    setDispPrompt(loadResString(1810, L"\n指定第二点: ").text());
    size = 1e-5;
    if (dragFresh() != kNormal)
      return RTNORM;
    if (std::fabs(size) > 1e-6)
      break;
    printNonzero();
    twoPointSecond = twoPointFirst;
    twoPointPending = false;
    cursorType = 2;
    basePoint = twoPointFirst;
  }
  defHeight = lastHeight;
  if (!postBox().isNull())
    saveDefaults();
  return RTNORM;
}

void CTvBoxJIg::trackTwoPoints() {
  if (twoPointPending) {
    twoPointFirst = currentPoint;
    return;
  }
  twoPointSecond = currentPoint;
  // A distance has no sign, so two points can't give a negative height. update passes it on
  // without boxHeight, so the centre variant doesn't double it.
  size = twoPointSecond.distanceTo(twoPointFirst);
}

QvEdJig::DragStatus CTvBoxJIg::sampler() {
  DragStatus status = Tv3DJigBase::sampler();
  if (stage == kCube && status == kNull) {
    size = defLength;
    fullValue = true;
    return status;
  }
  if (status != kNormal)
    return status;
  sampleStage();
  return status;
}

void CTvBoxJIg::sampleStage() {
  switch (stage) {
    case kOtherCorner:
      corner2 = currentPoint;
      break;
    case kCube:
      typedDistance = value;
      lastPicked = pointPicked;
      // Called from LISP, the corner lies along the UCS X axis at the given distance, so the
      // direction doesn't depend on where the cursor is.
      corner2 = calledFromLisp ? corner1 + xAxis() * std::fabs(value) : Fun::getPrjInXYPlane(basePoint, currentPoint);
      corner2 = Fun::getPtInBasePtPlane(basePoint, corner2);
      size = basePoint.distanceTo(corner2);
      break;
    case kHeight:
      heightPoint = currentPoint;
      typedDistance = value;
      lastPicked = pointPicked;
      size = Fun::calculateHeight(basePoint, heightPoint);
      break;
    case kLength:
      typedDistance = value;
      lastPicked = pointPicked;
      corner2 = calledFromLisp ? corner1 + xAxis() * typedDistance : Fun::getPrjInXYPlane(basePoint, currentPoint);
      mirrorFirstCorner();
      break;
    case kWidth: {
      typedDistance = value;
      lastPicked = pointPicked;
      // n lies in the base plane at a right angle to the length, so the width is signed by side.
      // With the world UCS, corner1 (0,0,0) and corner2 (10,0,0), n is (0,1,0), and a cursor at
      // (12,-4,0) gives -4.
      OdGeVector3d n = zAxis().crossProduct(corner2 - corner1).normal();
      widthPoint = Fun::getPrjInXYPlane(corner2, currentPoint);
      width = (widthPoint - corner2).dotProduct(n);
      break;
    }
    case kTwoPoint:
      trackTwoPoints();
      break;
  }
}

bool CTvBoxJIg::update() {
  switch (stage) {
    case kOtherCorner: {
      double d = Fun::calDistanceToXYPlane(corner2, corner1);
      double dx = 0, dy = 0;
      Fun::calXYAxisLength(corner2, corner1, dx, dy);
      if (d > 1e-6 && std::fabs(dx) > 1e-6 && std::fabs(dy) > 1e-6) {
        hasHeight = true;
        // updateFromCorners flattens corner2 into the base plane. The dragged point is put back,
        // since runOtherCorner reads its height after the drag.
        OdGePoint3d dragged = corner2;
        bool built = updateFromCorners() == RTNORM;
        corner2 = dragged;
        return built;
      }
      hasHeight = false;
      updateBaseFace();
      // A mesh is previewed as itself even while flat; setBoxHeight turns the 0 into the smallest
      // edge.
      if (isMesh)
        setBoxHeight(0);
      return true;
    }
    case kCube:
      return updateCube() == RTNORM;
    case kHeight:
      return setBoxHeight(boxHeight()) == RTNORM;
    case kLength:
      if (!line)
        return false;
      line->setStartPoint(corner1);
      line->setEndPoint(corner2);
      return true;
    case kWidth:
      if (updateWidth() != RTNORM)
        return false;
      return !isMesh || setBoxHeight(size) == RTNORM;
    case kTwoPoint:
      return setBoxHeight(size) == RTNORM;
  }
  return false;
}

OdDbEntity* CTvBoxJIg::entity() const {
  switch (stage) {
    case kOtherCorner:
      if (isMesh)
        return mesh;
      if (hasHeight)
        return solid;
      // Shows nothing until a valid base has been put into the face, so a face with unset corners
      // is never drawn.
      return showFace ? face : nullptr;
    case kLength:
      return line;
    case kWidth:
      if (isMesh)
        return mesh;
      return showFace ? face : nullptr;
    default:
      return isMesh ? static_cast<OdDbEntity*>(mesh) : solid;
  }
}

int CTvBoxJIg::cornersIntoFace(OdGePoint3d corners[4]) {
  if (!face || getBaseCorners(corners) != RTNORM)
    return RTERROR;
  for (int i = 0; i < 4; ++i)
    face->setVertexAt(i, corners[i]);
  return RTNORM;
}

int CTvBoxJIg::updateBaseFace() {
  OdGePoint3d corners[4];
  if (cornersIntoFace(corners) != RTNORM)
    return RTERROR;
  showFace = true;
  return RTNORM;
}

int CTvBoxJIg::updateFromCorners() {
  // The height must be read before corner2 is flattened. With corner1 (0,0,0), corner2 (4,3,5) and
  // the world UCS, size becomes 5 and corner2 (4,3,0).
  size = (corner2 - corner1).dotProduct(zAxis());
  corner2 = Fun::getPrjInXYPlane(corner1, corner2);
  int result = updateBaseFace();
  if (result == RTNORM)
    setBoxHeight(boxHeight());
  return result;
}

// Reads the base from face, so cornersIntoFace must have run first. The sizes are recorded
// whatever buildBox returns, because postBox builds from them again.
int CTvBoxJIg::setBoxHeight(double h) {
  if (std::fabs(h) < kRemembered)
    h = kMinimumEdge;
  if (!face)
    return RTERROR;
  OdGePoint3d c[4];
  for (int i = 0; i < 4; ++i)
    face->getVertexAt(i, c[i]);
  double length = c[1].distanceTo(c[0]);
  double breadth = c[3].distanceTo(c[0]);
  buildBox(length, breadth, h, false);
  lastLength = length;
  lastWidth = breadth;
  lastHeight = h;
  lastIsCube = false;
  return RTNORM;
}

int CTvBoxJIg::updateCube() {
  OdGePoint3d corners[4];
  if (cornersIntoFace(corners) != RTNORM)
    return RTERROR;
  double edge = cubeSize();
  buildBox(edge, edge, edge, true);
  lastLength = lastWidth = lastHeight = edge;
  lastIsCube = true;
  return RTNORM;
}

int CTvBoxJIg::updateWidth() {
  OdGePoint3d corners[4];
  if (cornersIntoFace(corners) != RTNORM)
    return RTERROR;
  widthCorner = corners[2];
  return RTNORM;
}

int CTvBoxJIg::buildBox(double a, double b, double c, bool isCube) {
  if (isMesh ? !mesh : !solid)
    return RTERROR;
  OdGeVector3d z = zAxis();
  OdGeVector3d x, y;
  OdGePoint3d centre;
  if (isCube) {
    x = (corner2 - corner1).normal();
    y = z.crossProduct(x);
    centre = cubeCenter(z, c);
  } else {
    OdGePoint3d v[4];
    for (int i = 0; i < 4; ++i)
      face->getVertexAt(i, v[i]);
    x = (v[1] - v[0]).normal();
    y = (v[3] - v[0]).normal();
    centre = boxCenter(c);
  }
  // The centre was found with the signed height, and from here the sign only sets the direction of
  // Z. A height of -5 gives a box 5 high with Z reversed.
  if (c < 0)
    z = -z;
  BuiltBox wanted{{std::fabs(a), std::fabs(b), std::fabs(c)}, OdGeMatrix3d(), {0, 0, 0}, 0};
  wanted.placement.setCoordSystem(centre, x, y, z);
  if (isMesh) {
    wanted.divisions[0] = divisionCount(L"DIVMESHBOXLENGTH");
    wanted.divisions[1] = divisionCount(L"DIVMESHBOXWIDTH");
    wanted.divisions[2] = divisionCount(L"DIVMESHBOXHEIGHT");
    wanted.smoothing = applySmooth ? meshSmoothLevel(smoothLevel) : 0;
  }
  if (m_hasBuilt && wanted == m_built)
    return RTNORM;
  // Cleared before the entity is touched, so a build that fails halfway isn't taken for a match
  // next time. Each build starts from a fresh box, so placements don't add up.
  m_hasBuilt = false;
  OdDbEntity* box = solid;
  if (isMesh) {
    box = mesh;
    if (mesh->setBox(wanted.sizes[0], wanted.sizes[1], wanted.sizes[2], wanted.divisions[0], wanted.divisions[1],
                     wanted.divisions[2], wanted.smoothing) != eOk)
      return RTERROR;
  } else if (solid->createBox(wanted.sizes[0], wanted.sizes[1], wanted.sizes[2]) != eOk) {
    return RTERROR;
  }
  if (box->transformBy(wanted.placement) != eOk)
    return RTERROR;
  m_built = wanted;
  m_hasBuilt = true;
  return RTNORM;
}

bool CTvBoxJIg::BuiltBox::operator==(const BuiltBox& other) const {
  for (int i = 0; i < 3; ++i)
    if (sizes[i] != other.sizes[i] || divisions[i] != other.divisions[i])
      return false;
  return smoothing == other.smoothing && placement.isEqualTo(other.placement, OdGeTol(0));
}

// Gives a null id when there is no solid or the build fails, and the callers then leave the stored
// defaults alone.
OdDbObjectId CTvBoxJIg::postBox() {
  if (isMesh)
    return postMeshBox();
  if (!solid)
    return OdDbObjectId();
  solid->setRecordHistory(true);
  if (buildBox(lastLength, lastWidth, lastHeight, lastIsCube) != RTNORM)
    return OdDbObjectId();
  OdDbEntity* entity = solid;
  Fun::setSoildHistory(entity);
  // Closing the post hands the solid to the drawing or deletes it: either
  // way the pointer comes back null and the jig no longer owns a solid.
  OdDbObjectId id = tvutads::postToDb(entity, nullptr, nullptr, true);
  solid = static_cast<OdDb3dSolid*>(entity);
  return id;
}

OdDbObjectId CTvBoxJIg::postMeshBox() {
  if (!mesh || !Fun::isRightMeshSmoothLevel(meshSmoothLevel(smoothLevel), true))
    return OdDbObjectId();
  // Previews use smoothing 0. Setting this first makes the wanted box differ from the preview when
  // its smoothing isn't 0, so buildBox builds the mesh again.
  applySmooth = true;
  if (buildBox(lastLength, lastWidth, lastHeight, lastIsCube) != RTNORM)
    return OdDbObjectId();
  OdDbEntity* entity = mesh;
  OdDbObjectId id = tvutads::postToDb(entity, nullptr, nullptr, true);
  mesh = static_cast<OdDbSubDMesh*>(entity);
  return id;
}

void setValuePrompt(QvEdJig& jig, unsigned id1, unsigned id2, const wchar_t* baseText, double value) {
  if (std::fabs(value) < kRemembered) {
    jig.setDispPrompt(loadResString(id1, (std::wstring(baseText) + L": ").c_str()).text());
    return;
  }
  ResText prompt = loadResString(id2, (std::wstring(baseText) + L" <%s>: ").c_str());
  jig.setDispPrompt(fillText(prompt.text(), {distanceText(value)}).c_str());
}

bool checkBoxLength(double x) {
  if (std::fabs(x) >= kMinimumEdge)
    return true;
  printMessage(1800, L"\n不允许零长度的长方体。");
  return false;
}

// A width can be negative, depending on the side dragged to, so only its absolute value counts: -4
// passes and 0 doesn't.
bool checkBoxWidth(double x) {
  if (std::fabs(x) >= 1e-6)
    return true;
  printMessage(1801, L"\n不允许零宽度的长方体。");
  return false;
}
