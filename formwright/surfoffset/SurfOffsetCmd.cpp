/*
 * Runs the offset command from selection to result: it gathers surfaces and regions, previews the
 * directions with arrows while asking for a distance, then creates offset surfaces or thickened
 * solids. The options chosen at the distance prompt are kept in members and steer both the preview
 * and the creation. The ids of what was created are recorded on the way, so that any outcome other
 * than RTNORM can erase them again. Distance and edge setting are remembered only after success.
 */
#include "surfoffset/SurfOffsetCmd.h"

#include <cmath>
#include <cwctype>
#include <string>

#include "core/CommandContext.h"
#include "core/DefObjSetting.h"
#include "core/InputFunctions.h"
#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/SelectionSets.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "oda/Db3dSolid.h"
#include "oda/DbPlaneSurface.h"
#include "oda/DbRegion.h"
#include "oda/RxClass.h"
#include "oda/DbSurface.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

RXCOMMAND_DEFINE_DESC(CQvSurfOffsetCmd)

namespace {

const wchar_t kConnectKey[] = L"g_KeySurfbAssociativeEnabledApp";
const wchar_t kDistanceKey[] = L"g_KeyDefaultSurfOffsetDist";
// Distances this small are no offset.
const double kZeroDistance = 1e-7;

void promptCount(unsigned id, const wchar_t* text, int count) {
  qvedPromptF(L"%s", fillText(loadResString(id, text).text(), {std::to_wstring(count)}).c_str());
}

std::wstring upper(const wchar_t* text) {
  std::wstring out(text);
  for (wchar_t& c : out)
    c = static_cast<wchar_t>(std::towupper(c));
  return out;
}

// The class is read from the id, so nothing has to be opened to filter a selection.
bool isSurfaceOrRegion(const OdDbObjectId& id) {
  OdRxClass* kind = id.objectClass();
  return kind && (kind->isDerivedFrom(OdDbSurface::desc()) || kind->isDerivedFrom(OdDbRegion::desc()));
}


}  // namespace

CQvSurfOffsetCmd::~CQvSurfOffsetCmd() {
  // The transient graphics hold a plain pointer to the preview, so it has to be taken out before
  // the member is freed.
  hidePreview();
}

void CQvSurfOffsetCmd::readRemembered() {
  QvGlobalVarManager* store = QvGlobalVarManager::instancePtr();
  if (!store)
    return;
  short connect = 0;
  // The setting is stored as a short, and the member changes only when the read succeeds.
  if (store->get(kConnectKey, connect) == QvGlobalVarManager::kOk)
    m_connectEdges = connect != 0;
  store->get(kDistanceKey, m_distance);
}

int CQvSurfOffsetCmd::execute() {
  readRemembered();
  qvutPrintf(L"%s", fillText(loadResString(8131, L"\nConnect adjacent edges = %s\n").text(),
                             {m_connectEdges ? loadResString(2906, L"YES").text() : loadResString(2907, L"NO").text()})
                        .c_str());
  // Read before the prompts because it decides both whether Expression is offered and how the
  // surfaces are created.
  tvutads::getVar(L"SURFACEASSOCIATIVITY", m_surfaceAssociativity);
  int result = select();
  bool answered = false;
  int toOffset = 0, succeeded = 0;
  if (result == RTNORM) {
    // The preview can stay null when no object gives markers; the preview methods accept that and
    // the command goes on without arrows.
    CQvSurfOffsetArrowsEntity::buildFor(m_preview, m_selectedIds);
    showPreview();
    result = askDistance();
    if (result == RTNORM) {
      answered = true;
      result = offset();
      // Both counts are taken before anything is erased, so the messages describe the operation
      // itself.
      toOffset = static_cast<int>(m_selectedIds.size());
      succeeded = successes();
      if (result == RTNORM) {
        sDefObjSetting setting;
        setting.init(m_makeSolid, false, true);
        bool deleteProfiles = false, deletePaths = false, deleteOthers = false;
        result = setting.resolve(deleteProfiles, deletePaths, deleteOthers);
        // m_thickenedIds holds the source objects that became solids, not the solids. It is empty
        // after a surface offset, so then nothing is erased here.
        if (result == RTNORM && deleteProfiles)
          eraseEntities(m_thickenedIds);
        else if (result != RTNORM)
          eraseEntities(m_createdIds);
      }
    }
  }
  // Reached on every path, including a cancelled selection, where there is no preview to remove.
  hidePreview();
  if (result == RTNORM)
    saveValues();
  else
    eraseResults();
  // The counts appear only when a distance was given; a cancel at the prompts prints none.
  if (answered) {
    if (toOffset > 0) {
      promptCount(8138, L"\n%d object(s) to offset.", toOffset);
      promptCount(8139, L"\n%d offset operation(s) successful.", succeeded);
    }
    if (m_failureCount > 0)
      promptCount(8140, L"\n%d offset operation(s) failed.", m_failureCount);
  }
  return result;
}

