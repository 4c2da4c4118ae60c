// The profiles of SWEEP: which picked objects can be swept, faces,
// surfaces and regions turned into profiles, and the sweeps made, posted
// and their defining objects erased.
#include "core/FaceProfiles.h"
#include "core/RegionBoundaries.h"
#include "core/ResString.h"
#include "host/EdInput.h"
#include "oda/Db3dSolid.h"
#include "oda/DbCurve.h"
#include "oda/DbFace.h"
#include "oda/DbHatch.h"
#include "oda/DbRegion.h"
#include "oda/DbSolid.h"
#include "oda/DbSurface.h"
#include "oda/DbSweptSurface.h"
#include "oda/DbTrace.h"
#include "sharedkit/tvutads.h"
#include "sweep/SweepCmd.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

void printText(unsigned id, const wchar_t* defaultText) {
  qvutPrintf(L"%ls", loadResString(id, defaultText).text());
}

// These three kinds share one conversion, faceToRegion, which draws their corners as a closed
// outline; everything else returns false there and is left alone.
bool isFaceLike(const OdDbEntity* entity) {
  return entity && (entity->isKindOf(OdDbFace::desc()) || entity->isKindOf(OdDbSolid::desc()) ||
                    entity->isKindOf(OdDbTrace::desc()));
}

bool isFacePick(const OdDbFullSubentPath& path) {
  return path.subentId().type() == OdDb::kFaceSubentType;
}

// A null subentity type marks a pick of the whole object, which processSelection records with an
// empty OdDbSubentId. The erase steps rely on this to tell an object of its own from a face or
// edge of a larger one.
bool hasSubent(const OdDbFullSubentPath& path) {
  return path.subentId().type() != OdDb::kNullSubentType;
}

}  // namespace

// Judges a whole object by turning it into what would be swept and running the sweep option check
// on that. On success the holder may contain a new region or curve instead of the picked object,
// so the caller must not go on using an entity pointer it fetched earlier.
bool CTvSweepCmd::checkWholeProfile(SweepHolder& holder) {
  OdDbEntity* entity = holder.get();
  if (!entity)
    return false;
  if (entity->isKindOf(OdDb3dSolid::desc()) || entity->isKindOf(OdDbHatch::desc())) {
    printText(2900, L"\n不能扫掠或拉伸该类型的对象。\n");
    return false;
  }
  if (isFaceLike(entity)) {
    if (!faceToRegion(entity, holder, true))
      return false;
  } else if (entity->isKindOf(OdDbSurface::desc()) && !surfaceToRegion(entity, holder)) {
    printText(3322, L"\n不能拉伸或扫掠非平面图元。");
    return false;
  }
  OdDb::Planarity planarity;
  OdGePoint3d point;
  OdGeVector3d normal;
  bool closed = false;
  double length = 0;
  // The check reads holder.get() again, because a conversion above has replaced, and so closed,
  // the object that entity pointed to.
  return m_options.checkSweepCurve(holder.get(), planarity, point, normal, closed, length, true) == eOk;
}

// Tests by trial: the conversion goes into a scratch holder that is deleted on return, and
// sweepProfiles converts the face again when it is really needed. A region passes without a trial.
bool CTvSweepCmd::checkSubentityProfile(OdDbEntity* entity) {
  if (!entity)
    return false;
  if (entity->isKindOf(OdDbRegion::desc()))
    return true;
  SweepHolder scratch;
  if (isFaceLike(entity))
    return faceToRegion(entity, scratch, true);
  if (entity->isKindOf(OdDbSurface::desc())) {
    if (surfaceToRegion(entity, scratch))
      return true;
    printText(3320, L"\n不能拉伸或扫掠非平面的面。");
    return false;
  }
  printText(3319, L"\n不能拉伸或扫掠该类型的对象。");
  return false;
}

