/*
 * Collects what the face Extrude, Rotate and Taper operations need from the user: a taper angle, a
 * path curve, a rotation axis and a rotation angle. Prompts deliver points in the UCS; axes and
 * base points are returned in world coordinates. For a rotation the axis comes first, because its
 * base point anchors the angle prompt that follows. The functions pass on the prompt's status when
 * it is not a usable answer, and the calling operation then stops before it touches the solid.
 * Database objects opened here are closed here too, except the path curve, which goes to the
 * caller open.
 */
#include "solidedit/SolidFaceInput.h"

#include <cmath>

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/Selection.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbCurve.h"
#include "oda/DbDatabase.h"
#include "oda/DbEllipse.h"
#include "oda/DbLeader.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbRay.h"
#include "oda/DbSpline.h"
#include "oda/DbXline.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"

namespace {

// onExtrude stores the last angle under this same name, so the two spellings must stay alike.
const wchar_t* const kTaperKey = L"EXTRUDE_Taper";

int toWorld(const qv_point ucs, OdGePoint3d& world) {
  // The result is written as three doubles from x onwards, which relies on x, y and z lying next
  // to each other in the point.
  return qvdbUcs2Wcs(ucs, &world.x, false) == RTNORM ? RTNORM : RTERROR;
}

std::wstring angleText(double angle, int unit) {
  wchar_t text[256] = L"";
  qvdbAngToS(angle, unit, -1, text, 256);
  return text;
}

short errnoValue() {
  short value = 0;
  tvutads::getVar(L"ERRNO", value);
  return value;
}

}  // namespace

int getExtrudeTaperAngle(double& angle) {
  // Zero is the default offered when there is no store or it holds no angle yet.
  double remembered = 0;
  if (QvGlobalVarManager* store = QvGlobalVarManager::instancePtr())
    if (store->get(kTaperKey, remembered) != QvGlobalVarManager::kOk)
      remembered = 0;
  const std::wstring prompt =
      fillText(loadResString(2914, L"\n指定拉伸的倾斜角度 <%s>: ").text(), {angleText(remembered, -1)});
  double limit = M_PI / 2;
  // Keeps the angle a little short of a right angle. With degrees as the unit the limit is about
  // 1.5707954, just under pi/2 at 1.5707963, so 89.9 passes and 89.99999 is refused. Should the
  // conversion fail to set it, pi/2 itself remains the limit.
  qvdbAngToF(L"89.99995", -1, &limit);
  for (;;) {
    const int status = qvedGetAngle(nullptr, prompt.c_str(), &angle);
    // Enter takes the remembered angle as it is, without the range test below.
    if (status == RTNONE) {
      angle = remembered;
      return RTNORM;
    }
    if (status != RTNORM)
      return status;
    if (angle > -M_PI / 2 && angle < M_PI / 2 && std::fabs(angle) < limit)
      return RTNORM;
    printMessage(2915, L"\n角度必须大于 -90 度且小于 90 度。");
    // Clears the refused value so that it is not left in the caller's variable when the next
    // prompt is cancelled.
    angle = 0;
  }
}

int selectExtrudePath(OdDbCurve*& path) {
  // Null unless a curve is accepted, so a caller finds a curve here only together with RTNORM.
  path = nullptr;
  // Held in a variable because the prompt array points into its text for as long as the loop runs.
  const ResText text = loadResString(4951, L"选择拉伸路径: ");
  const wchar_t* prompts[2] = {text.text(), text.text()};
  for (;;) {
    ads_name set = {0, 0};
    const int status = qvedSSGet(L"_:S:$:U", prompts, nullptr, nullptr, set);
    if (status == RTERROR) {
      printMessage(4953, L"\n未为路径选择对象。");
      return RTERROR;
    }
    if (status != RTNORM)
      return status;
    int32_t length = 0;
    qvedSSLength(set, &length);
    // Goes through the set from its last object to its first. Objects that give no id, or are
    // locked or outside the workset, are passed over; the first one that gets beyond those tests
    // decides the result.
    for (int32_t i = length - 1; i >= 0; --i) {
      ads_name name;
      OdDbObjectId id;
      if (qvedSSName(set, i, name) != RTNORM || oddbGetObjectId(id, name) != eOk || id.isNull())
        continue;
      OdDbEntity* entity = nullptr;
      if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk) {
        qvedSSFree(set);
        return RTERROR;
      }
      if (tvutads::isObjLocked(id, 0)) {
        printMessage(4916, L"\n该对象在锁定的图层上。");
        entity->close();
        continue;
      }
      if (!tvutads::isObjInWorkset(id, 0)) {
        printMessage(6418, L"\n此对象不在工作集中。");
        entity->close();
        continue;
      }
      // These three are curves by class as well, so the cast to OdDbCurve alone would let them
      // through as paths.
      const bool unbounded = odrxCast<OdDbLeader>(entity) || odrxCast<OdDbRay>(entity) || odrxCast<OdDbXline>(entity);
      if (auto* curve = odrxCast<OdDbCurve>(entity); curve && !unbounded) {
        // The set is freed but the curve stays open for read; closing it is now the caller's duty.
        qvedSSFree(set);
        path = curve;
        return RTNORM;
      }
      entity->close();
      qvedSSFree(set);
      // The two refusals act differently further up: RTREJ leads back to the face options, while
      // RTCAN ends the face sub-editor.
      if (unbounded) {
        printMessage(4954, L"\n路径对象的类型无效。");
        printMessage(4952, L"\n无法沿该路径拉伸。");
        return RTREJ;
      }
      // A solid picked with Ctrl held would be taken as a face pick; the
      // headless host has no keyboard state, so it never is.
      printMessage(4952, L"\n无法沿该路径拉伸。");
      printMessage(4953, L"\n未为路径选择对象。");
      return RTCAN;
    }
    // Reached when each object in the set was passed over. The set is released before the user is
    // asked to pick again.
    qvedSSFree(set);
  }
}

