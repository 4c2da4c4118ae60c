/*
 * Asks for a face option in a loop, has the user pick faces of one solid for it, and passes both
 * to the handler found in a keyword table. The solid is closed again before the handler starts, so
 * a handler first collects its own input and then opens the solid for write itself. The handlers
 * defined here do that through editFaces, setEach or copySubents, which also set the undo mark.
 * The picked face ids are separately allocated; runFaceOperation owns them for the whole operation
 * and frees them last.
 */
#include "solidedit/SolidFaceEdit.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <functional>

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/SolidSubentSelector.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

RXCOMMAND_DEFINE_DESC(CTvSolidFaceEdit)

namespace {

// Runs the face edit on the solid after an undo mark: RTNORM and the
// SOLIDCHECK report when it worked, else failure.
int editFaces(CTvSolidEditBase& editor, const OdDbObjectId& solidId, int failure,
              const std::function<OdResult(OdDb3dSolid&)>& edit) {
  OdDb3dSolid* solid = openSolidForWrite(solidId);
  if (!solid)
    return RTERROR;
  // The mark is set only once the solid is open, so a solid that cannot be opened leaves no empty
  // step for Undo to take back.
  editor.setUndoMark();
  const OdResult status = edit(*solid);
  // The solid is closed whatever the edit returned, and before the report runs.
  solid->close();
  return status == eOk ? reportSolidCheck() : failure;
}

// Sets the colour or material of each sub-entity, saying "error!" for each
// one that fails.
int setEach(CTvSolidEditBase& editor, const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& subents,
            const std::function<OdResult(OdDb3dSolid&, const OdDbSubentId&)>& set) {
  OdDb3dSolid* solid = openSolidForWrite(solidId);
  if (!solid)
    return RTERROR;
  // One mark covers the whole list, so a single Undo takes back the change of all the picked
  // faces.
  editor.setUndoMark();
  for (const OdDbSubentId* subent : subents)
    if (set(*solid, *subent) != eOk)
      qvutPrintf(L"\nerror!");
  solid->close();
  // A face that fails does not stop the others or change the result. RTNORM also means
  // runFaceOperation leaves history recording off.
  return RTNORM;
}

}  // namespace

int CTvSolidFaceEdit::execute() {
  struct Option {
    const wchar_t* keyword;
    Handler handler;
  };
  // The keywords must match the ones after the underscore in the list given to askOption. Undo and
  // eXit have no entry because askOption deals with both itself.
  static const Option options[] = {
      {L"Extrude", &CTvSolidFaceEdit::onExtrude}, {L"Move", &CTvSolidFaceEdit::onMove},
      {L"Offset", &CTvSolidFaceEdit::onOffset},   {L"Rotate", &CTvSolidFaceEdit::onRotate},
      {L"Taper", &CTvSolidFaceEdit::onTaper},     {L"Delete", &CTvSolidFaceEdit::onDelete},
      {L"Copy", &CTvSolidFaceEdit::onCopy},       {L"coLor", &CTvSolidFaceEdit::onColor},
      {L"mAterial", &CTvSolidFaceEdit::onMaterial},
  };
  for (;;) {
    OdString keyword;
    const int status =
        askOption(loadKwResString(35019, L"Extrude Move Offset Rotate Taper Delete Copy coLor mAterial Undo eXit "
                                         L"_Extrude Move Offset Rotate Taper Delete Copy coLor mAterial Undo eXit")
                      .text(),
                  loadResString(4934, L"\n输入面编辑选项\n[拉伸(E)/移动(M)/旋转(R)/偏移(O)/倾斜(T)/删除(D)/复制(C)/"
                                      L"颜色(L)/材质(A)/放弃(U)/退出(X)] <退出>: ")
                      .text(),
                  keyword);
    if (status == RTREJ)
      continue;
    if (status != RTNORM)
      return status;
    // The keywords differ, so at most one handler runs per answer. Only RTCAN leaves the loop;
    // after any other result the option question comes back.
    for (const Option& option : options)
      if (keyword.iCompare(option.keyword) == 0 && runFaceOperation(option.handler) == RTCAN)
        return RTCAN;
  }
}

