/*
 * Cuts a selection of solids and surfaces by a plane or by another surface and settles which
 * pieces stay. The selection is first sorted into m_solidIds and m_surfaceIds; one prompt then
 * leads to a plane in world coordinates or to a cutter surface held open for read. A plane cut
 * through solids asks once for the side to keep, while the other cuts add the new piece to the
 * drawing and ask object by object. Those cuts run inside a rollback of their own, so a failed or
 * refused one can be undone alone. Misses and failures are counted along the way and printed
 * together at the end.
 */
#include "sections/SliceCmd.h"

#include <cwctype>
#include <string>
#include <vector>

#include "core/MeshConversionChoice.h"
#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/SelectionSets.h"
#include "host/CommandFailure.h"
#include "host/EdInput.h"
#include "host/EntityName.h"
#include "host/Selection.h"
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
#include "oda/RxClass.h"
#include "oda/DbSurface.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/RxCmdManager.h"
#include "verbhub3d/ThrDimenComnFun.h"

RXCOMMAND_DEFINE_DESC(CTvSliceCmd)

namespace {

const int kPieceResult = 5006;

// Starts from 0 so that callers get a defined value even if the variable cannot be read. The
// object picks treat 0 like 7, as a pick that hit nothing.
short errnoValue() {
  short value = 0;
  tvutads::getVar(L"ERRNO", value);
  return value;
}

// The last argument marks the value as a point, not a displacement, so the UCS origin takes part
// in the conversion as well as the axes.
OdGePoint3d toWorld(const qv_point ucs) {
  qv_point world = {0, 0, 0};
  qvdbUcs2Wcs(ucs, world, false);
  return OdGePoint3d(world[0], world[1], world[2]);
}

OdGePoint3d asPoint(const qv_point p) {
  return OdGePoint3d(p[0], p[1], p[2]);
}

// X cross Y gives the right-handed Z axis. The UCS axes are perpendicular unit vectors, so the
// result has length 1 too.
OdGeVector3d ucsZ() {
  return ucsXDir().crossProduct(ucsYDir());
}

// Keywords are compared in upper case, so "Both" and "BOTH" are the same answer.
std::wstring upper(const wchar_t* text) {
  std::wstring result(text);
  for (wchar_t& c : result)
    c = static_cast<wchar_t>(std::towupper(c));
  return result;
}

// Reads the class from the id, so the object need not be opened. Derived classes match as well,
// and an id without a class matches nothing.
bool isKind(const OdDbObjectId& id, OdRxClass* kind) {
  return id.objectClass() && id.objectClass()->isDerivedFrom(kind);
}

// Whether the cutting surface meets the object at all.
bool meets(const OdDbSurface* cutter, const OdDbEntity* object) {
  std::vector<OdDbEntity*> common;
  // An object that is neither a solid nor a surface leaves this value in place and so counts as
  // not met.
  OdResult result = eInvalidInput;
  if (auto* solid = odrxCast<OdDb3dSolid>(object))
    result = cutter->booleanIntersect(solid, common);
  else if (auto* surface = odrxCast<OdDbSurface>(object))
    result = cutter->booleanIntersect(surface, common);
  const bool met = result == eOk && !common.empty();
  // The bodies of this trial intersection are not added to a drawing, so they have to be freed
  // here once the answer is known.
  for (OdDbEntity* entity : common)
    delete entity;
  return met;
}

// The selection's keyword callback while a piece is picked: "Both" keeps
// both pieces.
resbuf* bothKeyword(const wchar_t* keyword) {
  if (upper(keyword) != L"BOTH")
    return nullptr;
  // The host calls this as a plain function without an object, so the command is looked up through
  // the manager. The cast leaves any other kind of command untouched.
  RxCmdManager* manager = RxCmdManager::instancePtr();
  if (auto* command = dynamic_cast<CTvSliceCmd*>(manager ? manager->curCmdInstance() : nullptr))
    command->m_keepBoth = true;
  return odutNewRb(kPieceResult);
}

// An entity with a null id was not added to a database, so this code still owns it and must delete
// it. One that has an id belongs to the database and must not be deleted by hand. The pointer is
// cleared in both cases, so it cannot be used again by mistake.
void deleteIfLoose(OdDbEntity*& entity) {
  if (entity && entity->objectId().isNull())
    delete entity;
  entity = nullptr;
}

}  // namespace

