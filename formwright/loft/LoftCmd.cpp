/*
 * Lofts through the picked cross sections and keeps a trial result in the drawing while the
 * options are chosen. Sections come from the pick-first set or from a selection filtered through
 * isSSGetFilterObject; curve and face sections are held in separate lists, whose sizes are added
 * when two sections are required. promptOptions then leads to guides, a path, the plain sections
 * or the settings. `m_resultId` names the trial result, which is erased when the command ends with
 * anything but RTNORM. The plain sections and the settings finish in handleDefiningObjects, which
 * deals with the source objects.
 */
#include "loft/LoftCmd.h"

#include <string>

#include "core/CommandContext.h"
#include "core/CreationSettings.h"
#include "core/DefObjSetting.h"
#include "core/InputFunctions.h"
#include "core/ResString.h"
#include "core/RunningCommand.h"
#include "core/TextFill.h"
#include "host/DialogRequest.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "host/UiDialog.h"
#include "loft/LoftParamSetDlg.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/DbEntity.h"
#include "oda/DbFace.h"
#include "oda/DbSolid.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbTrace.h"
#include "oda/RxClass.h"
#include "sharedkit/SelectSet.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvLoftCmd)

namespace {

// Kept outside the command object, so the chosen mode carries over to the next LOFT.
bool g_solidMode = true;

void printCount(unsigned id, const wchar_t* defaultText, int count) {
  qvedPrompt(fillText(loadResString(id, defaultText).text(), {std::to_wstring(count)}).c_str());
}

bool isFaceLike(const OdDbObjectId& id) {
  OdRxClass* kind = id.objectClass();
  return kind && (kind->isDerivedFrom(OdDbFace::desc()) || kind->isDerivedFrom(OdDbSolid::desc()) ||
                  kind->isDerivedFrom(OdDbTrace::desc()));
}

bool contains(const OdArray<OdDbObjectId>& ids, const OdDbObjectId& id) {
  for (const OdDbObjectId& each : ids)
    if (each == id)
      return true;
  return false;
}

// The selection's MOde keyword: the creation-mode prompt of the running
// LOFT. An answer lets the selection go on; none ends it, as a cancelled
// prompt must.
resbuf* onSectionKeyword(const wchar_t* keyword) {
  CQvLoftCmd* loft = runningCommandOf<CQvLoftCmd>();
  if (!keyword || OdString(keyword).iCompare(L"Mode") != 0 || !loft)
    return nullptr;
  if (loft->askCreationMode())
    return nullptr;
  // A non-null buffer is what keeps the selection going; the null returns above end it.
  return odutNewRb(RTENAME);
}

}  // namespace

CQvLoftCmd::~CQvLoftCmd() {
  // The profiles are owned by the command; those of a failed conversion are deleted in
  // selectPickFirst before they reach this list.
  for (OdDbEntity* profile : m_faceProfiles)
    delete profile;
}

bool CQvLoftCmd::solidMode() {
  return g_solidMode;
}

void CQvLoftCmd::setSolidMode(bool solid) {
  g_solidMode = solid;
}

int CQvLoftCmd::execute() {
  CTvCommandContext* context = getActiveCommandContext();
  m_askModeAfterSelection = context && context->askModeAfterSelection();
  short isolines = 0;
  tvutads::getVar(L"ISOLINES", isolines);
  promptCreationSettings(isolines, g_solidMode);
  const int request = qvedInitDialog(1);
  qvedInitDialog(request);
  // A zero request in a script or a command call means no dialog: openSettings then works from the
  // system variables, and handleDefiningObjects runs quietly.
  m_noninteractive = (isCalledByCommand() || qvhostIsScriptRun()) && request == 0;

  OdArray<OdDbObjectId> ids;
  int status = selectCrossSections(ids);
  if (status == RTNORM)
    status = promptOptions(ids);
  // A trial loft may already be in the drawing, so cancel and failure have to remove it.
  if (status != RTNORM)
    eraseResult();
  return status;
}

