// LOFT's cross sections, guides and path: what may serve, faces and regions
// turned into profile curves, and the result built, posted, rebuilt,
// erased, shown and hidden.
#include <vector>

#include "core/FaceProfiles.h"
#include "core/RegionBoundaries.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Graphics.h"
#include "loft/LoftCmd.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/Db3dSolid.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbEllipse.h"
#include "oda/DbFace.h"
#include "oda/DbHelix.h"
#include "oda/DbLine.h"
#include "oda/DbLoftedSurface.h"
#include "oda/DbPoint.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbSolid.h"
#include "oda/DbSpline.h"
#include "oda/DbSurface.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbTrace.h"
#include "oda/RxClass.h"
#include "sharedkit/SelectSet.h"
#include "sharedkit/tvutads.h"

namespace {

void closeAll(const OdArray<OdDbEntity*>& entities) {
  for (OdDbEntity* entity : entities)
    entity->close();
}

bool isRegionOrSurface(const OdDbEntity* entity) {
  return entity->isKindOf(OdDbRegion::desc()) || entity->isKindOf(OdDbSurface::desc());
}

bool isFaceLike(const OdDbEntity* entity) {
  return entity->isKindOf(OdDbFace::desc()) || entity->isKindOf(OdDbSolid::desc()) ||
         entity->isKindOf(OdDbTrace::desc());
}

// The outline of a 3D face, trace or 2D solid, with the messages of an
// unusable one; appends the closed polyline when profiles is given.
bool analyseFace(const OdDbEntity* entity, OdArray<OdDbEntity*>* profiles) {
  OdArray<OdGePoint3d> points;
  OdGeVector3d normal;
  const FaceOutline outline = faceOutlineCorners(
      entity, {2615, L"\n无法放样非平面图元。", 2616, L"\n选定的对象不构成有效面域。"}, points, normal);
  // An object that is no face counts as a success with nothing appended; a face with an unusable
  // outline fails.
  if (outline != FaceOutline::kUsable)
    return outline == FaceOutline::kNotAFace;
  if (!profiles)
    return true;
  const bool closed = true;
  if (OdDbPolyline* outline = createPolylineFromPoints(points, normal, &closed))
    profiles->append(outline);
  // A polyline that couldn't be made shows as an empty list, so the answer concerns this face only
  // if the caller passes an empty list, as acceptCrossSection does.
  return !profiles->isEmpty();
}

// The section list of a loft: the opened objects, then the face profiles.
OdArray<OdDbEntity*> sectionList(const OdArray<OdDbEntity*>& opened, const OdArray<OdDbEntity*>& profiles) {
  // Copies pointers, not objects: the opened ones still have to be closed by the caller, and the
  // profiles stay with their owner.
  OdArray<OdDbEntity*> list = opened;
  for (OdDbEntity* profile : profiles)
    list.append(profile);
  return list;
}

// Opens the path and the sections for read; false, with nothing left
// open, when one of them doesn't open.
bool openPathAndSections(const OdDbObjectId& pathId, const OdArray<OdDbObjectId>& sectionIds, OdDbEntity*& path,
                         OdArray<OdDbEntity*>& sections) {
  if (oddbOpenObjectAs(path, pathId, OdDb::kForRead) != eOk)
    return false;
  // RTNONE is fine because the sections may all be face profiles. On an error openEntities has
  // closed its own objects, so the path is the one left to close.
  const int status = CQvLoftCmd::openEntities(sectionIds, sections);
  if (status == RTNORM || status == RTNONE)
    return true;
  path->close();
  return false;
}

}  // namespace

bool CQvLoftCmd::isLoftableType(const OdDbObjectId& id) {
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
    return false;
  bool loftable = false;
  for (OdRxClass* kind : {OdDbPolyline::desc(), OdDb2dPolyline::desc(), OdDb3dPolyline::desc(), OdDbArc::desc(),
                          OdDbCircle::desc(), OdDbEllipse::desc(), OdDbLine::desc(), OdDbSpline::desc(),
                          OdDbHelix::desc(), OdDbPoint::desc(), OdDbRegion::desc(), OdDbFace::desc(),
                          OdDbSolid::desc(), OdDbTrace::desc(), OdDbSurface::desc()})
    loftable = loftable || entity->isKindOf(kind);
  entity->close();
  return loftable;
}

