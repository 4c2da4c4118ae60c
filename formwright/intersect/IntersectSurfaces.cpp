// INTERSECT with surfaces selected: the surfaces intersected with each
// other and then with the selected solids and regions. Every step works on
// copies outside the drawing, so a route that gives up changes nothing;
// the operands go only once their results are in the drawing.
#include "core/OpenObject.h"
#include "intersect/IntersectCmd.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/DbPlaneSurface.h"
#include "oda/DbRegion.h"
#include "sharedkit/tvutads.h"

struct CTvIntersectCmd::SurfaceResult {
  OdDbSurface* surface = nullptr;  // outside the drawing
  OdDbObjectIdArray consumed;      // the operands it was made of
};

namespace {

void deleteAll(std::vector<OdDbEntity*>& entities) {
  for (OdDbEntity* entity : entities)
    delete entity;
  entities.clear();
}

bool isSurface(const OdDbEntity* entity) {
  return odrxCast<OdDbSurface>(entity) != nullptr;
}

// A copy of the object outside the drawing; null when it can't be opened.
template <class T>
T* copyOf(const OdDbObjectId& id) {
  T* object = nullptr;
  if (openObjectAs(object, id, OdDb::kForRead) != eOk)
    return nullptr;
  T* copy = static_cast<T*>(object->clone());
  object->close();
  return copy;
}

// Posts every entity; true when all of them went into the drawing.
bool postAll(std::vector<OdDbEntity*>& entities) {
  bool all = true;
  for (OdDbEntity*& entity : entities)
    all = tvutads::postToDb(entity, nullptr, nullptr, true).isValid() && all;
  entities.clear();
  return all;
}

bool postOne(OdDbEntity* entity) {
  std::vector<OdDbEntity*> one{entity};
  return postAll(one);
}

// The surface's region pieces united into one region; null when the
// surface gives none.
OdDbRegion* surfaceToRegion(const OdDbSurface* surface) {
  std::vector<OdDbEntity*> regions;
  if (surface->convertToRegion(regions) != eOk || regions.empty() || !odrxCast<OdDbRegion>(regions[0])) {
    deleteAll(regions);
    return nullptr;
  }
  auto* united = static_cast<OdDbRegion*>(regions[0]);
  for (size_t i = 1; i < regions.size(); ++i)
    if (auto* region = odrxCast<OdDbRegion>(regions[i]))
      united->booleanOper(OdDb::kBoolUnite, region);
  regions.erase(regions.begin());
  deleteAll(regions);
  return united;
}

// One plane surface over the pieces' united regions; null when they give
// none.
OdDbPlaneSurface* planeSurfaceOver(const std::vector<OdDbEntity*>& pieces) {
  OdDbRegion* united = nullptr;
  for (OdDbEntity* piece : pieces) {
    auto* surface = odrxCast<OdDbSurface>(piece);
    OdDbRegion* region = surface ? surfaceToRegion(surface) : nullptr;
    if (!region)
      continue;
    if (!united) {
      united = region;
      continue;
    }
    united->booleanOper(OdDb::kBoolUnite, region);
    delete region;
  }
  if (!united)
    return nullptr;
  auto* plane = new OdDbPlaneSurface;
  if (plane->createFromRegion(united) != eOk) {
    delete plane;
    plane = nullptr;
  } else {
    plane->setPropertiesFrom(united);
  }
  delete united;
  return plane;
}

// The surface intersected with every surface piece: true, the pieces
// replaced, when at least one intersection worked.
bool intersectPiecesWith(const OdDbSurface* surface, std::vector<OdDbEntity*>& pieces) {
  std::vector<OdDbEntity*> collected;
  bool worked = false;
  for (OdDbEntity* piece : pieces)
    if (auto* pieceSurface = odrxCast<OdDbSurface>(piece))
      worked = surface->booleanIntersect(pieceSurface, collected) == eOk || worked;
  if (!worked)
    return false;
  deleteAll(pieces);
  pieces = collected;
  return true;
}

// Intersects the running surface with the operands from `first` on while
// the result stays one surface: status 1 with `running` the last surface,
// or status 0 with `pieces` the result of the step that broke the chain.
template <class Operand>
bool chainRunningWith(const OdDbObjectIdArray& operands, size_t first, int& status, OdDbEntity*& running,
                      std::vector<OdDbEntity*>& pieces) {
  for (size_t i = first; i < operands.size(); ++i) {
    Operand* other = nullptr;
    if (openObjectAs(other, operands[i], OdDb::kForRead) != eOk) {
      delete running;
      running = nullptr;
      return false;
    }
    std::vector<OdDbEntity*> made;
    const OdResult result = static_cast<OdDbSurface*>(running)->booleanIntersect(other, made);
    other->close();
    delete running;
    running = nullptr;
    if (result != eOk) {
      deleteAll(made);
      return false;
    }
    if (made.size() == 1 && isSurface(made[0])) {
      running = made[0];
      continue;
    }
    pieces = made;
    status = 0;
    return true;
  }
  status = 1;
  return true;
}

void copyIsolines(const OdDbSurface* from, OdDbSurface* to) {
  to->setUIsolineDensity(from->uIsolineDensity());
  to->setVIsolineDensity(from->vIsolineDensity());
}

}  // namespace

