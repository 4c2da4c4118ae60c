/*
 * Gathers the prompts and small drawing services that modelling commands share. The largest piece
 * finds a circle tangent to two picked curves: getTtrCircle has getTtrObjects collect the curves
 * and pick points, asks for a radius, lets ttrCircleFromCurves compute the circle and frees the
 * curves. The last created object's point, direction and type pass between commands through the
 * host's variable store, kept in world coordinates, while LASTPOINT is written in the current UCS.
 * The rest covers yes/no questions, adding and erasing entities, and plain geometry.
 */
#include "core/InputFunctions.h"

#include <cmath>
#include <cwchar>
#include <memory>

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/LispCall.h"
#include "host/Ucs.h"
#include "oda/DbDatabase.h"
#include "oda/DbLine.h"
#include "oda/DbRay.h"
#include "oda/DbXline.h"
#include "oda/GeCircArc3d.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"

namespace {

OdGeVector3d ucsZAxis() {
  return ucsXDir().normal().crossProduct(ucsYDir().normal()).normal();
}

OdGePoint3d toWcs(const qv_point p) {
  qv_point to;
  qvdbUcs2Wcs(p, to, false);
  return {to[0], to[1], to[2]};
}

OdGePoint3d toUcs(const OdGePoint3d& p) {
  qv_point from = {p.x, p.y, p.z}, to;
  qvdbWcs2Ucs(from, to, false);
  return {to[0], to[1], to[2]};
}

// Lines, rays and construction lines are taken when they do not run along
// the UCS Z axis; other curves when they lie in a plane parallel to the UCS
// XY plane, the pick moved onto them as seen along Z.
bool acceptTangentCurve(const OdDbCurve* curve, OdGePoint3d& point) {
  OdGeVector3d z = ucsZAxis();
  OdGeVector3d direction;
  if (auto* line = odrxCast<OdDbLine>(curve))
    direction = line->endPoint() - line->startPoint();
  else if (auto* ray = odrxCast<OdDbRay>(curve))
    direction = ray->unitDir();
  else if (auto* xline = odrxCast<OdDbXline>(curve))
    direction = xline->unitDir();
  else {
    OdGePlane plane;
    OdDb::Planarity planarity;
    OdGePoint3d closest;
    if (curve->getPlane(plane, planarity) != eOk || planarity != OdDb::kPlanar ||
        !plane.normal().isParallelTo(z) || curve->getClosestPointTo(point, z, closest) != eOk)
      return false;
    point = closest;
    return true;
  }
  // For these straight objects the pick point stays where it was.
  return !direction.isZeroLength() && !direction.isParallelTo(z);
}

void stopLispCaller() {
  if (tvutads::isCalledLispOrArx())
    qvedTerminalLsp(0);
}

}  // namespace

// Repeats until the reply is Yes or No in any letter case. Enter counts as No but returns RTNONE,
// so a caller can tell it from a typed No; on other statuses answer is untouched.
int askYesNo(const wchar_t* prompt, int& answer) {
  std::wstring question =
      fillText(loadResString(6401, L"%s[是(Y)/否(N)] <%s>: ").text(), {prompt ? prompt : L"", L"N"});
  for (;;) {
    qvedInitGet(128, loadKwResString(10001, L"Yes No _ Yes No").text());
    wchar_t reply[260] = L"";
    int result = qvedGetKword(question.c_str(), reply, 260);
    if (result == RTNONE) {
      answer = 0;
      return RTNONE;
    }
    if (result != RTNORM && result != RTKWORD)
      return result;
    if (wcscasecmp(reply, L"Yes") == 0 || wcscasecmp(reply, L"No") == 0) {
      answer = wcscasecmp(reply, L"Yes") == 0 ? 1 : 0;
      return RTNORM;
    }
    printMessage(6402, L"\n请回答“是”或“否”。");
    acedTerminalLsp(0);
  }
}

int getTtrObjects(const wchar_t* firstPrompt, const wchar_t* secondPrompt, OdArray<OdDbEntity*>& curves,
                  OdArray<OdGePoint3d>& points) {
  const wchar_t* unusable =
      L"\n忽略倾斜、不按统一比例缩放的对象。\n*需要“切点”对象捕捉并且选择圆、圆弧或直线。";
  for (const wchar_t* prompt : {firstPrompt, secondPrompt}) {
    // Asks again until a usable curve is picked; a cancel is the one way out without it, and that
    // frees the curves collected so far, the first pick's included.
    for (;;) {
      qvedInitGet(136, nullptr);
      qv_point picked;
      OdDbEntity* entity = nullptr;
      int result = qvedGetPointEx(2, nullptr, prompt, picked, &entity);
      if (result == RTCAN) {
        tvutads::releaseAcdbVoidPtrArray(curves);
        points.clear();
        return RTCAN;
      }
      OdGePoint3d point = toWcs(picked);
      auto* curve = odrxCast<OdDbCurve>(entity);
      if (result == RTNORM && curve && acceptTangentCurve(curve, point)) {
        // An accepted entity now belongs to the caller, who has to release the array; rejected
        // ones are deleted below. curves and points grow together, so equal indexes match.
        curves.append(entity);
        points.append(point);
        break;
      }
      if (result == RTNORM && entity) {
        delete entity;
        qvedPrompt(loadResString(6202, unusable).text());
        if (curve)
          stopLispCaller();
        continue;
      }
      printMessage(6202, unusable);
      stopLispCaller();
    }
  }
  return RTNORM;
}

