/*
 * Intersects the selected solids, surfaces and regions, a selected mesh being converted first. The
 * selection is sorted by kind into `m_operands`, which the later steps share; one surface among
 * them sends the command down the surface route, otherwise the solids and then the coplanar
 * regions are intersected in the drawing. Solids are checked in pairs before a boolean changes
 * them, because the result is built in the first operand and the others are erased as they are
 * used up.
 */
#include "intersect/IntersectCmd.h"

#include "core/MeshConversionChoice.h"
#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "oda/Db3dSolid.h"
#include "oda/DbRegion.h"
#include "verbhub3d/ThrDimenComnFun.h"

RXCOMMAND_DEFINE_DESC(CTvIntersectCmd)

namespace {

const wchar_t kTooFewDefault[] = L"\n至少必须选择 2 个实体、曲面或共面的面域。";

}  // namespace

int CTvIntersectCmd::execute() {
  m_operands = BooleanOperands();
  int status = RTNONE;
  while (status == RTNONE)
    status = selectOperands();
  if (status != RTNORM)
    return RTCAN;
  const int routed = m_operands.surfaces.isEmpty() ? intersectSolidsAndRegions() : intersectWithSurfaces();
  return routed == RTNORM ? RTNORM : RTCAN;
}

int CTvIntersectCmd::selectOperands() {
  // A repeated round starts with empty operand lists: RTNONE is returned only when there are no
  // solids, regions or surfaces, so the meshes alone need clearing.
  m_operands.meshes.clear();
  OdDbObjectIdArray ids;
  if (selectOperandIds(ids) != RTNORM)
    return RTCAN;
  for (const OdDbObjectId& id : ids)
    classifyOperands(id, m_operands);
  if (!convertMeshSelection(m_operands.meshes, m_operands.solids, m_operands.surfaces))
    return RTCAN;
  const size_t solids = m_operands.solids.size(), regions = m_operands.regions.size(),
               surfaces = m_operands.surfaces.size();
  if (solids + regions + surfaces == 0)
    return RTNONE;
  // One surface and one region are enough, but one solid and one region are not: without a
  // surface, two of the same kind are needed.
  if (solids + regions + surfaces > 1 && (surfaces > 0 || solids >= 2 || regions >= 2))
    return RTNORM;
  qvedPrompt(loadResString(2301, kTooFewDefault).text());
  return RTCAN;
}

CTvIntersectCmd::Interference CTvIntersectCmd::allSolidsInterfere() {
  const OdDbObjectIdArray& solids = m_operands.solids;
  // With solids A, B and C the pairs are AB, AC and BC. The first pair that fails or doesn't
  // interfere ends the check, and fewer than two solids give kAllInterfere untested.
  for (size_t i = 0; i + 1 < solids.size(); ++i) {
    OdDb3dSolid* first = nullptr;
    if (openObjectAs(first, solids[i], OdDb::kForWrite) != eOk)
      return kCheckFailed;
    for (size_t j = i + 1; j < solids.size(); ++j) {
      OdDb3dSolid* other = nullptr;
      if (openObjectAs(other, solids[j], OdDb::kForWrite) != eOk) {
        first->close();
        return kCheckFailed;
      }
      bool interfere = false;
      OdDb3dSolid* common = nullptr;
      const OdResult result = first->checkInterference(other, false, interfere, common);
      delete common;
      other->close();
      if (result != eOk || !interfere) {
        first->close();
        return result != eOk ? kCheckFailed : kNotAllInterfere;
      }
    }
    first->close();
  }
  return kAllInterfere;
}

void CTvIntersectCmd::intersectSolids() {
  OdDbObjectIdArray& solids = m_operands.solids;
  OdDb3dSolid* first = nullptr;
  if (solids.isEmpty() || openObjectAs(first, solids[0], OdDb::kForWrite) != eOk)
    return;
  // The next operand is at index 1 each time, as the used one is removed: A, B, C becomes A, C and
  // then A.
  while (solids.size() > 1) {
    OdDb3dSolid* other = nullptr;
    if (openObjectAs(other, solids[1], OdDb::kForWrite) != eOk)
      break;
    if (first->booleanOper(OdDb::kBoolIntersect, other) != eOk) {
      other->close();
      break;
    }
    other->erase(true);
    other->close();
    solids.removeAt(1);
  }
  // A size of one means that no step failed.
  if (solids.size() == 1) {
    OdDbEntity* entity = first;
    CTvThrDimenComnFun::setSoildHistory(entity);
  }
  first->close();
}

int CTvIntersectCmd::intersectSolidsAndRegions() {
  if (!m_operands.solids.isEmpty()) {
    const Interference interference = allSolidsInterfere();
    if (interference == kAllInterfere) {
      intersectSolids();
    } else if (interference == kNotAllInterfere) {
      // One solid found to record its history keeps the whole set in the drawing.
      bool recording = false;
      for (const OdDbObjectId& id : m_operands.solids) {
        OdDb3dSolid* solid = nullptr;
        if (openObjectAs(solid, id, OdDb::kForWrite) != eOk)
          break;
        recording = solid->recordHistory();
        solid->close();
        if (recording)
          break;
      }
      if (!recording) {
        eraseOperands(m_operands.solids);
        printMessage(2302, L"\n创建了空实体 - 已删除");
      }
    }
    // A failed check leaves the solids as they are: nothing says they
    // have nothing in common.
  }
  const std::vector<OdDbObjectIdArray> groups = groupCoplanarRegions(m_operands.regions);
  if (!groups.empty())
    intersectRegionGroups(groups);
  return RTNORM;
}

void intersectRegionGroups(const std::vector<OdDbObjectIdArray>& groups) {
  for (const OdDbObjectIdArray& group : groups) {
    OdDbRegion* first = nullptr;
    if (openObjectAs(first, group[0], OdDb::kForWrite) != eOk)
      continue;
    for (size_t i = 1; i < group.size(); ++i) {
      OdDbRegion* other = nullptr;
      if (openObjectAs(other, group[i], OdDb::kForWrite) != eOk)
        continue;
      // An operand goes only if the boolean worked and left it empty; otherwise it stays in the
      // drawing.
      if (first->booleanOper(OdDb::kBoolIntersect, other) == eOk && other->isNull())
        other->erase(true);
      other->close();
    }
    if (first->isNull()) {
      first->erase(true);
      printMessage(2300, L"\n创建了空面域 - 已删除");
    }
    first->close();
  }
}
