// The profiles of REVOLVE: what may be revolved, and each selected object
// or sub-entity turned into the curves, regions or surfaces to revolve.
#include <algorithm>

#include "core/CommandContext.h"
#include "core/FaceProfiles.h"
#include "core/RegionBoundaries.h"
#include "core/ResString.h"
#include "core/RunningCommand.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbEllipse.h"
#include "oda/DbFace.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbSolid.h"
#include "oda/DbSpline.h"
#include "oda/DbSurface.h"
#include "oda/DbTrace.h"
#include "oda/RxClass.h"
#include "revolve/RevolveCmd.h"
#include "sharedkit/tvutads.h"

namespace {

// The listed kinds must match by exact class, so a class derived from one of them is refused.
// Surfaces and splines are tested with isKindOf, which lets their derived classes through.
bool acceptedType(const OdDbEntity* entity) {
  OdRxClass* kind = entity->isA();
  for (OdRxClass* exact : {OdDbSolid::desc(), OdDbFace::desc(), OdDbTrace::desc(), OdDbRegion::desc(),
                           OdDbArc::desc(), OdDbCircle::desc(), OdDbEllipse::desc(), OdDbLine::desc(),
                           OdDbPolyline::desc(), OdDb2dPolyline::desc(), OdDb3dPolyline::desc()})
    if (kind == exact)
      return true;
  return entity->isKindOf(OdDbSurface::desc()) || entity->isKindOf(OdDbSpline::desc());
}

bool isRegionOrSurface(const OdDbEntity* entity) {
  return entity->isKindOf(OdDbRegion::desc()) || entity->isKindOf(OdDbSurface::desc());
}

// The atomic regions and surfaces of the entity: what its explosion gives
// that is a region or surface, split again until a piece gives none.
void splitIntoPieces(const OdDbEntity* entity, OdArray<OdDbEntity*>& atoms) {
  // The caller owns what lands in atoms. A region of two separate areas explodes into two regions,
  // each of which gives curves only, so both become atoms. A single plain region explodes straight
  // into curves, which are deleted, so atoms stays empty.
  std::vector<OdDbEntity*> pieces;
  if (entity->explode(pieces) == eOk) {
    for (OdDbEntity* piece : pieces) {
      if (!isRegionOrSurface(piece)) {
        delete piece;
        continue;
      }
      std::vector<OdDbEntity*> inner;
      // A trial explosion: its results only tell whether to go deeper and are deleted either way.
      // The recursive call explodes the piece again, so the piece has to live until that call
      // returns.
      const bool splits = piece->explode(inner) == eOk &&
                          std::any_of(inner.begin(), inner.end(), [](OdDbEntity* e) { return isRegionOrSurface(e); });
      for (OdDbEntity* e : inner)
        delete e;
      if (splits) {
        splitIntoPieces(piece, atoms);
        delete piece;
      } else {
        atoms.append(piece);
      }
    }
  }
}

// The closed boundary loops of a region or surface, appended to curves.
bool boundaryCurves(const OdDbEntity* entity, OdArray<OdDbEntity*>& curves) {
  std::vector<OdDbEntity*> loops;
  if (!getRegionBoundaryCurves(RegionBoundaryOptions(), entity, loops))
    return false;
  for (OdDbEntity* loop : loops)
    curves.append(loop);
  return true;
}

bool isFaceLike(const OdDbEntity* entity) {
  return entity->isKindOf(OdDbFace::desc()) || entity->isKindOf(OdDbSolid::desc()) ||
         entity->isKindOf(OdDbTrace::desc());
}

// Whether the surface can stand for regions (its trial regions dropped).
bool convertsToRegions(const OdDbSurface* surface) {
  std::vector<OdDbEntity*> regions;
  const bool converts = surface->convertToRegion(regions) == eOk && !regions.empty();
  for (OdDbEntity* region : regions)
    delete region;
  return converts;
}

// Callback for the selection prompt of selectRevolveProfiles. It gives null for other keywords,
// when no revolve command is running and when the mode prompt is cancelled; otherwise it returns a
// one-node list once the mode has been asked.
resbuf* modeKeyword(const wchar_t* keyword) {
  CQvRevolveCmd* revolve = runningCommandOf<CQvRevolveCmd>();
  if (!keyword || OdString(keyword).iCompare(L"Mode") != 0 || !revolve)
    return nullptr;
  // A cancelled mode prompt ends the selection too.
  if (revolve->askCreationMode() == RTCAN)
    return nullptr;
  return odutNewRb(RTENAME);
}

}  // namespace

