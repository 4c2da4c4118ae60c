/*
 * Cuts the selected objects with a plane the user defines and adds the resulting regions and
 * curves to the drawing. execute runs three stages in order, selection, plane and cut, and stops
 * at the first status other than RTNORM. askPlane sends each way of defining a plane to its own
 * method; the typed points are in UCS coordinates and become world coordinates just before the
 * plane is built. The cut stage picks a solid or a surface cut for each object and turns the
 * outcomes into counts for the closing messages.
 */
#include "sections/SectionCmd.h"

#include <cmath>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "host/EdInput.h"
#include "host/EntityName.h"
#include "host/Ucs.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/Db3dSolid.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbEllipse.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbSpline.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "sharedkit/SelectSet.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvSectionCmd)

namespace {

enum CutOutcome { kCut = 0, kMissed = 1, kFailedCut = -1 };

OdGePoint3d toWorld(const qv_point ucs) {
  qv_point world = {0, 0, 0};
  qvdbUcs2Wcs(ucs, world, false);
  return OdGePoint3d(world[0], world[1], world[2]);
}

OdGeVector3d ucsZ() {
  return ucsXDir().crossProduct(ucsYDir());
}

bool postEntity(OdDbEntity* entity) {
  return tvutads::postToDb(entity, nullptr, nullptr, true).isValid();
}

// Points within 1e-10 count as the same. The point prompts use this to refuse pairs that would
// give no direction.
bool samePoint(const OdGePoint3d& a, const OdGePoint3d& b) {
  return a.isEqualTo(b, OdGeTol(1e-10, 1e-6));
}

}  // namespace

int CQvSectionCmd::execute() {
  OdArray<OdDbObjectId> ids;
  const int selected = select(ids);
  if (selected != RTNORM)
    return selected;
  OdGePlane plane;
  const int planed = askPlane(plane);
  if (planed != RTNORM)
    return planed;
  return cut(ids, plane);
}

int CQvSectionCmd::select(OdArray<OdDbObjectId>& ids) {
  RxSelectSet selection;
  selection.setFilterLockedLayer(true, true);
  selection.setRejectNonCurrentSpace(true);
  selection.setRejectPaperSpaceViewport(true);
  activeIPM();
  const int status = selection.userSelect(nullptr, loadResString(2702, L"\n选择对象: ").text());
  // RTNONE, an Enter without a selection, goes on to the "nothing selected" message below; other
  // statuses end the command without it.
  if (status != RTNORM && status != RTNONE)
    return RTERROR;
  for (int i = 0; status == RTNORM && i < selection.length(); ++i) {
    OdDbObjectId id;
    if (selection.objectIdAt(i, id))
      ids.append(id);
  }
  if (ids.isEmpty()) {
    qvutPrintf(L"%s", loadResString(2700, L"\n未选定对象。未选定任何实体、曲面或网格。").text());
    return RTERROR;
  }
  // One usable object is enough to go on. The others stay in ids, and the cut counts them as
  // failed: a solid and a line pass here, and the line is then reported as one failure.
  int usable = 0;
  for (const OdDbObjectId& id : ids) {
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, id, OdDb::kForRead) != eOk)
      return RTERROR;
    if (entity->isKindOf(OdDb3dSolid::desc()) || entity->isKindOf(OdDbSurface::desc()) ||
        entity->isKindOf(OdDbSubDMesh::desc()))
      ++usable;
    entity->close();
  }
  if (usable == 0) {
    qvedPrompt(loadResString(2701, L"未选定任何实体、曲面或网格。").text());
    return RTERROR;
  }
  return RTNORM;
}

