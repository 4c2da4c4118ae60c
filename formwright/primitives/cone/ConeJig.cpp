/*
 * Drives the shared part of the cone and cylinder jig, from the preview to the posted body. run
 * prepares the preview and axes, lets the variant fill in the base, then loops on the height
 * input, which may branch to two points, an axis endpoint or a top radius. During a drag sampler
 * turns input into height or topRadius according to heightStage, and update recomputes the
 * placement and rebuilds the preview from those fields. The posted body is built afresh from the
 * same fields, so they must hold the final values before postAndRemember is called.
 */
#include "primitives/cone/ConeJig.h"

#include <cmath>

#include "core/MeshLevel.h"
#include "core/RememberedKeys.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/Format.h"
#include "host/Ucs.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

using Fun = CTvThrDimenComnFun;

short shortVar(const wchar_t* name, short fallback) {
  short value = fallback;
  tvutads::getVar(name, value);
  return value;
}

// The dot product of two unit vectors is the cosine of their angle, which is near 0 at a right
// angle.
bool perpendicular(const OdGeVector3d& a, const OdGeVector3d& b) {
  return std::fabs(a.normal().dotProduct(b.normal())) <= OdGeContext::gTol.equalVector();
}

}  // namespace

void setDefaultValuePrompt(QvEdJig& jig, double value, const wchar_t* text) {
  // The magnitude is tested, so a remembered height of -5 is still offered as a default.
  if (std::fabs(value) < 1e-5) {
    jig.setDispPrompt((std::wstring(text) + L": ").c_str());
    return;
  }
  jig.setDispPrompt((std::wstring(text) + L" <" + distanceText(value) + L">: ").c_str());
}

CTVConeJigBase::CTVConeJigBase(int cylinder, int mesh) : isCylinder(cylinder), isMesh(mesh) {}

CTVConeJigBase::~CTVConeJigBase() {
  // The previews belong to the jig; postEntity makes a separate object for the drawing.
  OdDbEntity* preview = previewSolid;
  Fun::deleteOrCloseEntity(preview, false);
  preview = previewMesh;
  Fun::deleteOrCloseEntity(preview, false);
}

int CTVConeJigBase::run() {
  // initJig must come first, because drags in acquireBase already need the preview object and the
  // UCS axes.
  if (initJig() != RTNORM || acquireBase() != RTNORM)
    return RTERROR;
  value = 0;
  int result;
  if (isCylinder) {
    // buildSolid doesn't need this for a cylinder, but saveDefaults stores topRadius, so the next
    // cone is offered the cylinder's radius as its top radius.
    topRadius = xRadius;
    result = runHeight();
  } else {
    result = runConeHeight();
  }
  return result == RTNORM ? RTNORM : RTERROR;
}

int CTVConeJigBase::initJig() {
  // The result is ignored: without a store the defaults stay 0 and the command still runs, just
  // with no remembered height to offer.
  loadDefaults();
  if (isMesh)
    previewMesh = new OdDbSubDMesh;
  else
    previewSolid = new OdDb3dSolid;
  if (!previewMesh && !previewSolid)
    return RTERROR;
  OdGePoint3d origin;
  Fun::getUcsPosAndDir(origin, xAxis, yAxis, zAxis);
  return RTNORM;
}

int CTVConeJigBase::loadDefaults() {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return RTERROR;
  store->get(g_KeyDefaultObjectHeightApp, defHeight);
  store->get(keyDefaultObjectRad, defRadius);
  store->get(keyDefaultObjectTopRad, defTopRadius);
  return store->get(g_KeyMeshSmoothApp, smoothLevel);
}

int CTVConeJigBase::saveDefaults() {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return RTERROR;
  defHeight = height;
  defRadius = yRadius;
  defTopRadius = topRadius;
  // A zero height or radius is not stored, so the earlier remembered value survives. The top
  // radius is stored even at 0, since a pointed cone is a valid result.
  if (height != 0) {
    store->reg(1, g_KeyDefaultObjectHeightApp);
    store->set(g_KeyDefaultObjectHeightApp, height);
  }
  if (yRadius != 0) {
    store->reg(1, keyDefaultObjectRad);
    store->set(keyDefaultObjectRad, yRadius);
  }
  store->reg(1, keyDefaultObjectTopRad);
  return store->set(keyDefaultObjectTopRad, topRadius);
}