// Takes over the objects picked before the command. taken turns true only at the end; on every
// earlier return the set was not obtained or is already freed, so the caller must not touch it.
// RTNORM with taken false means that the caller should prompt.
int CQvRevolveCmd::takePickFirst(int64_t* set, bool& taken) {
  taken = false;
  short pickFirst = 0;
  tvutads::getVar(L"PICKFIRST", pickFirst);
  if (pickFirst == 0) {
    qvedSSSetFirst(nullptr, nullptr);
    return RTNORM;
  }
  if (qvedSSGet(L"_I", nullptr, nullptr, nullptr, set) != RTNORM)
    return RTNORM;
  int32_t length = 0;
  if (qvedSSLength(set, &length) != RTNORM) {
    qvedSSFree(set);
    return RTERROR;
  }
  // Each picked face or edge beyond an object's first counts on its own.
  int32_t total = length;
  for (int32_t i = 0; i < length; ++i) {
    ads_name name;
    OdDbObjectId id;
    OdDbFullSubentPathArray paths;
    if (qvedSSName(set, i, name) != RTNORM || oddbGetObjectId(id, name) != eOk)
      continue;
    qvedGetFullSubentPathsForCurrentSelection(id, paths);
    // Three objects, one of them with four picked faces, give 3 + (4 - 1) = 6.
    if (paths.size() > 1)
      total += static_cast<int32_t>(paths.size()) - 1;
  }
  qvedPrompt(fillText(loadResString(4003, L"\n找到 %d 个").text(), {std::to_wstring(total)}).c_str());
  qvedSSSetFirst(nullptr, nullptr);
  if (m_contextFlag) {
    qvedInitGet(0, loadKwResString(250081, L"MOde _MOde").text());
    wchar_t answer[64] = L"";
    if (qvedGetKword(L"\n", answer, 64) == RTNORM)
      askCreationMode();
  }
  m_contextFlag = false;
  if (m_cancelled || total == 0) {
    qvedSSFree(set);
    return m_cancelled ? RTCAN : RTNORM;
  }
  taken = true;
  return RTNORM;
}

int CQvRevolveCmd::selectRevolveProfiles() {
  const std::wstring selectPrompt = loadResString(4001, L"\n选择要旋转的对象或 [模式(MO)]: ").text();
  const std::wstring removePrompt = loadResString(4002, L"删除对象: ").text();
  const wchar_t* prompts[2] = {selectPrompt.c_str(), removePrompt.c_str()};
  const std::wstring keywords = loadKwResString(250081, L"MOde _MOde").text();
  ads_name set;
  bool haveSet = false;
  const int implied = takePickFirst(set, haveSet);
  if (implied != RTNORM)
    return implied;
  for (;;) {
    if (!haveSet) {
      m_modeAsked = false;
      // The command's callback is in place for this one call only; the saved one goes back before
      // any return.
      QvEdSSKwordCallback saved = nullptr;
      qvedSSGetKwordCallbackPtr(&saved);
      qvedSSSetKwordCallbackPtr(&modeKeyword);
      const int status = qvedSSGet(L"_:$:U:A:C:P:K", prompts, keywords.c_str(), nullptr, set);
      qvedSSSetKwordCallbackPtr(saved);
      if (m_cancelled) {
        if (status == RTNORM)
          qvedSSFree(set);
        return RTCAN;
      }
      // Asking for the mode can end the selection without a set; the prompt then comes up again
      // instead of the command ending.
      if (status != RTNORM) {
        if (m_modeAsked)
          continue;
        if (status == RTERROR)
          qvutPrintf(L"%s", loadResString(4004, L"未选择到对象。").text());
        return status;
      }
    }
    haveSet = false;
    int32_t length = 0, removed = 0;
    qvedSSLength(set, &length);
    const int collected = collectSelection(set, removed);
    qvedSSFree(set);
    if (collected != RTNORM)
      return collected;
    reportRejected(removed);
    // If three whole objects were all refused, 3 < 3 fails and the loop starts over. As haveSet is
    // false by now, the user is prompted even when the first round used objects picked beforehand.
    if (length > 0 && removed < length)
      return RTNORM;
  }
}

// Makes one profile of an object picked whole, or one for each picked sub-entity. Members that
// can't be named or opened are counted in removed and skipped, while a path that yields no
// sub-entity ends the collection with RTERROR.
int CQvRevolveCmd::collectSelection(const int64_t* set, int32_t& removed) {
  int32_t length = 0;
  qvedSSLength(set, &length);
  for (int32_t i = 0; i < length; ++i) {
    ads_name name;
    OdDbObjectId id;
    OdDbEntity* object = nullptr;
    if (qvedSSName(set, i, name) != RTNORM) {
      qvutPrintf(L"%s", loadResString(4006, L"\n不能旋转该类型的对象。").text());
      ++removed;
      continue;
    }
    if (oddbGetObjectId(id, name) != eOk || oddbOpenObjectAs(object, id, OdDb::kForRead) != eOk) {
      ++removed;
      continue;
    }
    OdDbFullSubentPathArray paths;
    qvedGetFullSubentPathsForCurrentSelection(id, paths);
    if (paths.isEmpty()) {
      if (!addRevolveProfile(object, nullptr, OdDbFullSubentPath()))
        ++removed;
    } else {
      for (const OdDbFullSubentPath& path : paths) {
        // This entity is freed at the end of the pass, so the profile record keeps the path and
        // derived geometry, not the pointer.
        std::unique_ptr<OdDbEntity> subent(object->subentPtr(path));
        if (!subent) {
          object->close();
          return RTERROR;
        }
        if (!addRevolveProfile(object, subent.get(), path))
          ++removed;
      }
    }
    object->close();
  }
  return RTNORM;
}

