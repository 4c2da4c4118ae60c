/*
 * Reflects the selected entities across a plane that the user defines at the prompts. The run
 * takes a selection, has getMirrorPlane turn one of several options into an OdGePlane, then asks
 * whether the sources go, and from the answer either transforms them in place or clones them with
 * the same mirroring matrix. Prompts work in UCS coordinates while each plane is built in world
 * coordinates, so the helpers at the top convert between the two. A null plane stands for cancel
 * or failure and ends the command; a used plane is saved and can be taken again by Last.
 */
#include "transforms/Mirror3dCmd.h"

#include <cwchar>

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/Graphics.h"
#include "host/Ucs.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/Db3dPolylineVertex.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbPolygonMesh.h"
#include "oda/DbPolygonMeshVertex.h"
#include "oda/DbPolyline.h"
#include "oda/GeMatrix3d.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/SelectSet.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(Mirror3dCmd)

namespace {

const wchar_t kLastNormalKey[] = L"MIRROR3D_LST_PLANE_NORMAL";
const wchar_t kLastPointKey[] = L"MIRROR3D_LST_PLANE_PNT";
const OdGeTol kSamePoint(1e-10);

OdGePoint3d ucsPointToWorld(const qv_point ucs) {
  qv_point world;
  qvdbUcs2Wcs(ucs, world, false);
  return {world[0], world[1], world[2]};
}

// The last argument makes the conversion treat the triple as a direction, so the UCS origin is
// left out. With an unrotated UCS whose origin is world (10,0,0), the point (1,0,0) becomes
// (11,0,0) but the direction (1,0,0) stays (1,0,0).
OdGeVector3d ucsDirectionToWorld(const OdGeVector3d& ucs) {
  qv_point from = {ucs.x, ucs.y, ucs.z}, world;
  qvdbUcs2Wcs(from, world, true);
  return {world[0], world[1], world[2]};
}

// A point of a plane option: the picked point, or the UCS origin on Enter
// (both in the world); false on cancel.
bool askPlanePoint(const wchar_t* prompt, OdGePoint3d& world) {
  for (;;) {
    qvedInitGet(128, nullptr);
    qv_point picked = {0, 0, 0};
    const int status = qvedGetPoint(nullptr, prompt, picked);
    if (status == RTCAN)
      return false;
    if (status == RTNORM || status == RTNONE) {
      // Enter brings no point, so the default is set by hand before the conversion. It is the UCS
      // origin: with that at world (5,0,0), Enter puts the plane through (5,0,0), not through
      // world zero.
      if (status == RTNONE)
        picked[0] = picked[1] = picked[2] = 0;
      world = ucsPointToWorld(picked);
      return true;
    }
    printMessage(3704, L"\n无效输入。");
  }
}

// A point that must be given (no Enter): RTNORM with it in UCS, or RTCAN.
int askGivenPoint(int controls, const wchar_t* prompt, const qv_point base, qv_point point) {
  for (;;) {
    qvedInitGet(controls, nullptr);
    const int status = qvedGetPoint(base, prompt, point);
    if (status == RTNORM || status == RTCAN)
      return status;
    printMessage(3712, L"\n无效输入。\n");
  }
}

// Once the normal is known, one point of the planar curve fixes the plane, and the start point
// serves. When the curve can't give one the result is null, which planeFromObject hands on as a
// failure.
std::unique_ptr<OdGePlane> planeOfCurve(const OdDbCurve* curve, const OdGeVector3d& normal) {
  OdGePoint3d start;
  if (curve->getStartPoint(start) != eOk)
    return nullptr;
  return std::make_unique<OdGePlane>(start, normal);
}

}  // namespace

// The plane is kept as a world normal and a world point, so a later Last gives the same plane in
// space even if the UCS has changed since. The two values lie under separate keys and have to be
// written together.
void Mirror3dCmd::saveLastPlane(const OdGePlane& plane) {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  store->reg(2, kLastNormalKey);
  store->set(kLastNormalKey, plane.normal());
  store->reg(2, kLastPointKey);
  store->set(kLastPointKey, plane.pointOnPlane());
}

std::unique_ptr<OdGePlane> Mirror3dCmd::getLastPlane() {
  QvGlobalVarManager* store = QvGlobalVarManager::instancePtr();
  OdGeVector3d normal;
  OdGePoint3d point;
  if (!store || store->get(kLastNormalKey, normal) != QvGlobalVarManager::kOk ||
      store->get(kLastPointKey, point) != QvGlobalVarManager::kOk)
    return nullptr;
  return std::make_unique<OdGePlane>(point, normal);
}

