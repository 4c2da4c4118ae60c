/*
 * Takes the input for a sphere, previews it while dragging and posts a fresh solid at the end.
 * runSphereJig loads the remembered radius, makes the preview and branches on the first answer;
 * the branches that drag set the mode, prompt and base point, then loop on dragFresh. sampler
 * turns each input into centre and radius, and update rebuilds the preview and placeMatrix from
 * them. postSphere reads radius and placeMatrix, so update must have run on the final values
 * first. The remembered radius changes only after a successful post.
 */
#include "primitives/sphere/SphereJig.h"

#include <cwchar>

#include "core/InputFunctions.h"
#include "core/RememberedKeys.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/GeCircArc3d.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

using Fun = CTvThrDimenComnFun;

const double kZeroRadius = 1e-6;
const wchar_t* const kCentreKeywords = L"2P 3P Ttr _2P 3P Ttr";
const wchar_t* const kCentrePrompt = L"\n指定中心点或 [三点(3P)/两点(2P)/切点、切点、半径(T)]: ";

OdGePoint3d toWcs(const qv_point p) {
  qv_point to;
  qvdbUcs2Wcs(p, to, false);
  return {to[0], to[1], to[2]};
}

void promptMessage(unsigned id, const wchar_t* text) {
  qvedPromptF(L"%s", loadResString(id, text).text());
}

// A value of 1e-8 or less counts as no default and leaves a bare colon; a larger one is shown in
// angle brackets before it.
void setRadiusPrompt(QvEdJig& jig, double value, const wchar_t* baseText) {
  if (value <= 1e-8) {
    jig.setDispPrompt((std::wstring(baseText) + L": ").c_str());
    return;
  }
  wchar_t formatted[256] = L"";
  tvutads::FormatReal(value, formatted, 256);
  jig.setDispPrompt((std::wstring(baseText) + L" <" + formatted + L">: ").c_str());
}

// kind 0: the first prompt; 1: the first 3P point; 2: the first end of the
// diameter. The point comes back in the UCS.
int getSpherePoint(int kind, qv_point point) {
  ResText keywords = loadKwResString(35029, kCentreKeywords);
  ResText prompt = kind == 0   ? loadResString(5109, kCentrePrompt)
                   : kind == 1 ? loadResString(5114, L"\n指定第一点: ")
                               : loadResString(5112, L"\n指定直径的第一个端点: ");
  int result = qvedInitGet(513, kind == 0 ? keywords.text() : nullptr);
  if (result != RTNORM)
    return result;
  return qvedGetPoint(nullptr, prompt.text(), point);
}

// After a post: remember the radius, or drop the preview.
int finishPost(CTvSphereJig& jig, const OdDbObjectId& id) {
  if (id.isNull()) {
    OdDbEntity* preview = jig.solid;
    Fun::deleteOrCloseEntity(preview, false);
    jig.solid = nullptr;
    return RTCAN;
  }
  jig.defRadius = jig.radius;
  jig.saveDefaults();
  return RTNORM;
}

// The end of a radius or diameter drag: RTNORM or RTCAN once the sphere
// is posted or the input ends, false to drag again.
bool radiusStageEnds(CTvSphereJig& jig, QvEdJig::DragStatus status, int& result) {
  if (status == QvEdJig::kCancel) {
    result = RTCAN;
    return true;
  }
  if (status == QvEdJig::kNull) {
    // An empty answer takes the remembered radius, which never went through sampler, so update
    // runs here to set placeMatrix before the post.
    jig.radius = jig.defRadius;
    jig.update();
  } else if (status != QvEdJig::kNormal) {
    return false;
  } else if (!(jig.radius > kZeroRadius)) {
    promptMessage(5100, L"\n必须为非零正值。");
    return false;
  }
  result = finishPost(jig, jig.postSphere());
  return true;
}

// Centre, base point, cursor and input controls carry over from runSphereRadius. The default is
// shown doubled: a remembered radius of 5 is offered as 10.
int runSphereDiameter(CTvSphereJig& jig) {
  jig.sphereMode = CTvSphereJig::kDiameter;
  jig.keywords = L"";
  jig.value = 0;
  setRadiusPrompt(jig, 2 * jig.defRadius, loadResString(5111, L"\n指定直径").text());
  int result = RTCAN;
  while (!radiusStageEnds(jig, jig.dragFresh(), result)) {
  }
  return result;
}