bool CQvLoftCmd::isSingleFaceProfile(const OdDbObjectId& id) {
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
    return false;
  // The count stays 0 for curves and 3D faces, for a failed explode, and for a region that breaks
  // into plain curves; two or more region or surface pieces refuse the object.
  int faces = 0;
  if (isRegionOrSurface(entity)) {
    // A region or surface of several faces breaks into one per face.
    std::vector<OdDbEntity*> pieces;
    if (entity->explode(pieces) == eOk)
      for (OdDbEntity* piece : pieces)
        faces += isRegionOrSurface(piece) ? 1 : 0;
    // The pieces are new objects outside the drawing and belong to this call, so they are deleted
    // whatever the count.
    for (OdDbEntity* piece : pieces)
      delete piece;
  }
  entity->close();
  if (faces < 2)
    return true;
  printMessage(2636, L"\nSelected profile cannot be a multi - face surface or region.");
  return false;
}

bool CQvLoftCmd::faceToProfile(const OdDbObjectId& id, OdArray<OdDbEntity*>& profiles) {
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
    return false;
  const bool made = analyseFace(entity, &profiles);
  entity->close();
  return made;
}

bool CQvLoftCmd::regionToProfileCurves(const OdDbObjectId& id, OdArray<OdDbEntity*>& curves) {
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
    return false;
  bool result = true;
  if (isRegionOrSurface(entity)) {
    std::vector<OdDbEntity*> boundary;
    result = getRegionBoundaryCurves(RegionBoundaryOptions(), entity, boundary);
    // Curves are handed over even when the extraction reports failure, so the caller has to delete
    // them in that case too; acceptCrossSection does.
    for (OdDbEntity* curve : boundary)
      curves.append(curve);
  }
  entity->close();
  return result;
}

bool CQvLoftCmd::checkFaceProfile(const OdDbObjectId& id) {
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
    return false;
  const bool passes = !isFaceLike(entity) || analyseFace(entity, nullptr);
  entity->close();
  return passes;
}

// entities should arrive empty: when one id fails, everything in the list is closed and cleared,
// not just what this call opened. With four ids and a failure at the third, the first two are
// closed again.
int CQvLoftCmd::openEntities(const OdArray<OdDbObjectId>& ids, OdArray<OdDbEntity*>& entities) {
  if (ids.isEmpty())
    return RTNONE;
  for (const OdDbObjectId& id : ids) {
    OdDbEntity* entity = nullptr;
    if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk) {
      closeAll(entities);
      entities.clear();
      return RTERROR;
    }
    entities.append(entity);
  }
  return RTNORM;
}

bool CQvLoftCmd::areSectionsCompatible(const OdArray<OdDbObjectId>& ids, const OdArray<OdDbEntity*>& profiles) {
  for (OdDbEntity* profile : profiles)
    if (!profile)
      return false;
  OdArray<OdDbEntity*> opened;
  const int status = openEntities(ids, opened);
  if (status != RTNORM && status != RTNONE)
    return false;
  bool allOpen = false, allClosed = false, allPlanar = false;
  // The curves must be all open or all closed: a circle with a line fails, two circles pass if the
  // options accept them. Default options are used, so the current loft settings have no say in it.
  const OdResult checked =
      OdDbLoftOptions().checkCrossSectionCurves(sectionList(opened, profiles), allOpen, allClosed, allPlanar, true);
  closeAll(opened);
  return checked == eOk && (allOpen || allClosed);
}

