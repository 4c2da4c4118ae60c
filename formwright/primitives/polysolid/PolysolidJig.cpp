// The start prompt of POLYSOLID, its options, the conversion of a picked
// curve and the wall's cross-section.
#include "primitives/polysolid/PolysolidJig.h"

#include <cmath>
#include <cwchar>
#include <memory>

#include "core/CurveChecks.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/Db3dPolyline.h"
#include "oda/Db3dSolid.h"
#include "oda/DbLeader.h"
#include "oda/DbRay.h"
#include "oda/DbXline.h"
#include "oda/RxClass.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

using Fun = CTvThrDimenComnFun;

// One key serves both the start line and the justification prompt, which pass the choice between
// them through the store.
const wchar_t* const kJustifyKey = L"Polysolid_Justify";

void cannotConvert() {
  printMessage(7809, L"\nObject cannot be converted.");
}

// Holds a vector as the plain coordinate array the conversion calls take, so a normal can be
// passed as a temporary.
struct Normal {
  explicit Normal(const OdGeVector3d& v) : value{v.x, v.y, v.z} {}
  qv_point value;
};

// The global keyword the last prompt answered, compared ignoring case.
bool answered(const wchar_t* keyword) {
  wchar_t input[260] = L"";
  qvedGetInput(input, 260);
  return wcscasecmp(input, keyword) == 0;
}

}  // namespace

CQvPolysolidJig::CQvPolysolidJig() {
  m_normal = ucsXDir().crossProduct(ucsYDir()).normal();
  double lastAngle = 0;
  tvutads::getVar(L"LASTANGLE", lastAngle);
  // A negative last angle is brought up by a full turn: minus a quarter turn becomes three
  // quarters.
  m_tangent = lastAngle < 0 ? lastAngle + 2 * M_PI : lastAngle;
}

CQvPolysolidJig::~CQvPolysolidJig() {
  releaseEntities();
}

// Runs from the command and again from the destructor; clearing the pointers and records leaves
// the second call nothing to release twice.
void CQvPolysolidJig::releaseEntities() {
  OdDbEntity* path = m_path;
  Fun::deleteOrCloseEntity(path, true);
  m_path = nullptr;
  OdDbEntity* preview = m_preview;
  Fun::deleteOrCloseEntity(preview, false);
  m_preview = nullptr;
  m_records.clear();
}

// Loads the justification as well as printing it, so it must run before askJustification(), whose
// prompt shows the word set here.
void CQvPolysolidJig::showJustification() {
  short stored = kCenter;
  QvGlobalVarManager* store = QvGlobalVarManager::instancePtr();
  if (!store || store->get(kJustifyKey, stored) != QvGlobalVarManager::kOk)
    stored = kCenter;
  m_justify = stored;
  if (m_justify == kLeft)
    m_justifyWord = loadResString(7802, L"Left").text();
  else if (m_justify == kCenter)
    m_justifyWord = loadResString(7803, L"Center").text();
  else if (m_justify == kRight)
    m_justifyWord = loadResString(7804, L"Right").text();
  qvutPrintf(L"%s", fillText(loadResString(7800, L"\nHeight = %s, Width = %s, Justification = %s").text(),
                             {promptDistance(m_height), promptDistance(m_width), m_justifyWord})
                        .c_str());
}

int CQvPolysolidJig::run() {
  short osmode = 0;
  // Running object snaps could pull points given by a script onto nearby geometry, so they are
  // turned off for LISP and ARX calls. The old mode comes back at the end only if it was changed.
  bool osmodeOff = tvutads::isCalledLispOrArx() && tvutads::getVar(L"OSMODE", osmode) == RTNORM && osmode != 0;
  if (osmodeOff)
    tvutads::setVar(L"OSMODE", static_cast<short>(0));
  // Kept so that a run that fails or is cancelled leaves the last point as it was.
  OdGePoint3d lastPoint;
  double elevation = 0;
  tvutads::getVar(L"LASTPOINT", lastPoint);
  tvutads::getVar(L"ELEVATION", elevation);
  int result = RTNORM;
  for (;;) {
    // Read again on each pass, so the start line shows a size just changed by an option.
    tvutads::getVar(L"PSOLHEIGHT", m_height);
    tvutads::getVar(L"PSOLWIDTH", m_width);
    showJustification();
    qvedInitGet(0, loadKwResString(36000, L"Object Height Width Justify _Object Height Width Justify").text());
    qv_point picked;
    result = qvedGetPoint(nullptr,
                          loadResString(7801, L"\nSpecify start point or [Object/Height/Width/Justify] <Object>: ").text(),
                          picked);
    // Enter means Object, the default in the prompt.
    if (result == RTNONE || (result == RTKWORD && answered(L"Object"))) {
      result = selectObject();
      break;
    }
    if (result == RTKWORD) {
      if (answered(L"Height"))
        result = askHeight();
      else if (answered(L"Width"))
        result = askWidth();
      else if (answered(L"Justify"))
        result = askJustification();
      // An option that ends well returns to the start prompt; any other result leaves the loop for
      // the restoring steps below.
      if (result == RTNORM)
        continue;
      break;
    }
    if (result != RTNORM)
      break;
    qv_point ecs, world;
    // The path is drawn in the plane square to the wall's normal, so the point is needed in that
    // system, where its third coordinate is the elevation. The world point is kept beside it.
    qvdbUcs2Ecs(picked, ecs, Normal(m_normal).value, false);
    qvdbUcs2Wcs(picked, world, false);
    m_startPoint.set(world[0], world[1], world[2]);
    m_elevation = ecs[2];
    tvutads::setVar(L"ELEVATION", m_elevation);
    result = drawSegments(OdGePoint3d(ecs[0], ecs[1], ecs[2]));
    break;
  }
  if (result != RTNORM)
    tvutads::setVar(L"LASTPOINT", lastPoint);
  // Put back after success and failure alike, since the drawing of segments ran with the start
  // point's elevation.
  tvutads::setVar(L"ELEVATION", elevation);
  if (osmodeOff)
    tvutads::setVar(L"OSMODE", osmode);
  return result;
}