void CTVConeJigBase::prepareHeightInput() {
  heightStage = kHeight;
  // Looking along the UCS Z axis, cursor movement can't show a distance along that axis, so this
  // view gets its own input setup; sampleHeight tests the same condition and then takes value
  // directly as the height.
  if (Fun::isViewdirParallelUcsZ()) {
    topCenter = baseCenter;
    mode = 5;
    userInputControls = 0x00A0;
    cursorType = 2;
  } else {
    mode = 6;
    userInputControls = 0x8080;
    cursorType = 0;
  }
  // An empty answer is allowed only with a usable remembered height, because the height loops copy
  // defHeight into height without checking it for zero.
  if (std::fabs(defHeight) >= 1e-5)
    userInputControls |= kNullResponseAccepted;
}

QvEdJig::DragStatus CTVConeJigBase::dragWithoutOrtho() {
  int suspended = Fun::closeOrthoOrSnap();
  DragStatus status = dragFresh();
  // The setting is restored before the status is looked at, so a cancelled drag restores it too.
  Fun::resumeOrthoOrSnap(suspended);
  return status;
}

int CTVConeJigBase::postAndRemember() {
  // Defaults are saved only after a successful post, so a failed body doesn't change what the next
  // command offers.
  if (postEntity().isNull())
    return RTERROR;
  saveDefaults();
  return RTNORM;
}

int CTVConeJigBase::runConeHeight() {
  prepareHeightInput();
  keywords = loadKwResString(20381, L"2Point Axis Top _2Point Axis Top").text();
  setDefaultValuePrompt(*this, defHeight,
                        loadResString(1913, L"\n指定高度或 [两点(2P)/轴端点(A)/顶面半径(T)]").text());
  for (;;) {
    DragStatus status = dragWithoutOrtho();
    // Without this retry buildSolid would raise the zero height to 1e-5 and a paper-thin body
    // would be posted.
    if (status == kNormal && std::fabs(height) <= 1e-6) {
      printMessage(1925, L"\n值必须为 非零。");
      continue;
    }
    if (status == kNormal)
      return postAndRemember();
    if (status == kNull) {
      height = defHeight;
      // The placement still belongs to the last dragged height and holds its midpoint, so it has
      // to be recomputed for the default height before posting.
      updatePlacement();
      return postAndRemember();
    }
    // Keyword statuses count from 1 in the order of the keyword list: 1 is 2Point, 2 is Axis and 3
    // is Top.
    if (status == 1 || status == 2) {
      // The flag is set before the drag starts, so the preview already tilts towards the cursor in
      // updatePlacement.
      if (status == 2)
        axisMode = true;
      int result = status == 1 ? runTwoPointHeight() : runAxisEndpoint();
      // A cancelled option ends the command quietly; a solid that could not
      // be made is an error.
      return result == RTERROR ? RTERROR : RTNORM;
    }
    if (status == 3) {
      if (runTopRadius() == RTCAN)
        return RTCAN;
      // runTopRadius moved basePoint to the top centre; the height has to be measured from the
      // base again. runHeight then asks for it without offering Top a second time.
      basePoint = baseCenter;
      return runHeight();
    }
    return RTNORM;
  }
}

int CTVConeJigBase::runHeight() {
  prepareHeightInput();
  keywords = loadKwResString(20382, L"2Point Axis Center _2Point Axis Center").text();
  setDefaultValuePrompt(*this, defHeight, loadResString(1916, L"\n指定高度或 [两点(2P)/轴端点(A)]").text());
  for (;;) {
    DragStatus status = dragWithoutOrtho();
    if (status == kNormal && std::fabs(height) <= 1e-6) {
      printMessage(1925, L"\n值必须为 非零。");
      continue;
    }
    if (status == kNormal)
      return postAndRemember();
    if (status == kNull) {
      height = defHeight;
      updatePlacement();
      return postAndRemember();
    }
    if (status == 1)
      return runTwoPointHeight();
    if (status == 2 || status == 3) {
      axisMode = true;
      return runAxisEndpoint();
    }
    return RTNORM;
  }
}

int CTVConeJigBase::runTwoPointHeight() {
  keywords = L"";
  mode = 1;
  basePoint = baseCenter;
  userInputControls = 0x8080;
  cursorType = 0;
  heightStage = kTwoPointFirst;
  setDispPrompt(loadResString(1902, L"\n指定第一点: ").text());
  if (dragFresh() != kNormal)
    return RTCAN;
  mode = 3;
  // The first picked point becomes the start of the second drag. The two points supply a height
  // only: sampler leaves the body standing on baseCenter.
  basePoint = currentPoint;
  cursorType = 2;
  heightStage = kTwoPointSecond;
  setDispPrompt(loadResString(1907, L"\n指定第二点: ").text());
  height = 1e-5;
  for (;;) {
    DragStatus status = dragFresh();
    if (status != kNormal)
      return RTCAN;
    if (std::fabs(height) >= 1e-5)
      return postAndRemember();
    printMessage(1926, L"\n值必须非零。");
  }
}