// Draws the corners as a closed polyline, makes a region from it and hands that to the holder. The
// entity may be the very one the holder has, so it must not be used after the hold call at the
// end. On every failure the holder keeps what it had, which lets callers run this on any entity
// and carry on with holder.get().
bool CTvSweepCmd::faceToRegion(OdDbEntity* entity, SweepHolder& holder, bool showMessages) {
  if (!isFaceLike(entity))
    return false;
  auto say = [showMessages](unsigned id, const wchar_t* text) {
    if (showMessages)
      printText(id, text);
  };
  OdArray<OdGePoint3d> corners;
  bool collinear = false, planar = true, validOutline = false;
  OdGeVector3d normal;
  const bool found = getProfileFromFace(entity, corners, collinear, planar, validOutline, &normal);
  // Collinear corners are left to the next test, so they are reported as an invalid region and not
  // as a non-planar object.
  if (found && !collinear && !planar) {
    say(3322, L"\n不能拉伸或扫掠非平面图元。");
    return false;
  }
  if (!found || collinear || !validOutline) {
    say(3323, L"\n选定的对象不构成有效面域。");
    return false;
  }
  // A trace's or 2D solid's own normal may stand across its corners'
  // plane: the outline is drawn in the corners' plane.
  const OdGeVector3d cornerNormal = (corners[1] - corners[0]).crossProduct(corners[2] - corners[1]);
  // For corners (0,0,0), (2,0,0), (2,1,0) the first two edges are (2,0,0) and (0,1,0); their cross
  // product (0,0,2) becomes the unit normal (0,0,1). If the first three corners lie on one line
  // the product has no length, and the normal from getProfileFromFace is used.
  const bool closed = true;
  std::unique_ptr<OdDbPolyline> outline(createPolylineFromPoints(
      corners, cornerNormal.isZeroLength() ? normal : cornerNormal.normal(), &closed));
  std::vector<OdDbRegion*> regions;
  if (!outline || OdDbRegion::createFromCurves({outline.get()}, regions) != eOk) {
    say(3323, L"\n选定的对象不构成有效面域。");
    return false;
  }
  if (regions.size() != 1) {
    say(3322, L"\n不能拉伸或扫掠非平面图元。");
    for (OdDbRegion* region : regions)
      delete region;
    return false;
  }
  OdDbEntity* made = regions.front();
  std::vector<OdDbEntity*> curves;
  // In Surface mode the profile is an outline, so the region gives way to its first boundary curve
  // and the other curves are deleted. If no curve comes back, the region itself stays the profile.
  if (!solidMode() && getRegionBoundaryCurves(RegionBoundaryOptions(), made, curves) && !curves.empty()) {
    delete made;
    made = curves.front();
    for (size_t i = 1; i < curves.size(); ++i)
      delete curves[i];
  }
  holder.hold(made);
  return true;
}

// Keeps the first region and deletes the rest, so the holder ends with one profile. An entity that
// is not a surface returns false and leaves the holder unchanged.
bool CTvSweepCmd::surfaceToRegion(OdDbEntity* entity, SweepHolder& holder) {
  auto* surface = odrxCast<OdDbSurface>(entity);
  std::vector<OdDbEntity*> regions;
  if (!surface || surface->convertToRegion(regions) != eOk || regions.empty())
    return false;
  for (size_t i = 1; i < regions.size(); ++i)
    delete regions[i];
  holder.hold(regions.front());
  return true;
}

// Breaks a region into single-area copies owned by the caller. Exploding a region of two separate
// areas gives two regions; each of those explodes into curves alone, so each is cloned and pieces
// grows by two. The false result means "not a region"; a failed explode still returns true with
// nothing added, and sweepConvertedProfiles counts such an empty entry as a failure.
bool CTvSweepCmd::splitRegion(OdDbEntity* region, OdArray<OdDbEntity*>& pieces) {
  if (!region || !region->isKindOf(OdDbRegion::desc()))
    return false;
  std::vector<OdDbEntity*> exploded;
  if (region->explode(exploded) != eOk)
    return true;
  bool split = false;
  for (OdDbEntity* piece : exploded) {
    if (piece->isKindOf(OdDbRegion::desc())) {
      split = true;
      // The recursion clones whatever it keeps, which is why the exploded piece can be deleted
      // straight afterwards.
      splitRegion(piece, pieces);
    }
    delete piece;
  }
  if (!split)
    pieces.append(static_cast<OdDbEntity*>(region->clone()));
  return true;
}

// Rebuilds the profiles as sweepProfiles will see them and gives them to the options together, so
// that one transform covers the whole set. Profiles already converted at selection are skipped in
// the loop and added from m_convertedProfiles at the end.
void CTvSweepCmd::computeSweepTransform() {
  std::vector<OdDbEntity*> profiles;
  // The profiles list has bare pointers; these holders keep the opened and converted entities
  // alive until setSweepEntityTransform has returned. The converted pieces need no holder, as the
  // map owns them.
  std::vector<std::unique_ptr<SweepHolder>> held;
  for (unsigned i = 0; i < m_profilePaths.size(); ++i) {
    if (m_convertedProfiles.count(static_cast<int>(i)))
      continue;
    const OdDbFullSubentPath& path = m_profilePaths[i];
    auto holder = std::make_unique<SweepHolder>();
    if (!holder->open(path.objectIds()[path.objectIds().size() - 1]))
      continue;
    // The subentity is fetched before hold closes the object it comes from. A null result leaves
    // the holder empty, hence the test that follows.
    if (hasSubent(path))
      holder->hold(holder->get()->subentPtr(path));
    if (!holder->get())
      continue;
    std::vector<OdDbEntity*> regions;
    auto* surface = odrxCast<OdDbSurface>(holder->get());
    if (surface && surface->convertToRegion(regions) == eOk) {
      for (OdDbEntity* region : regions) {
        held.push_back(std::make_unique<SweepHolder>());
        held.back()->hold(region);
        profiles.push_back(region);
      }
      continue;
    }
    // The conversion can replace the held entity, so the pointer for the list is taken from the
    // holder afterwards.
    faceToRegion(holder->get(), *holder, false);
    profiles.push_back(holder->get());
    held.push_back(std::move(holder));
  }
  for (const auto& entry : m_convertedProfiles)
    profiles.insert(profiles.end(), entry.second.begin(), entry.second.end());
  m_options.setSweepEntityTransform(profiles, true);
}

