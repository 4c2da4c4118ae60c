/*
 * Switches the control-vertex display of many objects at once. In both commands selectObjects()
 * gets a selection set and hands it to collectTargets(), which fills m_targetIds and the counters;
 * applyCvVisibility() then works through the ids. Showing reports its counts and repeats until
 * something valid is selected, while hiding runs once and reports nothing. reset() must come
 * before each selection, because the ids and counters add up.
 */
#include "cv/CvVisibility.h"

#include <string>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/SelectionSets.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "oda/DbNurbSurface.h"
#include "oda/DbSpline.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvCvShowCmd)
RXCOMMAND_DEFINE_DESC(CQvCvHideCmd)

namespace {

void promptCount(unsigned id, const wchar_t* text, int count) {
  qvedPromptF(L"%s", fillText(loadResString(id, text).text(), {std::to_wstring(count)}).c_str());
}

}  // namespace

bool CQvVisibleBase::isCvTargetType(const OdDbEntity* entity) {
  return entity && (entity->isKindOf(OdDbNurbSurface::desc()) || entity->isKindOf(OdDbSpline::desc()));
}

void CQvVisibleBase::reset() {
  m_targetIds.clear();
  m_fromPickFirst = m_inRefEdit = false;
  m_totalCount = m_validCount = m_invalidCount = m_lockedValidCount = m_lockedCount = m_appliedCount = 0;
}

int CQvVisibleBase::collectTargets(const ads_name set) {
  if (tvutads::isRefEditting())
    m_inRefEdit = true;
  return forEachSelectedEntity(
      set,
      [&](const OdDbObjectId& id, OdDbEntity* entity) {
        const bool target = isCvTargetType(entity);
        // The layer lock is checked only for a pre-selected set outside reference editing. A
        // locked object is counted but not kept, and its highlight is left alone.
        if (m_fromPickFirst && !m_inRefEdit && tvutads::isObjLocked(id, 1)) {
          ++m_lockedCount;
          if (target)
            ++m_lockedValidCount;
          else
            ++m_invalidCount;
        } else if (target) {
          entity->unhighlight();
          // An id met twice is kept once, so m_validCount matches the length of m_targetIds.
          if (!m_targetIds.contains(id)) {
            m_targetIds.append(id);
            ++m_validCount;
          }
        } else {
          ++m_invalidCount;
          entity->unhighlight();
        }
      },
      false, &m_totalCount);
}

int CQvVisibleBase::applyCvVisibility(bool show) {
  int applied = 0;
  for (const OdDbObjectId& id : m_targetIds) {
    OdDbEntity* entity = nullptr;
    // An object that can't be opened is skipped and left out of the count; the rest are still
    // switched.
    if (openObjectAs(entity, id, OdDb::kForWrite) != eOk)
      continue;
    if (auto* spline = odrxCast<OdDbSpline>(entity))
      spline->setCvFrame(show);
    else if (auto* surface = odrxCast<OdDbNurbSurface>(entity))
      setShowCVHull(surface, show);
    entity->close();
    ++applied;
  }
  return applied;
}

// For a pre-selected set the invalid, locked and valid figures together cover the total. Two
// splines, a locked spline, a line and a locked line make 5 objects: 2 invalid, 1 valid but
// locked, and 2 valid. The locked line counts as invalid, so the locked message says 1, not 2.
void CQvVisibleBase::reportSelection() const {
  const wchar_t kValid[] = L"\n找到 %d 个有效对象。\n";
  if (m_fromPickFirst && m_validCount == m_totalCount && m_lockedCount == 0) {
    promptCount(8328, kValid, m_validCount);
    return;
  }
  if (m_fromPickFirst && m_totalCount != 0)
    promptCount(8322, L"\n找到了 %d 个对象\n", m_totalCount);
  if (m_fromPickFirst)
    promptCount(8323, L"\n%d 个对象无效\n", m_invalidCount);
  else if (m_totalCount == 1 && m_invalidCount == 1)
    qvedPromptF(L"%s", loadResString(8325, L"\n对象类型无效。\n").text());
  else if (m_invalidCount > 0)
    promptCount(8324, L"\n%d 个未选定，对象类型无效。\n", m_invalidCount);
  if (m_fromPickFirst)
    promptCount(8327, L"\n%d 个对象位于锁定图层上。\n", m_lockedValidCount);
  if (m_validCount != 0)
    promptCount(8328, kValid, m_validCount);
}

int CQvCvShowCmd::execute() {
  for (;;) {
    reset();
    const int result = selectObjects();
    // An error starts a new round, and reset() drops whatever the failed one had collected.
    if (result == RTERROR)
      continue;
    if (result == RTCAN)
      return RTCAN;
    m_appliedCount = applyCvVisibility(true);
    reportSelection();
    if (m_validCount != 0)
      return RTNORM;
  }
}

int CQvCvShowCmd::selectObjects() {
  short pickFirst = 0;
  tvutads::getVar(L"PICKFIRST", pickFirst);
  // Starting from RTNONE sends the code on to the prompt when there is no pre-selection to use.
  int result = RTNONE;
  ads_name set;
  if (pickFirst != 0) {
    if (qvedSSGet(L"_I", nullptr, nullptr, nullptr, set) == RTNORM) {
      m_fromPickFirst = true;
      result = collectTargets(set);
      qvedSSSetFirst(nullptr, nullptr);
      qvedSSFree(set);
    }
  } else {
    qvedSSSetFirst(nullptr, nullptr);
  }
  if (result == RTNORM)
    return result;
  const std::wstring prompt = loadResString(8321, L"\n选择要显示控制点的 NURBS 曲面或曲线: ").text();
  // The selection call takes one prompt for adding and one for removing objects; both show the
  // same text.
  const wchar_t* prompts[2] = {prompt.c_str(), prompt.c_str()};
  result = qvedSSGet(L"_:$:U:L:C:P:K", prompts, nullptr, nullptr, set);
  if (result != RTNORM)
    return result;
  result = collectTargets(set);
  qvedSSFree(set);
  return result;
}

int CQvCvHideCmd::execute() {
  reset();
  const int result = selectObjects();
  if (result != RTNORM)
    return result;
  m_appliedCount = applyCvVisibility(false);
  return RTNORM;
}

int CQvCvHideCmd::selectObjects() {
  // The filter compares DXF names, not classes, so HELIX needs its own entry although a helix is a
  // kind of spline. The list is freed below whether or not anything was found.
  resbuf* filter = odutBuildList(-4, L"<OR", RTDXF0, L"SPLINE", RTDXF0, L"HELIX", RTDXF0, L"NURBSURFACE", -4,
                                 L"OR>", 0);
  ads_name set;
  int result = qvedSSGet(L"A", nullptr, nullptr, filter, set);
  if (result == RTNORM) {
    result = collectTargets(set);
    qvedSSFree(set);
  }
  odutRelRb(filter);
  qvedSSSetFirst(nullptr, nullptr);
  return result;
}
