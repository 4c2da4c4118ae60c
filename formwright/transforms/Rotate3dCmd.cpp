/*
 * Turns the selected entities about an axis in space by an angle asked from the user. The run
 * reports the angle settings, keeps the selection's ids in m_ids, and then builds an Axis, a world
 * point and direction, from two points, a picked object, the view or a UCS axis. A new axis goes
 * to rotateWithStoring, which remembers it, asks the angle and calls rotate; the Last option
 * fetches the remembered one and goes straight to the angle. A cancel at a prompt ends the
 * command, while refused input is asked again.
 */
#include "transforms/Rotate3dCmd.h"

#include <cmath>
#include <cwchar>
#include <vector>

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/EntityName.h"
#include "host/Format.h"
#include "host/Ucs.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/Db3dPolylineVertex.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbPolygonMesh.h"
#include "oda/DbPolygonMeshVertex.h"
#include "oda/DbPolyline.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/SelectSet.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvRotate3dCmd)

namespace {

const wchar_t* const kLastAxisKey = L"LASTROTATEAXIS";
const wchar_t* const kLastOriginKey = L"KEY_LASTORIGINPNT";

OdGePoint3d toWorld(const qv_point ucs) {
  qv_point world;
  qvdbUcs2Wcs(ucs, world, false);
  return {world[0], world[1], world[2]};
}

OdGeVector3d ucsNormal() {
  return ucsXDir().crossProduct(ucsYDir());
}

// Points a line-like axis to the positive side of the UCS, so that a line
// gives the same turn whichever end was picked.
OdGeVector3d positiveLineDirection(OdGeVector3d direction) {
  const OdGeVector3d z = ucsNormal();
  const OdGeVector3d unit = direction.normal();
  // Taking away the part along Z leaves the line's shadow on the UCS XY plane, and the angle
  // between line and shadow is its slope. A line straight along Z has no shadow to measure
  // against, so it is set to 90 degrees.
  const OdGeVector3d flat = unit - z * unit.dotProduct(z);
  const double degrees = flat.isZeroLength() ? 90.0 : unit.angleTo(flat) * 57.29577951308232;
  if (degrees >= 1.0)
    return unit.dotProduct(z) < -1e-6 ? -direction : direction;
  // A nearly flat line, under 1 degree, has too little Z to decide by, so the larger of its UCS X
  // and Y parts does. In the world UCS (3,-5,0) has Y as the larger part and it is negative, so
  // the line becomes (-3,5,0); drawn from the other end it is (-3,5,0) already and stays.
  qv_point from = {unit.x, unit.y, unit.z}, in;
  qvdbWcs2Ucs(from, in, true);
  const double key = std::fabs(in[0]) >= std::fabs(in[1]) ? in[0] : in[1];
  return key < -1e-6 ? -direction : direction;
}

void mapAxis(const OdGeMatrix3d& nesting, OdGePoint3d& point, OdGeVector3d& direction) {
  point.transformBy(nesting);
  direction.transformBy(nesting);
}

// The centre of the circle through three points; false when they are in
// one line.
bool circleCenter(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGePoint3d& center) {
  // The offset from a is the circumcentre formula in vectors. For (0,0,0), (1,1,0) and (2,0,0), n
  // is (0,0,-2) and d is 8; the two products add up to (8,0,0), so the offset is (1,0,0) and the
  // centre (1,0,0).
  const OdGeVector3d ab = b - a, ac = c - a;
  const OdGeVector3d n = ab.crossProduct(ac);
  const double d = 2 * n.dotProduct(n);
  // n shrinks to zero when the points are in line or coincide; the test also keeps the division
  // below from a zero divisor.
  if (d < 1e-20)
    return false;
  const OdGeVector3d offset =
      (n.crossProduct(ab) * ac.dotProduct(ac) + ac.crossProduct(n) * ab.dotProduct(ab)) / d;
  center = a + offset;
  return true;
}

bool liesOnSegment(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b) {
  // The ends a and b must differ, as the squared length of ab is the divisor. For a (0,0,0), b
  // (10,0,0) and p (4,0,0), along is 40 / 100 = 0.4; p then has to lie within the tolerance of
  // that foot point as well as between the ends.
  const double tolerance = OdGeContext::gTol.equalPoint();
  const OdGeVector3d ab = b - a;
  const double along = (p - a).dotProduct(ab) / ab.dotProduct(ab);
  return along >= -tolerance && along <= 1 + tolerance && p.distanceTo(a + ab * along) <= tolerance;
}

}  // namespace

