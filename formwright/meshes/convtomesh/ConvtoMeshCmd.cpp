/*
 * Gathers the convertible objects of a selection, makes a mesh from each and then settles what is
 * erased. execute takes the pickfirst set or asks for objects, and starts over when nothing was
 * accepted. The accepted ids pass through selectedIds to confirmConversion and convertSelected.
 * The latter lists the new meshes and the sources they came from, and deleteSourceObjects, which
 * has to run last, erases one of the two lists or neither.
 */
#include "meshes/convtomesh/ConvtoMeshCmd.h"

#include <string>

#include "core/DefObjSetting.h"
#include "core/InputFunctions.h"
#include "core/OpenObject.h"
#include "core/ProfileValues.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "meshes/convtomesh/MeshConverters.h"
#include "oda/Db3dSolid.h"
#include "oda/DbFace.h"
#include "oda/DbPolyFaceMesh.h"
#include "oda/DbPolygonMesh.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/QvSelectMessageboxDlg.h"
#include "sharedkit/QvUiTaskDialog.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvConvtoMeshCmd)

bool CQvConvtoMeshCmd::isConvertibleEntity(const OdDbEntity* entity) {
  if (!entity)
    return false;
  // isKindOf also accepts classes derived from these. An entity that matches none can still pass
  // as a closed polyline below.
  for (OdRxClass* kind : {OdDbSurface::desc(), OdDb3dSolid::desc(), OdDbFace::desc(), OdDbPolygonMesh::desc(),
                          OdDbPolyFaceMesh::desc(), OdDbRegion::desc()})
    if (entity->isKindOf(kind))
      return true;
  return isConvertibleClosedPolyline(entity);
}

int CQvConvtoMeshCmd::execute() {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  double level = 0;
  // A missing store, or a get that returns nonzero, gives a level of 1.0.
  smoothLevel = store && store->get(L"g_KeyToMeshSmooth", level) == 0 ? level : 1.0;
  for (;;) {
    // The counts start afresh while selectedIds is left alone: another round only follows one that
    // accepted nothing and so added no id.
    selectionLength = acceptedCount = rejectedCount = 0;
    int status = RTNONE;
    short pickFirst = 0;
    tvutads::getVar(L"PICKFIRST", pickFirst);
    if (pickFirst != 0) {
      ads_name implied;
      if (qvedSSGet(L"_I", nullptr, nullptr, nullptr, implied) == RTNORM) {
        status = collectSelection(implied);
        qvedSSFree(implied);
        // Emptied after reading, so that a further round asks for objects rather than meeting the
        // same set again.
        qvedSSSetFirst(nullptr, nullptr);
      }
    } else {
      qvedSSSetFirst(nullptr, nullptr);
    }
    if (status != RTNORM)
      status = selectObjects();
    if (status != RTNORM)
      return status;
    // Refusing is a normal end: nothing has been created or erased yet.
    if (!confirmConversion())
      return RTNORM;
    convertSelected();
    if (rejectedCount > 0 && acceptedCount > 0)
      qvedPromptF(L"%s", fillText(loadResString(8121, L"\n%d 个未选定，对象类型无效。\n").text(),
                                  {std::to_wstring(rejectedCount)})
                             .c_str());
    else if (acceptedCount == 0)
      qvedPromptF(L"%s", loadResString(8122, L"\n对象类型无效。\n").text());
    if (acceptedCount > 0)
      break;
  }
  deleteSourceObjects();
  return RTNORM;
}

int CQvConvtoMeshCmd::selectObjects() {
  const std::wstring prompt = loadResString(8120, L"\n选择要转换的对象: ").text();
  const wchar_t* prompts[2] = {prompt.c_str(), prompt.c_str()};
  ads_name set;
  int status = qvedSSGet(L"_:$:U:C:P:K", prompts, nullptr, nullptr, set);
  if (status != RTNORM)
    return status;
  status = collectSelection(set);
  qvedSSFree(set);
  return status;
}

