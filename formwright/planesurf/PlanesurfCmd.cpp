/*
 * Runs one interactive command along two routes. The corner route drags a jig and posts the
 * surface it hands over; the object route sorts the selected ids into regions, curves and
 * face-like objects and turns what it can into surfaces. The steps of the object route pass their
 * results through the member lists and m_failureCount, so they depend on the order in which
 * objectRoute() calls them. run() may enter that route twice on the same command object, so
 * report() has to leave those members empty.
 */
#include "planesurf/PlanesurfCmd.h"

#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "core/CurveChecks.h"
#include "core/DefObjSetting.h"
#include "core/FaceProfiles.h"
#include "core/InputFunctions.h"
#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/SelectionSets.h"
#include "core/TextFill.h"
#include "host/DrawOrder.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "host/Ucs.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbFace.h"
#include "oda/DbPlaneSurface.h"
#include "oda/DbRegion.h"
#include "oda/RxClass.h"
#include "oda/DbSolid.h"
#include "oda/DbSpline.h"
#include "oda/DbTrace.h"
#include "planesurf/PlanesurfJig.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvPlanesurfCmd)

namespace {

void print(unsigned id, const wchar_t* text) {
  qvutPrintf(L"%s", loadResString(id, text).text());
}

OdArray<OdDbObjectId> idsOfSet(const ads_name set) {
  OdArray<OdDbObjectId> ids;
  for (const OdDbObjectId& id : selectionIds(set))
    ids.append(id);
  return ids;
}

bool isKind(const OdDbObjectId& id, OdRxClass* kind) {
  return id.objectClass() && id.objectClass()->isDerivedFrom(kind);
}

// Whether the curve closes; true too for what can't be opened as a curve.
bool isClosedCurve(const OdDbObjectId& id) {
  OdDbCurve* curve = nullptr;
  if (openObjectAs(curve, id, OdDb::kForRead) != eOk)
    return true;
  const bool closed = curve->isClosed();
  curve->close();
  return closed;
}

bool isSelfIntersecting(const OdDbObjectId& id) {
  OdDbCurve* curve = nullptr;
  openObjectAs(curve, id, OdDb::kForRead);
  const bool crosses = isCurveSelfIntersecting(curve);
  if (curve)
    curve->close();
  return crosses;
}

// The distinct corners of a 3D face, trace or 2D solid, in corner order.
OdArray<OdGePoint3d> distinctCorners(const OdDbEntity* entity) {
  // Equal corners are kept once: a triangle stored as A, B, C, C gives three points. An entity of
  // another kind leaves read at eInvalidInput and gives an empty list.
  OdArray<OdGePoint3d> corners;
  for (int i = 0; i < 4; ++i) {
    OdGePoint3d p;
    OdResult read = eInvalidInput;
    if (auto* face = odrxCast<OdDbFace>(entity))
      read = face->getVertexAt(i, p);
    else if (auto* trace = odrxCast<OdDbTrace>(entity))
      read = trace->getPointAt(i, p);
    else if (auto* solid = odrxCast<OdDbSolid>(entity))
      read = solid->getPointAt(i, p);
    if (read != eOk)
      continue;
    bool seen = false;
    for (const OdGePoint3d& q : corners)
      seen = seen || q.isEqualTo(p);
    if (!seen)
      corners.append(p);
  }
  return corners;
}

// 3D polylines, splines and 3D faces must lie in one plane; an object that
// can't be opened passes.
bool passesPlanarity(const OdDbObjectId& id) {
  OdDbEntity* entity = nullptr;
  if (openObjectAs(entity, id, OdDb::kForRead) != eOk)
    return true;
  bool planar = entity->isPlanar();
  // A face that does not report itself planar is tested again on its distinct corners: two or
  // three always share a plane, four are checked, none or one fails. Two corners pass here but are
  // refused later by isUsableFace().
  if (!planar && odrxCast<OdDbFace>(entity)) {
    const OdArray<OdGePoint3d> corners = distinctCorners(entity);
    planar = corners.size() == 2 || corners.size() == 3 || (corners.size() == 4 && isPointsPlanar(corners));
  }
  entity->close();
  return planar;
}

// Whether a 3D face, trace or 2D solid outlines an area in one plane.
bool isUsableFace(const OdDbObjectId& id) {
  OdDbEntity* entity = nullptr;
  if (openObjectAs(entity, id, OdDb::kForRead) != eOk)
    return false;
  const OdArray<OdGePoint3d> p = distinctCorners(entity);
  bool usable = p.size() >= 3;
  if (usable) {
    const OdGeVector3d u = (p[1] - p[0]).normal(), v = (p[2] - p[0]).normal();
    if (p.size() == 3) {
      usable = !u.isParallelTo(v);
    } else {
      const OdGeVector3d w = (p[3] - p[0]).normal();
      if (u.isParallelTo(v) && w.isParallelTo(v)) {
        usable = false;
      } else {
        // The fourth corner must lie within 1e-10 of the plane through the first three. For
        // (0,0,0), (4,0,0), (4,3,0), (0,3,0) the normal is (0,0,12) and the distance 0; with the
        // last corner at z = 0.1 it is 0.1 and the face is refused. A zero normal means that the
        // first three are collinear, so it is ruled out before normalising.
        const OdGeVector3d normal = (p[1] - p[0]).crossProduct(p[2] - p[0]);
        usable = !normal.isZeroLength() && std::fabs((p[3] - p[0]).dotProduct(normal.normal())) <= 1e-10;
        std::vector<OdDbRegion*> regions;
        // A trial region shows whether the modeller accepts the outline as one single area. It is
        // skipped once the face has failed, and its regions serve only this test, so they are
        // deleted at once.
        usable = usable && OdDbRegion::createFromCurves({entity}, regions) == eOk && regions.size() == 1;
        for (OdDbRegion* region : regions)
          delete region;
      }
    }
  }
  entity->close();
  return usable;
}

// A plane surface over the region, posted: its id, or the null id.
OdDbObjectId postSurfaceOf(const OdDbRegion* region) {
  // The region is only read; the caller still has to close or delete it. A surface that could not
  // be built was never posted, so it is deleted here.
  auto* surface = new OdDbPlaneSurface;
  if (surface->createFromRegion(region) != eOk) {
    delete surface;
    return OdDbObjectId();
  }
  OdDbEntity* made = surface;
  return tvutads::postToDb(made, nullptr, nullptr, true);
}

}  // namespace