int formatAngleDirReport(const wchar_t* caption, wchar_t* out) {
  short angdir = 0;
  double angbase = 0;
  int status = tvutads::getVar(L"ANGDIR", angdir);
  if (status != RTNORM)
    return status;
  status = tvutads::getVar(L"ANGBASE", angbase);
  if (status != RTNORM)
    return status;
  // Both settings are zeroed while ANGBASE is turned into text, so that the base angle and
  // direction being reported don't alter their own report, and are put back at once. An early
  // return between these lines would leave the user's settings changed.
  tvutads::setVar(L"ANGDIR", static_cast<short>(0));
  tvutads::setVar(L"ANGBASE", 0.0);
  wchar_t angle[256] = L"";
  tvutads::FormatAngle(angbase, angle, 256);
  tvutads::setVar(L"ANGDIR", angdir);
  tvutads::setVar(L"ANGBASE", angbase);
  const ResText word = angdir == 1 ? loadResString(4213, L"顺时针") : loadResString(4214, L"逆时针");
  // The caller's buffer must hold at least 260 wide characters; a null caption prints as nothing.
  swprintf(out, 260, L"\n%ls:  ANGDIR=%ls ANGBASE=%ls\n", caption ? caption : L"", word.text(), angle);
  return RTNORM;
}

int CQvRotate3dCmd::execute() {
  wchar_t report[260];
  const int status = formatAngleDirReport(loadResString(4202, L"当前正向角度").text(), report);
  if (status != RTNORM)
    return status;
  qvedPrompt(report);
  RxSelectSet selection;
  if (selection.impliedSelect() != RTNORM) {
    selection.setFilterLockedLayer(true, true);
    selection.setRejectNonCurrentSpace(true);
    selection.setRejectPaperSpaceViewport(true);
    if (selection.userSelect() != RTNORM || selection.length() == 0)
      return RTCAN;
  }
  m_ids = selection.asIdArray();
  return askAxisAndRotate();
}

int CQvRotate3dCmd::askAxisAndRotate() {
  for (;;) {
    const int init = qvedInitGet(128, loadKwResString(30094, L"A AO Object View Xaxis Yaxis Zaxis Last 2points Entity  "
                                                             L"_A AO Object View Xaxis Yaxis Zaxis Last 2points Entity")
                                          .text());
    if (init != RTNORM)
      return init;
    qv_point picked = {0, 0, 0};
    const int status = qvedGetPoint(nullptr,
                                    loadResString(4224, L"\n指定轴上的第一个点或定义轴依据\n[对象(O)/最近的(L)/视图(V)/X "
                                                        L"轴(X)/Y 轴(Y)/Z 轴(Z)/两点(2)]: ")
                                        .text(),
                                    picked);
    if (status == RTCAN)
      return RTCAN;
    if (status == RTNORM) {
      const OdGePoint3d first(picked[0], picked[1], picked[2]);
      return twoPointAxis(&first);
    }
    if (status == RTNONE)
      return twoPointAxis(nullptr);
    if (status != RTKWORD)
      continue;
    wchar_t keyword[260] = L"";
    const int input = qvedGetInput(keyword, 260);
    if (input != RTNORM)
      return input;
    bool askAgain = false;
    const int result = keywordAxis(keyword, askAgain);
    if (!askAgain)
      return result;
  }
}

int CQvRotate3dCmd::askPoint(const wchar_t* prompt, const OdGePoint3d* rubberBandUcs, bool allowEmpty,
                             OdGePoint3d& world) {
  for (;;) {
    const int init = qvedInitGet(allowEmpty ? 128 : 129, nullptr);
    if (init != RTNORM)
      return init;
    qv_point base = {0, 0, 0}, point = {0, 0, 0};
    if (rubberBandUcs) {
      base[0] = rubberBandUcs->x, base[1] = rubberBandUcs->y, base[2] = rubberBandUcs->z;
    }
    const int status = qvedGetPoint(rubberBandUcs ? base : nullptr, prompt, point);
    if (status == RTCAN)
      return RTCAN;
    // Enter counts as the UCS origin only where the caller allows it; elsewhere it is refused and
    // the point asked again. The zero point goes through the same conversion, so the result is in
    // world coordinates either way.
    if (status == RTNORM || (status == RTNONE && allowEmpty)) {
      if (status == RTNONE)
        point[0] = point[1] = point[2] = 0;
      world = toWorld(point);
      return RTNORM;
    }
    qvutPrintf(L"%ls\n", loadResString(4204, L"\n无效输入。").text());
  }
}