// Takes a picked object through type check, face count, conversion to profiles and a comparison
// with the sections so far, and stores it only after that. A refusal therefore leaves the stored
// sections and the preview as they were.
bool CQvLoftCmd::acceptCrossSection(const OdDbObjectId& id) {
  if (!id.isValid())
    return false;
  if (!isLoftableType(id)) {
    printMessage(2619, L"\n选定横截面的类型无效。");
    return false;
  }
  if (!isSingleFaceProfile(id)) {
    printMessage(2607, L"\n选定的图元无效。");
    return false;
  }
  OdArray<OdDbEntity*> newProfiles;
  OdDbEntity* entity = nullptr;
  bool face = false;
  if (oddbOpenObjectAs(entity, id, OdDb::kForRead) == eOk) {
    face = isFaceLike(entity);
    entity->close();
  }
  // A plain curve takes the region branch and comes back true with no profiles. On failure,
  // profiles already handed over are still owned here.
  if (!(face ? faceToProfile(id, newProfiles) : regionToProfileCurves(id, newProfiles))) {
    for (OdDbEntity* profile : newProfiles)
      delete profile;
    printMessage(2607, L"\n选定的图元无效。");
    return false;
  }
  // From here face means that the object brought profiles of its own, which takes in regions and
  // surfaces and leaves plain curves out.
  face = face || !newProfiles.isEmpty();
  if (m_curveSectionIds.size() + m_faceSectionIds.size() >= 1) {
    OdArray<OdDbObjectId> ids = m_curveSectionIds;
    OdArray<OdDbEntity*> profiles = m_faceProfiles;
    if (face)
      profiles = sectionList(profiles, newProfiles);
    else
      ids.append(id);
    if (!areSectionsCompatible(ids, profiles)) {
      for (OdDbEntity* profile : newProfiles)
        delete profile;
      return false;
    }
  }
  if (face) {
    // Ownership of the new profiles passes to m_faceProfiles here; until then the failing exits
    // delete them.
    m_faceProfiles = sectionList(m_faceProfiles, newProfiles);
    m_faceSectionIds.append(id);
  } else {
    m_curveSectionIds.append(id);
  }
  // One curve and one face give 1 + 1 = 2, so the second section leads to the first result. The
  // rebuild's status is dropped: the section stays accepted even if no loft comes of it.
  if (m_curveSectionIds.size() + m_faceSectionIds.size() > 1) {
    m_options.setOptionsFromSysvars();
    rebuildResult();
  }
  return true;
}

OdDbObjectId CQvLoftCmd::buildLoft(const OdArray<OdDbObjectId>& sectionIds) {
  // Counts picked objects, not profile curves: two curves and no face make 2, which is below 3, so
  // nothing is built.
  if (m_options.closed() && sectionIds.size() + m_faceSectionIds.size() < 3) {
    qvedPrompt(loadResString(2610, L"\n闭合选项至少需要三个横截面。\n").text());
    return OdDbObjectId();
  }
  OdArray<OdDbEntity*> opened;
  const int status = openEntities(sectionIds, opened);
  if (status != RTNORM && status != RTNONE)
    return OdDbObjectId();
  const OdArray<OdDbEntity*> list = sectionList(opened, m_faceProfiles);
  bool allOpen = false, allClosed = false, allPlanar = false;
  int posted = RTERROR;
  // A solid needs closed sections throughout as well as the solid mode; otherwise a surface is
  // made from the same list.
  if (m_options.checkCrossSectionCurves(list, allOpen, allClosed, allPlanar, true) == eOk)
    posted = postLofted(allClosed && solidMode(), list, OdArray<OdDbEntity*>(), nullptr, m_options);
  closeAll(opened);
  return posted == RTNORM ? m_resultId : OdDbObjectId();
}