namespace {

// Height and width: positive distances; Enter keeps the value.
int askSize(unsigned id, const wchar_t* text, const wchar_t* variable, double& value) {
  std::wstring prompt = fillText(loadResString(id, text).text(), {promptDistance(value)});
  qvedInitGet(6, nullptr);
  double typed = value;
  int result = qvedGetDist(nullptr, prompt.c_str(), &typed);
  // Reported as normal so that run() goes back to the start prompt instead of ending.
  if (result == RTNONE)
    return RTNORM;
  if (result == RTNORM) {
    value = typed;
    // The variable must follow the field, because run() reads the size from it again on its next
    // pass.
    tvutads::setVar(variable, value);
  }
  return result;
}

}  // namespace

int CQvPolysolidJig::askHeight() {
  return askSize(7805, L"\nSpecify height <%s>: ", L"PSOLHEIGHT", m_height);
}

int CQvPolysolidJig::askWidth() {
  return askSize(7806, L"\nSpecify width <%s>: ", L"PSOLWIDTH", m_width);
}

int CQvPolysolidJig::askJustification() {
  std::wstring prompt =
      fillText(loadResString(7807, L"\nEnter justification [Left/Center/Right] <%s>: ").text(), {m_justifyWord});
  qvedInitGet(0, loadKwResString(36001, L"Left Center Right _Left Center Right").text());
  wchar_t keyword[260] = L"";
  int result = qvedGetKword(prompt.c_str(), keyword, 260);
  if (result == RTNONE)
    return RTNORM;
  if (result != RTNORM)
    return result;
  if (wcscasecmp(keyword, L"Left") == 0)
    m_justify = kLeft;
  else if (wcscasecmp(keyword, L"Center") == 0)
    m_justify = kCenter;
  else if (wcscasecmp(keyword, L"Right") == 0)
    m_justify = kRight;
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance()) {
    store->reg(2, kJustifyKey);
    // The stored value is what the next start line reads, and that also renews the word shown in
    // this prompt.
    store->set(kJustifyKey, static_cast<short>(m_justify));
  }
  return RTNORM;
}

int CQvPolysolidJig::selectObject() {
  for (;;) {
    qvedInitGet(0, nullptr);
    ads_name name;
    qv_point point;
    int result = qvedEntSel(loadResString(7808, L"\nSelect object: ").text(), name, point);
    // A pick that found nothing is reported and asked for again, while Enter and cancel end the
    // command.
    if (result == RTERROR) {
      cannotConvert();
      continue;
    }
    if (result != RTNORM)
      return RTCAN;
    OdDbObjectId id;
    if (oddbGetObjectId(id, name) != eOk)
      return RTERROR;
    // The check has already told the user why the object will not do, so no second message is
    // given.
    if (checkConvertible(id) != RTNORM)
      continue;
    if (convertCurve(id) == RTNORM)
      return RTNORM;
    cannotConvert();
  }
}

// Returns RTNORM when the curve may be tried. The class is tested before opening, which turns away
// rays, construction lines and leaders early.
int CQvPolysolidJig::checkConvertible(const OdDbObjectId& id) {
  OdRxClass* kind = id.objectClass();
  if (!kind || !kind->isDerivedFrom(OdDbCurve::desc()) || kind->isDerivedFrom(OdDbRay::desc()) ||
      kind->isDerivedFrom(OdDbXline::desc()) || kind->isDerivedFrom(OdDbLeader::desc())) {
    cannotConvert();
    return RTERROR;
  }
  OdDbCurve* curve = nullptr;
  // A curve that will not open is passed on; convertCurve() opens it again and returns the
  // failure, which selectObject() reports.
  if (oddbOpenObjectAs(curve, id, OdDb::kForRead) != eOk)
    return RTNORM;
  int result = RTNORM;
  OdGePlane plane;
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  if (curve->getPlane(plane, planarity) != eOk || planarity == OdDb::kNonPlanar) {
    cannotConvert();
    result = RTERROR;
  } else if (planarity == OdDb::kLinear) {
    // A straight curve lies in many planes, so its direction is tested instead. One running along
    // the wall's normal would leave makeProfile() no sideways direction.
    OdGePoint3d start;
    OdGeVector3d direction;
    curve->getStartPoint(start);
    if (curve->getFirstDeriv(start, direction) == eOk && direction.isParallelTo(m_normal)) {
      cannotConvert();
      result = RTERROR;
    }
  } else if (std::fabs(plane.normal().normal().dotProduct(m_normal)) <= OdGeContext::gTol.equalVector()) {
    // A curve standing in a vertical plane.
    cannotConvert();
    result = RTERROR;
  } else if (isCurveSelfIntersecting(curve)) {
    printMessage(7810, L"\nCannot convert a self-intersecting curve.");
    result = RTERROR;
  } else if (curve->isKindOf(OdDb3dPolyline::desc())) {
    cannotConvert();
    result = RTERROR;
  }
  curve->close();
  return result;
}