int ttrCircleFromCurves(const OdDbEntity* curve1, const OdGePoint3d& point1, const OdDbEntity* curve2,
                        const OdGePoint3d& point2, double radius, OdGePoint3d& center, OdGeVector3d& normal) {
  OdGeCurve3d *first = nullptr, *second = nullptr;
  bool converted = tvutads::qvDbCurve2qvGeCurveForTTR(curve1, first);
  // Each result is owned at once, so a curve from one conversion is freed even when the other
  // fails.
  std::unique_ptr<OdGeCurve3d> ownFirst(first);
  converted = tvutads::qvDbCurve2qvGeCurveForTTR(curve2, second) && converted;
  std::unique_ptr<OdGeCurve3d> ownSecond(second);
  if (!converted)
    return RTERROR;
  // Two crossing lines have four circles of a given radius that touch both. The picks go in as
  // curve parameters to tell which one is meant.
  double param1 = first->paramOf(point1), param2 = second->paramOf(point2);
  bool success = false;
  OdGeCircArc3d circle;
  circle.set(*first, *second, radius, param1, param2, success);
  if (!success)
    return RTREJ;
  center = circle.center();
  normal = circle.normal();
  return RTNORM;
}

int getTtrCircle(double defaultRadius, OdGePoint3d& center, double& radius, int kind) {
  short osmode = 0;
  bool saved = tvutads::getVar(L"OSMODE", osmode) == RTNORM;
  // The snap mode is changed for the two picks alone and put back before the result is examined,
  // so a cancel restores it too.
  tvutads::setVar(L"OSMODE", static_cast<short>(256));
  OdArray<OdDbEntity*> curves;
  OdArray<OdGePoint3d> points;
  int result = getTtrObjects(loadResString(1917, L"\n指定对象的第一个切点: ").text(),
                             loadResString(1918, L"\n指定对象的第二个切点: ").text(), curves, points);
  if (saved)
    tvutads::setVar(L"OSMODE", osmode);
  // getTtrObjects has already freed the curves when it fails, unlike the radius prompt's exit
  // further down.
  if (result != RTNORM)
    return result;

  double chosen = defaultRadius;
  // A default of 0 means there is none to offer, so the prompt shows no value and Enter is not
  // turned into one.
  if (defaultRadius != 0) {
    qvedInitGet(6, nullptr);
    wchar_t formatted[256] = L"";
    tvutads::FormatReal(defaultRadius, formatted, 256);
    std::wstring prompt = fillText(loadResString(6204, L"\n指定圆的半径 <%s>: ").text(), {formatted});
    result = qvedGetDist(nullptr, prompt.c_str(), &chosen);
    if (result == RTNONE) {
      chosen = defaultRadius;
      result = RTNORM;
    }
  } else {
    qvedInitGet(7, nullptr);
    result = qvedGetDist(nullptr, loadResString(6203, L"\n指定圆的半径: ").text(), &chosen);
  }
  if (result != RTNORM) {
    tvutads::releaseAcdbVoidPtrArray(curves);
    return result;
  }

  OdGePoint3d found;
  OdGeVector3d normal;
  result = ttrCircleFromCurves(curves[0], points[0], curves[1], points[1], chosen, found, normal);
  // Released before the result is examined, so the failure and success paths below need no
  // cleanup.
  tvutads::releaseAcdbVoidPtrArray(curves);
  if (result == RTNORM) {
    // The normal turned to the UCS Z side.
    if (normal.dotProduct(ucsZAxis()) < 0)
      normal = -normal;
    // The circle has to lie parallel to the UCS XY plane; a tilted one is refused like a missing
    // one.
    if (!normal.isParallelTo(ucsZAxis()))
      result = RTREJ;
  }
  if (result != RTNORM) {
    static const struct {
      unsigned id;
      const wchar_t* text;
    } messages[] = {{6200, L"\n圆不存在。"}, {6201, L"\n球体不存在。"}, {5320, L"\n圆环体不存在"}};
    // kind picks the wording for a circle, sphere or torus; a value outside 0 to 2 fails without a
    // message.
    if (kind >= 0 && kind <= 2)
      qvedPrompt(loadResString(messages[kind].id, messages[kind].text).text());
    return result;
  }
  center = found;
  radius = chosen;
  return RTNORM;
}

