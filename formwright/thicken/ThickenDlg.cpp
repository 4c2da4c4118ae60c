#include "thicken/ThickenDlg.h"

#include <cwctype>
#include <string>

#include "core/ResString.h"
#include "core/TextFill.h"
#include "core/RunningCommand.h"
#include "host/TvSystem.h"
#include "host/UiDialog.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "sharedkit/QvSelectMessageboxDlg.h"
#include "sharedkit/tvutads.h"
#include "win/Module.h"

namespace {

enum Choice { kFilterMeshes = 0, kSmooth = 1 };

// The host utility module that holds the question's dialog template, from
// the host's own folder, loaded once for the life of the process (null
// when it is missing: the dialog then goes without it).
HINSTANCE hostUtilities() {
  static const HINSTANCE module = [] {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    const size_t slash = folder.find_last_of(L"\\/");
    folder.resize(slash == std::wstring::npos ? 0 : slash + 1);
    return LoadLibraryW((folder + L"QVADUtils.dll").c_str());
  }();
  return module;
}

// The running command's class-name string in capitals, without the
// letters C, M and D it ends in ("ThickenCmd" gives THICKEN).
std::wstring commandName() {
  RxCommand* command = runningCommand();
  std::wstring name = command ? command->cmdClassName() : L"";
  for (wchar_t& c : name)
    c = static_cast<wchar_t>(std::towupper(c));
  while (!name.empty() && (name.back() == L'C' || name.back() == L'M' || name.back() == L'D'))
    name.pop_back();
  return name;
}

}  // namespace

int CQvThickenDlg::runMeshQuestion() {
  CQvSelectMessageboxDlg dialog(qvedGetQvadFrame(), hostUtilities(), 1);
  dialog.SetDialogName(L"MeshConvertDlg");
  dialog.SetWindowWidth(500);
  dialog.SetTitle(loadResString(5900, L"网格 - 转换为三维实体或曲面？").text());
  dialog.SetWarningText(
      fillText(loadResString(5906, L"选择集中的对象不支持 %s 命令。希望执行什么操作？").text(), {commandName()}).c_str());
  dialog.SetWarningDescription(
      fillText(loadResString(5905, L"%s 可以尝试将选择集中的网格对象转换为三维实体或曲面对象，然后继续当前的操作。闭合的网格将"
                                   L"转换为实体。开放的网格将转换为曲面。")
                   .text(),
               {CTvSystem::instance()->productName()})
          .c_str());
  dialog.AddItem(loadResString(5901, L"从选择集中过滤网格对象\n完成该操作后，选择集中将仅留下有效对象。").text(), L"");
  dialog.AddItem(loadResString(5902, L"将选择的对象转换为平滑三维实体或曲面").text(), L"");
  dialog.AddItem(loadResString(5903, L"将选择的对象转换为镶嵌面的三维实体或曲面").text(), L"");
  dialog.SetCancelText(L"");
  if (dialog.DoModal() != 1)
    return 2;
  const int choice = dialog.GetSelectedItem();
  if (choice == kFilterMeshes)
    m_filterChosen = true;
  else
    convert(choice == kSmooth);
  return 1;
}

void CQvThickenDlg::convert(bool smooth) {
  short delObj = 0;
  tvutads::getVar(L"DELOBJ", delObj);
  for (OdDbSubDMesh* mesh : m_meshes) {
    OdDbSurface* surface = nullptr;
    if (mesh->convertToSurface(smooth, true, surface) != eOk)
      break;
    // The smooth surface keeps the mesh's full colour, the faceted one its
    // colour index.
    if (smooth)
      surface->setColor(mesh->color());
    else
      surface->setColorIndex(mesh->colorIndex());
    OdDbEntity* made = surface;
    const OdDbObjectId id = tvutads::postToDb(made, nullptr, nullptr, true);
    if (id.isNull())
      continue;
    m_convertedIds.append(id);
    if (delObj != 0)
      mesh->erase(true);
  }
}
