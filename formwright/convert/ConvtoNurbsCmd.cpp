/*
 * Turns selected surfaces and solids into NURBS surfaces. A pass takes the selection made
 * beforehand, or asks for one, filters it into accepted ids and counts, converts the accepted
 * objects one by one, prints the counts and lets the delete setting decide about the sources. The
 * methods share the id lists, the counters and m_results, which owns surfaces not yet posted, so
 * reset has to clear them before each pass.
 */
#include "convert/ConvtoNurbsCmd.h"

#include <memory>
#include <string>

#include "core/DefObjSetting.h"
#include "core/InputFunctions.h"
#include "core/OpenObject.h"
#include "core/ProfileValues.h"
#include "core/ResString.h"
#include "core/SelectionSets.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "host/UiDialog.h"
#include "oda/Db3dSolid.h"
#include "oda/DbNurbSurface.h"
#include "oda/DbSpline.h"
#include "oda/DbSurface.h"
#include "sharedkit/QvSelectMessageboxDlg.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvConvtoNurbsCmd)

namespace {

const wchar_t kMoreCtrlPointsDlg[] = L"MoreCtrlPointsDlg";
// Splines with more control points than this are worth a question.
const int kManyControlPoints = 150;

void promptCount(unsigned id, const wchar_t* text, int32_t count) {
  qvedPromptF(L"%s", fillText(loadResString(id, text).text(), {std::to_wstring(count)}).c_str());
}

}  // namespace

void CQvConvtoNurbsCmd::reset() {
  for (OdDbNurbSurface* result : m_results)
    delete result;
  m_results.clear();
  m_acceptedIds.clear();
  m_convertedIds.clear();
  m_createdIds.clear();
  m_fromPickFirst = false;
  m_selected = m_accepted = m_invalidType = m_locked = m_notInWorkset = 0;
}

int CQvConvtoNurbsCmd::execute() {
  // Another pass happens only after a selection made beforehand came to nothing. That selection
  // has been cleared by then, so the next pass asks the user instead of meeting it again.
  for (;;) {
    reset();
    int status = RTNONE;
    short pickFirst = 0;
    tvutads::getVar(L"PICKFIRST", pickFirst);
    if (pickFirst != 0) {
      ads_name implied;
      status = qvedSSGet(L"_I", nullptr, nullptr, nullptr, implied);
      if (status == RTNORM) {
        m_fromPickFirst = true;
        status = filterSelection(implied);
        qvedSSSetFirst(nullptr, nullptr);
        qvedSSFree(implied);
      }
    } else {
      qvedSSSetFirst(nullptr, nullptr);
    }
    // With PICKFIRST at 0 the status is still RTNONE here, so the user is asked.
    if (status != RTNORM) {
      const std::wstring prompt = loadResString(8100, L"\n选择要转换为的对象: ").text();
      const wchar_t* prompts[2] = {prompt.c_str(), prompt.c_str()};
      ads_name set;
      status = qvedSSGet(L"_:$:U:R:L:C:P:K", prompts, nullptr, nullptr, set);
      if (status == RTNORM) {
        status = filterSelection(set);
        qvedSSFree(set);
      }
    }
    if (m_fromPickFirst && status == RTERROR)
      continue;
    if (status == RTCAN)
      return RTCAN;
    if (!m_acceptedIds.isEmpty())
      status = convertAccepted();
    printReport();
    // When the delete question is cancelled, the new surfaces are erased already and the command
    // ends without another pass.
    if (status == RTNORM && !m_acceptedIds.isEmpty() && resolveSources() == RTCAN) {
      reset();
      return status;
    }
    const bool again = m_fromPickFirst && m_acceptedIds.isEmpty();
    reset();
    if (!again)
      return status;
  }
}

int CQvConvtoNurbsCmd::filterSelection(const ads_name set) {
  return forEachSelectedEntity(
      set,
      [&](const OdDbObjectId& id, OdDbEntity* entity) {
        // The branches are tried in order, so a locked solid selected beforehand counts as locked
        // only. At the prompt neither of the first two tests applies. An existing NURBS surface
        // falls through to the invalid types.
        if (m_fromPickFirst && tvutads::isObjLocked(id, 1)) {
          ++m_locked;
        } else if (m_fromPickFirst && tvutads::isRefEditting() && !tvutads::isObjInWorkset(id, 1)) {
          ++m_notInWorkset;
        } else if ((entity->isKindOf(OdDbSurface::desc()) && !entity->isKindOf(OdDbNurbSurface::desc())) ||
                   entity->isKindOf(OdDb3dSolid::desc())) {
          entity->unhighlight();
          if (!m_acceptedIds.contains(id)) {
            m_acceptedIds.append(id);
            ++m_accepted;
          }
        } else {
          ++m_invalidType;
          entity->unhighlight();
        }
      },
      false, &m_selected);
}

int CQvConvtoNurbsCmd::convertAccepted() {
  int status = RTNORM;
  for (const OdDbObjectId& id : m_acceptedIds)
    status = convertOne(id);
  return status;
}