int CTvSliceCmd::execute() {
  // Clears the objects already selected before the command, so the selection below starts empty.
  qvedSSSetFirst(nullptr, nullptr);
  if (select() != RTNORM)
    return RTCAN;
  return mainPrompt();
}

// Fills the two id lists and returns RTNORM only if at least one of them has an entry. Objects of
// other kinds are dropped without a message. Meshes are held back until the set has been read and
// then go through convertMeshSelection, which receives both member lists.
int CTvSliceCmd::select() {
  const ResText prompt = loadResString(3000, L"\n选择要剖切的对象: ");
  const ResText removing = loadResString(3001, L"\n删除对象: ");
  const wchar_t* prompts[2] = {prompt.text(), removing.text()};
  for (;;) {
    ads_name set;
    const int result = qvedSSGet(L"_:L:C:P:$:R", prompts, nullptr, nullptr, set);
    if (result != RTNORM) {
      const short error = errnoValue();
      // Only a selection that found nothing gets the message; a cancel or any other error ends the
      // command silently.
      if (result == RTERROR && (error == 0 || error == 7))
        qvutPrintf(L"%s", loadResString(3042, L"未选定对象。").text());
      return RTCAN;
    }
    OdArray<OdDbObjectId> meshes;
    for (const OdDbObjectId& id : selectionIds(set)) {
      if (isKind(id, OdDb3dSolid::desc()))
        m_solidIds.append(id);
      else if (isKind(id, OdDbSurface::desc()))
        m_surfaceIds.append(id);
      else if (isKind(id, OdDbSubDMesh::desc()))
        meshes.append(id);
    }
    // The ids have been copied out by now, so the set can be freed before the exits below.
    qvedSSFree(set);
    if (meshes.isEmpty())
      break;
    if (!convertMeshSelection(meshes, m_solidIds, m_surfaceIds))
      return RTCAN;
    // If the selection held meshes and both lists are still empty after the conversion, the loop
    // asks for objects again.
    if (!m_solidIds.isEmpty() || !m_surfaceIds.isEmpty())
      break;
  }
  return m_solidIds.isEmpty() && m_surfaceIds.isEmpty() ? RTCAN : RTNORM;
}

// One answer decides how the cut is defined. A point becomes the first point of twoPoints, Enter
// takes the three-point default, and a keyword is dispatched by name. The keyword list holds local
// names, an underscore and then global names, and the comparisons below use the global ones, so a
// translated list does not affect them.
int CTvSliceCmd::mainPrompt() {
  const int keyed = qvedInitGet(
      0, loadKwResString(35011, L"Object Zaxis View XY YZ ZX 3points Surface _Object Zaxis View XY YZ ZX 3points Surface")
             .text());
  if (keyed != RTNORM)
    return keyed;
  qv_point first = {0, 0, 0};
  const int result = qvedGetPoint(
      nullptr,
      loadResString(3002,
                    L"\n指定切面的起点或 [平面对象(O)/曲面(S)/Z 轴(Z)/视图(V)/XY(XY)/YZ(YZ)/ZX(ZX)/三点(3)] <三点>: ")
          .text(),
      first);
  if (result == RTNORM)
    return twoPoints(asPoint(first));
  // Enter can arrive as RTNONE or as RTERROR with ERRNO 52, so both forms have to be accepted as
  // the default.
  if (result == RTNONE || (result == RTERROR && errnoValue() == 52))
    return threePoints();
  if (result != RTKWORD)
    return RTCAN;
  wchar_t keyword[257] = {};
  if (qvedGetInput(keyword, 257) != RTNORM)
    return RTERROR;
  const std::wstring chosen = upper(keyword);
  if (chosen == L"OBJECT")
    return objectPlane();
  if (chosen == L"ZAXIS")
    return zAxis();
  if (chosen == L"VIEW") {
    OdGeVector3d direction;
    if (tvutads::getCurViewDirection(direction) != RTNORM)
      return RTERROR;
    return planeAtPoint(direction, 3016, L"指定当前视图平面上的点 <0,0,0>: ", RTCAN);
  }
  // The normal of each UCS plane is the axis missing from its name: Z for XY, X for YZ and Y for
  // ZX.
  if (chosen == L"XY")
    return planeAtPoint(ucsZ(), 3017, L"指定 XY 平面上的点 <0,0,0>: ", RTERROR);
  if (chosen == L"YZ")
    return planeAtPoint(ucsXDir(), 3018, L"指定 YZ 平面上的点 <0,0,0>: ", RTERROR);
  if (chosen == L"ZX")
    return planeAtPoint(ucsYDir(), 3019, L"指定 ZX 平面上的点 <0,0,0>: ", RTERROR);
  if (chosen == L"3POINTS")
    return threePoints();
  if (chosen == L"SURFACE")
    return pickSurface();
  return RTERROR;
}