int CQvPlanesurfCmd::execute() {
  // ORTHOMODE holds the cursor to the axis directions, which would flatten the rectangle to a line
  // that checkCorner() refuses, so it is off during the run. Each return in run() comes back here,
  // where the user's setting is restored.
  short orthoMode = 0;
  tvutads::getVar(L"ORTHOMODE", orthoMode);
  tvutads::setVar(L"ORTHOMODE", static_cast<short>(0));
  const int result = run();
  tvutads::setVar(L"ORTHOMODE", orthoMode);
  return result;
}

int CQvPlanesurfCmd::run() {
  tvutads::getVar(L"SURFACEASSOCIATIVITY", m_surfaceAssociativity);
  m_calledByProgram = tvutads::isCalledLispOrArx();
  short pickFirst = 0;
  tvutads::getVar(L"PICKFIRST", pickFirst);
  ads_name implied;
  bool haveImplied = false;
  if (pickFirst != 0)
    haveImplied = qvedSSGet(L"I", nullptr, nullptr, nullptr, implied) == RTNORM;
  else
    qvedSSSetFirst(nullptr, nullptr);
  int result;
  if (haveImplied && !m_calledByProgram) {
    // The pick-first set is the object route's selection.
    result = objectRoute(idsOfSet(implied));
    // When the preselected objects gave no surface, the route starts again with an empty list,
    // which makes it ask for a selection.
    if (result != RTNORM)
      result = objectRoute(OdArray<OdDbObjectId>());
  } else {
    OdArray<OdDbObjectId> ids;
    if (haveImplied) {
      ids = idsOfSet(implied);
      // The ids are copied by now. Clearing haveImplied keeps the set from being freed a second
      // time below.
      qvedSSFree(implied);
      haveImplied = false;
      qvedSSSetFirst(nullptr, nullptr);
    }
    result = askFirstCorner(ids);
  }
  if (haveImplied)
    qvedSSFree(implied);
  qvedSSSetFirst(nullptr, nullptr);
  return result;
}

