/*
 * Subtracts one selection of solids, surfaces and regions from another. The sources are first
 * joined kind by kind; then surfaces, solids and regions are cut in that order. The steps share
 * the six id lists of the command: each step removes the tools it used up, so a later one does not
 * meet an erased object. The order matters because solids can cut surfaces as well as solids, and
 * because a failed surface cut makes the solid step stand back. Sources left with practically no
 * area are erased at the end of their step.
 */
#include "subtract/SubtractCmd.h"

#include "core/BooleanOperands.h"
#include "core/MeshConversionChoice.h"
#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "oda/Db3dSolid.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"
#include "oda/GePlane.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvSubtractCmd)

namespace {

// Joins every pair of operands of the list that the kind's union takes,
// the later one going into the earlier.
template <class T>
void uniteAll(OdDbObjectIdArray& ids) {
  for (size_t i = 0; i < ids.size(); ++i) {
    T* first = nullptr;
    // An operand that cannot be opened is passed over and stays in the list.
    if (openObjectAs(first, ids[i], OdDb::kForWrite) != eOk)
      continue;
    // The index moves on only when nothing was removed. With A, B, C, once B has gone into A the
    // list is A, C, and position 1 already holds C.
    for (size_t j = i + 1; j < ids.size();) {
      T* other = nullptr;
      if (openObjectAs(other, ids[j], OdDb::kForWrite) != eOk) {
        ++j;
        continue;
      }
      const bool united = first->booleanOper(OdDb::kBoolUnite, other) == eOk;
      // After the union its material belongs to first, so the separate object is erased and its id
      // dropped from the list.
      if (united)
        other->erase(true);
      other->close();
      if (united)
        ids.removeAt(j);
      else
        ++j;
    }
    first->close();
  }
}

// Erases the operands whose area came out as good as nothing: true when
// there was one.
bool eraseEmptyResults(OdDbObjectIdArray& ids) {
  bool erased = false;
  for (size_t i = 0; i < ids.size();) {
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, ids[i], OdDb::kForWrite) != eOk) {
      ++i;
      continue;
    }
    // operandArea gives 0 when an area cannot be obtained, so such an operand counts as empty
    // here.
    const bool empty = operandArea(entity) <= 1e-20;
    if (empty)
      entity->erase(true);
    entity->close();
    if (empty) {
      ids.removeAt(i);
      erased = true;
    } else {
      ++i;
    }
  }
  return erased;
}

// Reads the plane and closes the region again at once, because subtractRegions goes on to open the
// same regions for write.
bool planeOf(const OdDbObjectId& id, OdGePlane& plane) {
  OdDbRegion* region = nullptr;
  if (openObjectAs(region, id, OdDb::kForRead) != eOk)
    return false;
  OdDb::Planarity planarity;
  const bool taken = region->getPlane(plane, planarity) == eOk;
  region->close();
  return taken;
}

// The surface less the tool: the difference posted in the surface's place
// (the new id in sourceId) and true, or false with both as they were.
template <class Tool>
bool subtractFromSurface(OdDbObjectId& sourceId, const OdDbObjectId& toolId, bool& failed) {
  OdDbSurface* source = nullptr;
  Tool* tool = nullptr;
  if (openObjectAs(source, sourceId, OdDb::kForWrite) != eOk)
    return false;
  // Opened just for read: the tool must survive for the remaining source surfaces and is erased
  // later by subtractSurfaces.
  if (openObjectAs(tool, toolId, OdDb::kForRead) != eOk) {
    source->close();
    return false;
  }
  OdDbSurface* difference = nullptr;
  const OdResult result = source->booleanSubtract(tool, difference);
  tool->close();
  OdDbEntity* posted = difference;
  const OdDbObjectId id = posted ? tvutads::postToDb(posted, nullptr, nullptr, true) : OdDbObjectId();
  // The old surface is erased only once the new one is in the drawing. Since sourceId refers to
  // the caller's list entry, the next tool cuts the new surface and not the erased one.
  if (id.isValid()) {
    source->erase(true);
    sourceId = id;
  }
  source->close();
  // Set only by an error of the operation itself. A successful result without a posted surface
  // returns false but does not count as a failure.
  failed = failed || result != eOk;
  return id.isValid();
}

}  // namespace