int CTvSolidFaceEdit::runFaceOperation(Handler handler) {
  QvEdSolidSubentitySelector selector;
  OdArray<OdDbSubentId*> faces;
  OdDbObjectId solidId;
  const int picked = selector.selectFaces(solidId, faces);
  // A cancelled pick ends the sub-editor, while a pick without faces returns RTNORM and so leads
  // back to the option question. The ids are freed on both ways out.
  if (picked == qvhost::kFacePickCancelled || solidId.isNull() || faces.isEmpty()) {
    deleteSubentIds(faces);
    return picked == qvhost::kFacePickCancelled ? RTCAN : RTNORM;
  }
  bool recorded = false;
  if (OdDb3dSolid* solid = openSolidForWrite(solidId)) {
    // Highlighted before the handler asks anything, so the user sees the picked faces while
    // answering its prompts.
    highlightFaces(solid, faces);
    recorded = solid->recordHistory();
    // Recording is switched off for the edit and the old setting kept in recorded. The solid must
    // be closed here because the handler opens it for write again.
    solid->setRecordHistory(false);
    solid->close();
  }
  const int result = (this->*handler)(solidId, faces);
  // A successful edit leaves history recording off.
  if (OdDb3dSolid* solid = openSolidForWrite(solidId)) {
    // Any result but RTNORM puts the old setting back. A Move by a zero displacement, for example,
    // returns RTREJ and leaves the solid recording as before.
    if (result != RTNORM)
      solid->setRecordHistory(recorded);
    unhighlightFaces(solid, faces);
    solid->close();
  }
  unhighlightSolid(solidId);
  deleteSubentIds(faces);
  // RTERROR, RTREJ and RTNONE from a handler are turned into RTNORM, so a failed edit returns to
  // the option question instead of ending the sub-editor.
  return result == RTCAN ? RTCAN : RTNORM;
}

int CTvSolidFaceEdit::onDelete(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces) {
  return editFaces(*this, solidId, RTERROR, [&](OdDb3dSolid& solid) { return solid.removeFaces(faces); });
}

int CTvSolidFaceEdit::onMove(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces) {
  OdGeVector3d displacement;
  const int status = getDisplacement(displacement);
  if (status != RTNORM)
    return status;
  // Tested before editFaces is called, so a zero move sets no undo mark.
  if (displacement.isZeroLength()) {
    printMessage(4931, L"\n零位移矢量，不修改。");
    return RTREJ;
  }
  const OdGeMatrix3d move = OdGeMatrix3d::translation(displacement);
  return editFaces(*this, solidId, RTREJ, [&](OdDb3dSolid& solid) { return solid.transformFaces(faces, move); });
}

int CTvSolidFaceEdit::onCopy(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces) {
  std::vector<OdDbSubentId> copied;
  // copySubents takes the ids by value, so they are copied out of the separately allocated ones,
  // which stay with runFaceOperation.
  for (const OdDbSubentId* face : faces)
    copied.push_back(*face);
  return copySubents(*this, solidId, copied);
}

int CTvSolidFaceEdit::onColor(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces) {
  OdCmColor color;
  // Asked before the solid is opened and marked, so a cancelled colour question leaves nothing to
  // undo.
  const int status = askColor(color);
  if (status != RTNORM)
    return status;
  return setEach(*this, solidId, faces,
                 [&](OdDb3dSolid& solid, const OdDbSubentId& face) { return solid.setSubentColor(face, color); });
}