bool CTvIntersectCmd::chainSurfaces(int& status, OdDbEntity*& running, std::vector<OdDbEntity*>& pieces) {
  deleteAll(pieces);
  running = copyOf<OdDbSurface>(m_operands.surfaces[0]);
  if (!running)
    return false;
  return chainRunningWith<OdDbSurface>(m_operands.surfaces, 1, status, running, pieces);
}

bool CTvIntersectCmd::intersectAllSurfaces(bool keep, SurfaceResult& result) {
  const OdDbObjectIdArray& surfaces = m_operands.surfaces;
  OdDbSurface* first = copyOf<OdDbSurface>(surfaces[0]);
  if (!first)
    return false;
  bool allPlane = surfaces.size() >= 2 && odrxCast<OdDbPlaneSurface>(first);
  std::vector<OdDbEntity*> pieces;
  OdDbObjectIdArray consumed;
  bool firstUsedUp = false;
  for (size_t i = 1; i < surfaces.size(); ++i) {
    OdDbSurface* other = nullptr;
    if (openObjectAs(other, surfaces[i], OdDb::kForRead) != eOk) {
      delete first;
      deleteAll(pieces);
      return false;
    }
    allPlane = allPlane && odrxCast<OdDbPlaneSurface>(other);
    if (pieces.empty()) {
      // A surface that does not meet the first goes; the next one is
      // intersected with the first again.
      if (first->booleanIntersect(other, pieces) == eOk)
        consumed.push_back(surfaces[i]);
      if (!pieces.empty() && !firstUsedUp) {
        consumed.push_back(surfaces[0]);
        firstUsedUp = true;
      }
    } else if (intersectPiecesWith(other, pieces)) {
      consumed.push_back(surfaces[i]);
    }
    other->close();
  }

  OdDbEntity* made = nullptr;
  if (allPlane && !pieces.empty()) {
    OdDbPlaneSurface* plane = planeSurfaceOver(pieces);
    if (plane) {
      copyIsolines(first, plane);
      plane->setPropertiesFrom(first);
    }
    made = plane;
    deleteAll(pieces);
  } else if (keep && !pieces.empty() && isSurface(pieces[0])) {
    made = pieces[0];
    pieces.erase(pieces.begin());
    deleteAll(pieces);
  }
  if (keep) {
    if (!made && pieces.empty()) {
      // Nothing met the first surface: it is the result as it is.
      made = first;
      first = nullptr;
      if (!consumed.contains(surfaces[0]))
        consumed.push_back(surfaces[0]);
    }
    delete first;
    deleteAll(pieces);
    result.surface = static_cast<OdDbSurface*>(made);
    result.consumed = consumed;
    return made != nullptr;
  }
  delete first;
  if (made)
    pieces.push_back(made);
  if (pieces.empty())
    return true;  // nothing came of it, and nothing goes
  if (postAll(pieces))
    eraseOperands(consumed);
  return true;
}

OdDb3dSolid* CTvIntersectCmd::commonSolidCopy() {
  OdDb3dSolid* common = copyOf<OdDb3dSolid>(m_operands.solids[0]);
  for (size_t i = 1; common && i < m_operands.solids.size(); ++i) {
    OdDb3dSolid* other = copyOf<OdDb3dSolid>(m_operands.solids[i]);
    if (!other || common->booleanOper(OdDb::kBoolIntersect, other) != eOk) {
      delete common;
      common = nullptr;
    }
    delete other;
  }
  return common;
}

bool CTvIntersectCmd::chainSurfaceWithSolids(int& status, OdDbEntity*& running, std::vector<OdDbEntity*>& pieces) {
  if (!running)
    return false;
  deleteAll(pieces);
  return chainRunningWith<OdDb3dSolid>(m_operands.solids, 0, status, running, pieces);
}