double operandArea(const OdDbEntity* entity) {
  double area = 0;
  // Stays in place for any other kind of entity, which therefore gets an area of 0, as does a
  // failed query.
  OdResult result = eNotApplicable;
  if (auto* region = odrxCast<OdDbRegion>(entity))
    result = region->getArea(area);
  else if (auto* surface = odrxCast<OdDbSurface>(entity))
    result = surface->getArea(area);
  else if (auto* solid = odrxCast<OdDb3dSolid>(entity))
    result = solid->getArea(area);
  return result == eOk ? area : 0;
}

int CQvSubtractCmd::execute() {
  // Drops a selection made before the command, so that both sets come from the prompts below.
  qvedSSSetFirst(nullptr, nullptr);
  qvedPromptF(L"%s", loadResString(3200, L"选择要从中减去的实体、曲面和面域...").text());
  if (!selectOperandSet(m_sourceSolids, m_sourceSurfaces, m_sourceRegions, {}, {}, {}))
    return RTNORM;
  qvedPromptF(L"%s", loadResString(3201, L"选择要减去的实体、曲面和面域...").text());
  // The sources are passed as exclusions, so one object cannot be both source and tool.
  if (!selectOperandSet(m_toolSolids, m_toolSurfaces, m_toolRegions, m_sourceSolids, m_sourceSurfaces,
                        m_sourceRegions))
    return RTNORM;

  // Done before cutting because a solid or region tool is used up by its first successful cut.
  // Joined sources are all reached by that one cut.
  uniteSourceOperands();
  // Tool surfaces can cut surfaces only. With no source surface they are dropped with a message
  // and the other tools still go ahead.
  if (m_sourceSurfaces.isEmpty() && !m_toolSurfaces.isEmpty()) {
    printMessage(3204, L"\n选定的曲面被忽略。不能从实体或面域中减去曲面。");
    m_toolSurfaces.clear();
  }
  bool surfaceStepClean = true;
  const bool surfacesCut = subtractSurfaces(surfaceStepClean);
  const bool solidsCut = subtractSolids(surfaceStepClean);
  const bool regionsCut = subtractRegions();
  // The flags say that a step had something to work on, not that a cut succeeded, so this message
  // is about a selection that did not fit together.
  if (!surfacesCut && !solidsCut && !regionsCut)
    printMessage(3203, L"\n至少必须选择两个实体、曲面或共面的面域。");
  return RTNORM;
}

// Sorts a selection into the three lists and returns true once one of them has an entry. False
// ends the command, either because the selection or mesh conversion did not go through or because
// nothing usable was picked.
bool CQvSubtractCmd::selectOperandSet(OdDbObjectIdArray& solids, OdDbObjectIdArray& surfaces,
                                      OdDbObjectIdArray& regions, const OdDbObjectIdArray& excludedSolids,
                                      const OdDbObjectIdArray& excludedSurfaces,
                                      const OdDbObjectIdArray& excludedRegions) {
  for (;;) {
    OdDbObjectIdArray ids;
    if (selectOperandIds(ids) != RTNORM)
      return false;
    BooleanOperands picked;
    int others = 0;
    for (const OdDbObjectId& id : ids) {
      // Comparing the totals before and after shows whether classifyOperands put the object into
      // one of the four lists. If not, it counts as another object.
      const size_t before = picked.solids.size() + picked.surfaces.size() + picked.regions.size() +
                            picked.meshes.size();
      classifyOperands(id, picked);
      const size_t after = picked.solids.size() + picked.surfaces.size() + picked.regions.size() +
                           picked.meshes.size();
      if (after == before)
        ++others;
    }
    // An object of the other set picked again counts as another object.
    const auto keep = [&](const OdDbObjectIdArray& from, const OdDbObjectIdArray& excluded, OdDbObjectIdArray& to) {
      for (const OdDbObjectId& id : from)
        if (excluded.contains(id))
          ++others;
        else
          to.push_back(id);
    };
    // When a program runs the command, a selection with meshes ends it before the conversion is
    // started.
    if (!picked.meshes.isEmpty() && tvutads::isCalledLispOrArx())
      return false;
    OdDbObjectIdArray newSolids, newSurfaces;
    // Runs before the output lists are touched, so a conversion that returns false leaves them
    // unchanged.
    if (!convertMeshSelection(picked.meshes, newSolids, newSurfaces))
      return false;
    keep(picked.solids, excludedSolids, solids);
    keep(picked.surfaces, excludedSurfaces, surfaces);
    keep(picked.regions, excludedRegions, regions);
    // Objects made by the conversion are added without the exclusion test that the picked ones go
    // through.
    for (const OdDbObjectId& id : newSolids)
      solids.push_back(id);
    for (const OdDbObjectId& id : newSurfaces)
      surfaces.push_back(id);
    if (!solids.isEmpty() || !surfaces.isEmpty() || !regions.isEmpty())
      return true;
    // Picking just unsuitable objects, or just sources again as tools, ends with a message. A
    // selection without any objects runs the loop again and asks anew.
    if (others > 0) {
      printMessage(3202, L"未选定实体、曲面或面域。");
      return false;
    }
  }
}