// Builds a plane through both points and square to the UCS XY plane, by crossing the line between
// them with the UCS Z axis. With the UCS equal to the world, (0,0,0) and (10,0,0) give (10,0,0) x
// (0,0,1) = (0,-10,0), which is the normal of the XZ plane.
int CTvSliceCmd::twoPoints(const OdGePoint3d& first) {
  qv_point base = {first.x, first.y, first.z}, second = {0, 0, 0};
  for (;;) {
    // Flag 1 refuses an empty answer. It holds for the next input only, so it is set again on
    // every round.
    qvedInitGet(1, nullptr);
    const int result = qvedGetPoint(base, loadResString(3003, L"\n指定平面上的第二个点: ").text(), second);
    if (result != RTNORM)
      return result;
    const OdGePoint3d s = asPoint(second);
    // Tested before the X,Y check, which equal points would fail too, so that the user gets the
    // more exact message.
    if (s.isEqualTo(first)) {
      qvedPrompt(loadResString(3030, L"\n第一点与第二点不能相同。").text());
      continue;
    }
    // Gives both points the same Z so that only X and Y are compared. Points such as (5,5,0) and
    // (5,5,8) lie on a line parallel to UCS Z; its cross product with that axis is zero, and the
    // plane would have no normal.
    if (first.isEqualTo(OdGePoint3d(s.x, s.y, first.z))) {
      qvedPrompt(loadResString(3031, L"\n第一点和第二点必须具有不同的 X,Y 坐标。*无效*").text());
      continue;
    }
    break;
  }
  const OdGePoint3d a = toWorld(base), b = toWorld(second);
  sliceByPlane(OdGePlane(a, (b - a).crossProduct(ucsZ())));
  return RTNORM;
}

// Checks each point as it is entered, so a bad one is asked for again without losing the earlier
// ones. The checks work on UCS coordinates, and conversion to world waits until all three points
// are valid.
int CTvSliceCmd::threePoints() {
  qv_point p1 = {0, 0, 0}, p2 = {0, 0, 0}, p3 = {0, 0, 0};
  qvedInitGet(1, nullptr);
  int result = qvedGetPoint(nullptr, loadResString(3007, L"指定平面上的第一个点: ").text(), p1);
  if (result != RTNORM)
    return result;
  for (;;) {
    qvedInitGet(1, nullptr);
    result = qvedGetPoint(p1, loadResString(3008, L"\n指定平面上的第二个点: ").text(), p2);
    if (result != RTNORM)
      return result;
    if (!asPoint(p2).isEqualTo(asPoint(p1)))
      break;
    qvedPrompt(loadResString(3030, L"\n第一点与第二点不能相同。").text());
  }
  for (;;) {
    qvedInitGet(1, nullptr);
    result = qvedGetPoint(p1, loadResString(3009, L"\n指定平面上的第三个点: ").text(), p3);
    if (result != RTNORM)
      return result;
    // The cross product is zero when the third point repeats either earlier one and also when it
    // lies on their line, so one test covers both. For example, (0,0,0), (2,0,0) and (5,0,0) give
    // zero.
    const OdGeVector3d across = (asPoint(p2) - asPoint(p1)).crossProduct(asPoint(p3) - asPoint(p1));
    if (!across.isZeroLength())
      break;
    qvedPrompt(loadResString(3032, L"\n需要一个与第一及第二点不同且不共线的点。").text());
  }
  // The second point serves as the plane's origin. World points (1,0,0), (0,0,0) and (0,1,0) give
  // (1,0,0) x (0,1,0) = (0,0,1).
  const OdGePoint3d a = toWorld(p1), b = toWorld(p2), c = toWorld(p3);
  return sliceByPlane(OdGePlane(b, (a - b).crossProduct(c - b).normal()));
}