// The ids are objects preselected for a program's call. They matter only if the answer leads to
// the object route, which asks for a selection itself when the list is empty.
int CQvPlanesurfCmd::askFirstCorner(const OdArray<OdDbObjectId>& ids) {
  if (qvedInitGet(512, loadKwResString(64436, L"Objects _Objects").text()) != RTNORM)
    return RTERROR;
  qv_point point = {0, 0, 0};
  const int result = qvedGetPoint(nullptr, loadResString(8161, L"\n指定第一个角点或 [对象(O)] <对象>: ").text(), point);
  if (result == RTKWORD) {
    wchar_t keyword[256] = {};
    if (qvedGetInput(keyword, 256) != RTNORM)
      return RTERROR;
    std::wstring text(keyword);
    for (wchar_t& c : text)
      c = static_cast<wchar_t>(std::towupper(c));
    return text == L"OBJECTS" || text == L"_OBJECTS" ? objectRoute(ids) : RTERROR;
  }
  if (result == RTNONE)
    return objectRoute(ids);
  if (result == RTNORM)
    return cornerRoute(OdGePoint3d(point[0], point[1], point[2]));
  return result;
}

// The corner arrives in UCS coordinates while the jig works in world coordinates, so it is
// converted first. A corner that spans no area sends the loop back to the drag.
int CQvPlanesurfCmd::cornerRoute(const OdGePoint3d& ucsCorner) {
  const qv_point from = {ucsCorner.x, ucsCorner.y, ucsCorner.z};
  qv_point world = {0, 0, 0};
  qvdbUcs2Wcs(from, world, false);
  CTvPlanesurfJig jig(OdGePoint3d(world[0], world[1], world[2]));
  for (;;) {
    jig.setDispPrompt(loadResString(8162, L"\n指定其他角点: ").text());
    const QvEdJig::DragStatus status = jig.drag();
    if (status != QvEdJig::kNormal && status != QvEdJig::kOther)
      return RTCAN;
    if (!jig.checkCorner())
      continue;
    if (status == QvEdJig::kOther || jig.rebuild() != RTNORM)
      return RTNONE;
    // rebuild() has just succeeded, so the jig holds a surface for the final corner. takeSurface()
    // gives up ownership, which keeps the jig's destructor from deleting an object that was
    // posted.
    OdDbEntity* surface = jig.takeSurface();
    return tvutads::postToDb(surface, nullptr, nullptr, true).isValid() ? RTNORM : RTERROR;
  }
}

int CQvPlanesurfCmd::objectRoute(const OdArray<OdDbObjectId>& ids) {
  OdArray<OdDbObjectId> selected = ids;
  int result = selected.isEmpty() ? selectObjects(selected) : RTNORM;
  if (result == RTNORM)
    result = classify(selected);
  if (result == RTNORM) {
    // Region results wait in local lists because surfacesFromCandidates() works out its failures
    // from the size of m_consumedIds. Were the regions in there already, each would hide one
    // failed curve or face.
    OdArray<OdDbObjectId> newSurfaces, usedRegions;
    surfacesFromRegions(newSurfaces, usedRegions);
    OdDbObjectId single;
    dropUnusableCurves(single);
    dropUnusableFaces();
    result = surfacesFromCandidates(single, !newSurfaces.isEmpty());
    for (const OdDbObjectId& id : newSurfaces)
      m_createdIds.append(id);
    for (const OdDbObjectId& id : usedRegions)
      m_consumedIds.append(id);
    // RTCAN means that nothing was left to try. Otherwise the result rests on whether a surface
    // was made, however many sources failed.
    if (result != RTCAN)
      result = m_createdIds.isEmpty() ? RTERROR : RTNORM;
    if (!m_createdIds.isEmpty())
      handleSources();
  }
  report();
  return result;
}