int CQvRotate3dCmd::twoPointAxis(const OdGePoint3d* firstUcs) {
  OdGePoint3d first;
  if (firstUcs) {
    qv_point p = {firstUcs->x, firstUcs->y, firstUcs->z};
    first = toWorld(p);
  } else {
    const int status = askPoint(loadResString(4207, L"\n指定轴上的第一点: ").text(), nullptr, false, first);
    if (status != RTNORM)
      return status;
  }
  // The first point is in world coordinates by now, whichever way it came, but the rubber band's
  // base has to be in UCS coordinates, so it is converted back.
  qv_point firstPoint = {first.x, first.y, first.z}, firstInUcs;
  qvdbWcs2Ucs(firstPoint, firstInUcs, false);
  const OdGePoint3d rubber(firstInUcs[0], firstInUcs[1], firstInUcs[2]);
  OdGePoint3d second;
  for (;;) {
    const int status = askPoint(loadResString(4205, L"指定轴上的第二点: ").text(), &rubber, false, second);
    if (status != RTNORM)
      return status;
    if (!second.isEqualTo(first))
      break;
    printMessage(4225, L"\n两点重合。\n");
  }
  return rotateWithStoring({first, second - first});
}

int CQvRotate3dCmd::keywordAxis(const wchar_t* keyword, bool& askAgain) {
  auto is = [&](const wchar_t* word) { return wcscasecmp(keyword, word) == 0; };
  if (is(L"A") || is(L"AO") || is(L"Object") || is(L"Entity")) {
    Axis axis;
    const int status = objectAxis(axis);
    return status == RTNORM ? rotateWithStoring(axis) : status;
  }
  if (is(L"View")) {
    Axis axis;
    int status = askPoint(loadResString(4209, L"\n指定视图方向轴上的点 <0,0,0>: ").text(), nullptr, true, axis.point);
    if (status != RTNORM)
      return status;
    status = tvutads::getCurViewDirection(axis.direction);
    return status == RTNORM ? rotateWithStoring(axis) : status;
  }
  if (is(L"Xaxis") || is(L"Yaxis") || is(L"Zaxis")) {
    Axis axis;
    const int status = askPoint(is(L"Xaxis")   ? loadResString(4210, L"\n指定 X 轴上的点 <0,0,0>: ").text()
                                : is(L"Yaxis") ? loadResString(4211, L"\n指定 Y 轴上的点 <0,0,0>: ").text()
                                               : loadResString(4212, L"\n指定 Z 轴上的点 <0,0,0>: ").text(),
                                nullptr, true, axis.point);
    if (status != RTNORM)
      return status;
    axis.direction = is(L"Xaxis") ? ucsXDir() : is(L"Yaxis") ? ucsYDir() : ucsNormal();
    return rotateWithStoring(axis);
  }
  if (is(L"Last")) {
    QvGlobalVarManager* store = QvGlobalVarManager::instancePtr();
    Axis axis;
    if (!store || store->get(kLastAxisKey, axis.direction) != QvGlobalVarManager::kOk ||
        store->get(kLastOriginKey, axis.point) != QvGlobalVarManager::kOk) {
      printMessage(4203, L"\n之前没有使用轴。");
      askAgain = true;
      return RTNONE;
    }
    double angle = 0;
    const int status = askAngle(angle);
    if (status != RTNORM)
      return status;
    rotate(axis, angle);
    return RTNORM;
  }
  if (is(L"2points"))
    return twoPointAxis(nullptr);
  printMessage(4204, L"\n无效输入。");
  askAgain = true;
  return RTNONE;
}