namespace {

// The second axis point after the first: the origin is the second point,
// the direction runs from the first to it (world).
int axisFromFirstPoint(const qv_point first, OdGePoint3d& origin, OdGeVector3d& direction) {
  qv_point second{};
  qvedInitGet(1, nullptr);
  // The first point is handed over as the base, still in UCS coordinates; both are converted
  // afterwards.
  const int status = qvedGetPoint(first, loadResString(4958, L"\n在旋转轴上指定第二个点: ").text(), second);
  if (status != RTNORM)
    return status;
  OdGePoint3d from;
  if (toWorld(first, from) != RTNORM || toWorld(second, origin) != RTNORM)
    return RTERROR;
  // The length is kept: (0,0,0) and (0,0,5) give the direction (0,0,5) with the origin at (0,0,5).
  // Two equal points give a zero direction, which onRotate refuses.
  direction = origin - from;
  return RTNORM;
}

}  // namespace

int getAxisByTwoPoints(OdGePoint3d& origin, OdGeVector3d& direction) {
  qv_point first{};
  qvedInitGet(1, nullptr);
  const int status = qvedGetPoint(nullptr, loadResString(4962, L"\n在旋转轴上指定第一个点: ").text(), first);
  return status == RTNORM ? axisFromFirstPoint(first, origin, direction) : status;
}

// Derives the axis from the kind of curve: a line gives its own direction, circles, arcs and
// ellipses the normal through their centre, and polylines, splines and leaders the straight line
// from first to last point. Kinds not listed, such as rays and xlines, give RTREJ. The curve stays
// open for the caller to close.
int axisFromCurve(const OdDbCurve* curve, OdGePoint3d& origin, OdGeVector3d& direction) {
  if (auto* line = odrxCast<OdDbLine>(curve)) {
    origin = line->startPoint();
    direction = line->endPoint() - line->startPoint();
  } else if (auto* circle = odrxCast<OdDbCircle>(curve)) {
    origin = circle->center();
    direction = circle->normal();
  } else if (auto* arc = odrxCast<OdDbArc>(curve)) {
    origin = arc->center();
    direction = arc->normal();
  } else if (auto* ellipse = odrxCast<OdDbEllipse>(curve)) {
    origin = ellipse->center();
    direction = ellipse->normal();
  } else if (odrxCast<OdDbPolyline>(curve) || odrxCast<OdDb2dPolyline>(curve) || odrxCast<OdDb3dPolyline>(curve) ||
             odrxCast<OdDbSpline>(curve)) {
    OdGePoint3d end;
    if (curve->getStartPoint(origin) != eOk || curve->getEndPoint(end) != eOk)
      return RTERROR;
    // Only the end points count, not the shape between them. A closed curve therefore gives a zero
    // direction, which onRotate turns down.
    direction = end - origin;
  } else if (auto* leader = odrxCast<OdDbLeader>(curve)) {
    origin = leader->firstVertex();
    direction = leader->lastVertex() - origin;
  } else {
    return RTREJ;
  }
  return RTNORM;
}

int getAxisByObject(OdGePoint3d& origin, OdGeVector3d& direction, OdGePoint3d& basePoint) {
  qvedInitGet(0, nullptr);
  for (;;) {
    ads_name name;
    qv_point picked{};
    const int status = qvedEntSel(loadResString(4963, L"\n选择作为轴使用的曲线: ").text(), name, picked);
    if (status == RTNONE || status == RTCAN)
      return RTCAN;
    if (status == RTERROR) {
      // An ERRNO of 52 ends the question as a cancel; after any other failed pick the user may try
      // again.
      if (errnoValue() == 52)
        return RTCAN;
      continue;
    }
    if (status != RTNORM)
      continue;
    OdDbObjectId id;
    // The picked point becomes the base of the angle prompt. It is separate from the axis origin,
    // which comes from the curve's geometry.
    if (toWorld(picked, basePoint) != RTNORM || oddbGetObjectId(id, name) != eOk)
      return RTERROR;
    OdDbEntity* entity = nullptr;
    if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
      return RTERROR;
    if (auto* curve = odrxCast<OdDbCurve>(entity)) {
      const int result = axisFromCurve(curve, origin, direction);
      entity->close();
      return result;
    }
    entity->close();
    printMessage(4964, L"\n不能用图元作为旋转轴。");
    // A picked object that is no curve is not asked for again here; RTNONE takes the user back to
    // the face options.
    return RTNONE;
  }
}