// Reports through closed whether the profile is closed, which decides between a solid and a
// surface, and refuses directions that cannot give a sweep.
bool CTvSweepCmd::checkPathAgainstProfile(OdDbEntity* profile, OdDbEntity* path, bool& closed) {
  if (!profile || !path)
    return false;
  OdDb::Planarity planarity;
  OdGePoint3d point;
  OdGeVector3d vector;
  double length = 0;
  if (m_options.checkSweepCurve(profile, planarity, point, vector, closed, length) != eOk)
    return false;
  // The direction test matters only when the profile is moved to the path without being turned;
  // with alignment on, its present direction is no obstacle.
  if (m_options.align() != OdDbSweepOptions::kTranslateSweepEntityToPath)
    return true;
  auto* curve = odrxCast<OdDbCurve>(path);
  double start = 0;
  OdGeVector3d tangent;
  // Without a start tangent there is nothing to compare, so the profile passes and the sweep call
  // itself decides.
  if (!curve || curve->getStartParam(start) != eOk || curve->getFirstDeriv(start, tangent) != eOk)
    return true;
  // For a planar profile the vector is taken as the plane's normal: normal (0,0,1) with tangent
  // (1,0,0) means the path starts inside the plane, and is refused, while tangent (0,0,1) passes.
  // For a straight line it is the line's direction, so a path starting along the line is refused.
  if ((planarity == OdDb::kPlanar && vector.isPerpendicularTo(tangent)) ||
      (planarity == OdDb::kLinear && vector.isParallelTo(tangent))) {
    printText(3327, L"\n路径曲线与轮廓曲线共面或与轮廓曲线的平面相切。");
    return false;
  }
  return true;
}

bool CTvSweepCmd::openPath(SweepHolder& path) {
  if (m_pathPath.objectIds().isEmpty() || !path.open(m_pathPath.objectIds()[m_pathPath.objectIds().size() - 1]))
    return false;
  if (hasSubent(m_pathPath))
    path.hold(path.get()->subentPtr(m_pathPath));
  return path.get() != nullptr;
}

// Handles the profiles that were not converted at selection. The failed count goes up once for
// each opened profile that yields nothing; the result tells whether the command has created
// anything so far.
bool CTvSweepCmd::sweepProfiles(int& failed) {
  SweepHolder path;
  if (!openPath(path))
    return false;
  for (unsigned i = 0; i < m_profilePaths.size(); ++i) {
    const int index = static_cast<int>(i);
    if (m_convertedProfiles.count(index))
      continue;
    const OdDbFullSubentPath& profilePath = m_profilePaths[i];
    SweepHolder profile;
    if (!profile.open(profilePath.objectIds()[profilePath.objectIds().size() - 1]))
      continue;
    if (hasSubent(profilePath))
      profile.hold(profile.get()->subentPtr(profilePath));
    // Each call ignores entities of other kinds, so a plain curve goes through both unchanged.
    faceToRegion(profile.get(), profile, false);
    surfaceToRegion(profile.get(), profile);
    bool closed = false;
    bool made = false;
    if (checkPathAgainstProfile(profile.get(), path.get(), closed)) {
      if (closed && solidMode()) {
        made = sweepToSolid(index, profile, path.get());
      } else {
        bool solid = false;
        // Closed profiles in Solid mode took the other branch, so closed is passed as false here
        // and the result is a surface.
        made = sweepOne(profile.get(), path.get(), false, solid);
        if (made)
          m_surfaceProfileIndexes.append(index);
      }
    }
    failed += made ? 0 : 1;
  }
  return !m_createdIds.isEmpty();
}

