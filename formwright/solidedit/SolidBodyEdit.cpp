/*
 * Runs the whole-solid operations of SOLIDEDIT from a keyword menu. execute() looks the answer up
 * in a table of member pointers and hands the match to runBodyOperation(), which lets
 * selectSolid3d() pick a solid and calls the operation with its id. The clean, separate, shell and
 * check operations reopen the solid by that id, so it is closed before the call. RTCAN from an
 * operation ends the menu, while RTNONE or RTERROR brings it back.
 */
#include "solidedit/SolidBodyEdit.h"

#include "core/MeshConversionChoice.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/SolidSubentSelector.h"
#include "imprint/ImprintCmd.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/DbSubDMesh.h"
#include "oda/RxClass.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

RXCOMMAND_DEFINE_DESC(CTvSolidBodyEdit)

int CTvSolidBodyEdit::execute() {
  struct Option {
    const wchar_t* keyword;
    Operation operation;
  };
  // The capitals mark the short answers shown in the prompt, such as L for cLean and P for
  // seParate. These words must agree with the keyword list below, because an answer without an
  // entry here just brings the menu back.
  static const Option options[] = {
      {L"Imprint", &CTvSolidBodyEdit::onImprint},
      {L"cLean", &CTvSolidBodyEdit::onClean},
      {L"seParate", &CTvSolidBodyEdit::onSeparate},
      {L"Shell", &CTvSolidBodyEdit::onShell},
      {L"Check", &CTvSolidBodyEdit::onCheck},
  };
  for (;;) {
    qvedInitGet(0, loadKwResString(35025, L"Imprint cLean seParate Shell Check Undo eXit _Imprint cLean seParate Shell "
                                          L"Check Undo eXit")
                       .text());
    wchar_t answer[132] = L"";
    int status = qvedGetKword(loadResString(4900, L"\n输入体编辑选项\n[压印(I)/分割实体(P)/抽壳(S)/清除(L)/检查(C)/放弃(U)/"
                                                  L"退出(X)] <退出>: ")
                                  .text(),
                              answer, 132);
    if (status == RTNONE)
      return RTNONE;
    if (status == RTNORM) {
      const OdString keyword(answer);
      if (keyword.iCompare(L"Undo") == 0)
        undoStep(true);
      else if (keyword.iCompare(L"eXit") == 0)
        return RTNONE;
      // The operation's result replaces the prompt's status, so cancelling the face pick of Shell
      // arrives below as RTCAN and ends the menu. Undo matches no entry and goes on to the next
      // prompt.
      for (const Option& option : options)
        if (keyword.iCompare(option.keyword) == 0)
          status = runBodyOperation(option.operation);
    }
    if (status == RTCAN)
      return RTCAN;
  }
}

int CTvSolidBodyEdit::runBodyOperation(Operation operation) {
  OdDbObjectId solidId;
  const int picked = selectSolid3d(solidId);
  if (picked != RTNORM)
    return picked;
  OdDb3dSolid* solid = openSolidForWrite(solidId);
  if (!solid)
    return RTERROR;
  // The solid's own setting is remembered rather than assumed, so after a failure a solid that did
  // not record history before still does not.
  const bool recorded = solid->recordHistory();
  solid->setRecordHistory(false);
  solid->close();
  const int result = (this->*operation)(solidId);
  if (result != RTNORM) {
    solid = openSolidForWrite(solidId);
    if (!solid)
      return RTERROR;
    solid->setRecordHistory(recorded);
    solid->close();
  }
  unhighlightSolid(solidId);
  return result;
}

int selectSolid3d(OdDbObjectId& id) {
  for (;;) {
    qvedInitGet(0, nullptr);
    ads_name name;
    qv_point point{};
    const int status = qvedEntSel(loadResString(4903, L"\n选择三维实体: ").text(), name, point);
    if (status == RTCAN || status == RTNONE)
      return RTCAN;
    // Error 7 asks again, 52 counts as a cancel, and any other error ends the pick.
    if (status == RTERROR) {
      short error = 0;
      tvutads::getVar(L"ERRNO", error);
      if (error == 7)
        continue;
      return error == 52 ? RTCAN : RTERROR;
    }
    if (status != RTNORM)
      return status;
    // Each pick overwrites id, even one that is refused further down, so callers must go by the
    // result: a refused pick followed by a cancel returns RTCAN with the refused object's id still
    // in place.
    if (oddbGetObjectId(id, name) != eOk)
      return RTERROR;
    if (id.isNull() || !CTvThrDimenComnFun::isObjectCouldGetInfo(id))
      continue;
    OdRxClass* kind = id.objectClass();
    if (kind && kind->isDerivedFrom(OdDbSubDMesh::desc())) {
      OdDbObjectIdArray meshes, solids, surfaces;
      meshes.push_back(id);
      if (!convertMeshSelection(meshes, solids, surfaces))
        return RTNONE;
      if (solids.isEmpty())
        continue;
      // A conversion can yield several solids, but the operation works on one, so the first is
      // taken.
      id = solids.first();
      return RTNORM;
    }
    if (kind && kind->isDerivedFrom(OdDb3dSolid::desc()))
      return RTNORM;
    printMessage(4908, L"\n必须选择三维实体。");
  }
}