int CQvSectionCmd::askPlane(OdGePlane& plane) {
  OdGePoint3d last;
  lastPoint(last);
  tvutads::setVar(L"LASTPOINT", last);
  qvedInitGet(0, loadKwResString(35000, L"Object Zaxis View XY YZ ZX 3points _Object Zaxis View XY YZ ZX 3points").text());
  qv_point point = {0, 0, 0};
  const int result = qvedGetPoint(
      nullptr,
      loadResString(2703,
                    L"\n指定 截面 上的第一个点，依照 [对象(O)/Z 轴(Z)/视图(V)/XY(XY)/YZ(YZ)/ZX(ZX)/三点(3)] <三点>: ")
          .text(),
      point);
  if (result == RTNORM) {
    // The point stays in UCS coordinates, because threePoints compares all its points there and
    // converts them only at the end.
    const OdGePoint3d first(point[0], point[1], point[2]);
    return threePoints(plane, &first);
  }
  // Enter takes the default shown in the prompt, so threePoints asks for the first point as well.
  if (result == RTNONE)
    return threePoints(plane, nullptr);
  if (result != RTKWORD)
    return result;
  wchar_t keyword[257] = {};
  const int read = qvedGetInput(keyword, 257);
  if (read != RTNORM)
    return read;
  std::wstring chosen(keyword);
  // The keyword is compared in upper case, so "Zaxis" matches "ZAXIS" below. "3points" has no
  // branch of its own and reaches the last return.
  for (wchar_t& c : chosen)
    c = static_cast<wchar_t>(std::towupper(c));
  if (chosen == L"OBJECT")
    return objectPlane(plane);
  if (chosen == L"ZAXIS")
    return zAxisPlane(plane);
  if (chosen == L"VIEW") {
    OdGeVector3d direction;
    const int viewed = tvutads::getCurViewDirection(direction);
    if (viewed != RTNORM)
      return viewed;
    return normalPlane(direction, 2716, L"\n指定当前视图平面上的点 <0,0,0>: ", plane);
  }
  if (chosen == L"XY")
    return normalPlane(ucsZ(), 2717, L"\n指定 XY 平面上的点 <0,0,0>: ", plane);
  // A plane is given by the axis it does not contain: UCS X for YZ and UCS Y for ZX.
  if (chosen == L"YZ")
    return normalPlane(ucsXDir(), 2718, L"\n指定 YZ 平面上的点 <0,0,0>: ", plane);
  if (chosen == L"ZX")
    return normalPlane(ucsYDir(), 2719, L"\n指定 ZX 平面上的点 <0,0,0>: ", plane);
  return threePoints(plane, nullptr);
}

int CQvSectionCmd::normalPlane(const OdGeVector3d& normal, unsigned promptId, const wchar_t* prompt,
                               OdGePlane& plane) {
  qv_point point = {0, 0, 0};
  const int result = qvedGetPoint(nullptr, loadResString(promptId, prompt).text(), point);
  // Enter means the UCS origin, not the world origin, since the zeros still go through toWorld.
  if (result == RTNONE)
    point[0] = point[1] = point[2] = 0;
  else if (result != RTNORM)
    return result;
  plane.set(toWorld(point), normal);
  return RTNORM;
}

int CQvSectionCmd::threePoints(OdGePlane& plane, const OdGePoint3d* firstUcs) {
  qv_point first = {0, 0, 0}, second = {0, 0, 0}, third = {0, 0, 0};
  if (firstUcs) {
    first[0] = firstUcs->x;
    first[1] = firstUcs->y;
    first[2] = firstUcs->z;
  } else {
    // The 1 refuses an empty answer, so Enter cannot leave the point at its initial zeros.
    qvedInitGet(1, nullptr);
    const int result = qvedGetPoint(nullptr, loadResString(2704, L"\n指定平面上的第一个点: ").text(), first);
    if (result != RTNORM)
      return result;
  }
  const OdGePoint3d a(first[0], first[1], first[2]);
  for (;;) {
    qvedInitGet(1, nullptr);
    const int result = qvedGetPoint(first, loadResString(2705, L"\n指定平面上的第二个点: ").text(), second);
    if (result != RTNORM)
      return result;
    // The second point must differ from the first, or the collinearity test below would have no
    // direction to normalize.
    if (!samePoint(a, OdGePoint3d(second[0], second[1], second[2])))
      break;
    qvedPrompt(loadResString(2706, L"\n第一点与第二点不能相同。").text());
  }
  const OdGePoint3d b(second[0], second[1], second[2]);
  for (;;) {
    qvedInitGet(1, nullptr);
    const int result = qvedGetPoint(first, loadResString(2707, L"\n指定平面上的第三个点: ").text(), third);
    if (result != RTNORM)
      return result;
    const OdGePoint3d c(third[0], third[1], third[2]);
    // The length is the distance of the third point from the line through the first two. With a =
    // (0,0,0) and b = (2,0,0), c = (5,0,0) gives 0 and is asked for again, while c = (5,3,0) gives
    // 3 and is accepted.
    if ((c - a).crossProduct((b - a).normal()).length() >= 1e-11)
      break;
    qvedPrompt(loadResString(2708, L"\n需要一个与第一及第二点不同且不共线的点。").text());
  }
  const OdGePoint3d wa = toWorld(first), wb = toWorld(second), wc = toWorld(third);
  // The middle argument is the origin: the plane starts at the first point, with its axes running
  // toward the second and the third.
  plane = OdGePlane(wb, wa, wc);
  return RTNORM;
}