int CQvPlanesurfCmd::selectObjects(OdArray<OdDbObjectId>& ids) {
  for (;;) {
    ads_name set;
    const int result = qvedSSGet(L"_:C:P", nullptr, nullptr, nullptr, set);
    if (result == RTCAN)
      return RTCAN;
    if (result == RTERROR) {
      print(7245, L"\n未选择对象。\n");
      return RTERROR;
    }
    if (result == RTNORM) {
      ids = idsOfSet(set);
      qvedSSFree(set);
      qvedSSSetFirst(nullptr, nullptr);
      return RTNORM;
    }
  }
}

// Sorts by the class of each id and opens an object only to test its planarity. A lone non-planar
// object gets its message but no count, which would make report() print a second one; among
// several it is counted too. RTERROR means that no list received anything.
int CQvPlanesurfCmd::classify(const OdArray<OdDbObjectId>& ids) {
  const bool several = ids.size() != 1;
  for (const OdDbObjectId& id : ids) {
    if (!isKind(id, OdDbCurve::desc()) && !isKind(id, OdDbTrace::desc()) && !isKind(id, OdDbSolid::desc()) &&
        !isKind(id, OdDbFace::desc()) && !isKind(id, OdDbRegion::desc())) {
      countFailure();
      continue;
    }
    if ((isKind(id, OdDb3dPolyline::desc()) || isKind(id, OdDbFace::desc()) || isKind(id, OdDbSpline::desc())) &&
        !passesPlanarity(id)) {
      print(8164, L"\n不能转换非平面曲线。");
      if (several)
        countFailure();
      continue;
    }
    if (isKind(id, OdDbRegion::desc()))
      m_regionIds.append(id);
    else if (isKind(id, OdDbCurve::desc()))
      m_curveIds.append(id);
    else
      m_faceLikeIds.append(id);
  }
  return m_regionIds.isEmpty() && m_curveIds.isEmpty() && m_faceLikeIds.isEmpty() ? RTERROR : RTNORM;
}

void CQvPlanesurfCmd::surfacesFromRegions(OdArray<OdDbObjectId>& newSurfaces, OdArray<OdDbObjectId>& usedRegions) {
  // A region's id is listed as used only after its surface was posted, so a source that failed
  // never reaches the list of objects that may be erased.
  for (const OdDbObjectId& id : m_regionIds) {
    OdDbRegion* region = nullptr;
    if (openObjectAs(region, id, OdDb::kForRead) != eOk)
      continue;
    const OdDbObjectId made = postSurfaceOf(region);
    region->close();
    if (made.isNull()) {
      countFailure();
      continue;
    }
    newSurfaces.append(made);
    usedRegions.append(id);
  }
}

void CQvPlanesurfCmd::dropUnusableCurves(OdDbObjectId& single) {
  // A lone curve or face-like object is noted in single, so that a later failure can be explained
  // by a message of its own. With several, single stays null and failures are just counted.
  if (m_curveIds.size() + m_faceLikeIds.size() == 1) {
    if (m_faceLikeIds.size() == 1) {
      single = m_faceLikeIds[0];
      return;
    }
    const OdDbObjectId id = m_curveIds[0];
    if (!isSelfIntersecting(id)) {
      single = id;
      return;
    }
    if (isClosedCurve(id))
      print(7810, L"\n不能转换自交曲线。");
    else
      print(7907, L"\n不能转换打开曲线。");
    m_curveIds.clear();
    countFailureAfterFirst();
    return;
  }
  // Walking backwards means that removeAt() shifts only elements already checked. The test i-- > 0
  // compares before it decrements, which lets an unsigned index stop after element 0.
  for (unsigned i = m_curveIds.size(); i-- > 0;)
    if (isSelfIntersecting(m_curveIds[i])) {
      m_curveIds.removeAt(i);
      countFailure();
    }
}

// Has to run after dropUnusableCurves(), which looks at the unfiltered number of face-like ids to
// decide whether there is a lone candidate.
void CQvPlanesurfCmd::dropUnusableFaces() {
  for (unsigned i = m_faceLikeIds.size(); i-- > 0;)
    if (!isUsableFace(m_faceLikeIds[i])) {
      m_faceLikeIds.removeAt(i);
      countFailure();
    }
}