int CTvSliceCmd::zAxis() {
  qv_point p1 = {0, 0, 0}, p2 = {0, 0, 0};
  qvedInitGet(1, nullptr);
  int result = qvedGetPoint(nullptr, loadResString(3013, L"指定剖面上的点: ").text(), p1);
  if (result != RTNORM)
    return result;
  for (;;) {
    qvedInitGet(1, nullptr);
    result = qvedGetPoint(p1, loadResString(3014, L"\n指定平面 Z 轴 (法向) 上的点: ").text(), p2);
    if (result != RTNORM)
      return result;
    if (!asPoint(p2).isEqualTo(asPoint(p1)))
      break;
    qvedPrompt(loadResString(3015, L"\n平面上的点与平面 Z 轴上的点不能相同。").text());
  }
  const OdGePoint3d a = toWorld(p1), b = toWorld(p2);
  // The normal runs from the second point back to the first. Reversing it would give the same
  // plane and only swap which piece is the negative one. The check above keeps it from being zero.
  return sliceByPlane(OdGePlane(a, a - b));
}

// Cuts by a plane with a given world normal through one asked point. The value in failure is
// returned when the input is aborted, which lets the view option answer RTCAN and the UCS planes
// RTERROR.
int CTvSliceCmd::planeAtPoint(const OdGeVector3d& normal, unsigned promptId, const wchar_t* prompt, int failure) {
  qvedInitGet(0, nullptr);
  qv_point point = {0, 0, 0};
  const int result = qvedGetPoint(nullptr, loadResString(promptId, prompt).text(), point);
  // Enter stands for the <0,0,0> in the prompt. That is the UCS origin, because the point still
  // passes through toWorld.
  if (result == RTNONE || (result == RTERROR && errnoValue() == 52))
    point[0] = point[1] = point[2] = 0;
  else if (result != RTNORM)
    return failure;
  return sliceByPlane(OdGePlane(toWorld(point), normal));
}

// Asks again after a missed pick, an object that gives no information, or one without a usable
// plane.
int CTvSliceCmd::objectPlane() {
  const ResText prompt = loadResString(3010, L"\n选择用于定义剖切平面的圆、椭圆、圆弧、二维样条线或二维多段线: ");
  for (;;) {
    ads_name picked;
    qv_point at = {0, 0, 0};
    const int result = qvedEntSel(prompt.text(), picked, at);
    if (result == RTERROR && (errnoValue() == 0 || errnoValue() == 7))
      continue;
    if (result != RTNORM)
      return RTNORM;
    OdDbObjectId id;
    if (oddbGetObjectId(id, picked) != eOk || !CTvThrDimenComnFun::isObjectCouldGetInfo(id))
      continue;
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, id, OdDb::kForRead) != eOk)
      return RTNORM;
    OdGePlane plane;
    OdDb::Planarity planarity = OdDb::kNonPlanar;
    bool found = false;
    // For a region a successful getPlane is enough, since a region is flat by nature.
    if (entity->isKindOf(OdDbRegion::desc())) {
      found = entity->getPlane(plane, planarity) == eOk;
    } else if (entity->isKindOf(OdDbCircle::desc()) || entity->isKindOf(OdDbEllipse::desc()) ||
               entity->isKindOf(OdDbArc::desc()) || entity->isKindOf(OdDbSpline::desc()) ||
               entity->isKindOf(OdDb3dPolyline::desc()) || entity->isKindOf(OdDb2dPolyline::desc()) ||
               entity->isKindOf(OdDbPolyline::desc())) {
      // A curve must also be reported as planar. A straight polyline or spline lies in endlessly
      // many planes, so success alone would not single one out.
      found = entity->getPlane(plane, planarity) == eOk && planarity == OdDb::kPlanar;
    }
    // The plane is held in a local value by now, so the object need not stay open during the
    // prompts that follow.
    entity->close();
    if (found)
      return sliceByPlane(plane);
    qvedPrompt(loadResString(3012, L"\n无法提取选定对象的平面。").text());
  }
}