int CQvRotate3dCmd::objectAxis(Axis& axis) {
  for (;;) {
    qvedInitGet(1, nullptr);
    ads_name name;
    qv_point pick;
    OdGeMatrix3d nesting;
    std::vector<OdDbObjectId> containers;
    const int status = qvedNEntSelP(loadResString(4218, L"\n选择直线、圆、圆弧或二维多段线线段: ").text(), name, pick,
                                    false, nesting, containers);
    if (status == RTCAN)
      return RTCAN;
    if (status != RTNORM) {
      printMessage(4219, L"\n未拾取对象。");
      continue;
    }
    OdDbObjectId id;
    if (oddbGetObjectId(id, name) != eOk) {
      printMessage(4220, L"\n获取对象的ID失败!");
      return RTERROR;
    }
    OdDbEntity* entity = nullptr;
    if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
      return RTERROR;
    OdGePoint3d point = toWorld(pick);
    if (auto* curve = dynamic_cast<OdDbCurve*>(entity)) {
      double param = 0;
      OdGeVector3d view;
      if (curve->getParamAtPoint(point, param) != eOk) {
        if (tvutads::getCurViewDirection(view) != RTNORM) {
          entity->close();
          return RTERROR;
        }
        OdGePoint3d projected;
        if (curve->getClosestPointTo(point, view, projected, false) == eOk)
          point = projected.transformBy(nesting);
      }
    }
    if (dynamic_cast<OdDb2dVertex*>(entity)) {
      OdDbEntity* owner = nullptr;
      // The owner's id is read before the vertex is closed. From here on entity stands for the
      // owning polyline, so the checks and the close calls below serve both kinds of pick.
      const OdDbObjectId ownerId = entity->ownerId();
      entity->close();
      if (oddbOpenObjectAs(owner, ownerId, OdDb::kForRead) != eOk) {
        printMessage(4223, L"\n打开AcDb2dVertex的父对象失败!");
        return RTERROR;
      }
      entity = owner;
    }
    const bool accepted = dynamic_cast<OdDbLine*>(entity) || dynamic_cast<OdDbCircle*>(entity) ||
                          dynamic_cast<OdDbArc*>(entity) || dynamic_cast<OdDbPolyline*>(entity) ||
                          dynamic_cast<OdDb2dPolyline*>(entity);
    if (!accepted) {
      const bool threeD = dynamic_cast<OdDb3dPolyline*>(entity) || dynamic_cast<OdDb3dPolylineVertex*>(entity) ||
                          dynamic_cast<OdDbPolygonMesh*>(entity) || dynamic_cast<OdDbPolygonMeshVertex*>(entity);
      if (threeD)
        printMessage(4221, L"\n需要二维多段线。");
      else
        printMessage(4222, L"\n所拾取对象的类型不正确。");
      entity->close();
      continue;
    }
    const int result = axisOfObject(entity, point, nesting, !containers.empty(), axis);
    entity->close();
    // A fitted polyline whose pick lies on no span gives no axis: the pick
    // is refused and asked again.
    if (result == RTREJ) {
      printMessage(4222, L"\n所拾取对象的类型不正确。");
      continue;
    }
    return result;
  }
}