// Makes the solid or surface, adds it to the drawing and records its id. A former id in m_resultId
// is overwritten, so callers erase the old result first, as rebuildResult, selectGuides and
// usePath do.
int CQvLoftCmd::postLofted(bool solid, const OdArray<OdDbEntity*>& sections, const OdArray<OdDbEntity*>& guides,
                           OdDbEntity* path, const OdDbLoftOptions& options) {
  if (sections.isEmpty())
    return RTERROR;
  OdDbEntity* made = nullptr;
  OdResult result;
  if (solid) {
    auto* lofted = new OdDb3dSolid;
    short history = 1, show = 1;
    if (tvutads::getVar(L"SOLIDHIST", history) != RTNORM)
      history = 1;
    if (tvutads::getVar(L"SHOWHIST", show) != RTNORM)
      show = 1;
    lofted->setRecordHistory(history == 1);
    // Only SHOWHIST 2 switches the display on; the fallback of 1 leaves it off, while SOLIDHIST's
    // fallback of 1 records the history.
    lofted->setShowHistory(show == 2);
    result = lofted->createLoftedSolid(sections, guides, path, options);
    made = lofted;
  } else {
    auto* lofted = new OdDbLoftedSurface;
    result = lofted->createLoftedSurface(sections, guides, path, options);
    made = lofted;
  }
  const OdDbObjectId id = result == eOk ? tvutads::postToDb(made, nullptr, nullptr, true) : OdDbObjectId();
  // Covers a failed loft and a failed post alike; in both the drawing hasn't taken the object
  // over, so it is deleted here.
  if (id.isNull()) {
    delete made;
    return RTERROR;
  }
  m_resultId = id;
  return RTNORM;
}

int CQvLoftCmd::rebuildResult() {
  // The old result goes first so that the new loft replaces it instead of being added beside it.
  // The status is ignored, as there is nothing to erase before the first build.
  eraseResult();
  const OdDbObjectId id = buildLoft(m_curveSectionIds);
  if (!id.isValid())
    return RTERROR;
  m_resultId = id;
  return RTNORM;
}

int CQvLoftCmd::rebuildFromSysvars() {
  // Overwrites changes made through options(), for instance by the dialog, unless they reached the
  // LOFT variables.
  m_options.setOptionsFromSysvars();
  const int status = rebuildResult();
  if (!m_resultId.isValid())
    qvedPrompt(loadResString(2607, L"\n选定的图元无效。").text());
  return status;
}

int CQvLoftCmd::eraseResult() {
  OdDbEntity* result = nullptr;
  if (!m_resultId.isValid() || oddbOpenObjectAs(result, m_resultId, OdDb::kForWrite) != eOk)
    return RTERROR;
  OdDbLayerTableRecord* layer = nullptr;
  // The lock is lifted just for the erase and put back after the result is closed. A layer that
  // doesn't open counts as unlocked, and the erase goes ahead.
  const bool layerOpen = oddbOpenObjectAs(layer, result->layerId(), OdDb::kForWrite) == eOk;
  const bool locked = layerOpen && layer->isLocked();
  if (locked)
    layer->setIsLocked(false);
  result->erase();
  result->close();
  // Clearing the id makes showResult rebuild and keeps later calls off the erased object.
  m_resultId = OdDbObjectId();
  if (locked)
    layer->setIsLocked(true);
  if (layerOpen)
    layer->close();
  return RTNORM;
}

int CQvLoftCmd::showResult() {
  if (!m_resultId.isValid()) {
    // RTERROR here says there was nothing to show, whether or not the rebuild worked; a caller
    // that needs the new result reads resultId(), as the dialog does.
    rebuildResult();
    return RTERROR;
  }
  OdDbEntity* result = nullptr;
  if (oddbOpenObjectAs(result, m_resultId, OdDb::kForWrite) != eOk)
    return RTERROR;
  result->setVisibility(OdDb::kVisible);
  result->close();
  return RTNORM;
}

int CQvLoftCmd::setResultVisible(bool visible) {
  int status = RTNORM;
  if (visible) {
    status = showResult();
  } else {
    OdDbEntity* result = nullptr;
    if (!m_resultId.isValid() || oddbOpenObjectAs(result, m_resultId, OdDb::kForWrite) != eOk)
      return RTERROR;
    result->setVisibility(OdDb::kInvisible);
    result->close();
  }
  // The name is taken after showResult because a rebuild gives the result a new id; the redraw
  // makes the changed visibility appear.
  ads_name name;
  if (oddbGetAdsName(name, m_resultId) != eOk)
    return RTERROR;
  qvedRedraw(name, 1);
  return status;
}

bool CQvLoftCmd::areGuidesValid(const OdArray<OdDbObjectId>& guideIds) {
  OdArray<OdDbEntity*> guides;
  // RTNONE counts as a failure here, unlike for sections: a loft with guides needs at least one.
  if (openEntities(guideIds, guides) != RTNORM)
    return false;
  const bool valid = OdDbLoftOptions().checkGuideCurves(guides, true) == eOk;
  closeAll(guides);
  return valid;
}