int CTvSliceCmd::pickSurface() {
  const ResText prompt = loadResString(3020, L"\n选择曲面: ");
  const ResText none = loadResString(3022, L"\n未选定曲面。");
  for (;;) {
    ads_name picked;
    qv_point at = {0, 0, 0};
    const int result = qvedEntSel(prompt.text(), picked, at);
    if (result == RTCAN)
      return RTCAN;
    if (result == RTERROR && errnoValue() != 0 && errnoValue() != 7)
      return RTERROR;
    OdDbObjectId id;
    OdDbSurface* surface = nullptr;
    // The order matters: the picked name is used only after a successful pick, and the surface is
    // opened only once the id is known. Any failure in this chain leads to the same message and a
    // new pick.
    if (result != RTNORM || oddbGetObjectId(id, picked) != eOk || !CTvThrDimenComnFun::isObjectCouldGetInfo(id) ||
        openObjectAs(surface, id, OdDb::kForRead) != eOk) {
      qvedPrompt(none.text());
      continue;
    }
    // The cutter stays open for read during the whole cut, because each object is tested and
    // sliced against it.
    const int sliced = sliceBySurface(surface);
    surface->close();
    return sliced;
  }
}

// Solids are handled first, then surfaces. A cancel in either step returns at once and skips the
// report.
int CTvSliceCmd::sliceByPlane(const OdGePlane& plane) {
  int solidsMissed = 0, solidsFailed = 0, surfacesMissed = 0, surfacesFailed = 0;
  if (!m_solidIds.isEmpty() && cutSolidsByPlane(plane, solidsMissed, solidsFailed) == RTCAN)
    return RTCAN;
  if (!m_surfaceIds.isEmpty() && cutSurfacesByPlane(plane, surfacesMissed, surfacesFailed) == RTCAN)
    return RTCAN;
  report(solidsMissed, surfacesMissed, solidsFailed, surfacesFailed);
  return RTNORM;
}

// Asks for the side once and applies the answer to all solids. The plane is taken by value because
// it may be turned around here, and the caller's plane, used next for the surfaces, must keep its
// direction.
int CTvSliceCmd::cutSolidsByPlane(OdGePlane plane, int& missed, int& failed) {
  bool both = false;
  for (;;) {
    qvedInitGet(0, loadKwResString(35012, L"Both _Both").text());
    qv_point side = {0, 0, 0};
    const int result = qvedGetPoint(
        nullptr, loadResString(3004, L"\n在所需的侧面上指定点或 [保留两个侧面(B)] <保留两个侧面>: ").text(), side);
    if (result == RTNORM) {
      const OdGePoint3d point = toWorld(side);
      // A point within tolerance of the plane names no side, so it is asked for again.
      if (plane.distanceTo(point) <= OdGeContext::gTol.equalPoint()) {
        qvedPrompt(loadResString(3033, L"\n该点不可以在剖切平面上。").text());
        continue;
      }
      // The solid keeps the part on the positive side, so the normal must point toward the picked
      // point. For the plane z = 0 with normal (0,0,1), the point (0,0,-5) has signed distance -5;
      // the normal becomes (0,0,-1) and the distance +5.
      if (plane.signedDistanceTo(point) < 0)
        plane.set(plane.pointOnPlane(), -plane.normal());
      break;
    }
    if (result == RTNONE) {
      both = true;
      break;
    }
    wchar_t keyword[133] = {};
    if (result == RTKWORD && qvedGetInput(keyword, 133) == RTNORM && upper(keyword) == L"BOTH") {
      both = true;
      break;
    }
    return RTCAN;
  }
  for (const OdDbObjectId& id : m_solidIds) {
    OdDb3dSolid* solid = nullptr;
    if (openObjectAs(solid, id, OdDb::kForWrite) != eOk) {
      ++failed;
      continue;
    }
    OdDb3dSolid* negative = nullptr;
    const OdResult result = solid->getSlice(plane, true, negative);
    if (result == eOk) {
      OdDbEntity* kept = solid;
      CTvThrDimenComnFun::setSoildHistory(kept);
      // Success without a second half means nothing was cut off, so the solid counts as missed.
      if (!negative) {
        ++missed;
      } else if (both) {
        negative->setPropertiesFrom(solid);
        OdDbEntity* half = negative;
        CTvThrDimenComnFun::setSoildHistory(half);
        tvutads::postToDb(half, nullptr, nullptr, true);
      } else {
        // The unwanted half was not added to the drawing, so it is freed directly.
        delete negative;
      }
    } else if (result == eNoIntersections || result == eSectionMissesObject) {
      ++missed;
    } else {
      ++failed;
    }
    solid->close();
  }
  return RTNORM;
}