int CQvRotate3dCmd::axisOfObject(const OdDbEntity* entity, const OdGePoint3d& pick, const OdGeMatrix3d& nesting,
                                 bool nested, Axis& axis) {
  const OdGeMatrix3d identity;
  // Entity data are in the container's coordinates when the pick was nested. The pick is brought
  // in by the inverse matrix to be compared there, and each axis found goes out through map;
  // without nesting map is the identity, so the branches below need no second case.
  const OdGeMatrix3d& map = nested ? nesting : identity;
  const OdGePoint3d local = nested ? OdGePoint3d(pick).transformBy(nesting.inverse()) : pick;
  if (auto* line = dynamic_cast<const OdDbLine*>(entity)) {
    axis = {line->startPoint(), line->endPoint() - line->startPoint()};
    mapAxis(map, axis.point, axis.direction);
    axis.direction = positiveLineDirection(axis.direction);
    return RTNORM;
  }
  if (auto* circle = dynamic_cast<const OdDbCircle*>(entity)) {
    axis = {circle->center(), circle->normal()};
  } else if (auto* arc = dynamic_cast<const OdDbArc*>(entity)) {
    axis = {arc->center(), arc->normal()};
  }
  if (dynamic_cast<const OdDbCircle*>(entity) || dynamic_cast<const OdDbArc*>(entity)) {
    mapAxis(map, axis.point, axis.direction);
    // A circle's normal may face away from the UCS Z axis; turning it round makes a positive angle
    // run the same way for both. A normal of (0,0,-1) in the world UCS becomes (0,0,1).
    if (axis.direction.dotProduct(ucsNormal()) <= 0)
      axis.direction = -axis.direction;
    return RTNORM;
  }
  auto* curve = dynamic_cast<const OdDbCurve*>(entity);
  OdGePoint3d closest;
  double param = 0;
  if (!curve || curve->getClosestPointTo(local, closest, false) != eOk || curve->getParamAtPoint(closest, param) != eOk)
    return RTERROR;
  if (auto* polyline = dynamic_cast<const OdDbPolyline*>(entity)) {
    const unsigned count = polyline->numVerts();
    if (count < 2)
      return RTERROR;
    // Whole parameters are vertices, so a parameter of 1.7 lies on segment 1. The very end needs
    // the limit: an open polyline of 4 vertices ends at 3.0 but its last segment is 2; a closed
    // one ends at 4.0 with last segment 3, whose end vertex wraps to (3 + 1) % 4 = 0.
    unsigned segment = static_cast<unsigned>(std::floor(param));
    const unsigned last = polyline->isClosed() ? count - 1 : count - 2;
    if (segment > last)
      segment = last;
    OdGePoint3d start, end;
    polyline->getPointAt(segment, start);
    polyline->getPointAt((segment + 1) % count, end);
    if (polyline->segType(segment) == OdDbPolyline::kArc) {
      OdGePoint3d mid, center;
      polyline->getPointAtParam(segment + 0.5, mid);
      if (!circleCenter(start, mid, end, center))
        return RTERROR;
      axis = {center, polyline->normal()};
      mapAxis(map, axis.point, axis.direction);
      return RTNORM;
    }
    if (polyline->segType(segment) != OdDbPolyline::kLine)
      return RTERROR;
    axis = {start, end - start};
    mapAxis(map, axis.point, axis.direction);
    axis.direction = positiveLineDirection(axis.direction);
    return RTNORM;
  }
  auto* polyline = dynamic_cast<const OdDb2dPolyline*>(entity);
  if (!polyline)
    return RTERROR;
  // The vertices the polyline runs through lie at whole parameters.
  double endParam = 0;
  polyline->getEndParam(endParam);
  // The small addition keeps rounding from losing a span: an end parameter of 2.9999999999 still
  // counts as 3.
  const int spans = static_cast<int>(std::floor(endParam + 1e-9));
  if (spans < 1)
    return RTERROR;
  // An unfitted polyline is converted to a temporary lightweight one, so the segment rules above
  // serve both. The original pick and nesting are passed on, since the recursive call does its own
  // mapping into the container.
  if (polyline->polyType() == OdDb::k2dSimplePoly) {
    OdDbPolyline flat;
    if (flat.convertFrom(polyline) != eOk)
      return RTERROR;
    return axisOfObject(&flat, pick, nesting, nested, axis);
  }
  // A fitted polyline gives its axis by the span between two consecutive
  // vertices that holds the closest point; the closing span of a closed
  // one is none of them, and a pick there is refused.
  const int openSpans = polyline->isClosed() ? spans - 1 : spans;
  for (int i = 0; i < openSpans; ++i) {
    OdGePoint3d a, b;
    polyline->getPointAtParam(i, a);
    polyline->getPointAtParam(i + 1, b);
    // In a curve-fit polyline the span is an arc, chosen by the parameter of the closest point:
    // 2.4 takes span 2 and the points at 2, 2.5 and 3. A parameter on a shared vertex goes to the
    // earlier span, because the loop meets it first.
    if (polyline->polyType() == OdDb::k2dFitCurvePoly) {
      if (param < i - 1e-9 || param > i + 1 + 1e-9)
        continue;
      OdGePoint3d middle, center;
      polyline->getPointAtParam(i + 0.5, middle);
      if (!circleCenter(a, middle, b, center))
        return RTREJ;
      axis = {center, polyline->normal()};
      mapAxis(map, axis.point, axis.direction);
      return RTNORM;
    }
    // Other fitted kinds are treated as straight pieces and matched by position. Equal ends are
    // skipped first, as liesOnSegment divides by the squared length of the piece.
    if (a.isEqualTo(b) || !liesOnSegment(closest, a, b))
      continue;
    axis = {a, b - a};
    mapAxis(map, axis.point, axis.direction);
    axis.direction = positiveLineDirection(axis.direction);
    return RTNORM;
  }
  // No open span held the point. objectAxis takes this value as a sign to ask for another pick,
  // unlike RTERROR, which ends the command.
  return RTREJ;
}