int Mirror3dCmd::execute() {
  RxSelectSet selection;
  selection.setFilterLockedLayer(true, true);
  selection.setRejectNonCurrentSpace(true);
  selection.setRejectPaperSpaceViewport(true);
  QvApDocManager* documents = qvDocManagerPtr();
  QvApDocument* document = documents ? documents->curDocument() : nullptr;
  if (!document || !document->database())
    return RTERROR;
  if (selection.impliedSelect() != RTNORM && (selection.userSelect() != RTNORM || selection.length() == 0))
    return RTCAN;
  const std::unique_ptr<OdGePlane> plane = getMirrorPlane();
  if (!plane)
    return RTERROR;
  qvedInitGet(0, loadKwResString(10001, L"Yes No _Yes No").text());
  wchar_t answer[255] = L"";
  const int status =
      qvedGetKword(loadResString(3702, L"\n是否删除源对象？[是(Y)/否(N)] <否>: ").text(), answer, 255);
  const OdGeMatrix3d mirroring = OdGeMatrix3d::mirroring(*plane);
  // A keyword other than No means the sources themselves are mirrored. Enter gives RTNONE instead
  // of RTNORM, so it falls through to the copying branch, in line with the default shown in the
  // prompt.
  if (status == RTNORM && wcscasecmp(answer, L"No") != 0) {
    selection.transformBy(mirroring, false);
    saveLastPlane(*plane);
    return RTNORM;
  }
  if (status != RTNORM && status != RTNONE)
    return RTERROR;
  OdDbObjectIdArray copies;
  if (selection.deepClone(document->database()->currentSpaceId(), copies, mirroring) != RTNORM)
    return RTERROR;
  // Saved only after the copies exist, so a failed clone leaves the previous plane in place for
  // Last.
  saveLastPlane(*plane);
  return RTNORM;
}

std::unique_ptr<OdGePlane> Mirror3dCmd::getMirrorPlane() {
  const ResText prompt =
      loadResString(3726, L"\n指定镜像平面 (三点) 的第一个点或\n  [对象(O)/最近的(L)/Z 轴(Z)/视图(V)/XY 平面(XY)/YZ "
                          L"平面(YZ)/ZX 平面(ZX)/三点(3)] <三点>: ");
  const ResText keywords = loadKwResString(
      30015, L"Object View Zaxis XY YZ ZX Last 3points Entity _Object View Zaxis XY YZ ZX Last 3points Entity");
  if (qvedInitGet(128, keywords.text()) != RTNORM)
    return nullptr;
  for (;;) {
    qv_point picked = {0, 0, 0};
    const int status = qvedGetPoint(nullptr, prompt.text(), picked);
    if (status == RTNORM)
      return planeFrom3PointsFrom(OdGePoint3d(picked[0], picked[1], picked[2]));
    if (status == RTNONE)
      return planeFrom3Points();
    if (status != RTKWORD)
      return nullptr;
    wchar_t input[256] = L"";
    if (qvedGetInput(input, 256) != RTNORM)
      return nullptr;
    auto is = [&](const wchar_t* word) { return wcscasecmp(input, word) == 0; };
    if (is(L"Object") || is(L"Entity"))
      return planeFromObject();
    if (is(L"View"))
      return planeFromView();
    if (is(L"Zaxis"))
      return planeFromZAxis();
    if (is(L"XY"))
      return planeFromUcsAxis(2);
    if (is(L"YZ"))
      return planeFromUcsAxis(0);
    if (is(L"ZX"))
      return planeFromUcsAxis(1);
    if (is(L"3points"))
      return planeFrom3Points();
    if (is(L"Last")) {
      // Last without a stored plane and unknown words are the only answers that loop back. The
      // other branches return whatever their option gives, so a cancel inside an option ends the
      // command rather than reopening this prompt.
      if (std::unique_ptr<OdGePlane> last = getLastPlane())
        return last;
      printMessage(3703, L"\n之前没有使用平面。");
    } else {
      printMessage(3704, L"\n无效输入。");
    }
    if (qvedInitGet(128, keywords.text()) != RTNORM)
      return nullptr;
  }
}