int CQvSurfOffsetCmd::select() {
  short pickFirst = 0;
  tvutads::getVar(L"PICKFIRST", pickFirst);
  ads_name set;
  // Starting with RTNONE sends the loop straight to the prompt when no earlier selection is to be
  // used.
  int result = RTNONE;
  if (pickFirst != 0)
    result = qvedSSGet(L"I:L:R", nullptr, nullptr, nullptr, set);
  else
    qvedSSSetFirst(nullptr, nullptr);
  const std::wstring add = loadResString(8132, L"\nSelect surfaces or regions to offset: ").text();
  const std::wstring remove = loadResString(3001, L"\n删除对象: ").text();
  const wchar_t* prompts[2] = {add.c_str(), remove.c_str()};
  for (;;) {
    // A selection made before the command and one made at the prompt pass through the same filter.
    if (result == RTNORM) {
      const std::vector<OdDbObjectId> ids = selectionIds(set);
      int32_t rejected = 0;
      const int32_t length = static_cast<int32_t>(ids.size());
      for (const OdDbObjectId& id : ids) {
        if (isSurfaceOrRegion(id))
          m_selectedIds.append(id);
        else
          ++rejected;
      }
      qvedSSFree(set);
      qvedSSSetFirst(nullptr, nullptr);
      // One wrong object picked alone gets the plain message, otherwise the number is told: of 5
      // objects with 2 wrong ones, 2 are reported and the other 3 are used.
      if (rejected == 1 && length == 1)
        qvedPromptF(L"%s", loadResString(8103, L"\n对象类型无效。").text());
      else if (rejected > 0)
        promptCount(8102, L"\n%d 个未选定，对象类型无效。", rejected);
      if (!m_selectedIds.isEmpty())
        return RTNORM;
    }
    result = qvedSSGet(L"_:$:L:C:P:A:R", prompts, nullptr, nullptr, set);
    // Only a cancel or an error ends the loop. Other results, such as Enter, lead to the same
    // prompt again.
    if (result == RTCAN || result == RTERROR)
      return RTCAN;
  }
}

void CQvSurfOffsetCmd::showPreview() {
  CTvCommandContext* context = getActiveCommandContext();
  if (!m_preview || !context || !context->transientManager())
    return;
  // The manager gets a plain pointer while m_preview keeps ownership, so the member must not be
  // reset before hidePreview has erased the transient.
  m_previewShown = context->transientManager()->addTransient(m_preview.get());
}

void CQvSurfOffsetCmd::hidePreview() {
  CTvCommandContext* context = getActiveCommandContext();
  if (m_previewShown && context && context->transientManager()) {
    context->transientManager()->eraseTransient(m_preview.get());
    context->transientManager()->updateTransient();
  }
  // Clearing the flag lets the destructor call this again after execute without a second erase.
  m_previewShown = false;
  m_preview.reset();
}