int CTVConeJigBase::runAxisEndpoint() {
  keywords = L"";
  mode = 1;
  basePoint = baseCenter;
  userInputControls = 0x80A0;
  cursorType = 0;
  heightStage = kAxisEnd;
  setDispPrompt(loadResString(1914, L"\n指定轴端点: ").text());
  for (;;) {
    DragStatus status = dragFresh();
    if (status != kNormal)
      return RTCAN;
    if (std::fabs(height) > 1e-6)
      return postAndRemember();
    printMessage(1926, L"\n值必须非零。");
  }
}

int CTVConeJigBase::runTopRadius() {
  keywords = L"";
  mode = 6;
  userInputControls = 0xA0C2;
  cursorType = 2;
  heightStage = kTopRadius;
  // The default is shown even when it is 0, unlike in setDefaultValuePrompt, because a top radius
  // of 0 is a real choice.
  std::wstring prompt =
      std::wstring(loadResString(1915, L"\n指定顶面半径").text()) + L" <" + distanceText(defTopRadius) + L">: ";
  setDispPrompt(prompt.c_str());
  basePoint = topCenter;
  for (;;) {
    DragStatus status = dragFresh();
    if (status == kNull) {
      topRadius = defTopRadius;
      return RTNORM;
    }
    if (status != kNormal)
      return RTCAN;
    // A typed 0 is accepted and gives a pointed cone, while a typed 5e-7 is refused. A picked
    // point has to give at least 1e-5.
    bool refused = pointPicked ? value < 1e-5 : (std::fabs(value) > 0 && std::fabs(value) <= 1.00000000000001e-6);
    if (!refused) {
      topRadius = value;
      return RTNORM;
    }
    printMessage(1927, L"*无效*");
  }
}

QvEdJig::DragStatus CTVConeJigBase::sampler() {
  DragStatus status = Tv3DJigBase::sampler();
  if (status != kNormal)
    return status;
  // While the base is being acquired heightStage is kBase, which matches no case, so the variants'
  // samplers can call this one first without disturbing the height.
  switch (heightStage) {
    case kHeight:
      sampleHeight();
      break;
    case kTwoPointFirst:
      basePoint = currentPoint;
      break;
    case kTwoPointSecond:
      height = value;
      topCenter = baseCenter;
      break;
    case kAxisEnd:
      // The height is a plain distance and the direction comes from updatePlacement: base centre
      // (0,0,0) and point (3,0,4) give height 5 along (0.6,0,0.8).
      height = currentPoint.distanceTo(basePoint);
      break;
    case kTopRadius:
      topRadius = value;
      break;
  }
  return kNormal;
}

void CTVConeJigBase::sampleHeight() {
  if (Fun::isViewdirParallelUcsZ()) {
    height = value;
    topCenter = baseCenter;
  } else if (pointPicked) {
    height = Fun::calculateHeight(basePoint, currentPoint);
  } else if (tvutads::isCalledLispOrArx()) {
    height = value;
  } else {
    // height still holds the previous sample, which tells the side the cursor was on. With DYNMODE
    // 2 and a previous height of -3, a typed 5 becomes -5.
    height = shortVar(L"DYNMODE", 0) > 1 && height < 0 ? -value : value;
  }
}

bool CTVConeJigBase::update() {
  // The placement must be current before building, since both builders apply it to the new body.
  // The mesh preview uses level 0; the stored smoothing level is applied only when posting.
  updatePlacement();
  if (isMesh)
    buildMesh(previewMesh, 0);
  else
    buildSolid(previewSolid);
  return true;
}

OdDbEntity* CTVConeJigBase::entity() const {
  return isMesh ? static_cast<OdDbEntity*>(previewMesh) : previewSolid;
}

void CTVConeJigBase::placeFromAxes() {
  zAxis.normalize();
  // The body is built around its own middle with a positive height, so the origin goes half way up
  // and a negative height flips the axis. Base at z 0 and height -10 put the middle at -5 and the
  // top at -10.
  OdGePoint3d origin = baseCenter + zAxis * (height / 2);
  topCenter = baseCenter + zAxis * height;
  placement.setCoordSystem(origin, xAxis, yAxis, height > 0 ? zAxis : -zAxis);
}