bool CTvSweepCmd::sweepToSolid(int index, SweepHolder& holder, OdDbEntity* path) {
  const OdDbFullSubentPath& profilePath = m_profilePaths[static_cast<unsigned>(index)];
  auto* solid = new OdDb3dSolid;
  solid->setRecordHistory(true);
  OdResult result;
  if (isFacePick(profilePath)) {
    // A face is swept from its owning solid and subentity id, not from the region that was made to
    // check it. That region is dropped before the solid is opened.
    holder.release();
    SweepHolder owner;
    result = owner.open(profilePath.objectIds()[profilePath.objectIds().size() - 1])
                 ? solid->createSweptSolid(owner.get(), profilePath.subentId(), path, m_options)
                 : eNullObjectId;
  } else {
    result = solid->createSweptSolid(holder.get(), path, m_options);
  }
  // The profile is let go before the new solid is posted.
  holder.release();
  if (result != eOk) {
    delete solid;
    return false;
  }
  if (!postSweep(solid))
    return false;
  m_solidProfileIndexes.append(index);
  return true;
}

bool CTvSweepCmd::sweepOne(OdDbEntity* profile, OdDbEntity* path, bool closed, bool& solid) {
  solid = closed && solidMode();
  OdDbEntity* made = nullptr;
  OdResult result;
  if (solid) {
    auto* swept = new OdDb3dSolid;
    swept->setRecordHistory(true);
    result = swept->createSweptSolid(profile, path, m_options);
    made = swept;
  } else {
    auto* swept = new OdDbSweptSurface;
    result = swept->createSweptSurface(profile, path, m_options);
    made = swept;
  }
  // Until it is posted the new entity belongs to this method, so a failed sweep has to delete it.
  if (result != eOk) {
    delete made;
    return false;
  }
  return postSweep(made);
}

bool CTvSweepCmd::sweepConvertedProfiles(int& failed) {
  SweepHolder path;
  if (!openPath(path))
    return false;
  for (auto& entry : m_convertedProfiles) {
    // A source counts as swept only when every piece of it was: under
    // DELOBJ an object that is partly left unmade must stay.
    bool whole = !entry.second.isEmpty();
    // With three pieces of which two are swept, whole ends false: failed rises by one, not by the
    // number of pieces, the two results stay, and the source enters neither index list, so
    // eraseProfiles never sees it.
    bool madeSolid = false;
    for (OdDbEntity* piece : entry.second) {
      bool closed = false, solid = false;
      if (checkPathAgainstProfile(piece, path.get(), closed) && sweepOne(piece, path.get(), closed, solid))
        madeSolid = madeSolid || solid;
      else
        whole = false;
    }
    if (whole)
      (madeSolid ? m_solidProfileIndexes : m_surfaceProfileIndexes).append(entry.first);
    else
      ++failed;
    for (OdDbEntity* piece : entry.second)
      delete piece;
  }
  // The pieces were deleted in the loop; clearing the map stops the destructor from deleting them
  // a second time. If the path could not be opened, they are still in the map and the destructor
  // frees them.
  m_convertedProfiles.clear();
  return !m_createdIds.isEmpty();
}

// The id list filled here is what handleDefiningObjects erases when the user backs out, so an
// entity that is posted by another route would survive a cancel.
bool CTvSweepCmd::postSweep(OdDbEntity* entity) {
  if (!entity)
    return false;
  if (entity->isKindOf(OdDb3dSolid::desc()))
    CTvThrDimenComnFun::setSoildHistory(entity);
  const OdDbObjectId id = tvutads::postToDb(entity, nullptr, nullptr, true);
  if (id.isNull())
    return false;
  m_createdIds.append(id);
  return true;
}

// The indexes point into m_profilePaths, whose order must therefore stay fixed after selection.
// Subentity picks are passed over, because erasing their object would remove the whole solid for
// the sake of one face.
void CTvSweepCmd::eraseProfiles(const OdArray<int>& indexes) {
  for (int index : indexes) {
    const OdDbFullSubentPath& path = m_profilePaths[static_cast<unsigned>(index)];
    OdDbEntity* object = nullptr;
    if (hasSubent(path) || oddbOpenObjectAs(object, path.objectIds()[0], OdDb::kForWrite) != eOk)
      continue;
    object->erase();
    object->close();
  }
}

// A path picked as an edge is left in place, since erasing it would take the solid or surface it
// belongs to.
bool CTvSweepCmd::erasePath() {
  if (hasSubent(m_pathPath) || m_pathPath.objectIds().isEmpty())
    return false;
  for (const OdDbFullSubentPath& profile : m_profilePaths) {
    OdDbEntity* path = nullptr;
    if (hasSubent(profile) || oddbOpenObjectAs(path, m_pathPath.objectIds()[0], OdDb::kForWrite) != eOk)
      continue;
    path->erase();
    path->close();
    return true;
  }
  return false;
}