int CQvLoftCmd::selectCrossSections(OdArray<OdDbObjectId>& ids) {
  ads_name implied;
  if (qvedSSGet(L"_I", nullptr, nullptr, nullptr, implied) == RTNORM) {
    int32_t length = 0;
    qvedSSLength(implied, &length);
    OdArray<OdDbObjectId> picked;
    for (int32_t i = 0; i < length; ++i) {
      ads_name name;
      OdDbObjectId id;
      if (qvedSSName(implied, i, name) == RTNORM && oddbGetObjectId(id, name) == eOk)
        picked.append(id);
    }
    qvedSSFree(implied);
    qvedSSSetFirst(nullptr, nullptr);
    return selectPickFirst(ids, picked);
  }

  RxSelectSet set;
  set.setSubentity(true);
  const std::wstring keywords = loadKwResString(250081, L"MOde _MOde").text();
  set.setKeywordCallback(keywords.c_str(), &onSectionKeyword);
  // The filter runs only around userSelect, and is ended before the first return that follows.
  startSSGetFilterReactor();
  const int status =
      set.userSelect(nullptr, loadResString(2600, L"\n按放样次序选择横截面或 [(模式)]: ").text());
  endSSGetFilterReactor();
  // `m_cancelled` is set by askCreationMode from inside the selection, which the status alone may
  // not show.
  if (m_cancelled || status == RTKWORD)
    return RTCAN;
  if (set.length() > 0)
    printCount(2618, L"\n选中了 %d 个横截面", set.length());
  if (status != RTNORM && status != RTNONE) {
    printMessage(2617, L"\n至少必须选择两个轮廓。");
    return RTCAN;
  }
  // Counts the two section lists and not the set: one curve and one face section make two.
  if (m_curveSectionIds.size() + m_faceSectionIds.size() < 2) {
    printMessage(2617, L"\n至少必须选择两个轮廓。");
    return RTNONE;
  }
  ids = m_curveSectionIds;
  return RTNORM;
}

// The pick-first set skips the selection filter: the type list and the
// open-or-closed rule are left to the loft's own check.
int CQvLoftCmd::selectPickFirst(OdArray<OdDbObjectId>& ids, const OdArray<OdDbObjectId>& picked) {
  // Only a keyword answer opens the mode prompt here, and the flag is cleared so that it isn't
  // offered twice.
  if (m_askModeAfterSelection) {
    qvedInitGet(0, loadKwResString(250081, L"MOde _MOde").text());
    wchar_t answer[2049] = L"";
    if (qvedGetKword(L"\n", answer, 2049) == RTNORM)
      askCreationMode();
    m_askModeAfterSelection = false;
  }
  if (!picked.isEmpty())
    printCount(2618, L"\n选中了 %d 个横截面", static_cast<int>(picked.size()));
  // All picks are checked before the first is converted, so a bad one leaves the section lists
  // unchanged.
  for (const OdDbObjectId& id : picked) {
    if (!isSingleFaceProfile(id)) {
      printMessage(2607, L"\n选定的图元无效。");
      return RTERROR;
    }
  }
  for (const OdDbObjectId& id : picked) {
    OdArray<OdDbEntity*> made;
    const bool face = isFaceLike(id);
    // `made` isn't owned by the command yet, so a failed conversion has to free what it had made.
    if (!(face ? faceToProfile(id, made) : regionToProfileCurves(id, made))) {
      for (OdDbEntity* entity : made)
        delete entity;
      printMessage(2607, L"\n选定的图元无效。");
      return RTERROR;
    }
    // An object that isn't face-like counts as a face section only if it gave curves; one that
    // gave none stays a curve section.
    if (face || !made.isEmpty()) {
      m_faceSectionIds.append(id);
      for (OdDbEntity* profile : made)
        m_faceProfiles.append(profile);
    }
  }
  if (picked.size() < 2) {
    printMessage(2617, L"\n至少必须选择两个轮廓。");
    return RTNONE;
  }
  ids.clear();
  // For a line, a 3D face and a region that gave curves, `ids` holds the line alone, and the total
  // of both lists is three.
  for (const OdDbObjectId& id : picked)
    if (!contains(m_faceSectionIds, id))
      ids.append(id);
  m_curveSectionIds = ids;
  if (m_curveSectionIds.size() + m_faceSectionIds.size() > 1) {
    m_options.setOptionsFromSysvars();
    eraseResult();
    m_resultId = buildLoft(m_curveSectionIds);
  }
  return RTNORM;
}

bool CQvLoftCmd::isSSGetFilterObject(const OdDbObjectId& id) {
  // Answering true keeps the object out of the selection, hence the negation.
  if (m_selectMode == 0)
    return !acceptCrossSection(id);
  if (m_selectMode != 2)
    return false;
  if (!id.isValid())
    return true;
  if (!isSingleFaceProfile(id) || !checkFaceProfile(id)) {
    printMessage(2607, L"\n选定的图元无效。");
    return true;
  }
  if (!areGuidesValid(OdArray<OdDbObjectId>{id}))
    return true;
  // The preview for the guide just picked replaces the earlier one, using this guide alone.
  eraseResult();
  loftWithGuides(m_curveSectionIds, OdArray<OdDbObjectId>{id}, true);
  return false;
}