int CQvConvtoMeshCmd::collectSelection(const int64_t* set) {
  int32_t length = 0;
  if (qvedSSLength(set, &length) != RTNORM)
    return RTERROR;
  selectionLength = length;
  int status = RTNORM;
  for (int32_t i = 0; i < length; ++i) {
    ads_name name;
    OdDbObjectId id;
    OdDbEntity* entity = nullptr;
    if (qvedSSName(set, i, name) != RTNORM || oddbGetObjectId(id, name) != eOk ||
        openObjectAs(entity, id, OdDb::kForRead) != eOk) {
      status = RTERROR;
      continue;
    }
    status = RTNORM;
    // An id already held adds to neither count: one unsupported object, one new solid and one
    // solid already held give rejected 1 and accepted 1 out of a length of 3.
    if (!isConvertibleEntity(entity)) {
      ++rejectedCount;
    } else if (!selectedIds.contains(id)) {
      selectedIds.append(id);
      ++acceptedCount;
    }
    entity->close();
  }
  return status;
}

bool CQvConvtoMeshCmd::hasNonPrimitiveSolid() const {
  for (const OdDbObjectId& id : selectedIds) {
    OdDb3dSolid* solid = nullptr;
    // Ids that do not open as a solid are skipped, so surfaces, faces and polylines do not lead to
    // the question.
    if (openObjectAs(solid, id, OdDb::kForRead) != eOk)
      continue;
    const bool primitive = isPrimitiveHistoryClass(getSolidHistoryClassName(solid));
    solid->close();
    if (!primitive)
      return true;
  }
  return false;
}

bool CQvConvtoMeshCmd::confirmConversion() const {
  // The notice has no say in the result, which rests on the solids alone.
  if (rejectedCount > 0)
    showInvalidSelectionNotice(
        loadResString(8124, L"平滑网格 - 无效选择").text(),
        loadResString(8125, L"选定对象中至少有一个对象不可用于创建平滑网格。").text(),
        loadResString(8126, L"只能从三维实体、三维曲面、三维面、多边形网格、多面网格、面域和闭合多段线中创建平滑网格。")
            .text(),
        loadResString(8128, L"不再显示此消息").text());
  if (!hasNonPrimitiveSolid())
    return true;
  return askConvertNonPrimitive(
      loadResString(8331, L"平滑网格 - 选定了非图元对象").text(),
      loadResString(8332, L"当前选择集中的一个或多个对象不是图元三维实体。希望执行什么操作？").text(),
      loadResString(8333,
                    L"网格平滑操作与图元实体(如圆锥体、棱锥体和长方体)配合使用时可达到最佳效果。如果继续，某些对象可能会生成错误的平滑网格表示。")
          .text(),
      loadResString(8334, L"创建网格").text(), loadResString(8335, L"不将对象转换为网格").text(),
      loadResString(8336, L"始终将非图元实体转换为网格对象").text());
}

void CQvConvtoMeshCmd::showInvalidSelectionNotice(const wchar_t* title, const wchar_t* instruction,
                                                  const wchar_t* content, const wchar_t* verification) {
  if (profileValue(L"ConvToMeshDialog") != 0 || tvutads::isCalledLispOrArx())
    return;
  CQvUiTaskDialog notice;
  notice.SetMainInstruction(instruction);
  notice.SetContent(content);
  notice.SetWindowTitle(title);
  notice.SetCommonButtons(TDCBF_CLOSE_BUTTON);
  notice.SetOptions(TDF_ALLOW_DIALOG_CANCELLATION | TDF_USE_COMMAND_LINKS_NO_ICON);
  notice.SetWidth(QdUiGetCtrlDPISize(160));
  notice.SetVerificationCheckboxText(verification);
  notice.SetVerificationCheckbox(false);
  // The tick is stored only when the Close button ends the dialog; leaving it another way drops
  // it.
  if (notice.DoModal(GetActiveWindow()) == IDCLOSE && notice.GetVerificationCheckboxState())
    setProfileValue(L"ConvToMeshDialog", 1);
}

