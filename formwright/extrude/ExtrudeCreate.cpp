// EXTRUDE's results: trial objects for the drag, one solid or surface per
// profile, and the defining objects DELOBJ erases.
#include <cmath>
#include <string>

#include "core/DefObjSetting.h"
#include "core/InputFunctions.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "extrude/ExtrudeCmd.h"
#include "extrude/ExtrudeJig.h"
#include "extrude/ExtrudeSurfaces.h"
#include "host/EdInput.h"
#include "oda/Db3dSolid.h"
#include "oda/DbCurve.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

// Solid extrusions longer than this are refused.
const double kLongestSolidVector = 100000;

// Returns a unit vector, so multiplying it by the height gives a vector of exactly that length.
OdGeVector3d zAxisOf(const OdGeMatrix3d& system) {
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  system.getCoordSystem(origin, x, y, z);
  return z.normal();
}

// An id that is not in the list is ignored, so callers need not check first.
void removeId(OdArray<OdDbObjectId>& ids, const OdDbObjectId& id) {
  unsigned index = 0;
  if (ids.find(id, index))
    ids.removeAt(index);
}

// The failure count appears only when several objects were selected; it counts profiles and can
// exceed the number of objects.
void printUnableToExtrude(size_t selected, int failures) {
  if (selected == 1)
    qvutPrintf(L"%s", loadResString(2920, L"\n无法拉伸选定的对象。").text());
  else
    qvedPrompt(fillText(loadResString(2919, L"\n无法拉伸 %d 个选定的对象。\n").text(), {std::to_wstring(failures)})
                   .c_str());
}

}  // namespace

// A solid needs Solid mode and a closed profile that is not non-planar. An open polyline therefore
// gives a surface even in Solid mode, and one run can make both kinds.
OdDbEntity* CQvExtrudeCmd::newResultFor(const ExtrudeProfile& profile) const {
  if (mode == 1 && profile.planarity != OdDb::kNonPlanar && profile.closed)
    return new OdDb3dSolid;
  return newExtrudedSurface();
}

// Only the trial objects are deleted. The entities in previewProfiles belong to the items, which
// still need them for the final extrusion.
void CQvExtrudeCmd::clearPreviewObjects() {
  for (OdDbEntity* trial : previewObjects)
    delete trial;
  previewObjects.clear();
  previewProfiles.clear();
  previewDirections.clear();
}

// The taper is read at every sample, so an angle set through the keyword shows as soon as the
// height drag starts again.
int CQvExtrudeCmd::previewAtHeight(CQvExtrudeEntity* preview, double h) {
  if (!preview)
    return RTERROR;
  OdDbSweepOptions options;
  options.setCheckIntersections(false);
  options.setDraftAngle(taperAngle);
  return preview->regenerate(h, options) == 0 ? RTNORM : RTERROR;
}

// Extrudes each profile one unit along its own Z to find out what can be extruded at all and to
// give the drag something to reshape. The three preview arrays stay parallel: a failed trial is
// added to none of them, and promptHeight refuses to run if their sizes differ.
bool CQvExtrudeCmd::buildPreviewObjects() {
  bool first = true;
  size_t failedItems = 0;
  for (const auto& item : items) {
    size_t failed = 0;
    for (const auto& profile : item->profiles) {
      // The first profile's system serves the whole drag: promptHeight takes its base point and
      // axis from it.
      if (first)
        profileSystem = profile->system;
      first = false;
      const OdGeVector3d z = zAxisOf(profile->system);
      OdDbEntity* trial = newResultFor(*profile);
      OdDbSweepOptions options;
      options.setCheckIntersections(false);
      options.setDraftAngle(taperAngle);
      OdResult result = eInvalidInput;
      if (auto* solid = odrxCast<OdDb3dSolid>(trial))
        result = solid->createExtrudedSolid(profile->entity, z, options);
      else if (trial)
        result = extrudeSurface(trial, profile->entity, z, options);
      if (result != eOk) {
        delete trial;
        ++failed;
        continue;
      }
      previewProfiles.append(profile->entity);
      previewObjects.append(trial);
      previewDirections.append(z);
    }
    // An item fails only when every one of its profiles does. With two items, one losing both its
    // profiles and the other one of two, failedItems is 1, and the command goes on.
    if (failed == item->profiles.size())
      ++failedItems;
  }
  if (failedItems == items.size()) {
    qvutPrintf(L"%s", loadResString(2920, L"\n无法拉伸选定的对象。").text());
    return false;
  }
  return true;
}

