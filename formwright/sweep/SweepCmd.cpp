/*
 * Drives a sweep from picking the profiles to disposing of the objects it was made from. Profiles
 * are gathered first as paths, with regions and surfaces also broken into owned pieces keyed by
 * their place in the path list. The options are then set, the path is asked for, and both groups
 * of profiles are swept. Source objects are touched last, once results exist, so a cancel before
 * that leaves the drawing's objects in place. The index lists filled during sweeping tell the
 * final step which sources gave solids and which gave surfaces.
 */
#include "sweep/SweepCmd.h"

#include "core/CommandContext.h"
#include "core/CreationSettings.h"
#include "core/DefObjSetting.h"
#include "core/InputFunctions.h"
#include "core/RegionBoundaries.h"
#include "core/ResString.h"
#include "core/RunningCommand.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "oda/Db3dSolid.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CTvSweepCmd)

namespace {

// Lives outside the command object, so the mode chosen in one run is still in force in the next.
bool g_sweepSolidMode = true;

// The twist prompt in SweepPath.cpp stores the bank setting under this same key; the two strings
// must stay equal or the setting is no longer carried over.
constexpr const wchar_t* kBankKey = L"g_KeyDefaultSweepIsBank";

void printText(unsigned id, const wchar_t* defaultText) {
  qvutPrintf(L"%ls", loadResString(id, defaultText).text());
}

void printCount(unsigned id, const wchar_t* defaultText, int count) {
  qvedPrompt(fillText(loadResString(id, defaultText).text(), {std::to_wstring(count)}).c_str());
}

}  // namespace

bool SweepHolder::open(const OdDbObjectId& id) {
  release();
  OdDbEntity* opened = nullptr;
  if (oddbOpenObjectAs(opened, id, OdDb::kForRead) != eOk)
    return false;
  m_entity = opened;
  return true;
}

// Holding the entity already held must do nothing: releasing first would close or delete the very
// object being kept, and an object opened from the database would wrongly become owned. A null
// argument simply empties the holder.
void SweepHolder::hold(OdDbEntity* made) {
  if (made == m_entity)
    return;
  release();
  m_entity = made;
  m_owned = made != nullptr;
}

// Clearing both fields makes a second call harmless, as when the destructor follows an explicit
// release.
void SweepHolder::release() {
  if (m_entity && m_owned)
    delete m_entity;
  else if (m_entity)
    m_entity->close();
  m_entity = nullptr;
  m_owned = false;
}

// Frees the pieces of a run that ended before they were swept, for example by a cancel at the path
// prompt.
CTvSweepCmd::~CTvSweepCmd() {
  for (auto& entry : m_convertedProfiles)
    for (OdDbEntity* entity : entry.second)
      delete entity;
}

bool CTvSweepCmd::solidMode() {
  return g_sweepSolidMode;
}

// Runs inside the selection when called from the keyword callback and cannot end that selection
// itself. It leaves two flags for selectProfiles to read: that the mode was asked, and that the
// user cancelled.
bool CTvSweepCmd::askCreationMode() {
  m_modeAsked = true;
  if (askSolidMode(350463, 3332, L"\n闭合轮廓创建模式 [实体(SO)/曲面(SU)]<实体>: ", g_sweepSolidMode) == RTCAN)
    m_cancelled = true;
  return true;
}

resbuf* CTvSweepCmd::onProfileKeyword(const wchar_t* keyword) {
  CTvSweepCmd* sweep = runningCommandOf<CTvSweepCmd>();
  if (!keyword || OdString(keyword).iCompare(L"Mode") != 0 || !sweep)
    return nullptr;
  sweep->askCreationMode();
  return odutNewRb(5006);
}