bool CTvIntersectCmd::chainSurfaceWithRegions(OdDbEntity*& running, std::vector<OdDbEntity*>& pieces) {
  deleteAll(pieces);
  OdDbRegion* common = running ? copyOf<OdDbRegion>(m_operands.regions[0]) : nullptr;
  bool worked = common != nullptr;
  for (size_t i = 1; worked && i < m_operands.regions.size(); ++i) {
    OdDbRegion* other = copyOf<OdDbRegion>(m_operands.regions[i]);
    worked = other && common->booleanOper(OdDb::kBoolIntersect, other) == eOk && !common->isNull();
    delete other;
  }
  auto* surface = static_cast<OdDbSurface*>(running);
  if (worked)
    worked = surface->createInterferenceObjects(pieces, common, 0) == eOk;
  delete common;
  if (!worked) {
    delete running;
    running = nullptr;
    deleteAll(pieces);
    return false;
  }
  const uint16_t uIsolines = surface->uIsolineDensity(), vIsolines = surface->vIsolineDensity();
  delete running;
  running = nullptr;
  if (pieces.size() == 1 && isSurface(pieces[0])) {
    OdDbSurface* firstSelected = nullptr;
    const bool plane = openObjectAs(firstSelected, m_operands.surfaces[0], OdDb::kForRead) == eOk &&
                       odrxCast<OdDbPlaneSurface>(firstSelected);
    if (firstSelected)
      firstSelected->close();
    OdDbPlaneSurface* rebuilt = plane ? planeSurfaceOver(pieces) : nullptr;
    if (rebuilt) {
      rebuilt->setPropertiesFrom(pieces[0]);
      deleteAll(pieces);
      running = rebuilt;
    } else {
      running = pieces[0];
      pieces.clear();
    }
    static_cast<OdDbSurface*>(running)->setUIsolineDensity(uIsolines);
    static_cast<OdDbSurface*>(running)->setVIsolineDensity(vIsolines);
  }
  return true;
}

int CTvIntersectCmd::intersectWithSurfaces() {
  int status = 1;
  OdDbEntity* running = nullptr;
  std::vector<OdDbEntity*> pieces;
  if (!chainSurfaces(status, running, pieces))
    return RTCAN;
  const bool solids = !m_operands.solids.isEmpty(), regions = !m_operands.regions.isEmpty();
  SurfaceResult unused;

  if (status == 0 || (!solids && !regions)) {
    delete running;
    deleteAll(pieces);
    intersectAllSurfaces(false, unused);
    if (status == 0)
      intersectSolidsAndRegions();
    return RTNORM;
  }

  if (solids && !regions) {
    if (allSolidsInterfere() != kAllInterfere || !chainSurfaceWithSolids(status, running, pieces)) {
      delete running;
      return RTCAN;
    }
    // The chain was a trial: the result comes from the common solid.
    delete running;
    deleteAll(pieces);
    OdDb3dSolid* common = commonSolidCopy();
    SurfaceResult surface;
    std::vector<OdDbEntity*> made;
    if (common && intersectAllSurfaces(true, surface) &&
        surface.surface->createInterferenceObjects(made, common, 0) == eOk && postAll(made)) {
      eraseOperands(m_operands.solids);
      eraseOperands(surface.consumed);
    }
    deleteAll(made);
    delete common;
    delete surface.surface;
    return RTNORM;
  }

  if (regions && !solids) {
    if (!chainSurfaceWithRegions(running, pieces))
      return RTCAN;
    const bool posted = (!running || postOne(running)) && postAll(pieces);
    if (posted) {
      eraseOperands(m_operands.surfaces);
      eraseOperands(m_operands.regions);
    }
    return RTNORM;
  }

  if (allSolidsInterfere() != kAllInterfere || !chainSurfaceWithSolids(status, running, pieces)) {
    delete running;
    return RTNORM;
  }
  if (status == 0) {
    // The solids split the surfaces' common part: only the regions meet.
    deleteAll(pieces);
    intersectRegionGroups(groupCoplanarRegions(m_operands.regions));
    return RTNORM;
  }
  if (!chainSurfaceWithRegions(running, pieces))
    return RTCAN;
  if (running) {
    if (OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase())
      running->setColor(database->cecolor());
  }
  const bool posted = (!running || postOne(running)) && postAll(pieces);
  if (posted) {
    eraseOperands(m_operands.solids);
    eraseOperands(m_operands.surfaces);
    eraseOperands(m_operands.regions);
  }
  return RTNORM;
}