void CQvSurfOffsetCmd::setPreviewMode(int mode) {
  if (m_preview)
    m_preview->setMode(mode);
}

int CQvSurfOffsetCmd::askDistance() {
  wchar_t shown[256] = L"";
  tvutads::FormatReal(m_distance, shown, 256);
  const bool withExpression = m_surfaceAssociativity == 1;
  const std::wstring prompt = fillText(
      withExpression
          ? loadResString(8133, L"\nSpecify offset distance or [Flip direction/Both sides/Solid/Expression] <%s>: ").text()
          : loadResString(8134, L"\nSpecify offset distance or [Flip direction/Both sides/Solid] <%s>: ").text(),
      {shown});
  const std::wstring keywords =
      withExpression ? loadKwResString(64432, L"Flip Both Solid Expression _Flip Both Solid Expression").text()
                     : loadKwResString(64433, L"Flip Both Solid _Flip Both Solid").text();
  for (;;) {
    // Keywords hold for the next input call only, so they are set again each round. The 0 lets
    // Enter through as RTNONE, which takes the distance shown.
    int result = qvedInitGet(0, keywords.c_str());
    if (result != RTNORM)
      return result;
    double value = m_distance;
    result = qvedGetDist(nullptr, prompt.c_str(), &value);
    if (result == RTNORM || result == RTNONE) {
      if (result == RTNONE)
        value = m_distance;
      // Only the size is tested, so -5 is accepted and offsets to the other side.
      if (std::fabs(value) > kZeroDistance) {
        m_distance = value;
        return RTNORM;
      }
      qvutPrintf(L"%s", loadResString(4938, L"\n指定的偏移距离不能为零。").text());
      continue;
    }
    if (result != RTKWORD)
      return result;
    wchar_t typed[256] = L"";
    if (qvedGetInput(typed, 256) != RTNORM)
      continue;
    const std::wstring keyword = upper(typed);
    if (keyword == L"FLIP") {
      // Flip first leaves both-sides mode for the plain direction; otherwise it toggles. Flip,
      // Both, Flip therefore ends unflipped.
      if (m_bothSides)
        m_flip = m_bothSides = false;
      else
        m_flip = !m_flip;
      setPreviewMode(m_flip ? CQvSurfOffsetArrowsEntity::kFlipped : CQvSurfOffsetArrowsEntity::kArrows);
    } else if (keyword == L"BOTH") {
      // Both sides has no direction of its own, so the flip is dropped and offset() passes the
      // distance with its sign unchanged.
      m_flip = false;
      m_bothSides = true;
      qvutPrintf(L"%s", loadResString(8135, L"\n2 offset surfaces per selection will be created.").text());
      setPreviewMode(CQvSurfOffsetArrowsEntity::kBoth);
    } else if (keyword == L"SOLID") {
      m_makeSolid = true;
      qvutPrintf(L"%s", loadResString(8136, L"\nA solid will be created.").text());
    } else if (keyword == L"CONNECT") {
      result = askConnect();
      if (result != RTNORM)
        return result;
    } else if (keyword == L"EXPRESSION") {
      // A usable expression result replaces the distance and ends the prompt; anything else
      // returns to it.
      if (askExpression() == RTNORM)
        return RTNORM;
    } else {
      // Not RTNORM, so execute treats it as a failed prompt and creates nothing.
      return RTKWORD;
    }
  }
}