int CTvSolidFaceEdit::onMaterial(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces) {
  OdDbObjectId material;
  // Repeats until a name is found in the drawing or the prompt returns something other than
  // RTNORM.
  for (;;) {
    qvedInitGet(0, nullptr);
    wchar_t answer[256] = L"";
    const int status = qvedGetString(1, loadResString(4946, L"\n输入新材质名称 <ByLayer>: ").text(), answer, 256);
    if (status != RTNORM)
      return status;
    std::wstring name(answer);
    // Trims spaces at both ends: "  Steel " becomes "Steel". With spaces alone the first erase
    // empties the string, the second then has nothing to remove, and the name falls back to
    // ByLayer.
    name.erase(0, name.find_first_not_of(L' '));
    name.erase(name.find_last_not_of(L' ') + 1);
    if (name.empty())
      name = L"ByLayer";
    if (name.find_first_of(L"\\<>/?\":;*|,=`") != std::wstring::npos) {
      printMessage(4948, L"\n材质名无效。");
      continue;
    }
    // The localised word for the global material is replaced by "global", the name used for the
    // dictionary lookup.
    const OdString lookedUp =
        OdString(name.c_str()).iCompare(loadResString(4949, L"全局").text()) == 0 ? OdString(L"global") : OdString(name.c_str());
    if (findMaterialId(lookedUp, material) == RTNORM)
      break;
    qvutPrintf(L"%s", fillText(loadResString(4950, L"\n找不到材质“%s”。").text(), {name}).c_str());
  }
  return setEach(*this, solidId, faces,
                 [&](OdDb3dSolid& solid, const OdDbSubentId& face) { return solid.setSubentMaterial(face, material); });
}

int findMaterialId(const OdString& name, OdDbObjectId& id) {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  if (!database)
    return RTERROR;
  OdDbDictionary* named = nullptr;
  if (database->getNamedObjectsDictionary(named, OdDb::kForRead) != eOk)
    return RTERROR;
  OdDbObject* entry = nullptr;
  const OdResult opened = named->getAt(L"ACAD_MATERIAL", entry, OdDb::kForRead);
  // Closed before the result is tested, so neither outcome leaves the named objects dictionary
  // open.
  named->close();
  if (opened != eOk)
    return RTERROR;
  auto* materials = odrxCast<OdDbDictionary>(entry);
  // The cast gives a second pointer to the same open object, so it is closed once: through entry
  // when the cast fails, through materials when it works.
  if (!materials) {
    entry->close();
    return RTREJ;
  }
  id = materials->getAt(name);
  materials->close();
  return id.isNull() ? RTERROR : RTNORM;
}

int CTvSolidFaceEdit::onOffset(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces) {
  OdGePoint3d low, high;
  // Without a bounding box the size counts as zero, the limit becomes zero, and only positive
  // distances are accepted.
  if (!CTvThrDimenComnFun::getBoundBox(solidId, low, high))
    low = high = OdGePoint3d();
  const OdGeVector3d size = high - low;
  // The faces may move inwards by less than half of the largest box side. A box of 10 x 6 x 4
  // gives a limit of -5: -4.9 is accepted, -5 is refused.
  const double limit = -0.5 * std::max({size.x, size.y, size.z});
  double distance = 0;
  for (;;) {
    qvedInitGet(3, nullptr);
    const int status = qvedGetDist(nullptr, loadResString(4937, L"\n指定偏移距离: ").text(), &distance);
    if (status != RTNORM)
      return status;
    if (std::fabs(distance) < 1e-6) {
      printMessage(4938, L"\n指定的偏移距离不能为零。");
      continue;
    }
    if (distance <= limit + 1e-20) {
      wchar_t value[64];
      swprintf(value, 64, L"%f", limit);
      std::wstring text = loadResString(4947, L"\n偏移距离必须大于%f。").text();
      // The number is put into the message by hand and the result printed through "%s", so the
      // loaded text never serves as a format string. A text without %f is printed as it is.
      const size_t at = text.find(L"%f");
      if (at != std::wstring::npos)
        text.replace(at, 2, value);
      qvutPrintf(L"%s", text.c_str());
      continue;
    }
    break;
  }
  return editFaces(*this, solidId, RTREJ, [&](OdDb3dSolid& solid) { return solid.offsetFaces(faces, distance); });
}