void CTVConeJigBase::updatePlacement() {
  OdGePoint3d origin;
  // The axes are read from the UCS on each call, so that axis mode turns fresh axes and not those
  // already turned by the last cursor move.
  Fun::getUcsPosAndDir(origin, xAxis, yAxis, zAxis);
  if (axisMode) {
    OdGeVector3d ucsX = xAxis, u = zAxis;
    // With the cursor on the base centre there is no direction to take, so the UCS Z axis stays.
    if (!currentPoint.isEqualTo(baseCenter))
      zAxis = (currentPoint - baseCenter).normal();
    if (perpendicular(zAxis, u)) {
      short ortho = 0;
      if (tvutads::getVar(L"ORTHOMODE", ortho) != RTNORM)
        return;
      // The axis lies in the base plane here. With ORTHOMODE on it may only follow UCS X or Y; at
      // a slant the body stands up along UCS Z again, with its height measured from the cursor.
      if (ortho != 1 || zAxis.isParallelTo(ucsX) || zAxis.isParallelTo(yAxis)) {
        yAxis = u;
      } else {
        zAxis = u;
        height = Fun::calculateHeightBasePlan(baseCenter, ucsX, u, currentPoint);
      }
    } else {
      // Each branch leaves yAxis perpendicular to zAxis, which the cross product below relies on
      // for the third axis.
      yAxis = perpendicular(zAxis, ucsX) ? ucsX : zAxis.perpVector();
    }
    xAxis = zAxis.crossProduct(yAxis).normal();
  }
  placeFromAxes();
}

OdResult CTVConeJigBase::buildSolid(OdDbEntity* entity) {
  auto* solid = odrxCast<OdDb3dSolid>(entity);
  if (!solid)
    return eInvalidInput;
  // The clamps change the fields themselves, not copies, so a zero radius reads 1e-6 after a
  // build.
  xRadius = std::max(xRadius, 1e-6);
  yRadius = std::max(yRadius, 1e-6);
  // topRadius belongs to the longer base axis, but createFrustum takes the top radius along X.
  // Radii x 2 and y 4 with top radius 1 give 1 * 2 / 4 = 0.5.
  double topX = isCylinder ? xRadius : (yRadius > xRadius ? topRadius * xRadius / yRadius : topRadius);
  OdResult result = solid->createFrustum(std::max(1e-5, std::fabs(height)), xRadius, yRadius, topX);
  return result == eOk ? solid->transformBy(placement) : result;
}

OdResult CTVConeJigBase::buildMesh(OdDbEntity* entity, int level) {
  auto* mesh = odrxCast<OdDbSubDMesh>(entity);
  if (!mesh)
    return eInvalidInput;
  xRadius = std::max(xRadius, 1e-6);
  yRadius = std::max(yRadius, 1e-6);
  // The sign of the height is dropped here and carried by the placement.
  const double h = std::max(1e-5, std::fabs(height));
  OdResult result = isCylinder ? mesh->setCylinder(xRadius, yRadius, h, divisionCount(L"DIVMESHCYLAXIS"),
                                                  divisionCount(L"DIVMESHCYLHEIGHT"), divisionCount(L"DIVMESHCYLBASE"),
                                                  level)
                               : mesh->setCone(xRadius, yRadius, h, divisionCount(L"DIVMESHCONEAXIS"),
                                               divisionCount(L"DIVMESHCONEHEIGHT"), divisionCount(L"DIVMESHCONEBASE"),
                                               topRadius / xRadius, level);
  return result == eOk ? mesh->transformBy(placement) : result;
}

OdDbObjectId CTVConeJigBase::postEntity() {
  if (isMesh) {
    const short level = meshSmoothLevel(smoothLevel);
    // The level is checked before anything is allocated, so a refusal leaves nothing to delete.
    if (!Fun::isRightMeshSmoothLevel(level, true))
      return OdDbObjectId();
    auto* mesh = new OdDbSubDMesh;
    if (buildMesh(mesh, level) != eOk) {
      delete mesh;
      return OdDbObjectId();
    }
    OdDbEntity* posted = mesh;
    return tvutads::postToDb(posted, nullptr, nullptr, true);
  }
  auto* solid = new OdDb3dSolid;
  if (!solid)
    return OdDbObjectId();
  // Recording has to be on before the frustum is created for that step to enter the solid's
  // history.
  solid->setRecordHistory(true);
  if (buildSolid(solid) != eOk) {
    delete solid;
    return OdDbObjectId();
  }
  OdDbEntity* posted = solid;
  Fun::setSoildHistory(posted);
  return tvutads::postToDb(posted, nullptr, nullptr, true);
}
