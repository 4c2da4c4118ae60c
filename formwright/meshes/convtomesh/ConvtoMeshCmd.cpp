#include "meshes/convtomesh/ConvtoMeshCmd.h"

#include <string>

#include "core/DefObjSetting.h"
#include "core/InputFunctions.h"
#include "core/OpenObject.h"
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
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

RXCOMMAND_DEFINE_DESC(CQvConvtoMeshCmd)

namespace {

// "To3dMeshWarnningDialog" of the current profile: 1 converts non-primitive
// solids without asking.
bool alwaysConvertNonPrimitive() {
  std::wstring path;
  DWORD value = 0;
  if (CTvThrDimenComnFun::GetCurrentRegistryPath(path) == 0)
    CTvThrDimenComnFun::ReadCurSetupParamFromReg(path.c_str(), L"To3dMeshWarnningDialog", value);
  return value == 1;
}

}  // namespace

bool CQvConvtoMeshCmd::isConvertibleEntity(const OdDbEntity* entity) {
  if (!entity)
    return false;
  for (OdRxClass* kind : {OdDbSurface::desc(), OdDb3dSolid::desc(), OdDbFace::desc(), OdDbPolygonMesh::desc(),
                          OdDbPolyFaceMesh::desc(), OdDbRegion::desc()})
    if (entity->isKindOf(kind))
      return true;
  return isConvertibleClosedPolyline(entity);
}

int CQvConvtoMeshCmd::execute() {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  double level = 0;
  smoothLevel = store && store->get(L"g_KeyToMeshSmooth", level) == 0 ? level : 1.0;
  for (;;) {
    selectionLength = acceptedCount = rejectedCount = 0;
    int status = selectObjects();
    if (status != RTNORM)
      return status;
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
  // Non-primitive solids are converted only when the user has chosen to
  // convert them always; from LISP never.
  if (!hasNonPrimitiveSolid())
    return true;
  return !tvutads::isCalledLispOrArx() && alwaysConvertNonPrimitive();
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
      converter->mesh->setPropertiesFrom(source);
      OdDbObjectId meshId = converter->postMesh();
      if (!meshId.isNull()) {
        createdMeshIds.append(meshId);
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
  if (status == RTNORM && deleteSources)
    eraseEntities(convertedSourceIds);
  else if (status == RTCAN)
    eraseEntities(createdMeshIds);
  return status;
}