bool CQvConvtoMeshCmd::askConvertNonPrimitive(const wchar_t* title, const wchar_t* warning,
                                              const wchar_t* description, const wchar_t* convertItem,
                                              const wchar_t* keepItem, const wchar_t* checkText) {
  // Tested before the stored setting, so a call from Lisp or ARX gets false even where the user
  // has chosen to convert always.
  if (tvutads::isCalledLispOrArx())
    return false;
  if (profileValue(L"To3dMeshWarnningDialog") == 1)
    return true;
  CQvSelectMessageboxDlg choice(nullptr, nullptr, 1);
  choice.SetSymbolType(1);
  choice.SetWindowWidth(QdUiGetCtrlDPISize(400));
  choice.SetTitle(title);
  choice.SetWarningText(warning);
  choice.SetWarningDescription(description);
  choice.AddItem(convertItem, L"");
  choice.AddItem(keepItem, L"");
  choice.SetCheckText(checkText);
  choice.SetCancelText(L"");
  choice.SetCheckChangeCallback(onAlwaysConvertChanged);
  choice.SetFocusItem(0);
  if (choice.DoModal() != 1)
    return false;
  // Item 0 is convertItem, added first above. A ticked box means yes whichever item is selected.
  return choice.GetCheckState() || LOWORD(choice.GetSelectedItem()) == 0;
}

void CQvConvtoMeshCmd::onAlwaysConvertChanged(CQvSelectMessageboxDlg* dialog) {
  if (!dialog)
    return;
  const bool always = dialog->GetCheckState();
  dialog->EnableItem(1, !always);
  dialog->SetFocusItem(always ? 0 : 1);
  // Stored at the tick rather than when the dialog ends, so it holds even after a cancel;
  // unticking writes 0 back.
  setProfileValue(L"To3dMeshWarnningDialog", always ? 1 : 0);
}

int CQvConvtoMeshCmd::convertSelected() {
  convertedSourceIds.clear();
  int status = RTNORM;
  for (const OdDbObjectId& id : selectedIds) {
    OdDbEntity* source = nullptr;
    if (openObjectAs(source, id, OdDb::kForRead) != eOk) {
      status = RTERROR;
      continue;
    }
    std::unique_ptr<CQvEntityToMesh> converter = createConverter(source);
    if (!converter) {
      source->close();
      status = RTREJ;
      continue;
    }
    converter->ensureMesh(smoothLevel);
    if (converter->convert(source) == RTNORM) {
      // Copied while the source is still open and before posting, so the mesh enters the drawing
      // with the source's properties.
      converter->mesh->setPropertiesFrom(source);
      OdDbObjectId meshId = converter->postMesh();
      if (!meshId.isNull()) {
        createdMeshIds.append(meshId);
        // Listed only once its mesh is posted, so a source that failed to convert is not among
        // those that may be erased: of three with one failing, two are listed.
        convertedSourceIds.append(id);
      }
      status = meshId.isNull() ? RTREJ : RTNORM;
    } else {
      status = RTREJ;
    }
    source->close();
  }
  return status;
}

int CQvConvtoMeshCmd::deleteSourceObjects() {
  sDefObjSetting setting;
  setting.init(true, false, true);
  bool deleteSources = false, deletePaths = false, deleteOthers = false;
  int status = setting.resolve(deleteSources, deletePaths, deleteOthers);
  // Of the three flags only deleteSources is used. A cancel takes the new meshes back and leaves
  // the sources; any other outcome keeps both.
  if (status == RTNORM && deleteSources)
    eraseEntities(convertedSourceIds);
  else if (status == RTCAN)
    eraseEntities(createdMeshIds);
  return status;
}