int CQvExtrudeCmd::createExtrusions() {
  clearPreviewObjects();
  if (!buildPreviewObjects())
    return RTERROR;
  const int status = promptExtrusion();
  // The trials are needed only while the height is asked; the final objects are built anew below
  // with the chosen kind, height and taper.
  clearPreviewObjects();
  if (status != RTNORM)
    return status;

  int failures = 0;
  if (extrusionKind == 2) {
    for (size_t i = items.size(); i-- > 0;) {
      ExtrudeSelectionItem& item = *items[i];
      const size_t before = item.profiles.size();
      // Drops profiles whose Z is perpendicular to the direction, since extruding within their own
      // plane gives nothing. For Z (0,0,1), a direction (1,0,0) has dot product 0 and drops the
      // profile, while (1,0,1) gives about 0.707 and keeps it.
      for (size_t j = before; j-- > 0;)
        if (std::fabs(zAxisOf(item.profiles[j]->system).dotProduct(direction.normal())) <=
            OdGeContext::gTol.equalVector())
          dropProfile(item, j);
      // Integer division sets the limit: a single profile cancels when it is dropped (0 <= 0), two
      // cancel when one is dropped (1 <= 1), and three cancel once only one is left (1 <= 1).
      if (item.profiles.size() <= before / 2) {
        qvutPrintf(L"%s", loadResString(2926, L"\n拉伸方向与扫掠曲线的平面平行。").text());
        return RTCAN;
      }
    }
  } else if (extrusionKind == 1) {
    // Unlike the direction case, an unsuitable profile here is only reported and counted, and the
    // remaining ones are still swept.
    for (size_t i = items.size(); i-- > 0;)
      for (size_t j = items[i]->profiles.size(); j-- > 0;)
        if (isPathTangentToProfile(*items[i]->profiles[j])) {
          dropProfile(*items[i], j);
          qvutPrintf(L"%s",
                     loadResString(2927, L"\n路径曲线与轮廓曲线共面或与轮廓曲线的平面相切。").text());
          ++failures;
        }
  }

  for (const auto& item : items) {
    for (const auto& profile : item->profiles) {
      // These three members are the inputs of extrudeAlongVector and extrudeAlongPath, so they
      // must be set for each profile before either is called.
      profileSystem = profile->system;
      currentProfile = profile->entity;
      currentResult = newResultFor(*profile);
      if (!currentResult)
        return RTERROR;
      const bool surface = isSurface(currentResult);
      OdDbObjectId id;
      if (extrusionKind == 1)
        id = extrudeAlongPath();
      else if (extrusionKind == 2)
        id = extrudeAlongVector(direction);
      else
        id = extrudeAlongVector(zAxisOf(profileSystem) * height);
      if (!id.isNull()) {
        createdIds.append(id);
        // Objects whose faces or edges were picked are never erased.
        const bool whole = !item->subentitySelected;
        // An object that gave any surface counts as a surface profile. If its first profile makes
        // a solid and its second a surface, its id moves from the solid list to the surface list,
        // and a later solid does not bring it back. Each id is thus in at most one list.
        if (whole && surface && !surfaceProfileIds.contains(item->id)) {
          removeId(solidProfileIds, item->id);
          surfaceProfileIds.append(item->id);
        } else if (whole && !surface && !solidProfileIds.contains(item->id) &&
                   !surfaceProfileIds.contains(item->id)) {
          solidProfileIds.append(item->id);
        }
      } else {
        item->lostProfile = true;
        // The helpers signal failure by a null id and leave the current result to this loop. It
        // may already be null if a swept surface could not be made, and deleting null does
        // nothing.
        delete currentResult;
        ++failures;
      }
      // The pointer must not be used again: the entity has either gone to the database or been
      // deleted.
      currentResult = nullptr;
    }
  }
  // An object of which any part became nothing stays, whatever DELOBJ says.
  for (const auto& item : items)
    if (item->lostProfile) {
      removeId(solidProfileIds, item->id);
      removeId(surfaceProfileIds, item->id);
    }
  if (failures > 0)
    printUnableToExtrude(items.size(), failures);
  return RTNORM;
}