std::unique_ptr<OdGePlane> Mirror3dCmd::planeFromObject() {
  for (;;) {
    qvedInitGet(1, nullptr);
    ads_name name;
    qv_point pick;
    OdGeMatrix3d nesting;
    std::vector<OdDbObjectId> containers;
    const int status = qvedNEntSelP(loadResString(3706, L"\n选择圆、圆弧或二维多段线线段: ").text(), name, pick,
                                    false, nesting, containers);
    if (status == RTCAN)
      return nullptr;
    if (status != RTNORM) {
      printMessage(3707, L"\n未拾取对象。");
      continue;
    }
    OdDbObjectId id;
    OdDbEntity* entity = nullptr;
    if (oddbGetObjectId(id, name) != eOk || id.isNull() || oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
      return nullptr;
    std::unique_ptr<OdGePlane> plane;
    bool pickAgain = false;
    if (auto* arc = dynamic_cast<OdDbArc*>(entity)) {
      plane = planeOfCurve(arc, arc->normal());
    } else if (auto* circle = dynamic_cast<OdDbCircle*>(entity)) {
      plane = planeOfCurve(circle, circle->normal());
    } else if (auto* polyline = dynamic_cast<OdDb2dPolyline*>(entity)) {
      plane = planeOfCurve(polyline, polyline->normal());
    } else if (auto* lightweight = dynamic_cast<OdDbPolyline*>(entity)) {
      plane = planeOfCurve(lightweight, lightweight->normal());
    } else if (dynamic_cast<OdDb2dVertex*>(entity)) {
      // A 2D polyline can be picked by one of its vertices, which has no plane of its own. The
      // owning polyline is opened to supply start point and normal and is closed again here, while
      // the vertex itself is closed below with the other picks.
      OdDbEntity* owner = nullptr;
      if (oddbOpenObjectAs(owner, entity->ownerId(), OdDb::kForRead) != eOk) {
        printMessage(3708, L"\n打开AcDb2dVertex的父对象失败!");
        pickAgain = true;
      } else {
        if (auto* ownerPolyline = dynamic_cast<OdDb2dPolyline*>(owner)) {
          plane = planeOfCurve(ownerPolyline, ownerPolyline->normal());
        } else {
          printMessage(3709, L"\n所拾取对象的类型不正确。");
          pickAgain = true;
        }
        owner->close();
      }
    } else if (dynamic_cast<OdDb3dPolyline*>(entity) || dynamic_cast<OdDb3dPolylineVertex*>(entity) ||
               dynamic_cast<OdDbPolygonMesh*>(entity) || dynamic_cast<OdDbPolygonMeshVertex*>(entity)) {
      printMessage(3710, L"\n需要二维多段线。");
      pickAgain = true;
    } else {
      printMessage(3709, L"\n所拾取对象的类型不正确。");
      pickAgain = true;
    }
    entity->close();
    if (pickAgain)
      continue;
    // An entity inside a block describes itself in that container's coordinates. The nesting
    // matrix carries point and normal out to the world; with no containers the curve's own values
    // are world values already.
    if (plane && !containers.empty())
      plane = std::make_unique<OdGePlane>(OdGePoint3d(plane->pointOnPlane()).transformBy(nesting),
                                          OdGeVector3d(plane->normal()).transformBy(nesting));
    return plane;
  }
}

std::unique_ptr<OdGePlane> Mirror3dCmd::planeFromView() {
  OdGeVector3d view;
  if (tvutads::getVar(L"VIEWDIR", view) != RTNORM)
    return nullptr;
  // VIEWDIR is expressed in the UCS, so it has to be turned into a world direction. The point
  // asked next only decides where along the view the plane sits.
  const OdGeVector3d normal = ucsDirectionToWorld(view);
  OdGePoint3d point;
  if (!askPlanePoint(loadResString(3705, L"\n在视图平面上指定点 <0,0,0>: ").text(), point))
    return nullptr;
  return std::make_unique<OdGePlane>(point, normal);
}

std::unique_ptr<OdGePlane> Mirror3dCmd::planeFromUcsAxis(int axis) {
  // Both tables are indexed by the axis that is the plane's normal: axis 0 is X and gives the YZ
  // prompt 3716, axis 2 is Z and gives the XY prompt 3715.
  static const unsigned ids[3] = {3716, 3717, 3715};
  static const wchar_t* const defaults[3] = {L"\n指定 YZ 平面上的点 <0,0,0>: ", L"\n指定 ZX 平面上的点 <0,0,0>: ",
                                             L"\n指定 XY 平面上的点 <0,0,0>: "};
  const OdGeVector3d normal =
      ucsDirectionToWorld(axis == 0 ? OdGeVector3d::kXAxis : axis == 1 ? OdGeVector3d::kYAxis : OdGeVector3d::kZAxis);
  OdGePoint3d point;
  if (!askPlanePoint(loadResString(ids[axis], defaults[axis]).text(), point))
    return nullptr;
  return std::make_unique<OdGePlane>(point, normal);
}

std::unique_ptr<OdGePlane> Mirror3dCmd::planeFromZAxis() {
  qv_point first = {0, 0, 0};
  if (askGivenPoint(128, loadResString(3711, L"\n在镜像平面上指定点: ").text(), nullptr, first) != RTNORM)
    return nullptr;
  for (;;) {
    qv_point second = {0, 0, 0};
    if (askGivenPoint(128, loadResString(3713, L"\n在镜像平面的 Z 轴 (法向) 上指定点: ").text(), first, second) !=
        RTNORM)
      return nullptr;
    const OdGePoint3d a = ucsPointToWorld(first), b = ucsPointToWorld(second);
    // Two equal points would make b - a a zero vector, with no direction for the normal. Only the
    // second point is asked again; the first stays.
    if (OdGePoint3d(first[0], first[1], first[2]).isEqualTo(OdGePoint3d(second[0], second[1], second[2]),
                                                            kSamePoint)) {
      printMessage(3714, L"\n两点重合。");
      continue;
    }
    return std::make_unique<OdGePlane>(a, b - a);
  }
}

std::unique_ptr<OdGePlane> Mirror3dCmd::planeFrom3Points() {
  qv_point first = {0, 0, 0};
  if (askGivenPoint(129, loadResString(3718, L"在镜像平面上指定第一点: ").text(), nullptr, first) != RTNORM)
    return nullptr;
  return planeFrom3PointsFrom(OdGePoint3d(first[0], first[1], first[2]));
}

std::unique_ptr<OdGePlane> Mirror3dCmd::planeFrom3PointsFrom(const OdGePoint3d& firstUcs) {
  qv_point first = {firstUcs.x, firstUcs.y, firstUcs.z}, second = {0, 0, 0};
  const OdGePoint3d p1 = ucsPointToWorld(first);
  OdGePoint3d p2;
  for (;;) {
    if (askGivenPoint(161, loadResString(3719, L"在镜像平面上指定第二点: ").text(), first, second) != RTNORM)
      return nullptr;
    p2 = ucsPointToWorld(second);
    if (!p2.isEqualTo(p1, kSamePoint))
      break;
    printMessage(3720, L"\n第一点与第二点重合。\n");
  }
  // The line from first to second is only a screen aid, so both ways out of the loop below call
  // qvedRedraw to clear it.
  qvedGrDraw(first, second, 8, 0);
  for (;;) {
    qv_point third = {0, 0, 0};
    if (askGivenPoint(161, loadResString(3721, L"在镜像平面上指定第三点: ").text(), second, third) != RTNORM) {
      qvedRedraw(nullptr, 1);
      return nullptr;
    }
    const OdGePoint3d p3 = ucsPointToWorld(third);
    // Coincident points are sorted out first: a third point equal to the second would leave p3 -
    // p2 with no direction for the parallel test, and one equal to the first gets its own message.
    if (p3.isEqualTo(p1, kSamePoint)) {
      printMessage(3722, L"\n第一点与第三点重合。\n");
      printMessage(3723, L"三点共线。\n");
    } else if (p3.isEqualTo(p2, kSamePoint)) {
      printMessage(3724, L"\n第二点与第三点重合。\n");
      printMessage(3723, L"三点共线。\n");
    } else if ((p2 - p1).normal().isParallelTo((p3 - p2).normal())) {
      // With (0,0,0), (1,0,0) and (3,0,0) both unit vectors are (1,0,0), so the points span no
      // plane and the third is asked again.
      printMessage(3725, L"\n三点共线。\n");
    } else {
      qvedRedraw(nullptr, 1);
      return std::make_unique<OdGePlane>(p1, p2, p3);
    }
  }
}