int CTvSolidBodyEdit::onImprint(const OdDbObjectId& solidId) {
  // One mark for the whole loop, so that Undo takes back every object
  // imprinted in it; a fresh command starts the delete question at No.
  setUndoMark();
  CQvImprintCmd imprint;
  return imprintObjects(imprint, solidId);
}

int CTvSolidBodyEdit::onClean(const OdDbObjectId& solidId) {
  setUndoMark();
  OdDb3dSolid* solid = openSolidForWrite(solidId);
  if (!solid)
    return RTERROR;
  const OdResult status = solid->cleanBody();
  solid->close();
  return status == eOk ? RTNORM : RTERROR;
}

int CTvSolidBodyEdit::onSeparate(const OdDbObjectId& solidId) {
  OdDb3dSolid* solid = openSolidForWrite(solidId);
  if (!solid)
    return RTERROR;
  setUndoMark();
  OdArray<OdDb3dSolid*> lumps;
  // A failed separation and an empty list both return RTNONE, which makes runBodyOperation()
  // restore the history setting.
  if (solid->separateBody(lumps) != eOk) {
    solid->close();
    return RTNONE;
  }
  if (lumps.isEmpty()) {
    solid->close();
    printMessage(4902, L"\n选定的对象中不能有多个块。");
    return RTNONE;
  }
  // The pieces join the database beside the picked solid, which stays open until the last one is
  // posted.
  for (OdDb3dSolid* lump : lumps) {
    OdDbEntity* entity = lump;
    tvutads::postToDb(entity, nullptr, nullptr, true);
  }
  solid->close();
  return RTNORM;
}

int CTvSolidBodyEdit::onShell(const OdDbObjectId& solidId) {
  // After a successful pick this method owns the ids in the array, so the exits that follow free
  // them with deleteSubentIds().
  OdArray<OdDbSubentId*> picked;
  OdDbObjectId pickedSolid;
  for (;;) {
    qvutPrintf(L"\n");
    const int result = qvedSelectFaces(pickedSolid, picked);
    if (result == qvhost::kFacePickCancelled)
      return RTCAN;
    if (result == qvhost::kNoFacePicked)
      return RTNONE;
    OdDb3dSolid* solid = openSolidForWrite(pickedSolid);
    if (!solid) {
      deleteSubentIds(picked);
      return RTERROR;
    }
    highlightFaces(solid, picked);
    if (pickedSolid == solidId) {
      solid->close();
      break;
    }
    printMessage(4922, L"\n请在原先选择的实体上选择一条边。");
    // The highlight paths are built from the ids, so the highlight has to go before the ids are
    // freed.
    unhighlightFaces(solid, picked);
    solid->close();
    deleteSubentIds(picked);
  }
  double distance = 0;
  qvedInitGet(3, nullptr);
  const int status = qvedGetDist(nullptr, loadResString(4904, L"\n输入抽壳偏移距离: ").text(), &distance);
  // The faces are still highlighted on this exit; runBodyOperation() clears them with
  // unhighlightSolid().
  if (status != RTNORM) {
    deleteSubentIds(picked);
    return status;
  }
  OdDb3dSolid* solid = openSolidForWrite(solidId);
  if (!solid) {
    deleteSubentIds(picked);
    return RTERROR;
  }
  // The undo step starts only once the distance is known and the solid is open, so cancelling the
  // prompt adds no step.
  setUndoMark();
  unhighlightFaces(solid, picked);
  // The picked faces are the ones left open; a positive distance puts the
  // walls inside the solid's old boundary.
  const OdResult shelled = solid->shellBody(picked, -distance);
  if (shelled == eOk)
    reportSolidCheck();
  solid->close();
  deleteSubentIds(picked);
  return shelled == eOk ? RTNORM : RTNONE;
}

int CTvSolidBodyEdit::onCheck(const OdDbObjectId& solidId) {
  OdDb3dSolid* solid = openSolidForWrite(solidId);
  if (!solid)
    return RTERROR;
  // The verdict rests on isNull() alone, and both answers return RTNORM.
  const bool empty = solid->isNull();
  solid->close();
  if (empty)
    printMessage(4905, L"此对象不是有效的 ShapeManager 实体。");
  else
    printMessage(4906, L"此对象是有效的 ShapeManager 实体。");
  return RTNORM;
}