int runSphereRadius(CTvSphereJig& jig, const qv_point point) {
  jig.sphereMode = CTvSphereJig::kRadius;
  jig.center = toWcs(point);
  jig.userInputControls = jig.defRadius > 1e-8 ? 4194 : 4192;
  jig.keywords = loadKwResString(35030, L"Diameter _Diameter").text();
  jig.cursorType = 2;
  jig.basePoint = jig.center;
  jig.mode = 5;
  setRadiusPrompt(jig, jig.defRadius, loadResString(5110, L"\n指定半径或 [直径(D)]").text());
  int result = RTCAN;
  for (;;) {
    QvEdJig::DragStatus status = jig.dragFresh();
    // Status 1 stands for the single keyword, Diameter; the diameter stage then finishes the
    // input.
    if (status == 1)
      return runSphereDiameter(jig);
    if (radiusStageEnds(jig, status, result))
      return result;
  }
}

void startPointDrag(CTvSphereJig& jig, const OdGePoint3d& base, unsigned promptId, const wchar_t* prompt) {
  jig.userInputControls = 129;
  jig.keywords = L"";
  jig.cursorType = 2;
  jig.basePoint = base;
  jig.mode = 1;
  jig.setDispPrompt(loadResString(promptId, prompt).text());
}

int runSphereTwoPoint(CTvSphereJig& jig) {
  jig.sphereMode = CTvSphereJig::kTwoPoint;
  qv_point first;
  int result = getSpherePoint(2, first);
  if (result != RTNORM)
    return result;
  jig.firstPoint = toWcs(first);
  startPointDrag(jig, jig.firstPoint, 5113, L"\n指定直径的第二个端点: ");
  for (;;) {
    QvEdJig::DragStatus status = jig.dragFresh();
    if (status == QvEdJig::kCancel)
      return RTCAN;
    if (status != QvEdJig::kNormal)
      continue;
    // The radius is half this distance: 0.2 posts a radius of 0.1, while 0.05 asks for the second
    // end again.
    double d = jig.secondPoint.distanceTo(jig.firstPoint);
    // Points closer than 0.1 count as one point, except those a hair
    // apart, which are refused outright.
    if (jig.secondPoint.isEqualTo(jig.firstPoint) || d == 0 || (d > 1e-6 && d <= 0.1)) {
      promptMessage(5108, L"\n点不能重合。*无效*");
      continue;
    }
    if (d <= 1e-6) {
      promptMessage(5101, L"\n*无效*");
      return RTCAN;
    }
    return finishPost(jig, jig.postSphere());
  }
}

int runSphereSecondPoint(CTvSphereJig& jig) {
  // While this is set sampler treats the two points as a diameter, so a provisional sphere follows
  // the cursor until a third point fixes the circle.
  jig.trackSecond = true;
  startPointDrag(jig, jig.firstPoint, 5115, L"\n指定第二点: ");
  for (;;) {
    QvEdJig::DragStatus status = jig.dragFresh();
    if (status == QvEdJig::kCancel)
      return RTCAN;
    if (status != QvEdJig::kNormal)
      continue;
    if (!jig.secondPoint.isEqualTo(jig.firstPoint))
      return RTNORM;
    promptMessage(5108, L"\n点不能重合。*无效*");
  }
}

int runSphereThirdPoint(CTvSphereJig& jig) {
  // sampler tests trackSecond first; left set, it would keep the third point from being read.
  jig.trackSecond = false;
  jig.trackThird = true;
  startPointDrag(jig, jig.secondPoint, 5116, L"\n指定第三点: ");
  for (;;) {
    QvEdJig::DragStatus status = jig.dragFresh();
    if (status == QvEdJig::kCancel)
      return RTCAN;
    if (status != QvEdJig::kNormal)
      continue;
    if (!isCollinear(jig.firstPoint, jig.secondPoint, jig.thirdPoint))
      return finishPost(jig, jig.postSphere());
    promptMessage(5107, L"\n点不能共线。*无效*");
  }
}

}  // namespace

// The zero-length tests come first because a coincident pair gives no direction to compare.
// (0,0,0), (1,1,0), (3,3,0) give parallel vectors, so the result is true; p2 equal to p3 is caught
// the same way.
bool isCollinear(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3) {
  OdGeVector3d a = p2 - p1, b = p3 - p1;
  return a.isZeroLength() || b.isZeroLength() || a.isParallelTo(b);
}

CTvSphereJig::CTvSphereJig() = default;

// Disposes of a preview still held after a cancel; postSphere nulls solid, so nothing is deleted
// twice.
CTvSphereJig::~CTvSphereJig() {
  OdDbEntity* preview = solid;
  Fun::deleteOrCloseEntity(preview, false);
}

int CTvSphereJig::saveDefaults() {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return RTERROR;
  store->reg(2, keyDefaultSphereRadius);
  return store->set(keyDefaultSphereRadius, defRadius);
}