int CQvSurfOffsetCmd::askConnect() {
  const std::wstring keywords = loadKwResString(10001, L"Yes No _Yes No").text();
  for (;;) {
    qvedInitGet(0, keywords.c_str());
    wchar_t answer[256] = L"";
    const int result =
        qvedGetKword(loadResString(8137, L"\nKeep adjacent edges connected [No/Yes] <Yes>:").text(), answer, 256);
    if (result != RTNORM && result != RTNONE)
      return result;
    if (result == RTNORM && upper(answer) != L"YES" && upper(answer) != L"NO")
      continue;
    // Enter counts as Yes. The answer is stored at once, so it is remembered even if the command
    // is cancelled later.
    m_connectEdges = result == RTNONE || upper(answer) == L"YES";
    QvGlobalVarManager* store = QvGlobalVarManager::instance();
    if (store && store->reg(1, kConnectKey) == QvGlobalVarManager::kOk)
      store->set(kConnectKey, static_cast<short>(m_connectEdges ? 1 : 0));
    return RTNORM;
  }
}

int CQvSurfOffsetCmd::askExpression() {
  for (;;) {
    // Reset each round, so a result of an earlier round can't be taken for a new one.
    double value = 0;
    const int result = CTvThrDimenComnFun::calExpress(value);
    if (result == RTNORM && std::fabs(value) > kZeroDistance) {
      m_distance = value;
      return RTNORM;
    }
    if (result == RTNORM) {
      qvutPrintf(L"%s", loadResString(4938, L"\n指定的偏移距离不能为零。").text());
      continue;
    }
    // Enter, a cancel or no calculator go back to the distance.
    return result;
  }
}

int CQvSurfOffsetCmd::offset() {
  // The flip becomes a sign only here: 5 flipped is passed on as -5 while m_distance stays 5.
  const double distance = m_flip ? -m_distance : m_distance;
  return m_makeSolid ? thickenSelected(distance) : offsetSelected(distance);
}

int CQvSurfOffsetCmd::thickenSelected(double distance) {
  short showHistory = 1;
  if (tvutads::getVar(L"SHOWHIST", showHistory) != RTNORM)
    showHistory = 1;
  for (const OdDbObjectId& id : m_selectedIds) {
    OdDbEntity* source = nullptr;
    if (openObjectAs(source, id, OdDb::kForRead) != eOk)
      continue;
    // Declared outside the region branch because surface may point to it until thicken has run.
    OdDbPlaneSurface planeOfRegion;
    const OdDbSurface* surface = odrxCast<OdDbSurface>(source);
    if (auto* region = odrxCast<OdDbRegion>(source)) {
      if (planeOfRegion.createFromRegion(region) == eOk)
        surface = &planeOfRegion;
      else
        ++m_failureCount;
    }
    OdDb3dSolid* solid = nullptr;
    if (surface && (surface->thicken(distance, m_bothSides, solid) != eOk || !solid))
      ++m_failureCount;
    if (solid) {
      // The properties are read from the source, so they are copied before it is closed.
      solid->setLayer(source->layerId());
      solid->setColor(source->color());
      solid->setLinetype(source->linetypeId());
      solid->setLineWeight(source->lineWeight());
      solid->setLinetypeScale(source->linetypeScale());
      // Only a SHOWHIST of 2 turns the history display on; 0, 1 or a failed read leaves it off.
      solid->setShowHistory(showHistory == 2);
    }
    source->close();
    if (!solid)
      continue;
    OdDbEntity* made = solid;
    const OdDbObjectId posted = tvutads::postToDb(made, nullptr, nullptr, true);
    if (posted.isNull()) {
      ++m_failureCount;
      continue;
    }
    // Both lists grow together, and only after the solid is in the drawing, so a source whose
    // thickening failed is never among those erased later.
    m_thickenedIds.append(id);
    m_createdIds.append(posted);
  }
  // One solid is enough for success: with 3 objects and 1 failure the 2 solids are kept.
  return m_createdIds.isEmpty() ? RTERROR : RTNORM;
}