int CQvPolysolidJig::convertCurve(const OdDbObjectId& id) {
  OdDbCurve* curve = nullptr;
  if (oddbOpenObjectAs(curve, id, OdDb::kForRead) != eOk)
    return RTERROR;
  // A lightweight polyline of one width and a thickness gives the wall its
  // sizes for this conversion only.
  double height = m_height, width = m_width;
  double constant = 0;
  // A polyline whose width varies gives no constant width, so the wall keeps its own; a zero width
  // or thickness is passed over too.
  if (auto* polyline = odrxCast<OdDbPolyline>(curve); polyline && polyline->getConstantWidth(constant) == eOk) {
    if (constant > 0)
      m_width = constant;
    if (polyline->thickness() > 0)
      m_height = polyline->thickness();
  }
  OdGePoint3d start;
  OdGeVector3d tangent;
  double startParam = 0;
  std::unique_ptr<OdDbPolyline> profile;
  if (curve->getStartParam(startParam) == eOk && curve->getStartPoint(start) == eOk &&
      curve->getFirstDeriv(startParam, tangent) == eOk)
    profile.reset(makeProfile(start, tangent));
  // Restored straight after the profile is made, before the sweep can fail.
  m_height = height;
  m_width = width;
  int result = RTERROR;
  if (profile) {
    OdDbSweepOptions options;
    // The profile is already built in place at the start of the curve, so the sweep is not asked
    // to turn it.
    options.setAlign(OdDbSweepOptions::kTranslatePathToSweepEntity);
    options.setDraftAngle(0);
    auto* solid = new OdDb3dSolid;
    solid->setRecordHistory(true);
    if (solid->createSweptSolid(profile.get(), curve, options) != eOk) {
      // Until it is posted the solid belongs to this function, so a failed sweep must delete it.
      delete solid;
    } else {
      OdDbEntity* wall = solid;
      Fun::setSoildHistory(wall);
      solid->setPropertiesFrom(curve);
      short delObj = 0;
      tvutads::getVar(L"DELOBJ", delObj);
      // The curve goes only once its wall is in the drawing.
      if (!tvutads::postToDb(wall, nullptr, nullptr, true).isNull()) {
        if (delObj != 0 && !tvutads::isObjLocked(id, 1)) {
          // The curve is open for reading only, so it is closed and opened again for writing to be
          // erased. If that fails the pointer is cleared, so the close below is skipped.
          curve->close();
          if (oddbOpenObjectAs(curve, id, OdDb::kForWrite) == eOk)
            curve->erase(true);
          else
            curve = nullptr;
        }
        result = RTNORM;
      }
    }
  }
  if (curve)
    curve->close();
  return result;
}

// Builds the wall's rectangular section at the start of the path, standing along the wall's
// normal. The caller owns the polyline returned.
OdDbPolyline* CQvPolysolidJig::makeProfile(const OdGePoint3d& start, const OdGeVector3d& tangent) const {
  // Points to the left of the path: with the normal along Z and the path along X, it is Y.
  OdGeVector3d side = m_normal.crossProduct(tangent.normal());
  // A path with no direction, or one along the normal, has no side to measure the width on.
  if (tangent.isZeroLength() || side.isZeroLength())
    return nullptr;
  side.normalize();
  OdGeVector3d across = side.crossProduct(m_normal);
  // For a width of 2 the section runs from -2 to 0 across the path for left, -1 to 1 for centre
  // and 0 to 2 for right, so left puts the path on the wall's left face.
  double shift = m_justify == kLeft ? m_width : m_justify == kCenter ? m_width / 2 : 0.0;
  OdGePoint3d c0 = start - side * shift;
  OdGePoint3d c1 = c0 + m_normal * m_height;
  OdGePoint3d corners[4] = {c0, c1, c1 + side * m_width, c0 + side * m_width};
  auto* profile = new OdDbPolyline;
  profile->setNormal(across);
  for (unsigned i = 0; i < 4; ++i) {
    qv_point world = {corners[i].x, corners[i].y, corners[i].z}, ecs;
    qvdbWcs2Ecs(world, ecs, Normal(across).value, false);
    if (i == 0)
      profile->setElevation(ecs[2]);
    profile->addVertexAt(i, OdGePoint2d(ecs[0], ecs[1]));
  }
  profile->setClosed(true);
  return profile;
}