// With firstPoint (0,0,0) and the cursor at (6,0,0), the centre is (3,0,0) and the radius 3.
void CTvSphereJig::updateFromTwoPoints() {
  secondPoint = currentPoint;
  center = firstPoint + (secondPoint - firstPoint) / 2;
  radius = secondPoint.distanceTo(firstPoint) / 2;
}

QvEdJig::DragStatus CTvSphereJig::sampler() {
  DragStatus status = Tv3DJigBase::sampler();
  if (status != kNormal)
    return status;
  switch (sphereMode) {
    case kRadius:
      radius = value;
      break;
    case kDiameter:
      radius = value / 2;
      break;
    case kTwoPoint:
      updateFromTwoPoints();
      break;
    case kThreePoint:
      if (trackSecond) {
        updateFromTwoPoints();
      } else if (trackThird) {
        thirdPoint = currentPoint;
        // Collinear points leave the last centre and radius in place, so the preview holds still
        // until runSphereThirdPoint refuses the point.
        if (!isCollinear(firstPoint, secondPoint, thirdPoint)) {
          OdGeCircArc3d circle;
          bool made = false;
          circle.set(firstPoint, secondPoint, thirdPoint, made);
          if (made) {
            center = circle.center();
            radius = circle.radius();
          }
        }
      }
      break;
  }
  return kNormal;
}

bool CTvSphereJig::update() {
  if (!solid || !(radius > kZeroRadius))
    return true;
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  Fun::getUcsPosAndDir(origin, x, y, z);
  // The centre is in world coordinates and the axes are those of the UCS. createSphere builds
  // about the world origin, so the placement is applied after each rebuild and doesn't accumulate.
  placeMatrix.setCoordSystem(center, x, y, z);
  if (solid->createSphere(radius) == eOk)
    solid->transformBy(placeMatrix);
  return true;
}

OdDbEntity* CTvSphereJig::entity() const {
  return radius > kZeroRadius ? solid : nullptr;
}

OdDbObjectId CTvSphereJig::postSphere() {
  // The preview goes first and a new solid is made for the drawing, so the jig holds no pointer to
  // the posted entity.
  OdDbEntity* preview = solid;
  Fun::deleteOrCloseEntity(preview, false);
  solid = nullptr;
  auto* sphere = new OdDb3dSolid;
  sphere->setRecordHistory(true);
  sphere->setShowHistory(false);
  if (sphere->createSphere(radius) != eOk || sphere->transformBy(placeMatrix) != eOk) {
    delete sphere;
    return OdDbObjectId();
  }
  // History is recorded while the solid is built, then stays on only if SOLIDHIST is 1.
  short solidHist = 0;
  tvutads::getVar(L"SOLIDHIST", solidHist);
  sphere->setRecordHistory(solidHist == 1);
  OdDbEntity* posted = sphere;
  return tvutads::postToDb(posted, nullptr, nullptr, true);
}

int runSphereJig(CTvSphereJig& jig) {
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance())
    store->get(keyDefaultSphereRadius, jig.defRadius);
  OdDbEntity* old = jig.solid;
  Fun::deleteOrCloseEntity(old, false);
  jig.solid = new OdDb3dSolid;
  if (!jig.solid)
    return RTERROR;
  jig.solid->setRecordHistory(true);
  jig.solid->setShowHistory(true);

  qv_point point;
  int result = getSpherePoint(0, point);
  if (result == RTNORM)
    return runSphereRadius(jig, point);
  if (result != RTKWORD)
    return result;
  wchar_t keyword[256] = L"";
  qvedGetInput(keyword, 256);
  if (wcscasecmp(keyword, L"3P") == 0 || wcscasecmp(keyword, L"_3P") == 0) {
    jig.sphereMode = CTvSphereJig::kThreePoint;
    result = getSpherePoint(1, point);
    if (result != RTNORM)
      return result;
    jig.firstPoint = toWcs(point);
    result = runSphereSecondPoint(jig);
    return result == RTNORM ? runSphereThirdPoint(jig) : result;
  }
  if (wcscasecmp(keyword, L"2P") == 0 || wcscasecmp(keyword, L"_2P") == 0)
    return runSphereTwoPoint(jig);
  if (wcscasecmp(keyword, L"Ttr") == 0 || wcscasecmp(keyword, L"_Ttr") == 0) {
    if (getTtrCircle(jig.defRadius, jig.center, jig.radius, 1) != RTNORM)
      return RTCAN;
    // No drag has run on this path, so update is called by hand to set placeMatrix from the centre
    // and radius just found.
    jig.update();
    return finishPost(jig, jig.postSphere());
  }
  return RTKWORD;
}