int CQvSurfOffsetCmd::offsetSelected(double distance) {
  short nurbsMode = 0;
  if (tvutads::getVar(L"SURFACEMODELINGMODE", nurbsMode) != RTNORM)
    nurbsMode = 0;
  for (const OdDbObjectId& id : m_selectedIds) {
    OdDbEntity* source = nullptr;
    if (openObjectAs(source, id, OdDb::kForRead) != eOk)
      continue;
    // A region takes the associative way whatever the variable says.
    const bool associative = m_surfaceAssociativity == 1 || source->isKindOf(OdDbRegion::desc());
    OffsetRecord record;
    record.positive = offsetSide(source, distance, associative, false, nurbsMode);
    // The other side is made from the same open source with the sign reversed: an entered -5 gives
    // -5 here first and then 5.
    if (m_bothSides)
      record.negative = offsetSide(source, -distance, associative, true, nurbsMode);
    source->close();
    // A source with one good side is still recorded; offsetSide has already counted the side that
    // failed.
    if (record.positive.isEmpty() && record.negative.isEmpty())
      continue;
    record.source = id;
    m_offsetRecords.push_back(record);
  }
  return m_offsetRecords.empty() ? RTERROR : RTNORM;
}

OdArray<OdDbObjectId> CQvSurfOffsetCmd::offsetSide(OdDbEntity* source, double distance, bool associative,
                                                   bool negativeSide, short nurbsMode) {
  OdDbObjectId made;
  // The associative call yields the id of an object directly, while the other yields a surface
  // that still has to be posted. Either failure ends as a null id and is counted once below.
  if (associative) {
    if (OdDbSurface::createOffsetSurface(source, distance, negativeSide, made) != eOk)
      made = OdDbObjectId();
  } else {
    OdDbEntity* surface = nullptr;
    if (OdDbSurface::createOffsetSurface(source, distance, surface) == eOk)
      made = tvutads::postToDb(surface, nullptr, nullptr, true);
  }
  OdArray<OdDbObjectId> ids;
  if (made.isNull()) {
    ++m_failureCount;
    return ids;
  }
  // With NURBS modelling the side ends as its NURBS surfaces; when they
  // can't be made the offset surface itself stays the side's result.
  if (nurbsMode == 1) {
    sDefObjSetting setting;
    setting.surfaceModelingMode = 1;
    if (setting.convertToNurbsSurface(made, ids) && !ids.isEmpty())
      return ids;
    // Drops whatever a failed conversion left, so that the list holds just the offset surface.
    ids.clear();
  }
  ids.append(made);
  return ids;
}

// Counts operations, not objects: a side that became several NURBS surfaces counts once. With both
// sides on, three records of which one lacks a side give 2 + 2 + 1 = 5.
int CQvSurfOffsetCmd::successes() const {
  if (m_makeSolid)
    return static_cast<int>(m_thickenedIds.size());
  if (!m_bothSides)
    return static_cast<int>(m_offsetRecords.size());
  int count = 0;
  for (const OffsetRecord& record : m_offsetRecords)
    count += (record.positive.isEmpty() ? 0 : 1) + (record.negative.isEmpty() ? 0 : 1);
  return count;
}

// Covers both kinds of result; the lists of the kind not made are empty.
void CQvSurfOffsetCmd::eraseResults() {
  eraseEntities(m_createdIds);
  for (const OffsetRecord& record : m_offsetRecords) {
    eraseEntities(record.positive);
    eraseEntities(record.negative);
  }
}

void CQvSurfOffsetCmd::saveValues() {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return;
  if (store->reg(1, kConnectKey) == QvGlobalVarManager::kOk)
    store->set(kConnectKey, static_cast<short>(m_connectEdges ? 1 : 0));
  // The edge setting above is stored in any case, the distance only for surfaces. One such as 5e-7
  // passes the prompt but is too small to be remembered.
  if (m_makeSolid || std::fabs(m_distance) < 1.0000001e-6)
    return;
  // The flip is folded into the sign, since readRemembered restores no flip: 5 flipped is stored
  // as -5 and offered as -5 next time.
  const double remembered = m_flip ? -m_distance : m_distance;
  if (store->reg(2, kDistanceKey) == QvGlobalVarManager::kOk)
    store->set(kDistanceKey, remembered);
}