// Each refused type gets its own message; the total also covers objects dropped for other causes,
// such as failing to open. Clearing the list keeps old refusals out of the next round.
void CQvRevolveCmd::reportRejected(int32_t removed) {
  for (int code : m_rejectedTypes)
    if (code == 1)
      qvutPrintf(L"%s", loadResString(4006, L"\n不能旋转该类型的对象。").text());
  m_rejectedTypes.clear();
  if (removed > 0)
    qvedPrompt(fillText(loadResString(4010, L"\n%d 个对象已从选择集中删除。").text(), {std::to_wstring(removed)})
                   .c_str());
}

bool faceCorners(const OdDbEntity* face, OdArray<OdGePoint3d>& points, OdGeVector3d& normal) {
  normal = OdGeVector3d::kZAxis;
  return faceOutlineCorners(face, {4009, L"\n不能旋转非平面图元。", 2924, L"\n选定的对象不构成有效面域。"}, points,
                            normal) == FaceOutline::kUsable;
}

// Outside solid mode the outline is one closed polyline; in solid mode it is the regions built
// from it. The caller owns what is appended.
bool CQvRevolveCmd::faceOutline(const OdDbEntity* face, OdArray<OdDbEntity*>& outline) const {
  OdArray<OdGePoint3d> points;
  OdGeVector3d normal;
  if (!faceCorners(face, points, normal))
    return false;
  const bool closed = true;
  OdDbPolyline* polyline = createPolylineFromPoints(points, normal, &closed);
  if (!polyline)
    return false;
  if (!solidMode()) {
    outline.append(polyline);
    return true;
  }
  std::vector<OdDbRegion*> regions;
  OdDbRegion::createFromCurves({polyline}, regions);
  // Where no region can be built the polyline itself serves, so success still means that something
  // was appended. Otherwise the polyline was only the regions' source and is deleted.
  if (regions.empty()) {
    outline.append(polyline);
    return true;
  }
  delete polyline;
  for (OdDbRegion* region : regions)
    outline.append(region);
  return true;
}

// Records one profile, or returns false without adding it. looseEntities holds only geometry
// derived from the source: plain curves leave it empty, and objectId and path alone then identify
// what to revolve.
bool CQvRevolveCmd::addRevolveProfile(OdDbEntity* object, const OdDbEntity* subent, const OdDbFullSubentPath& path) {
  const OdDbEntity* profile = subent ? subent : object;
  if (!acceptedType(profile)) {
    m_rejectedTypes.push_back(1);
    return false;
  }
  auto record = std::make_unique<RevolveProfile>();
  if (isRegionOrSurface(profile)) {
    auto* surface = odrxCast<OdDbSurface>(profile);
    if (!solidMode()) {
      boundaryCurves(profile, record->looseEntities);
    } else {
      splitIntoPieces(profile, record->looseEntities);
      if (surface && !record->looseEntities.isEmpty()) {
        // Pieces that can't stand for regions revolve by their edges.
        OdArray<OdDbEntity*> pieces;
        // A piece is deleted once its edges are taken, and the others move over unchanged, so each
        // entity in the new array has one owner.
        for (OdDbEntity* piece : record->looseEntities) {
          auto* pieceSurface = odrxCast<OdDbSurface>(piece);
          if (pieceSurface && !convertsToRegions(pieceSurface)) {
            boundaryCurves(piece, pieces);
            delete piece;
          } else {
            pieces.append(piece);
          }
        }
        record->looseEntities = pieces;
      } else if (surface && !convertsToRegions(surface)) {
        // The surface gave no pieces and can't become regions, so its edges are used. One that
        // does convert leaves looseEntities empty.
        boundaryCurves(profile, record->looseEntities);
      }
    }
  } else if (isFaceLike(profile) && !faceOutline(profile, record->looseEntities)) {
    return false;
  }
  record->objectId = object->objectId();
  record->path = path;
  OdGeExtents3d extents;
  // The bounds grow by the whole object even when just one face was picked. An object with no
  // extents, or with a maximum below its minimum, still becomes a profile but doesn't change them.
  if (object->getGeomExtents(extents) == eOk) {
    const OdGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
    if (hi.x >= lo.x && hi.y >= lo.y && hi.z >= lo.z) {
      m_extentsMin.set(std::min(m_extentsMin.x, lo.x), std::min(m_extentsMin.y, lo.y), std::min(m_extentsMin.z, lo.z));
      m_extentsMax.set(std::max(m_extentsMax.x, hi.x), std::max(m_extentsMax.y, hi.y), std::max(m_extentsMax.z, hi.z));
    }
  }
  m_profiles.push_back(std::move(record));
  return true;
}