int CQvSectionCmd::zAxisPlane(OdGePlane& plane) {
  qv_point first = {0, 0, 0}, second = {0, 0, 0};
  qvedInitGet(1, nullptr);
  int result = qvedGetPoint(nullptr, loadResString(2713, L"\n指定剖面上的点: ").text(), first);
  if (result != RTNORM)
    return result;
  for (;;) {
    qvedInitGet(1, nullptr);
    result = qvedGetPoint(first, loadResString(2714, L"\n指定平面 Z 轴 (法向) 上的点: ").text(), second);
    if (result != RTNORM)
      return result;
    if (!samePoint(OdGePoint3d(first[0], first[1], first[2]), OdGePoint3d(second[0], second[1], second[2])))
      break;
    qvedPrompt(loadResString(2715, L"\n平面上的点与平面 Z 轴上的点不能相同。").text());
  }
  const OdGePoint3d a = toWorld(first), b = toWorld(second);
  // The normal is the difference of the two world points, so it follows the UCS the points were
  // typed in. The loop above keeps it from being zero.
  plane.set(a, b - a);
  return RTNORM;
}

int CQvSectionCmd::objectPlane(OdGePlane& plane) {
  const ResText prompt = loadResString(2709, L"\n选择圆、椭圆、圆弧、二维样条曲线或二维多段线: ");
  // Asks again only when the picked object yields no plane. A failed pick, a locked layer or an
  // object outside the working set ends the command.
  for (;;) {
    ads_name picked;
    qv_point at = {0, 0, 0};
    const int result = qvedEntSel(prompt.text(), picked, at);
    if (result != RTNORM)
      return result;
    OdDbObjectId id;
    if (oddbGetObjectId(id, picked) != eOk)
      return RTERROR;
    if (tvutads::isObjLocked(id, 1)) {
      qvedPrompt(loadResString(2711, L"\n该对象在锁定的图层上。").text());
      return RTCAN;
    }
    if (tvutads::isRefEditting() && !tvutads::isObjInWorkset(id, 1)) {
      qvedPrompt(loadResString(6418, L"\n此对象不在工作集中。").text());
      return RTCAN;
    }
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, id, OdDb::kForRead) != eOk)
      return RTERROR;
    OdDb::Planarity planarity = OdDb::kNonPlanar;
    const bool curve = entity->isKindOf(OdDbCircle::desc()) || entity->isKindOf(OdDbArc::desc()) ||
                       entity->isKindOf(OdDbEllipse::desc()) || entity->isKindOf(OdDbPolyline::desc()) ||
                       entity->isKindOf(OdDb2dPolyline::desc()) || entity->isKindOf(OdDb3dPolyline::desc()) ||
                       entity->isKindOf(OdDbSpline::desc());
    // The type alone is not enough: a 3D polyline or spline may leave its plane, and a straight
    // one fixes no single plane. Only a planar result is taken.
    if (curve && entity->getPlane(plane, planarity) == eOk && planarity == OdDb::kPlanar) {
      entity->close();
      return RTNORM;
    }
    // A region ends the loop either way: when its plane cannot be read, the command fails instead
    // of asking again.
    if (entity->isKindOf(OdDbRegion::desc())) {
      const OdResult read = entity->getPlane(plane, planarity);
      entity->close();
      return read == eOk ? RTNORM : RTERROR;
    }
    entity->close();
    qvedPrompt(loadResString(2712, L"\n无法提取选定对象的平面。").text());
  }
}