int CQvRotate3dCmd::rotateWithStoring(const Axis& axis) {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return RTERROR;
  // The axis is stored before the angle is asked, so it is available to Last even when the angle
  // prompt is cancelled. Nothing is turned if storing fails.
  store->reg(2, kLastAxisKey);
  if (store->set(kLastAxisKey, axis.direction) != QvGlobalVarManager::kOk)
    return RTERROR;
  store->reg(2, kLastOriginKey);
  if (store->set(kLastOriginKey, axis.point) != QvGlobalVarManager::kOk)
    return RTERROR;
  double angle = 0;
  const int status = askAngle(angle);
  if (status != RTNORM)
    return status;
  rotate(axis, angle);
  return RTNORM;
}

int CQvRotate3dCmd::askAngle(double& angle) {
  double angbase = 0;
  int status = tvutads::getVar(L"ANGBASE", angbase);
  if (status != RTNORM)
    return status;
  short dimzin = 0;
  tvutads::getVar(L"DIMZIN", dimzin);
  // DIMZIN affects how the number is written, so it is changed only for this one text and restored
  // straight after.
  tvutads::setVar(L"DIMZIN", static_cast<short>(8));
  wchar_t text[256] = L"";
  qvdbAngToS(angbase, 0, -1, text, 256);
  tvutads::setVar(L"DIMZIN", dimzin);
  const std::wstring referencePrompt = fillText(loadResString(4215, L"\n指定参照角 <%s>: ").text(), {text});
  for (;;) {
    status = qvedInitGet(131, loadKwResString(30095, L"Reference _Reference").text());
    if (status != RTNORM)
      return status;
    status = qvedGetAngle(nullptr, loadResString(4216, L"\n指定旋转角度或 [参照(R)]: ").text(), &angle);
    if (status == RTNORM || status == RTCAN)
      return status;
    wchar_t input[260] = L"";
    status = qvedGetInput(input, 260);
    if (status != RTNORM)
      return status;
    if (wcscasecmp(input, L"Reference") == 0)
      break;
    printMessage(4204, L"\n无效输入。");
  }
  double reference = 0;
  for (;;) {
    qvedInitGet(128, nullptr);
    status = qvedGetAngle(nullptr, referencePrompt.c_str(), &reference);
    if (status == RTNONE)
      reference = 0;
    if (status == RTNORM || status == RTNONE)
      break;
    if (status == RTCAN)
      return RTCAN;
    printMessage(4204, L"\n无效输入。");
  }
  for (;;) {
    qvedInitGet(129, nullptr);
    double newAngle = 0;
    status = qvedGetAngle(nullptr, loadResString(4217, L"指定新角度: ").text(), &newAngle);
    if (status == RTNORM) {
      // The turn is the difference: a reference of 30 degrees and a new angle of 90 give 60, and
      // the two swapped give -60. The values themselves are in radians.
      angle = newAngle - reference;
      return RTNORM;
    }
    if (status == RTCAN)
      return RTCAN;
    printMessage(4226, L"\n无效输入。\n");
  }
}

void CQvRotate3dCmd::rotate(const Axis& axis, double angle) {
  // One matrix serves all ids, with the angle in radians about the world axis through its point.
  // An entity that can't be opened for writing is skipped, and the rest still turn.
  const OdGeMatrix3d matrix = OdGeMatrix3d::rotation(angle, axis.direction, axis.point);
  for (const OdDbObjectId& id : m_ids) {
    OdDbEntity* entity = nullptr;
    if (oddbOpenObjectAs(entity, id, OdDb::kForWrite) != eOk)
      continue;
    entity->transformBy(matrix);
    entity->close();
  }
}