int CQvPlanesurfCmd::surfacesFromCandidates(const OdDbObjectId& single, bool haveRegionSurfaces) {
  OdArray<OdDbObjectId> candidates = m_faceLikeIds;
  for (const OdDbObjectId& id : m_curveIds)
    candidates.append(id);
  if (!haveRegionSurfaces && candidates.isEmpty())
    return RTCAN;
  std::vector<OdDbEntity*> opened;
  // The candidates are opened together because one region may be bounded by several of them, such
  // as four lines forming a rectangle. They stay open until the end, since used points at them.
  for (const OdDbObjectId& id : candidates) {
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, id, OdDb::kForRead) == eOk)
      opened.push_back(entity);
  }
  if (!haveRegionSurfaces && opened.empty())
    return RTCAN;
  std::vector<OdDbRegion*> regions;
  std::vector<std::vector<OdDbEntity*>> used;
  if (!opened.empty() && oddbCreateFromCurves(opened, regions, &used) == eOk && !regions.empty()) {
    for (size_t k = 0; k < regions.size(); ++k) {
      const OdDbObjectId made = postSurfaceOf(regions[k]);
      if (made.isNull()) {
        countFailure();
        continue;
      }
      m_createdIds.append(made);
      // Two regions can share a boundary curve; contains() lists it once, so it is counted and
      // erased once.
      for (const OdDbEntity* entity : used[k])
        if (!m_consumedIds.contains(entity->objectId()))
          m_consumedIds.append(entity->objectId());
    }
    // Candidates that bound no region are failures: three lines closing a triangle and one stray
    // line give 4 - 3 = 1.
    m_failureCount += static_cast<int32_t>(candidates.size()) - static_cast<int32_t>(m_consumedIds.size());
  } else if (single.isValid()) {
    explainNoRegion(single);
  } else {
    m_failureCount += static_cast<int32_t>(candidates.size());
  }
  for (OdDbEntity* entity : opened)
    entity->close();
  for (OdDbRegion* region : regions)
    delete region;
  return RTNORM;
}

void CQvPlanesurfCmd::explainNoRegion(const OdDbObjectId& single) {
  const bool isCurve = isKind(single, OdDbCurve::desc());
  // A face, trace or 2D solid cannot be opened as a curve, so isClosedCurve() answers true and the
  // object ends at the plain count. isCurve keeps the crossing test to real curves.
  if (!isClosedCurve(single)) {
    print(7907, L"\n不能转换打开曲线。");
    countFailureAfterFirst();
  } else if (isCurve && isSelfIntersecting(single)) {
    print(7810, L"\n不能转换自交曲线。");
    countFailureAfterFirst();
  } else {
    countFailure();
  }
}

void CQvPlanesurfCmd::handleSources() {
  sDefObjSetting setting;
  setting.init(false, true, true);
  if (m_surfaceAssociativity == 1) {
    OdArray<OdDbObjectId> curves;
    for (const OdDbObjectId& id : m_consumedIds)
      if (isKind(id, OdDbCurve::desc()))
        curves.append(id);
    if (!curves.isEmpty())
      qvedDrawOrderInherit(OdDbObjectId(), curves, 2);
  }
  bool deleteProfiles = false, deletePaths = false, deleteOthers = false;
  const int result = setting.resolve(deleteProfiles, deletePaths, deleteOthers);
  // deletePaths decides for the consumed curves, faces and regions alike. When resolve() ends with
  // another result than RTNORM, the new surfaces are erased and the sources stay.
  if (result == RTNORM && deletePaths)
    eraseEntities(m_consumedIds);
  else if (result != RTNORM)
    eraseEntities(m_createdIds);
}

void CQvPlanesurfCmd::report() {
  // One failure and no surface gets the short message; one failure beside two surfaces gets the
  // counted one, with 1 filled in. Without failures nothing is printed.
  if (m_failureCount == 1 && m_createdIds.isEmpty())
    print(7905, L"\n不能转换对象。");
  else if (m_failureCount > 0)
    qvutPrintf(L"%s", fillText(loadResString(7906, L"\n不能转换 %d 个对象。").text(), {std::to_wstring(m_failureCount)})
                          .c_str());
  m_failureCount = 0;
  m_regionIds.clear();
  m_curveIds.clear();
  m_faceLikeIds.clear();
  m_createdIds.clear();
  m_consumedIds.clear();
}