// Cuts one surface at a time and asks after each cut which piece to keep. The rollback is skipped
// only when choosePiece returns RTNORM.
int CTvSliceCmd::cutSurfacesByPlane(const OdGePlane& plane, int& missed, int& failed) {
  for (const OdDbObjectId& id : m_surfaceIds) {
    QvCommandRollback transaction;
    OdDbSurface* surface = nullptr;
    if (openObjectAs(surface, id, OdDb::kForWrite) != eOk) {
      transaction.rollBack();
      continue;
    }
    OdDbSurface *negative = nullptr, *replacement = nullptr;
    const OdResult result = surface->sliceByPlane(plane, negative, replacement);
    // A cut needs a negative piece to count. A replacement may come with it, as a new object that
    // takes the place of the original surface.
    if (result != eOk || !negative) {
      if (result == eOk || result == eSectionMissesObject)
        ++missed;
      else
        ++failed;
      // Neither piece has been added to the drawing yet, so a plain delete is right here.
      delete negative;
      delete replacement;
      surface->close();
      transaction.rollBack();
      continue;
    }
    OdDbEntity *half = negative, *made = replacement;
    const int chosen = choosePiece(surface, half, made);
    surface->close();
    if (chosen == RTNORM)
      continue;
    // choosePiece may have stopped before or after adding the pieces, so only those still without
    // an id are freed. RTCAN then ends the whole command, while other results go on with the next
    // surface.
    deleteIfLoose(half);
    deleteIfLoose(made);
    ++failed;
    transaction.rollBack();
    if (chosen == RTCAN)
      return RTCAN;
  }
  return RTNORM;
}