void CQvSubtractCmd::uniteSourceOperands() {
  // Each kind is joined only when there are tools that could cut it; otherwise the sources would
  // be merged although nothing is subtracted.
  if (!m_sourceSurfaces.isEmpty() && (!m_toolSurfaces.isEmpty() || !m_toolSolids.isEmpty())) {
    for (size_t i = 0; i < m_sourceSurfaces.size(); ++i)
      for (size_t j = i + 1; j < m_sourceSurfaces.size();) {
        OdDbSurface* first = nullptr;
        OdDbSurface* other = nullptr;
        // Both surfaces are opened anew for each pair, because entry i holds a different object
        // after every successful union. If the first cannot be opened, no pair with it is possible
        // and the inner loop ends.
        if (openObjectAs(first, m_sourceSurfaces[i], OdDb::kForWrite) != eOk)
          break;
        if (openObjectAs(other, m_sourceSurfaces[j], OdDb::kForWrite) != eOk) {
          first->close();
          ++j;
          continue;
        }
        OdDbSurface* united = nullptr;
        OdDbEntity* posted = first->booleanUnion(other, united) == eOk ? united : nullptr;
        const OdDbObjectId id = posted ? tvutads::postToDb(posted, nullptr, nullptr, true) : OdDbObjectId();
        // Unlike the union of solids, this one yields a new surface. Both originals are erased
        // only after it has been posted; otherwise they stay as they are.
        if (id.isValid()) {
          first->erase(true);
          other->erase(true);
        }
        first->close();
        other->close();
        if (id.isValid()) {
          // The union takes the first surface's place, so the next candidate is joined to
          // everything gathered so far.
          m_sourceSurfaces[i] = id;
          m_sourceSurfaces.removeAt(j);
        } else {
          ++j;
        }
      }
  }
  if (!m_sourceRegions.isEmpty() && !m_toolRegions.isEmpty())
    uniteAll<OdDbRegion>(m_sourceRegions);
  if (!m_sourceSolids.isEmpty() && !m_toolSolids.isEmpty())
    uniteAll<OdDb3dSolid>(m_sourceSolids);
}