int CTvSweepCmd::execute() {
  m_askModeAfterSelection = getActiveCommandContext()->askModeAfterSelection();
  short isolines = 0;
  if (tvutads::getVar(L"ISOLINES", isolines) != RTNORM)
    return RTCAN;
  promptCreationSettings(isolines, g_sweepSolidMode);
  if (selectProfiles() != RTNORM)
    return RTCAN;

  m_startReferenceLength = m_endReferenceLength = 1.0;
  short bank = 0;
  // Without a store, bank stays 0 and the sweep starts with banking off.
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance())
    store->get(kBankKey, bank);
  m_options.setMiterOption(OdDbSweepOptions::kNewMiter);
  m_options.setAlign(OdDbSweepOptions::kAlignSweepEntityToPath);
  m_options.setAlignStart(true);
  m_options.setBank(bank == 1);
  m_options.setScaleFactor(1.0);
  m_options.setCheckIntersections(false);
  // Needs the final profile lists and writes into m_options, so it comes after selection and
  // before the path is checked against those options.
  computeSweepTransform();
  if (!promptPathAndOptions())
    return RTCAN;

  int failed = 0, failedConverted = 0;
  bool made = sweepProfiles(failed);
  if (!m_convertedProfiles.empty())
    made = sweepConvertedProfiles(failedConverted) || made;
  failed += failedConverted;
  if (failed > 0)
    printCount(3317, L"\n无法扫掠 %d 个选定的对象。", failed);
  // Leaving here keeps all source objects when nothing was created. With some successes the
  // command goes on, having reported only the number that failed.
  if (!made)
    return RTCAN;
  return handleDefiningObjects() == RTNORM ? RTNORM : RTCAN;
}

int CTvSweepCmd::selectProfiles() {
  const std::wstring selectPrompt = loadResString(3301, L"\n选择要扫掠的对象或 [模式(MO)]: ").text();
  const std::wstring removePrompt = loadResString(3303, L"\n删除对象: ").text();
  const wchar_t* prompts[2] = {selectPrompt.c_str(), removePrompt.c_str()};
  short pickFirst = 1;
  if (tvutads::getVar(L"PICKFIRST", pickFirst) == RTNORM && pickFirst == 0)
    qvedSSSetFirst(nullptr, nullptr);
  for (;;) {
    m_modeAsked = false;
    // The callback is global to the host, so the previous one is put back right after each
    // selection, before any return or repeat.
    QvEdSSKwordCallback saved = nullptr;
    qvedSSGetKwordCallbackPtr(&saved);
    qvedSSSetKwordCallbackPtr(&CTvSweepCmd::onProfileKeyword);
    ads_name set;
    const int status = qvedSSGet(L"_:$:U:A:C:P:K", prompts, L"Mode _Mode", nullptr, set);
    qvedSSSetKwordCallbackPtr(saved);
    // A cancel at the mode prompt can come with a completed selection, whose set must still be
    // freed.
    if (status == RTCAN || m_cancelled) {
      if (status == RTNORM)
        qvedSSFree(set);
      return RTCAN;
    }
    if (m_modeAsked && status != RTNORM)
      continue;
    if (status == RTERROR) {
      short errNo = 0;
      tvutads::getVar(L"ERRNO", errNo);
      if (errNo != 52)
        continue;
      printText(3318, L"未选择到对象。");
      return RTERROR;
    }
    if (status != RTNORM)
      continue;
    const int processed = processSelection(set);
    qvedSSFree(set);
    // RTERROR means that no usable profile was found, and the user is asked again.
    if (processed != RTERROR)
      return processed;
  }
}