bool CQvLoftCmd::askCreationMode() {
  if (askSolidMode(250080, 3332, L"\n闭合轮廓创建模式 [实体(SO)/曲面(SU)]<实体>: ", g_solidMode) == RTCAN)
    m_cancelled = true;
  if (m_cancelled)
    return true;
  // With fewer than two sections there is nothing to rebuild yet; the mode alone is stored.
  if (m_curveSectionIds.size() + m_faceSectionIds.size() >= 2) {
    m_options.setOptionsFromSysvars();
    rebuildResult();
  }
  return false;
}

int CQvLoftCmd::promptOptions(OdArray<OdDbObjectId>& ids) {
  for (;;) {
    qvedInitGet(0, loadKwResString(25109, L"Guides Path Cross Settings MOde  _Guides Path Cross Settings MOde").text());
    wchar_t answer[256] = L"";
    const int status = qvedGetKword(
        loadResString(2603, L"\n输入选项 [导向(G)/路径(P)/仅横截面(C)/设置(S)] <仅横截面>: ").text(), answer, 256);
    const OdString keyword(answer);
    if (status == RTNORM && keyword.iCompare(L"Guides") == 0)
      return selectGuides(ids);
    if (status == RTNORM && keyword.iCompare(L"Path") == 0)
      return usePath(ids);
    // Enter takes the default, the sections alone, so no guides or path are passed on for erasing.
    if (status == RTNONE || (status == RTNORM && keyword.iCompare(L"Cross") == 0)) {
      const int rebuilt = rebuildFromSysvars();
      return rebuilt == RTNORM ? handleDefiningObjects(m_resultId, OdArray<OdDbObjectId>()) : rebuilt;
    }
    if (status == RTNORM && keyword.iCompare(L"Settings") == 0) {
      const int settled = openSettings();
      if (settled == RTCAN)
        continue;
      return settled;
    }
    if (status == RTNORM && keyword.iCompare(L"MOde") == 0) {
      if (askCreationMode())
        return RTCAN;
      continue;
    }
    if (status != RTNORM)
      return status;
  }
}

int CQvLoftCmd::openSettings() {
  int status = RTNORM;
  if (m_noninteractive) {
    status = rebuildFromSysvars();
  } else {
    CQvLoftParamSetDlg dialog(qvedGetQvadFrame(), resourceHandle(), this);
    status = dialog.DoModal() == IDOK ? RTNORM : RTCAN;
  }
  if (status != RTNORM)
    return status;
  // OK in the dialog doesn't prove that a loft exists, so the id is checked.
  if (!m_resultId.isValid() || m_resultId.isErased()) {
    qvedPrompt(loadResString(2607, L"\n选定的图元无效。").text());
    return RTERROR;
  }
  return handleDefiningObjects(m_resultId, OdArray<OdDbObjectId>());
}

int CQvLoftCmd::handleDefiningObjects(const OdDbObjectId& resultId, const OdArray<OdDbObjectId>& extraIds) {
  OdDbEntity* result = nullptr;
  if (!resultId.isValid() || oddbOpenObjectAs(result, resultId, OdDb::kForRead) != eOk)
    return RTCAN;
  const bool isSolid = result->isKindOf(OdDb3dSolid::desc());
  result->close();
  sDefObjSetting settings;
  settings.setQuiet(m_noninteractive);
  settings.init(isSolid, !isSolid, true);
  bool solidProfiles = false, surfaceProfiles = false, paths = false;
  if (settings.resolve(solidProfiles, surfaceProfiles, paths) != RTNORM)
    return RTERROR;
  if (solidProfiles || surfaceProfiles || paths) {
    OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
    if (!qvDocManagerPtr() || !qvDocManagerPtr()->curDocument() || !database)
      return RTERROR;
    OdDbLayerTableRecord* layer = nullptr;
    // Objects on a locked layer can't be erased, so the current layer is unlocked for the erasing
    // and locked again afterwards. If the layer can't be opened, nothing is erased.
    if (oddbOpenObjectAs(layer, database->getCLAYER(), OdDb::kForWrite) == eOk) {
      const bool locked = layer->isLocked();
      if (locked)
        layer->setIsLocked(false);
      if (solidProfiles || surfaceProfiles) {
        eraseEntities(m_curveSectionIds);
        eraseEntities(m_faceSectionIds);
      }
      if (paths)
        eraseEntities(extraIds);
      if (locked)
        layer->setIsLocked(true);
      layer->close();
    }
  }
  OdArray<OdDbObjectId> nurbs;
  // Runs whether or not sources were erased; the ids it collects aren't needed afterwards.
  settings.convertToNurbsSurface(resultId, nurbs);
  return RTNORM;
}
