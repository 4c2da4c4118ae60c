/*
 * Runs the union: it collects operands, sorts them by kind, offers to convert meshes and then
 * unites each kind separately. Solids and regions are merged into the first object of their list,
 * which keeps its identity, while surfaces yield a new object at each step. Operands are erased
 * only after the union that used them succeeded.
 */
#include "union/UnionCmd.h"

#include "core/MeshConversionChoice.h"
#include "core/OpenObject.h"
#include "core/TextFill.h"
#include "host/ResBuf.h"
#include "oda/Db3dSolid.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvUnionCmd)

namespace {

// Unites every later operand of the list into the first, erasing each one
// that went in; operands that can't be united stay as they are.
template <class T>
void uniteInto(const OdDbObjectIdArray& ids) {
  // ids must hold at least one id. If the first object can't be opened nothing happens; a later
  // one that can't be opened is just skipped.
  T* first = nullptr;
  if (openObjectAs(first, ids[0], OdDb::kForWrite) != eOk)
    return;
  for (size_t i = 1; i < ids.size(); ++i) {
    T* other = nullptr;
    if (openObjectAs(other, ids[i], OdDb::kForWrite) != eOk)
      continue;
    if (first->booleanOper(OdDb::kBoolUnite, other) == eOk)
      other->erase(true);
    other->close();
  }
  first->close();
}

}  // namespace

int CQvUnionCmd::execute() {
  for (;;) {
    OdDbObjectIdArray ids;
    if (selectOperandIds(ids) != RTNORM)
      return RTNORM;
    for (const OdDbObjectId& id : ids)
      classifyOperands(id, m_operands);
    // Without meshes the selection is final. With them the loop repeats only if the conversion
    // left nothing to combine, and then asks for a new selection.
    if (m_operands.meshes.isEmpty())
      break;
    // Conversion is not offered to a calling program: the command ends with nothing united.
    if (tvutads::isCalledLispOrArx())
      return RTNORM;
    if (!convertMeshSelection(m_operands.meshes, m_operands.solids, m_operands.surfaces))
      return RTCAN;
    // The converted meshes are dropped, or the next round would find the list filled and convert
    // them again.
    m_operands.meshes.clear();
    if (!m_operands.combinableEmpty())
      break;
  }
  if (!uniteOperands())
    printMessage(2301, L"\n至少必须选择 2 个实体、曲面或共面的面域。");
  return RTNORM;
}

// Tells whether there was enough to try, not whether it worked. One solid and one surface give
// false and lead to the message; two solids and one surface give true, and the surface is left
// alone.
bool CQvUnionCmd::uniteOperands() {
  bool attempted = false;
  if (m_operands.solids.size() >= 2) {
    attempted = true;
    uniteInto<OdDb3dSolid>(m_operands.solids);
  }
  if (m_operands.surfaces.size() >= 2) {
    attempted = true;
    uniteSurfaces();
  }
  const std::vector<OdDbObjectIdArray> groups = groupCoplanarRegions(m_operands.regions);
  if (!groups.empty()) {
    attempted = true;
    for (const OdDbObjectIdArray& group : groups)
      uniteInto<OdDbRegion>(group);
  }
  return attempted;
}

// With surfaces A, B and C, the union of A and B is posted as D, A and B are erased, and D is
// opened to be united with C.
void CQvUnionCmd::uniteSurfaces() {
  const OdDbObjectIdArray& ids = m_operands.surfaces;
  OdDbSurface* running = nullptr;
  if (openObjectAs(running, ids[0], OdDb::kForWrite) != eOk)
    return;
  for (size_t i = 1; i < ids.size() && running; ++i) {
    OdDbSurface* other = nullptr;
    if (openObjectAs(other, ids[i], OdDb::kForWrite) != eOk)
      continue;
    OdDbSurface* united = nullptr;
    // A failed union ends the chain here, keeping what was united so far; a union without a
    // postable result only skips the one operand.
    if (running->booleanUnion(other, united) != eOk) {
      other->close();
      break;
    }
    OdDbEntity* posted = united;
    const OdDbObjectId unitedId = united ? tvutads::postToDb(posted, nullptr, nullptr, true) : OdDbObjectId();
    if (!unitedId.isValid()) {
      // Nothing to show for the union: both surfaces stay.
      other->close();
      continue;
    }
    // Operands go only once their union is in the drawing.
    other->erase(true);
    other->close();
    running->erase(true);
    running->close();
    // Cleared because the surface is closed: after the last operand nothing is reopened, and the
    // final close must not touch it again.
    running = nullptr;
    if (i + 1 < ids.size())
      openObjectAs(running, unitedId, OdDb::kForWrite);
  }
  if (running)
    running->close();
}