// Either sets the axis completely from points or an object, or sets a direction by keyword and
// then asks for the origin. Except for the object choice, the base point is the axis origin.
int getRotationAxis(OdGeVector3d& direction, OdGePoint3d& origin, OdGePoint3d& basePoint) {
  for (;;) {
    qvedInitGet(0, loadKwResString(35022, L"Axis View Xaxis Yaxis Zaxis 2points _Axis View Xaxis Yaxis Zaxis 2points")
                       .text());
    qv_point first{};
    int status = qvedGetPoint(
        nullptr,
        loadResString(4957, L"\n指定轴点或 [经过对象的轴(A)/视图(V)/X 轴(X)/Y 轴(Y)/Z 轴(Z)] <两点>: ").text(), first);
    if (status == RTCAN)
      return RTCAN;
    // Enter chooses the default, two points. A point given straight away counts as the first of
    // the two, so just the second is asked for.
    if (status == RTNONE) {
      status = getAxisByTwoPoints(origin, direction);
      basePoint = origin;
      return status;
    }
    if (status == RTNORM) {
      status = axisFromFirstPoint(first, origin, direction);
      basePoint = origin;
      return status;
    }
    if (status != RTKWORD)
      continue;
    wchar_t keyword[132] = L"";
    qvedGetInput(keyword, 132);
    const OdString answer(keyword);
    if (answer.iCompare(L"Axis") == 0)
      return getAxisByObject(origin, direction, basePoint);
    if (answer.iCompare(L"2points") == 0) {
      status = getAxisByTwoPoints(origin, direction);
      basePoint = origin;
      return status;
    }
    // View and the three UCS axes set the direction alone and go on to the origin question below.
    if (answer.iCompare(L"View") == 0) {
      status = tvutads::getCurViewDirection(direction);
      if (status != RTNORM)
        return status;
    } else if (answer.iCompare(L"Xaxis") == 0) {
      direction = ucsXDir();
    } else if (answer.iCompare(L"Yaxis") == 0) {
      direction = ucsYDir();
    } else if (answer.iCompare(L"Zaxis") == 0) {
      // The UCS Z axis is formed from the other two: (1,0,0) x (0,1,0) gives (0,0,1).
      direction = ucsXDir().crossProduct(ucsYDir());
    } else {
      continue;
    }
    qvedInitGet(0, nullptr);
    qv_point at{};
    status = qvedGetPoint(nullptr, loadResString(4959, L"\n指定旋转原点 <0,0,0>: ").text(), at);
    // Enter means 0,0,0 in the UCS. The conversion below turns it into the world position of the
    // UCS origin, which need not be the world origin.
    if (status == RTNONE)
      at[0] = at[1] = at[2] = 0;
    else if (status != RTNORM)
      return status;
    if (toWorld(at, origin) != RTNORM)
      return RTERROR;
    basePoint = origin;
    return RTNORM;
  }
}

// Returns a directly given angle at once. With the Reference keyword it asks for a reference and
// an end angle and returns their difference.
int getRotationAngle(double& angle, const OdGePoint3d& basePointUcs) {
  const double* base = &basePointUcs.x;
  if (qvedInitGet(41, loadKwResString(35021, L"Reference _Reference").text()) != RTNORM)
    return RTERROR;
  int status = qvedGetAngle(base, loadResString(4939, L"\n指定旋转角度或 [参照(R)]: ").text(), &angle);
  if (status != RTKWORD)
    return status;
  double savedBase = 0;
  short savedDir = 0;
  // Both settings are changed for the reference question alone. They are put back before its
  // status is looked at, so a cancel cannot leave them changed.
  tvutads::getVar(L"ANGBASE", savedBase);
  tvutads::getVar(L"ANGDIR", savedDir);
  tvutads::setVar(L"ANGBASE", 0.0);
  tvutads::setVar(L"ANGDIR", static_cast<short>(savedDir == 0 ? 1 : 0));
  const std::wstring prompt =
      fillText(loadResString(4940, L"\n指定参照 (起点) 角度 <%s>: ").text(), {angleText(savedBase, 0)});
  double reference = savedBase;
  qvedInitGet(8, nullptr);
  status = qvedGetAngle(nullptr, prompt.c_str(), &reference);
  tvutads::setVar(L"ANGBASE", savedBase);
  tvutads::setVar(L"ANGDIR", savedDir);
  // Enter takes the saved ANGBASE value, the one shown as the default in the prompt.
  if (status == RTNONE)
    reference = savedBase;
  else if (status != RTNORM)
    return status;
  double end = 0;
  qvedInitGet(41, nullptr);
  status = qvedGetAngle(base, loadResString(4941, L"\n指定端点角度: ").text(), &end);
  if (status != RTNORM)
    return status;
  // An end value of 1.5 and a reference of 0.5 give a rotation of 1.0 radian. Equal values give
  // zero, which onRotate reports as no change.
  angle = end - reference;
  return RTNORM;
}