int setLastEntityPoint(const OdGePoint3d& point, const OdGeVector3d& direction, int type) {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return RTERROR;
  for (const wchar_t* key : {L"LAST_ENTITY_POINT", L"LAST_ENTITY_DIR", L"LAST_ENTITY_TYPE"})
    store->reg(2, key);
  store->set(L"LAST_ENTITY_POINT", point);
  store->set(L"LAST_ENTITY_DIR", direction);
  store->set(L"LAST_ENTITY_TYPE", static_cast<short>(type != 0 ? 1 : 0));
  tvutads::setVar(L"LASTPOINT", toUcs(point));
  double angle = ucsXDir().normal().angleTo(direction, ucsZAxis());
  // Angles above half a turn become negative: 270 degrees is stored as -90 degrees, in radians.
  if (angle > M_PI)
    angle -= 2 * M_PI;
  tvutads::setVar(L"LASTANGLE", angle);
  return RTNORM;
}

int getLastEntityPoint(OdGePoint3d& point, OdGeVector3d& direction, int& type) {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return RTERROR;
  short flag = 0;
  // The values are read in order, so point may already be overwritten when a later one is missing
  // and RTNONE is returned.
  if (store->get(L"LAST_ENTITY_POINT", point) != QvGlobalVarManager::kOk ||
      store->get(L"LAST_ENTITY_DIR", direction) != QvGlobalVarManager::kOk ||
      store->get(L"LAST_ENTITY_TYPE", flag) != QvGlobalVarManager::kOk)
    return RTNONE;
  type = flag != 0 ? 1 : 0;
  // Converted afresh because the UCS may have changed since the point was stored.
  tvutads::setVar(L"LASTPOINT", toUcs(point));
  return RTNORM;
}

void eraseEntities(const OdArray<OdDbObjectId>& ids) {
  for (const OdDbObjectId& id : ids) {
    OdDbEntity* entity = nullptr;
    // Ids that can't be opened are skipped, so one failure does not keep the rest from being
    // erased.
    if (oddbOpenObjectAs(entity, id, OdDb::kForWrite) != eOk)
      continue;
    entity->erase(true);
    entity->close();
  }
}

int printAndStopLisp(const wchar_t* text) {
  // Passing the text as an argument keeps percent signs in it from being read as formats.
  int result = qvutPrintf(L"%s", text ? text : L"");
  acedTerminalLsp(0);
  return result;
}

int appendToCurrentSpace(OdDbObjectId& id, OdDbEntity* entity) {
  if (!entity)
    return RTNONE;
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  OdDbBlockTableRecord* space = nullptr;
  if (!database || oddbOpenObjectAs(space, database->currentSpaceId(), OdDb::kForWrite) != eOk)
    return RTERROR;
  id = space->appendOdDbEntity(entity);
  space->close();
  if (id.isNull())
    return RTERROR;
  // Closed on success alone: after RTERROR the entity is still the caller's to deal with.
  entity->close();
  return RTNORM;
}

// The buffer needs room for 260 characters, since that size is passed on without a check.
int distanceToText(double value, wchar_t* buffer) {
  return buffer ? tvutads::formatRealOf3dsolid(value, buffer, 260, 1) : RTNONE;
}

bool isModelSpaceCurrent() {
  short tilemode = 1;
  if (!oddbHostApplicationServices()->workingDatabase())
    return true;
  // Model space is also the answer when the variable can't be read.
  return tvutads::getVar(L"TILEMODE", tilemode) != RTNORM || tilemode != 0;
}

// The maximum comes before the minimum in the arguments. A box from (0,0,0) to (1,1,1) extended by
// (2,-1,0.5) runs from (0,-1,0) to (2,1,1).
void extendBox(const OdGePoint3d& point, OdGePoint3d& maximum, OdGePoint3d& minimum) {
  maximum.set(std::max(maximum.x, point.x), std::max(maximum.y, point.y), std::max(maximum.z, point.z));
  minimum.set(std::min(minimum.x, point.x), std::min(minimum.y, point.y), std::min(minimum.z, point.z));
}

// The reference direction is derived from the axis alone, so angles can be compared with each
// other when they were taken about the same axis.
double angleToPerpendicular(const OdGeVector3d& axis, const OdGeVector3d& vector) {
  return vector.angleTo(axis.perpVector(), axis);
}