bool CQvSubtractCmd::subtractSurfaces(bool& surfaceStepClean) {
  if (m_sourceSurfaces.isEmpty())
    return false;
  // Noted before the cuts, because used tools are taken out of these lists further down.
  const bool worked = !m_toolSurfaces.isEmpty() || !m_toolSolids.isEmpty();
  // A tool is used for every source surface, so the ones used are erased
  // once all sources have been cut.
  OdDbObjectIdArray usedTools;
  const auto use = [&](const OdDbObjectId& tool) {
    if (!usedTools.contains(tool))
      usedTools.push_back(tool);
  };
  // Taken by reference on purpose: subtractFromSurface replaces the id with that of the new
  // surface after each cut.
  for (OdDbObjectId& source : m_sourceSurfaces) {
    for (const OdDbObjectId& tool : m_toolSurfaces) {
      bool failed = false;
      if (subtractFromSurface<OdDbSurface>(source, tool, failed))
        use(tool);
      // One failed cut makes this false for good, and subtractSolids then does nothing.
      surfaceStepClean = surfaceStepClean && !failed;
    }
    for (const OdDbObjectId& tool : m_toolSolids) {
      bool failed = false;
      if (subtractFromSurface<OdDb3dSolid>(source, tool, failed))
        use(tool);
      surfaceStepClean = surfaceStepClean && !failed;
    }
  }
  // A used solid must leave the tool list here, or subtractSolids would try to cut with an object
  // that is about to be erased.
  for (const OdDbObjectId& tool : usedTools)
    for (OdDbObjectIdArray* tools : {&m_toolSurfaces, &m_toolSolids}) {
      OdDbObjectIdArray::size_type at = 0;
      if (tools->find(tool, at))
        tools->removeAt(at);
    }
  eraseOperands(usedTools);
  if (eraseEmptyResults(m_sourceSurfaces))
    printMessage(3206, L"\nNull surface created - deleted");
  return worked;
}

bool CQvSubtractCmd::subtractSolids(bool surfaceStepClean) {
  if (m_sourceSolids.isEmpty() || !surfaceStepClean)
    return false;
  // Has to be read before the loop, which empties the tool list as the cuts succeed.
  const bool worked = !m_toolSolids.isEmpty();
  for (const OdDbObjectId& sourceId : m_sourceSolids) {
    OdDb3dSolid* source = nullptr;
    if (openObjectAs(source, sourceId, OdDb::kForWrite) != eOk)
      continue;
    for (size_t j = 0; j < m_toolSolids.size();) {
      OdDb3dSolid* tool = nullptr;
      if (openObjectAs(tool, m_toolSolids[j], OdDb::kForWrite) != eOk) {
        ++j;
        continue;
      }
      const bool cut = source->booleanOper(OdDb::kBoolSubtract, tool) == eOk;
      // A tool is spent with its first successful cut, so later source solids meet only the tools
      // still listed. One whose cut fails stays and is tried on the next source.
      if (cut)
        tool->erase(true);
      tool->close();
      if (cut)
        m_toolSolids.removeAt(j);
      else
        ++j;
    }
    source->close();
  }
  if (eraseEmptyResults(m_sourceSolids))
    printMessage(3207, L"\nNull solid created - deleted");
  return worked;
}

bool CQvSubtractCmd::subtractRegions() {
  if (m_sourceRegions.isEmpty())
    return false;
  bool worked = false;
  for (const OdDbObjectId& sourceId : m_sourceRegions) {
    OdGePlane sourcePlane;
    if (!planeOf(sourceId, sourcePlane))
      continue;
    for (size_t j = 0; j < m_toolRegions.size();) {
      OdGePlane toolPlane;
      // Regions in different planes are left alone. A tool that does not match this source keeps
      // its place and is compared with the next one.
      if (!planeOf(m_toolRegions[j], toolPlane) || !sourcePlane.isCoplanarTo(toolPlane)) {
        ++j;
        continue;
      }
      // A coplanar pair counts as work even if the cut then fails, so execute does not report an
      // unsuitable selection.
      worked = true;
      OdDbRegion* source = nullptr;
      OdDbRegion* tool = nullptr;
      bool cut = false;
      // The opens are nested so that the source is closed again even when the tool cannot be
      // opened.
      if (openObjectAs(source, sourceId, OdDb::kForWrite) == eOk) {
        if (openObjectAs(tool, m_toolRegions[j], OdDb::kForWrite) == eOk) {
          cut = source->booleanOper(OdDb::kBoolSubtract, tool) == eOk;
          if (cut)
            tool->erase(true);
          tool->close();
        }
        source->close();
      }
      if (cut)
        m_toolRegions.removeAt(j);
      else
        ++j;
    }
  }
  if (eraseEmptyResults(m_sourceRegions))
    printMessage(3205, L"\nNull region created - deleted");
  return worked;
}