int CQvConvtoNurbsCmd::convertOne(const OdDbObjectId& id) {
  // A conversion that failed may have left surfaces here from the source before.
  for (OdDbNurbSurface* result : m_results)
    delete result;
  m_results.clear();
  OdDbEntity* source = nullptr;
  if (openObjectAs(source, id, OdDb::kForRead) != eOk)
    return RTERROR;
  // Owns the surface made from a solid until the function returns; it is a stepping stone and
  // isn't posted. If none could be made, surface is null and the source fails.
  std::unique_ptr<OdDbSurface> boundary;
  const OdDbSurface* surface = odrxCast<OdDbSurface>(source);
  if (auto* solid = odrxCast<OdDb3dSolid>(source)) {
    OdDbSurface* made = nullptr;
    if (OdDbSurface::createFrom(solid, made) == eOk)
      boundary.reset(made);
    surface = boundary.get();
  }
  int status = RTERROR;
  // The question comes before the conversion, so a refusal leaves nothing to undo.
  if (surface && confirmControlPoints(surface) && surface->convertToNurbSurface(m_results) == eOk &&
      !m_results.empty())
    status = postResults(source);
  if (status == RTNORM)
    m_convertedIds.append(id);
  source->close();
  return status;
}

int CQvConvtoNurbsCmd::postResults(const OdDbEntity* source) {
  OdArray<OdDbObjectId> posted;
  bool all = true;
  for (OdDbNurbSurface*& result : m_results) {
    result->setPropertiesFrom(source);
    OdDbEntity* entity = result;
    // The entry is cleared before the entity is handed over, so no later delete through m_results
    // can reach it.
    result = nullptr;
    const OdDbObjectId id = tvutads::postToDb(entity, nullptr, nullptr, true);
    if (id.isNull())
      all = false;
    else
      posted.append(id);
  }
  m_results.clear();
  // A source is converted only as a whole: a piece that didn't post takes
  // the others with it.
  if (!all) {
    eraseEntities(posted);
    return RTERROR;
  }
  for (const OdDbObjectId& id : posted)
    m_createdIds.append(id);
  return RTNORM;
}

// 5 objects selected beforehand, 1 locked and 2 of a wrong type, print three counts: 5, 1 and 2.
// After a selection made at the prompt only the messages about invalid types can appear.
void CQvConvtoNurbsCmd::printReport() const {
  if (m_fromPickFirst) {
    if (m_selected > 0)
      promptCount(8101, L"\n找到 %d 个\n", m_selected);
    if (m_locked > 0)
      promptCount(8105, L"\n%d 个在锁定的图层上。\n", m_locked);
    if (m_notInWorkset > 0)
      promptCount(8106, L"\n%d 个不在工作集中。\n", m_notInWorkset);
  }
  if (m_selected > 1 && m_invalidType > 0)
    promptCount(8102, L"\n%d 个未选定，对象类型无效。\n", m_invalidType);
  else if (m_selected == 1 && m_invalidType == 1 && m_notInWorkset == 0)
    qvedPromptF(L"%s", loadResString(8103, L"\n对象类型无效。\n").text());
}

int CQvConvtoNurbsCmd::resolveSources() {
  sDefObjSetting setting;
  setting.init(true, false, true);
  bool deleteProfiles = false, deletePaths = false, deleteOthers = false;
  const int status = setting.resolve(deleteProfiles, deletePaths, deleteOthers);
  // The sources count as profiles, so only that answer matters here.
  if (status == RTNORM && deleteProfiles)
    eraseEntities(m_convertedIds);
  else if (status == RTCAN)
    eraseEntities(m_createdIds);
  return status;
}

// Judges by the source's own splines, before any conversion: 150 control points pass without a
// question, 151 in a single spline raise it. When explode fails, the conversion goes on unasked.
// The exploded pieces belong to this function and are deleted either way.
bool CQvConvtoNurbsCmd::confirmControlPoints(const OdDbSurface* surface) {
  std::vector<OdDbEntity*> pieces;
  bool many = false;
  if (surface->explode(pieces) == eOk)
    for (const OdDbEntity* piece : pieces)
      if (auto* spline = odrxCast<OdDbSpline>(piece))
        many = many || spline->numControlPoints() > kManyControlPoints;
  for (OdDbEntity* piece : pieces)
    delete piece;
  return !many || askAboutManyControlPoints();
}

bool CQvConvtoNurbsCmd::askAboutManyControlPoints() {
  // Called from a program, the command shows no dialog and takes the answer as a refusal, so that
  // source fails.
  if (tvutads::isCalledLispOrArx())
    return false;
  if (profileValue(kMoreCtrlPointsDlg) == 1)
    return true;
  CQvSelectMessageboxDlg dialog(nullptr, nullptr, 1);
  dialog.SetWindowWidth(QdUiGetCtrlDPISize(400));
  dialog.SetTitle(loadResString(8107, L"曲面建模 - 控制点太多").text());
  dialog.SetWarningText(loadResString(8108, L"此操作将产生大量控制点。希望执行什么操作？").text());
  dialog.AddItem(loadResString(8109, L"继续").text(), loadResString(8110, L"性能可能会降低。").text());
  dialog.AddItem(loadResString(8111, L"取消操作").text(), L"");
  dialog.SetCheckText(loadResString(8112, L"不再显示此消息").text());
  dialog.SetCheckChangeCallback(&CQvConvtoNurbsCmd::onDontShowAgain);
  dialog.SetFocusItem(1);
  if (dialog.DoModal() != 1)
    return false;
  // A tick counts as going on, in line with onDontShowAgain, which disables the cancelling item
  // while the box is ticked.
  return dialog.GetCheckState() || dialog.GetSelectedItem() == 0;
}

// Stores 1 at the tick itself, which lets later interactive runs go on without the dialog; taking
// the tick away stores 0 again.
void CQvConvtoNurbsCmd::onDontShowAgain(CQvSelectMessageboxDlg* dialog) {
  const bool ticked = dialog->GetCheckState();
  dialog->EnableItem(1, !ticked);
  dialog->SetFocusItem(ticked ? 0 : 1);
  setProfileValue(kMoreCtrlPointsDlg, ticked ? 1 : 0);
}
