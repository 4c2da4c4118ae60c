/*
 * Puts one question for the whole selection and applies the answer mesh by mesh.
 * convertMeshSelection returns at once for an empty list, otherwise gets the answer from
 * askChoice, whose text names the command found by runningCommandName. For the two converting
 * answers it passes each id to convertMesh, which also reports whether the result is a solid, and
 * that flag picks the output list. One mesh that fails doesn't stop the others.
 */
#include "core/MeshConversionChoice.h"

#include <cwctype>
#include <string>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/TvSystem.h"
#include "oda/Db3dSolid.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "sharedkit/QvSelectMessageboxDlg.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/RxCmdManager.h"
#include "verbhub3d/RxCommand.h"

namespace {

// The values follow the order in which askChoice adds its items, because the selected item is
// compared with them. A new item needs its value at the same position.
enum Choice { kFilterMeshes = 0, kSmooth = 1, kFaceted = 2 };

// The running command's class-name string in capitals, with every trailing
// C, M and D trimmed ("SLICECMD" gives "SLICE").
std::wstring runningCommandName() {
  RxCmdManager* manager = RxCmdManager::instancePtr();
  RxCommand* command = manager ? manager->curCmdInstance() : nullptr;
  std::wstring name = command ? command->cmdClassName() : L"";
  for (wchar_t& c : name)
    c = static_cast<wchar_t>(std::towupper(c));
  // The argument is a set of letters, not a suffix, so a name that itself ends in one of them
  // loses more than CMD: "TRIMCMD" gives "TRI".
  const size_t kept = name.find_last_not_of(L"CMD");
  name.resize(kept == std::wstring::npos ? 0 : kept + 1);
  return name;
}

int askChoice() {
  CQvSelectMessageboxDlg dialog(nullptr, nullptr, 1);
  dialog.SetWindowWidth(500);
  dialog.SetTitle(loadResString(3101, L"网格 - 转换为三维实体或曲面？").text());
  dialog.SetWarningText(
      fillText(loadResString(3100, L"选择集中的对象不支持 %s 命令。希望执行什么操作？").text(), {runningCommandName()})
          .c_str());
  const std::wstring description =
      std::wstring(CTvSystem::instance()->productTitle()) +
      loadResString(3102,
                    L"可以尝试将选择集中的网格对象转为三维实体或曲面对象，然后继续当前操作。闭合的网格将转换为"
                    L"实体，开放的网格将转换为曲面。")
          .text();
  dialog.SetWarningDescription(description.c_str());
  dialog.AddItem(loadResString(3103, L"从选择集中过滤网格对象").text(),
                 loadResString(3104, L"完成该操作后，选择集中将仅留下有效对象。").text());
  dialog.AddItem(loadResString(3105, L"将选定的对象转换为平滑三维实体或曲面。").text(), L"");
  dialog.AddItem(loadResString(3106, L"将选定的对象转换为镶嵌面的三维实体或曲面。").text(), L"");
  dialog.SetCancelText(L"");
  // -1 lies below every Choice, so the caller can tell a closed dialog from the first item, which
  // is 0.
  if (dialog.DoModal() != 1)
    return -1;
  return dialog.GetSelectedItem();
}

// The mesh's solid or surface, posted in its place: the new id, or the
// null id when the mesh stays.
OdDbObjectId convertMesh(const OdDbObjectId& meshId, bool smooth, bool& isSolid) {
  OdDbSubDMesh* mesh = nullptr;
  if (openObjectAs(mesh, meshId, OdDb::kForWrite) != eOk)
    return OdDbObjectId();
  bool watertight = false;
  // A query that fails counts as not watertight, so such a mesh is tried as a surface.
  isSolid = mesh->isWatertight(watertight) == eOk && watertight;
  OdDbEntity* made = nullptr;
  if (isSolid) {
    OdDb3dSolid* solid = nullptr;
    if (mesh->convertToSolid(smooth, true, solid) == eOk)
      made = solid;
  } else {
    OdDbSurface* surface = nullptr;
    if (mesh->convertToSurface(smooth, true, surface) == eOk)
      made = surface;
  }
  OdDbObjectId id;
  if (made) {
    // The properties are copied while the mesh is still open and before it is erased. The erase
    // waits for a valid new id, so a failed posting never costs the drawing its mesh.
    made->setPropertiesFrom(mesh);
    id = tvutads::postToDb(made, nullptr, nullptr, true);
    if (id.isValid())
      mesh->erase(true);
  }
  mesh->close();
  return id;
}

}  // namespace

bool convertMeshSelection(const OdDbObjectIdArray& meshes, OdDbObjectIdArray& solids,
                                 OdDbObjectIdArray& surfaces) {
  if (meshes.isEmpty())
    return true;
  const int choice = askChoice();
  if (choice < 0)
    return false;
  // Both output lists stay as they came; leaving the meshes out of the selection is up to the
  // caller.
  if (choice == kFilterMeshes)
    return true;
  for (const OdDbObjectId& meshId : meshes) {
    bool isSolid = false;
    OdDbObjectId made = convertMesh(meshId, choice == kSmooth, isSolid);
    if (made.isValid())
      (isSolid ? solids : surfaces).push_back(made);
  }
  return true;
}