int CQvLoftCmd::loftWithGuides(const OdArray<OdDbObjectId>& sectionIds, const OdArray<OdDbObjectId>& guideIds,
                               bool previewOnly) {
  OdDbLoftOptions options;
  options.setOptionsFromSysvars();
  OdArray<OdDbEntity*> sections, guides;
  int status = openEntities(sectionIds, sections);
  if (status != RTNORM && status != RTNONE)
    return status;
  status = openEntities(guideIds, guides);
  if (status != RTNORM) {
    closeAll(sections);
    return status;
  }
  const OdArray<OdDbEntity*> list = sectionList(sections, m_faceProfiles);
  bool allOpen = false, allClosed = false, allPlanar = false;
  // status holds RTNORM from opening the guides; without this reset a failed curve check would
  // pass for a finished loft.
  status = RTERROR;
  if (options.checkLoftCurves(list, guides, nullptr, allOpen, allClosed, allPlanar, true) == eOk)
    status = postLofted(allClosed && solidMode(), list, guides, nullptr, options);
  closeAll(sections);
  closeAll(guides);
  if (previewOnly)
    return status;
  if (status != RTNORM || !m_resultId.isValid()) {
    qvedPrompt(loadResString(2607, L"\n选定的图元无效。").text());
    return RTERROR;
  }
  return handleDefiningObjects(m_resultId, guideIds);
}

int CQvLoftCmd::selectGuides(const OdArray<OdDbObjectId>& ids) {
  m_selectMode = 2;
  RxSelectSet set;
  set.setSubentity(true);
  startSSGetFilterReactor();
  const int status = set.userSelect(nullptr, loadResString(2608, L"\n选择导向曲线: ").text());
  // Ended before the status is looked at, so a cancelled selection doesn't leave the filter
  // running. Any status but RTNORM then becomes RTCAN.
  endSSGetFilterReactor();
  if (status != RTNORM)
    return RTCAN;
  OdArray<OdDbObjectId> guides;
  for (int i = 0; i < set.length(); ++i) {
    OdDbObjectId id;
    if (set.objectIdAt(i, id))
      guides.append(id);
  }
  for (const OdDbObjectId& guide : guides) {
    for (const OdDbObjectId& section : ids) {
      if (guide == section) {
        qvutPrintf(L"%s", loadResString(2604, L"\n不能选择横截面曲线作为导向曲线。").text());
        return RTERROR;
      }
    }
  }
  if (!areGuidesValid(guides))
    return RTERROR;
  // Comes after the checks, so an unusable guide leaves the present result in the drawing.
  eraseResult();
  return loftWithGuides(ids, guides, false);
}

int CQvLoftCmd::pickPath(OdDbObjectId& pathId) {
  for (;;) {
    RxSelectSet set;
    set.setSingleOnly(true, true);
    const int status = set.userSelect(nullptr, loadResString(2609, L"\n选择路径曲线: ").text());
    if (status == RTNONE)
      continue;
    if (status != RTNORM)
      return RTERROR;
    set.objectIdAt(0, pathId);
    OdArray<OdDbObjectId> candidates;
    for (int i = 0; i < set.length(); ++i) {
      OdDbObjectId id;
      if (set.objectIdAt(i, id))
        candidates.append(id);
    }
    OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
    // Runs backwards because removeAt shifts the later items: with two candidates i is 1, then 0.
    // The decrement sits in the test so that the unsigned index ends the loop at 0 instead of
    // wrapping into the body.
    for (unsigned i = candidates.size(); i-- > 0;) {
      OdDbEntity* entity = nullptr;
      if (oddbOpenObjectAs(entity, candidates[i], OdDb::kForRead) != eOk) {
        candidates.removeAt(i);
        continue;
      }
      const OdDbObjectId layerId = entity->layerId();
      entity->close();
      // An object on the current layer is accepted without the lock test.
      if (database && layerId != database->getCLAYER() && tvutads::isObjLocked(candidates[i], 0)) {
        qvedPrompt(loadResString(2711, L"\n该对象在锁定的图层上。").text());
        candidates.removeAt(i);
      }
    }
    if (candidates.isEmpty())
      continue;
    for (const OdDbObjectId& candidate : candidates) {
      if (!checkFaceProfile(candidate)) {
        printMessage(2607, L"\n选定的图元无效。");
        return RTERROR;
      }
      if (trialLoftAlongPath(candidate) == RTNORM) {
        pathId = candidate;
        return RTNORM;
      }
    }
    // No candidate passed the trial: pathId still holds the first object of the selection, and the
    // checks in usePath and loftAlongPath decide on it.
    return RTNORM;
  }
}