int CQvSectionCmd::cutSolid(const OdDbEntity* entity, const OdGePlane& plane) {
  OdDbRegion* region = nullptr;
  const OdResult result = static_cast<const OdDb3dSolid*>(entity)->getSection(plane, region);
  // Success without a region also counts as a miss, so that nothing null is posted. The cast above
  // relies on the caller having checked the class.
  if (result == eSectionMissesObject || (result == eOk && !region))
    return kMissed;
  if (result != eOk)
    return kFailedCut;
  postEntity(region);
  return kCut;
}

int CQvSectionCmd::cutSurface(const OdDbEntity* entity, const OdGePlane& plane) {
  std::vector<OdDbEntity*> curves;
  const OdResult result = static_cast<const OdDbSurface*>(entity)->getSection(plane, curves);
  if (result == eSectionMissesObject)
    return kMissed;
  if (result != eOk)
    return kFailedCut;
  // An empty curve list counts as a miss, just as a missing region does for a solid.
  if (curves.empty())
    return kMissed;
  for (OdDbEntity* curve : curves)
    postEntity(curve);
  return kCut;
}

int CQvSectionCmd::cut(const OdArray<OdDbObjectId>& ids, const OdGePlane& plane) {
  int missed = 0;
  // Starts at the full count and drops for each object cut or missed. With three objects, one cut,
  // one missed and one failed, it goes 3, 2, 1 while missed ends at 1, and both messages appear.
  int failed = static_cast<int>(ids.size());
  bool allSolids = true;
  for (const OdDbObjectId& id : ids) {
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, id, OdDb::kForWrite) != eOk)
      return RTERROR;
    int outcome = kFailedCut;
    if (entity->isKindOf(OdDb3dSolid::desc())) {
      outcome = cutSolid(entity, plane);
    } else if (entity->isKindOf(OdDbSurface::desc())) {
      allSolids = false;
      outcome = cutSurface(entity, plane);
    } else if (auto* mesh = OdDbSubDMesh::cast(entity).get()) {
      allSolids = false;
      double volume = 0;
      // A volume that cannot be computed is treated like zero, so the mesh is cut as a surface and
      // gives curves instead of a region.
      if (mesh->computeVolume(volume) != eOk)
        volume = 0;
      if (volume == 0) {
        OdDbSurface* surface = nullptr;
        if (mesh->convertToSurface(false, true, surface) == eOk && surface)
          outcome = cutSurface(surface, plane);
        // The converted surface is only a working copy and is never added to the drawing. Deleting
        // it is also right when the conversion left it null.
        delete surface;
      } else {
        OdDb3dSolid* solid = nullptr;
        if (mesh->convertToSolid(false, true, solid) == eOk && solid)
          outcome = cutSolid(solid, plane);
        delete solid;
      }
    }
    if (outcome != kFailedCut)
      --failed;
    if (outcome == kMissed)
      ++missed;
    entity->close();
  }
  const bool single = ids.size() == 1;
  if (missed > 0) {
    if (allSolids && single)
      qvedPrompt(loadResString(2720, L"\n截面不与选定的实体相交。").text());
    else if (allSolids)
      qvedPromptF(loadResString(2721, L"\n截面不与 %d 个选定实体相交。").text(), missed);
    else if (single)
      qvedPrompt(loadResString(2724, L"\n截面不与选定的图元相交。").text());
    else
      qvedPromptF(loadResString(2725, L"\n截面不与 %d 个选定图元相交。").text(), missed);
  }
  if (failed > 0) {
    if (single)
      qvedPrompt(loadResString(2722, L"\nSECTION failed with selected entities.").text());
    else
      qvedPromptF(loadResString(2723, L"\nSECTION falied with %d selected entities.").text(), failed);
  }
  // Misses and failures are only reported; the command still ends normally.
  return RTNORM;
}
