/*
 * Lets the user pick point clouds, asks for a colouring type and sets that type on the picked
 * clouds that accept it. execute works in a fixed order: the remembered type becomes m_type, the
 * selection fills m_selection, then the prompt offers m_type and passes the answer to
 * applyStylization, which walks m_selection. The type is remembered again only when both steps
 * return RTNORM, and one undo group surrounds the whole run.
 */
#include "pointcloud/PointCloudStylizeCmd.h"

#include <cwctype>
#include <memory>
#include <string>

#include "core/ResString.h"
#include "core/SelectionSets.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/ResBuf.h"
#include "host/Selection.h"
#include "oda/DbDictionary.h"
#include "pointcloud/DbPointCloudEx.h"
#include "pointcloud/PointCloudDefinitions.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CTvPointCloudStylizeCmd)

namespace {

const wchar_t* kTypeKey = L"PointCloudStylize_Type";

// Only names the default shown in the prompt. A remembered 5 is offered as INTENSITY and applied
// by Enter, while the keywords themselves set 1 or 2. A number outside 2 to 6 reads as RGB.
ResText typeName(int type) {
  switch (type) {
    case 2:
      return loadResString(8506, L"OBJECT");
    case 3:
      return loadResString(8509, L"NORMAL");
    case 4:
      return loadResString(8508, L"ELEVATION");
    case 5:
      return loadResString(8507, L"INTENSITY");
    case 6:
      return loadResString(8510, L"CLASSIFICATION");
    default:
      return loadResString(8505, L"RGB");
  }
}

// The key the definition stands under in the drawing's dictionary.
std::wstring definitionName(const OdDbObjectId& definitionId) {
  OdDbDictionary* dictionary = nullptr;
  if (oddbOpenObjectAs(dictionary, currentPointCloudDictionary(), OdDb::kForRead) != eOk)
    return std::wstring();
  // The loop ends at the first matching entry. The name is copied out, so it outlives the closing
  // of the dictionary, and it stays empty when no entry matches.
  std::wstring name;
  std::unique_ptr<OdDbDictionaryIterator> entries(dictionary->newIterator());
  for (; !entries->done() && name.empty(); entries->next())
    if (entries->objectId() == definitionId)
      name = entries->name().c_str();
  dictionary->close();
  return name;
}

}  // namespace

int CTvPointCloudStylizeCmd::execute() {
  setUndoBegin(L"POINTCLOUDSTYLIZE");
  short remembered = 1;
  if (QvGlobalVarManager* store = QvGlobalVarManager::instancePtr())
    if (store->get(kTypeKey, remembered) != QvGlobalVarManager::kOk)
      remembered = 1;
  m_type = remembered;
  int result = RTERROR;
  if (selectPointClouds() == RTNORM && promptStylization() == RTNORM) {
    QvGlobalVarManager* store = QvGlobalVarManager::instance();
    store->reg(2, kTypeKey);
    store->set(kTypeKey, static_cast<short>(m_type));
    result = RTNORM;
  }
  setUndoEnd();
  return result;
}

int CTvPointCloudStylizeCmd::selectPointClouds() {
  const std::wstring prompt = loadResString(8501, L"\n选择点云对象: ").text();
  const wchar_t* prompts[2] = {prompt.c_str(), prompt.c_str()};
  short pickfirst = 1;
  // With PICKFIRST at 0, objects picked before the command are dropped, so the user is asked
  // afresh.
  if (tvutads::getVar(L"PICKFIRST", pickfirst) == RTNORM && pickfirst == 0)
    qvedSSSetFirst(nullptr, nullptr);
  resbuf* filter = odutBuildList(-4, L"<OR", RTDXF0, L"ACDBPOINTCLOUDEX", -4, L"OR>", 0);
  ads_name set;
  int result;
  do
    result = qvedSSGet(L"_:L:C:P:$:R", prompts, nullptr, filter, set);
  while (result != RTNORM && result != RTCAN && result != RTERROR);
  odutRelRb(filter);
  if (result != RTNORM)
    return RTERROR;
  // The ids are copied before the set is freed, since m_selection has to last until
  // applyStylization.
  m_selection = selectionIds(set);
  qvedSSFree(set);
  return RTNORM;
}

int CTvPointCloudStylizeCmd::promptStylization() {
  for (;;) {
    qvedInitGet(0, loadKwResString(64451, L"RGB O _ RGB Object").text());
    const std::wstring prompt =
        fillText(loadResString(8502, L"\n输入样式化选项 [RGB/对象颜色(O)/强度(I)] <%s>: ").text(), {typeName(m_type).text()});
    wchar_t answer[132] = L"";
    const int status = qvedGetKword(prompt.c_str(), answer, 132);
    if (status == RTCAN || status == RTERROR)
      return status;
    if (status == RTNONE)
      return applyStylization(m_type);
    if (status != RTNORM)
      continue;
    std::wstring keyword = answer;
    for (wchar_t& c : keyword)
      c = static_cast<wchar_t>(std::towlower(c));
    if (keyword == L"rgb")
      m_type = 1;
    else if (keyword == L"object")
      m_type = 2;
    else
      return RTERROR;
    return applyStylization(m_type);
  }
}

int CTvPointCloudStylizeCmd::applyStylization(int type) {
  // A cloud that is locked or can't be opened is passed over silently; one that refuses the type
  // is named in a message. Neither counts as applied, and the result is RTNORM even when the count
  // is 0.
  int applied = 0;
  for (const OdDbObjectId& id : m_selection) {
    if (tvutads::isObjLocked(id, 0))
      continue;
    OdDbPointCloudEx* cloud = nullptr;
    if (oddbOpenObjectAs(cloud, id, OdDb::kForWrite) != eOk)
      continue;
    if (cloud->setStylizationType(type) == eOk)
      ++applied;
    else
      qvutPrintf(L"%ls", fillText(loadResString(8504, L"\n选定点云(%s)不支持此样式化类型。").text(),
                                   {definitionName(cloud->pointCloudDefExId())})
                              .c_str());
    cloud->close();
  }
  qvutPrintf(L"%ls",
             fillText(loadResString(8503, L"\n已样式化 %d 个点云").text(), {std::to_wstring(applied)}).c_str());
  return RTNORM;
}