OdDbObjectId CQvExtrudeCmd::extrudeAlongVector(const OdGeVector3d& vector) {
  OdDbSweepOptions options;
  options.setDraftAngle(taperAngle);
  OdResult result = eInvalidInput;
  if (auto* solid = odrxCast<OdDb3dSolid>(currentResult)) {
    // The length is compared, not the signed height, so it limits both directions. Exactly 100000
    // is still accepted; surfaces have no such limit.
    if (vector.length() > kLongestSolidVector)
      return OdDbObjectId();
    options.setCheckIntersections(false);
    result = solid->createExtrudedSolid(currentProfile, vector, options);
    if (result == eOk) {
      OdDbEntity* made = solid;
      CTvThrDimenComnFun::setSoildHistory(made);
    }
  } else {
    // Uses the system that createExtrusions set for the current profile.
    options.setSweepEntityTransform(profileSystem);
    result = extrudeSurface(currentResult, currentProfile, vector, options);
  }
  if (result != eOk)
    return OdDbObjectId();
  return tvutads::postToDb(currentResult, nullptr, nullptr, true);
}

OdDbObjectId CQvExtrudeCmd::extrudeAlongPath() {
  OdDbSweepOptions options;
  options.setDraftAngle(taperAngle);
  options.setAlign(OdDbSweepOptions::kTranslatePathToSweepEntity);
  OdResult result = eInvalidInput;
  if (auto* solid = odrxCast<OdDb3dSolid>(currentResult)) {
    if (!currentProfile || !pathEntity)
      return OdDbObjectId();
    result = solid->createSweptSolid(currentProfile, pathEntity, options);
  } else {
    // newResultFor made an extruded surface, and a path needs a swept one. The member itself is
    // replaced, so the caller's clean-up acts on the new object, and its earlier finding that the
    // result is a surface still holds.
    delete currentResult;
    currentResult = newSweptSurface();
    if (!currentResult)
      return OdDbObjectId();
    options.setSweepEntityTransform(profileSystem);
    result = sweepSurface(currentResult, currentProfile, pathEntity, options);
  }
  if (result != eOk)
    return OdDbObjectId();
  return tvutads::postToDb(currentResult, nullptr, nullptr, true);
}

// True only when the path runs within the profile at both its ends; one suitable end is enough to
// let the sweep be tried. With profile normal Z, a start tangent (1,0,0) is bad but an end tangent
// (0,0,1) is not, so the result is false. A path that is not a curve, or whose ends cannot be
// read, also gives false and leaves the decision to the sweep.
bool CQvExtrudeCmd::isPathTangentToProfile(const ExtrudeProfile& profile) const {
  auto* path = odrxCast<OdDbCurve>(pathEntity);
  OdGePoint3d start, end;
  double first = 0, last = 0;
  if (!path || path->getStartPoint(start) != eOk || path->getEndPoint(end) != eOk ||
      path->getStartParam(first) != eOk || path->getEndParam(last) != eOk)
    return false;
  if (profile.planarity == OdDb::kNonPlanar)
    return false;
  for (double param : {first, last}) {
    OdGeVector3d tangent;
    if (path->getFirstDeriv(param, tangent) != eOk)
      return false;
    // For a planar profile, a tangent at right angles to the normal lies in the plane. A linear
    // profile has no single plane, so only a tangent parallel to the line counts as bad.
    const bool bad = profile.planarity == OdDb::kPlanar
                         ? std::fabs(tangent.normal().dotProduct(profile.vector.normal())) <=
                               OdGeContext::gTol.equalVector()
                         : tangent.isParallelTo(profile.vector);
    if (!bad)
      return false;
  }
  return true;
}

int CQvExtrudeCmd::handleDefiningObjects() {
  sDefObjSetting setting;
  setting.hasProfiles = !solidProfileIds.isEmpty();
  setting.hasPaths = !surfaceProfileIds.isEmpty();
  setting.init(setting.hasProfiles, setting.hasPaths, true);
  setting.setQuiet(calledFromProgram);
  OdArray<OdDbObjectId> ids = surfaceProfileIds;
  if (!pathId.isNull())
    ids.append(pathId);
  setting.inheritDrawOrder(ids);
  bool eraseSolidProfiles = false, eraseSurfaceProfiles = false, erasePath = false;
  const int status = setting.resolve(eraseSolidProfiles, eraseSurfaceProfiles, erasePath);
  if (status != RTNORM) {
    // Not getting an answer undoes the command: the new objects are removed and the defining ones
    // stay.
    eraseEntities(createdIds);
    return status;
  }
  if (eraseSolidProfiles)
    eraseEntities(solidProfileIds);
  if (eraseSurfaceProfiles)
    eraseEntities(surfaceProfileIds);
  if (erasePath && !pathId.isNull())
    eraseEntities(OdArray<OdDbObjectId>{pathId});
  if (!surfaceProfileIds.isEmpty())
    for (const OdDbObjectId& id : createdIds) {
      OdArray<OdDbObjectId> pieces;
      setting.convertToNurbsSurface(id, pieces);
    }
  return RTNORM;
}