int CTvSliceCmd::sliceBySurface(OdDbSurface* cutter) {
  int solidsMissed = 0, solidsFailed = 0, surfacesMissed = 0, surfacesFailed = 0;
  for (const OdDbObjectId& id : m_solidIds) {
    QvCommandRollback transaction;
    OdDb3dSolid* solid = nullptr;
    if (openObjectAs(solid, id, OdDb::kForWrite) != eOk) {
      ++solidsFailed;
      continue;
    }
    // The trial intersection comes before any change to the solid, so a miss only needs a close.
    if (!meets(cutter, solid)) {
      ++solidsMissed;
      solid->close();
      continue;
    }
    OdDb3dSolid* negative = nullptr;
    const OdResult result = solid->getSlice(cutter, true, negative);
    // Contact has already been established, so success without a second piece counts as a failure
    // here; only eSectionMissesObject is counted as a miss.
    if (result != eOk || !negative) {
      (result == eSectionMissesObject ? solidsMissed : solidsFailed) += 1;
      delete negative;
      solid->close();
      transaction.rollBack();
      continue;
    }
    solid->setRecordHistory(true);
    OdDbEntity* half = negative;
    const int chosen = choosePiece(solid, half, nullptr);
    solid->close();
    if (chosen == RTNORM)
      continue;
    deleteIfLoose(half);
    ++solidsFailed;
    transaction.rollBack();
    if (chosen == RTCAN)
      return RTCAN;
  }
  for (const OdDbObjectId& id : m_surfaceIds) {
    // The cutter may be part of the selection. It is open for read and cannot cut itself, so it is
    // passed over without being counted.
    if (id == cutter->objectId())
      continue;
    QvCommandRollback transaction;
    OdDbSurface* surface = nullptr;
    if (openObjectAs(surface, id, OdDb::kForWrite) != eOk) {
      transaction.rollBack();
      continue;
    }
    if (!meets(cutter, surface)) {
      ++surfacesMissed;
      surface->close();
      continue;
    }
    OdDbSurface *negative = nullptr, *replacement = nullptr;
    const OdResult result = surface->sliceBySurface(cutter, negative, replacement);
    if (result != eOk || !negative) {
      (result == eOk || result == eSectionMissesObject ? surfacesMissed : surfacesFailed) += 1;
      delete negative;
      delete replacement;
      surface->close();
      transaction.rollBack();
      continue;
    }
    OdDbEntity *half = negative, *made = replacement;
    const int chosen = choosePiece(surface, half, made);
    surface->close();
    if (chosen == RTNORM)
      continue;
    deleteIfLoose(half);
    deleteIfLoose(made);
    ++surfacesFailed;
    transaction.rollBack();
    if (chosen == RTCAN)
      return RTCAN;
  }
  // Surfaces the cutter missed are added to the failed ones: one missed and one failed are
  // reported as 2 that could not be processed.
  report(solidsMissed, 0, solidsFailed, surfacesMissed + surfacesFailed);
  return RTNORM;
}

// Adds the new piece, and the replacement if there is one, to the block that owns the cut object,
// then lets the user choose. The owner is opened first, so a failure there leaves both pieces
// loose for the caller to free.
int CTvSliceCmd::choosePiece(OdDbEntity* cut, OdDbEntity* negativeHalf, OdDbEntity* replacement) {
  OdDbBlockTableRecord* owner = nullptr;
  if (openObjectAs(owner, cut->ownerId(), OdDb::kForWrite) != eOk)
    return RTERROR;
  negativeHalf->setPropertiesFrom(cut);
  if (negativeHalf->isKindOf(OdDb3dSolid::desc()))
    CTvThrDimenComnFun::setSoildHistory(negativeHalf);
  const OdDbObjectId halfId = owner->appendOdDbEntity(negativeHalf);
  OdDbObjectId keptId = cut->objectId();
  // The replacement is added only after the half has an id. Otherwise it stays loose, and the
  // caller's deleteIfLoose frees it.
  if (!halfId.isNull() && replacement) {
    if (replacement->isKindOf(OdDb3dSolid::desc()))
      CTvThrDimenComnFun::setSoildHistory(replacement);
    else
      replacement->setPropertiesFrom(cut);
    keptId = owner->appendOdDbEntity(replacement);
    if (!keptId.isNull()) {
      replacement->close();
      // The original is erased only once its replacement is in the drawing, so a failed append
      // does not cost the user the object.
      cut->erase(true);
    }
  }
  owner->close();
  if (halfId.isNull() || keptId.isNull())
    return RTERROR;
  negativeHalf->close();
  return pickBetween(keptId, halfId);
}