int CQvLoftCmd::trialLoftAlongPath(const OdDbObjectId& pathId) {
  OdDbLoftOptions options;
  options.setOptionsFromSysvars();
  OdDbEntity* path = nullptr;
  OdArray<OdDbEntity*> sections;
  if (!openPathAndSections(pathId, m_curveSectionIds, path, sections))
    return RTERROR;
  const OdArray<OdDbEntity*> list = sectionList(sections, m_faceProfiles);
  bool allOpen = false, allClosed = false, allPlanar = false;
  OdResult result = options.checkLoftCurves(list, OdArray<OdDbEntity*>(), path, allOpen, allClosed, allPlanar);
  if (result == eOk) {
    // Same choice of solid or surface as in loftAlongPath, but built in local objects that are
    // never posted, so the drawing and m_resultId don't change.
    if (allClosed && solidMode()) {
      OdDb3dSolid trial;
      trial.setRecordHistory(true);
      result = trial.createLoftedSolid(list, OdArray<OdDbEntity*>(), path, options);
    } else {
      OdDbLoftedSurface trial;
      result = trial.createLoftedSurface(list, OdArray<OdDbEntity*>(), path, options);
    }
  }
  closeAll(sections);
  path->close();
  return result == eOk ? RTNORM : RTERROR;
}

int CQvLoftCmd::usePath(const OdArray<OdDbObjectId>& ids) {
  OdDbObjectId pathId;
  const int status = pickPath(pathId);
  if (status != RTNORM)
    return status;
  for (const OdDbObjectId& id : ids) {
    if (id == pathId) {
      qvutPrintf(L"%s", loadResString(2605, L"\n不能选择横截面曲线作为路径曲线。").text());
      return RTERROR;
    }
  }
  OdDbEntity* path = nullptr;
  // RTNONE marks a path that can't be opened or isn't fit, as distinct from the RTERROR given for
  // a section picked as its own path.
  if (oddbOpenObjectAs(path, pathId, OdDb::kForRead) != eOk)
    return RTNONE;
  const OdResult checked = OdDbLoftOptions().checkPathCurve(path, true);
  path->close();
  if (checked != eOk)
    return RTNONE;
  // The former result is kept until the path has passed the checks above.
  eraseResult();
  return loftAlongPath(ids, pathId);
}

int CQvLoftCmd::loftAlongPath(const OdArray<OdDbObjectId>& ids, const OdDbObjectId& pathId) {
  OdDbLoftOptions options;
  options.setOptionsFromSysvars();
  OdDbEntity* path = nullptr;
  OdArray<OdDbEntity*> sections;
  if (!openPathAndSections(pathId, ids, path, sections))
    return RTERROR;
  const OdArray<OdDbEntity*> list = sectionList(sections, m_faceProfiles);
  bool allOpen = false, allClosed = false, allPlanar = false;
  int status = RTERROR;
  if (options.checkLoftCurves(list, OdArray<OdDbEntity*>(), path, allOpen, allClosed, allPlanar, true) == eOk)
    status = postLofted(allClosed && solidMode(), list, OdArray<OdDbEntity*>(), path, options);
  closeAll(sections);
  path->close();
  if (status != RTNORM || !m_resultId.isValid()) {
    qvedPrompt(loadResString(2607, L"\n选定的图元无效。").text());
    return RTERROR;
  }
  return handleDefiningObjects(m_resultId, OdArray<OdDbObjectId>{pathId});
}