int CTvSweepCmd::processSelection(const int64_t* set) {
  if (m_askModeAfterSelection && !m_modeAsked) {
    qvedInitGet(0, loadKwResString(250081, L"MOde _MOde").text());
    wchar_t answer[2049] = L"";
    if (qvedGetKword(L"\n", answer, 2049) == RTNORM)
      askCreationMode();
    if (m_cancelled)
      return RTCAN;
  }
  // The question is put at most once per command, even if this selection is rejected and another
  // follows.
  m_askModeAfterSelection = false;
  int32_t length = 0;
  qvedSSLength(set, &length);
  int rejected = 0;
  for (int32_t i = 0; i < length; ++i) {
    ads_name name;
    OdDbObjectId id;
    SweepHolder holder;
    if (qvedSSName(set, i, name) != RTNORM || oddbGetObjectId(id, name) != eOk || !holder.open(id))
      continue;
    OdDbEntity* object = holder.get();
    OdDbFullSubentPathArray paths;
    qvedGetFullSubentPathsForCurrentSelection(id, paths);
    // Picked faces are judged one by one. With three faces of a solid picked and one refused, two
    // paths are added and rejected rises by one, while the solid's id is recorded once.
    if (!paths.isEmpty()) {
      bool appended = false;
      for (const OdDbFullSubentPath& path : paths) {
        std::unique_ptr<OdDbEntity> subent;
        if (object->isKindOf(OdDb3dSolid::desc()))
          subent.reset(object->subentPtr(path));
        if (!subent) {
          printText(3319, L"\n不能拉伸或扫掠该类型的对象。");
          ++rejected;
        } else if (checkSubentityProfile(subent.get())) {
          m_profilePaths.append(path);
          appended = true;
        } else {
          ++rejected;
        }
      }
      if (appended)
        m_definingIds.append(id);
      continue;
    }
    const bool areaLike = object->isKindOf(OdDbSurface::desc()) || object->isKindOf(OdDbRegion::desc());
    if (areaLike ? !acceptRegionOrSurface(object) : !checkWholeProfile(holder)) {
      ++rejected;
      continue;
    }
    m_profilePaths.append(OdDbFullSubentPath(id, OdDbSubentId()));
    m_definingIds.append(id);
  }
  if (rejected > 0)
    printCount(3306, L"\n%d 个对象已从选择集中删除。", rejected);
  return m_profilePaths.isEmpty() ? RTERROR : RTNORM;
}

// Surface mode prefers boundary curves; if they cannot be had, or in Solid mode, the object is
// turned into regions instead.
bool CTvSweepCmd::acceptRegionOrSurface(OdDbEntity* object) {
  OdArray<OdDbEntity*> pieces;
  std::vector<OdDbEntity*> curves;
  if (!g_sweepSolidMode && getRegionBoundaryCurves(RegionBoundaryOptions(), object, curves)) {
    for (OdDbEntity* curve : curves)
      pieces.append(curve);
  } else if (auto* surface = odrxCast<OdDbSurface>(object)) {
    std::vector<OdDbEntity*> regions;
    if (surface->convertToRegion(regions) != eOk || regions.empty())
      return false;
    for (OdDbEntity* region : regions)
      pieces.append(region);
  } else if (!splitRegion(object, pieces)) {
    return false;
  }
  // The key is the index the path is about to get, so this must run before the caller appends it:
  // with two paths stored, the key is 2 and the new path lands at index 2.
  m_convertedProfiles[static_cast<int>(m_profilePaths.size())] = pieces;
  return true;
}

int CTvSweepCmd::handleDefiningObjects() {
  sDefObjSetting settings;
  settings.init(!m_solidProfileIndexes.isEmpty(), !m_surfaceProfileIndexes.isEmpty(), true);
  settings.inheritDrawOrder(m_definingIds);
  bool deleteSolidProfiles = false, deleteSurfaceProfiles = false, deletePath = false;
  const int status = settings.resolve(deleteSolidProfiles, deleteSurfaceProfiles, deletePath);
  // Backing out of the question about source objects undoes the sweep: the new entities are erased
  // and the sources stay.
  if (status != RTNORM) {
    eraseEntities(m_createdIds);
    return status;
  }
  if (deleteSolidProfiles)
    eraseProfiles(m_solidProfileIndexes);
  if (deleteSurfaceProfiles)
    eraseProfiles(m_surfaceProfileIndexes);
  if (deletePath)
    erasePath();
  if (!m_surfaceProfileIndexes.isEmpty())
    for (const OdDbObjectId& id : m_createdIds) {
      OdArray<OdDbObjectId> nurbs;
      settings.convertToNurbsSurface(id, nurbs);
    }
  return status;
}