int CTvSliceCmd::pickBetween(const OdDbObjectId& first, const OdDbObjectId& second) {
  auto highlight = [&](bool on) {
    for (const OdDbObjectId& id : {first, second}) {
      OdDbEntity* entity = nullptr;
      if (openObjectAs(entity, id, OdDb::kForRead) != eOk)
        continue;
      if (on)
        entity->highlight();
      else
        entity->unhighlight();
      entity->close();
    }
  };
  auto eraseOne = [](const OdDbObjectId& id) {
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, id, OdDb::kForWrite) == eOk) {
      entity->erase(true);
      entity->close();
    }
  };
  highlight(true);
  const ResText prompt = loadResString(3005, L"\n选择要保留的剖切对象或 [保留两个侧面(B)] <保留两个侧面>: ");
  const ResText removing = loadResString(3001, L"\n删除对象: ");
  const wchar_t* prompts[2] = {prompt.text(), removing.text()};
  for (;;) {
    // Reset on every round, since the flag is the only sign that "Both" was typed during this
    // selection.
    m_keepBoth = false;
    QvEdSSKwordCallback saved = nullptr;
    qvedSSGetKwordCallbackPtr(&saved);
    qvedSSSetKwordCallbackPtr(bothKeyword);
    ads_name set;
    const int result = qvedSSGet(L"_:S:$:K", prompts, L"Both _Both", nullptr, set);
    // Restored right after the selection, before any exit, so that later selections do not end up
    // in bothKeyword.
    qvedSSSetKwordCallbackPtr(saved);
    if (result == RTNORM) {
      const std::vector<OdDbObjectId> ids = selectionIds(set);
      qvedSSFree(set);
      // Only the first object of the set counts. An empty set gives a null id, which matches
      // neither piece and leads to a new prompt.
      const OdDbObjectId picked = ids.empty() ? OdDbObjectId() : ids.front();
      if (picked == first || picked == second) {
        eraseOne(picked == first ? second : first);
        highlight(false);
        return RTNORM;
      }
      qvedPrompt(loadResString(3043, L"\n *无效选择* \n请从剖切的两个对象中选择一个 ").text());
      continue;
    }
    // Read before the highlight is removed, because later host calls may change ERRNO.
    const short error = errnoValue();
    highlight(false);
    // "Both" ends the selection with a cancel or an error code, so m_keepBoth separates it from a
    // real cancel. ERRNO 52 is Enter, which accepts the default of keeping both.
    if ((result == RTCAN && m_keepBoth) || (result == RTERROR && (m_keepBoth || error == 52)))
      return RTNORM;
    // RTNONE makes the callers undo this one cut and go on, whereas RTCAN stops the command.
    if (result == RTERROR && (error == 0 || error == 7))
      return RTNONE;
    return RTCAN;
  }
}

void CTvSliceCmd::report(int solidsMissed, int surfacesMissed, int solidsFailed, int surfacesFailed) const {
  const int solids = static_cast<int>(m_solidIds.size()), surfaces = static_cast<int>(m_surfaceIds.size());
  const int a = solidsMissed, b = surfacesMissed, c = solidsFailed, d = surfacesFailed;
  if (surfaces == 0) {
    if (solids > 1 && a > 0)
      qvutPrintf(loadResString(3035, L"\n剖切平面不与 %d 个选定实体相交。").text(), a);
    else if (solids == 1 && a > 0)
      qvutPrintf(L"%s", loadResString(3034, L"\n剖切平面不与选定的实体相交。").text());
  } else if (a + b > 1 || (solids > 1 && a > 0) || (surfaces > 1 && b > 0)) {
    // The counted form is used as soon as a kind with misses has several selected objects. Two
    // solids and one surface with one missed solid print the count 1; one solid and one surface
    // with a single miss print the message without a number.
    qvutPrintf(loadResString(3037, L"\n剖切平面不与 %d 个选定图元相交。").text(), a + b);
  } else if (a + b == 1) {
    qvutPrintf(L"%s", loadResString(3036, L"\n剖切平面不与选定图元相交。").text());
  }
  // Failures of solids and of surfaces have separate messages, so both can appear after one cut.
  if (c == 1)
    qvutPrintf(L"%s", loadResString(3038, L"\nSLICE 失败于选定的实体。").text());
  else if (c > 1)
    qvutPrintf(loadResString(3039, L"\nSLICE 失败于 %d 个选定的实体。").text(), c);
  if (d == 1)
    qvutPrintf(L"%s", loadResString(3040, L"\nSLICE 无法处理选定的图元。").text());
  else if (d >= 2)
    qvutPrintf(loadResString(3041, L"\nSLICE 无法处理 %d 个选定的图元。").text(), d);
}
