/*
 * Drives SOLIDEDIT's top menu and supplies what its sub-editors share: undo counting, option and
 * colour prompts, displacement input, highlighting and copying. CTvSolidEditCmd::execute() wraps
 * the session in one undo group, and runOptions() passes each answer to startSubEditor(), which
 * runs one sub-editor until it returns. RTCAN or RTERROR from it ends the command, while other
 * results bring the menu back. Undo steps are counted in the sub-editor, so the count is lost when
 * another one replaces it.
 */
#include "solidedit/SolidEditCmd.h"

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/ColorDialog.h"
#include "host/EdInput.h"
#include "host/Graphics.h"
#include "host/Ucs.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/DbSymbolTable.h"
#include "sharedkit/tvutads.h"
#include "solidedit/SolidBodyEdit.h"
#include "solidedit/SolidEdgeEdit.h"
#include "solidedit/SolidFaceEdit.h"

RXCOMMAND_DEFINE_DESC(CTvSolidEditBase)
RXCOMMAND_DEFINE_DESC(CTvSolidEditCmd)

CTvSolidEditBase::CTvSolidEditBase() : m_calledByProgram(isCalledByCommand()) {}

void CTvSolidEditBase::notifyWhenAddFailed(int, int ssgetMode, QvEdSelectionSetService&, const OdDbObjectIdArray&,
                                           resbuf*) {
  // Only the mode of the latest failed add is kept.
  m_addFailed = ssgetMode;
}

// Sub-editors must set marks through this method, not the RxCommand one, because undoStep() goes
// back no further than the count kept here.
void CTvSolidEditBase::setUndoMark() {
  RxCommand::setUndoMark();
  ++m_undoMarks;
}

// With two marks, the first call undoes one step silently, the second undoes the other and, if
// announce is set, reports that nothing is left. A call with no marks undoes nothing and prints
// the message whatever announce says.
void CTvSolidEditBase::undoStep(bool announce) {
  if (m_undoMarks > 0) {
    undoBack();
    --m_undoMarks;
    if (m_undoMarks > 0 || !announce)
      return;
  }
  printMessage(4913, L"\n命令已完全放弃。");
}

// Folds the answers into four results: RTNONE for Enter or eXit, RTCAN for a cancel, RTREJ when
// the caller should ask again, which includes an Undo already carried out here, and RTNORM with a
// keyword left for the caller to handle.
int CTvSolidEditBase::askOption(const wchar_t* keywords, const wchar_t* prompt, OdString& keyword) {
  qvedInitGet(0, keywords);
  wchar_t answer[132] = L"";
  const int status = qvedGetKword(prompt, answer, 132);
  if (status == RTNONE || status == RTCAN)
    return status;
  if (status != RTNORM)
    return RTREJ;
  keyword = answer;
  if (keyword.iCompare(L"Undo") == 0) {
    undoStep(true);
    return RTREJ;
  }
  return keyword.iCompare(L"eXit") == 0 ? RTNONE : RTNORM;
}

int CTvSolidEditBase::askColor(OdCmColor& color) {
  // When the command was called by a program, the colour is asked for on the command line instead
  // of in the dialog.
  if (m_calledByProgram)
    return qvedSetColorPrompt(loadResString(4928, L"\n新颜色 ").text(), color, true) ? RTNORM : RTCAN;
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  if (!database)
    return RTERROR;
  OdDbLayerTableRecord* layer = nullptr;
  if (oddbOpenObjectAs(layer, database->getCLAYER(), OdDb::kForRead) != eOk)
    return RTERROR;
  OdCmColor layerColor;
  // entityColor() supplies only the base part of an OdCmColor, so the cast assigns just that part.
  static_cast<OdCmEntityColor&>(layerColor) = layer->entityColor();
  layer->close();
  OdString current;
  color = OdCmColor();
  // CECOLOR is text that may hold an index colour or an RGB one, so the second parser runs only if
  // the first rejects it. The result is the colour the dialog starts with.
  if (tvutads::getVar(L"CECOLOR", current) == RTNORM && !qvcmGetColorFromACIName(current.c_str(), color))
    qvcmGetColorFromRGBName(current.c_str(), color);
  return qvedSetColorDialogTrueColor(color, true, layerColor, 7) ? RTNORM : RTCAN;
}

CTvSolidEditCmd::~CTvSolidEditCmd() = default;

int CTvSolidEditCmd::execute() {
  setUndoBegin(nullptr);
  const int result = runOptions();
  // runOptions() has several returns; keeping it separate means the undo group is closed whichever
  // one is taken.
  setUndoEnd();
  m_subEditor.reset();
  return result;
}

int CTvSolidEditCmd::runOptions() {
  for (;;) {
    // Read again on each round, so the line shows the current value; an unreadable variable is
    // shown as 0.
    short check = 0;
    if (tvutads::getVar(L"SOLIDCHECK", check) != RTNORM)
      check = 0;
    qvedPrompt(fillText(loadResString(4914, L"\n实体编辑自动检查:  SOLIDCHECK=%d ").text(), {std::to_wstring(check)}).c_str());
    qvedInitGet(0, loadKwResString(35023, L"Face Edge Body Undo eXit _Face Edge Body Undo eXit").text());
    wchar_t answer[132] = L"";
    const int status = qvedGetKword(
        loadResString(4915, L"\n输入实体编辑选项 [面(F)/边(E)/体(B)/放弃(U)/退出(X)] <退出>: ").text(), answer, 132);
    if (status == RTNONE || status == RTCAN || status == RTERROR)
      return status;
    if (status != RTNORM)
      continue;
    const OdString keyword(answer);
    if (keyword.iCompare(L"exit") == 0)
      return RTNONE;
    const int result = startSubEditor(keyword);
    if (result == RTCAN || result == RTERROR)
      return result;
  }
}

int CTvSolidEditCmd::startSubEditor(const OdString& keyword) {
  CTvSolidEditBase* made = nullptr;
  if (keyword.iCompare(L"face") == 0)
    made = new (std::nothrow) CTvSolidFaceEdit;
  else if (keyword.iCompare(L"edge") == 0)
    made = new (std::nothrow) CTvSolidEdgeEdit;
  else if (keyword.iCompare(L"body") == 0)
    made = new (std::nothrow) CTvSolidBodyEdit;
  else {
    // The last sub-editor is kept after it returns so that Undo in the top menu can still take
    // back its steps. Before any sub-editor has run, Undo does nothing here.
    if (keyword.iCompare(L"undo") == 0 && m_subEditor)
      m_subEditor->undoStep(true);
    return RTNORM;
  }
  if (!made)
    return RTERROR;
  // The editor is stored before it runs because storeSelectionKeyword() looks it up through the
  // command during the edge picks. Storing it also destroys the previous one.
  m_subEditor.reset(made);
  return m_subEditor->execute();
}

namespace {

int toWorld(const qv_point ucs, OdGePoint3d& world) {
  return qvdbUcs2Wcs(ucs, &world.x, false) == RTNORM ? RTNORM : RTERROR;
}

}  // namespace

// Two points give the difference: (1,0,0) and (4,2,0) in an unmoved UCS yield (3,2,0). Enter at
// the second prompt uses the first point itself as the displacement, here (1,0,0).
int getDisplacement(OdGeVector3d& displacement) {
  qv_point first{}, second{};
  qvedInitGet(1, nullptr);
  int status = qvedGetPoint(nullptr, loadResString(4929, L"\n指定基点或位移: ").text(), first);
  if (status != RTNORM)
    return status;
  qvedInitGet(0, nullptr);
  status = qvedGetPoint(first, loadResString(4930, L"\n指定位移的第二点: ").text(), second);
  OdGePoint3d from, to;
  if (status == RTNONE) {
    // The single point is converted as a point: under a moved UCS the
    // displacement includes the UCS origin.
    if (toWorld(first, to) != RTNORM)
      return RTERROR;
    displacement = to.asVector();
    return RTNORM;
  }
  if (status != RTNORM)
    return status;
  if (toWorld(first, from) != RTNORM || toWorld(second, to) != RTNORM)
    return RTERROR;
  displacement = to - from;
  return RTNORM;
}

// The solid comes back open for write and the caller has to close it. An entity of another kind is
// closed here and gives null, as does a failed open.
OdDb3dSolid* openSolidForWrite(const OdDbObjectId& id) {
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, id, OdDb::kForWrite) != eOk)
    return nullptr;
  if (auto* solid = odrxCast<OdDb3dSolid>(entity))
    return solid;
  entity->close();
  return nullptr;
}

int reportSolidCheck() {
  short check = 0;
  tvutads::getVar(L"SOLIDCHECK", check);
  if (check == 1) {
    printMessage(4960, L"\n已开始实体校验。");
    printMessage(4961, L"\n已完成实体校验。");
  }
  return RTNORM;
}

void unhighlightSolid(const OdDbObjectId& id) {
  ads_name name;
  if (oddbGetAdsName(name, id) == eOk)
    qvedRedraw(name, 4);
  // The host's redraw leaves sub-entity highlights to the entity.
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, id, OdDb::kForRead) == eOk) {
    entity->unhighlight();
    entity->close();
  }
}

namespace {

int setFaceHighlight(const OdDb3dSolid* solid, const OdArray<OdDbSubentId*>& faces, bool on) {
  if (!solid)
    return RTERROR;
  for (const OdDbSubentId* face : faces) {
    // Each path is built from the solid's own id, so the faces passed in must belong to that
    // solid.
    const OdDbFullSubentPath path(solid->objectId(), *face);
    if (on)
      solid->highlight(path, false);
    else
      solid->unhighlight(path, false);
  }
  return RTNORM;
}

}  // namespace

int highlightFaces(const OdDb3dSolid* solid, const OdArray<OdDbSubentId*>& faces) {
  return setFaceHighlight(solid, faces, true);
}

int unhighlightFaces(const OdDb3dSolid* solid, const OdArray<OdDbSubentId*>& faces) {
  return setFaceHighlight(solid, faces, false);
}

int copySubents(CTvSolidEditBase& editor, const OdDbObjectId& solidId, const std::vector<OdDbSubentId>& subents) {
  OdGeVector3d displacement;
  const int status = getDisplacement(displacement);
  if (status != RTNORM)
    return status;
  const OdGeMatrix3d move = OdGeMatrix3d::translation(displacement);
  OdDb3dSolid* solid = openSolidForWrite(solidId);
  if (!solid)
    return RTERROR;
  // Set through the editor so that the undoStep() below finds this step counted; otherwise it
  // could take back an earlier edit or none. Cancelling the displacement returns before this point
  // and adds no step.
  editor.setUndoMark();
  bool failed = false;
  for (const OdDbSubentId& subent : subents) {
    OdDbEntity* copy = nullptr;
    // Each copy is moved before it is appended. If the second of three edges fails, the third is
    // not tried and undoing the step removes the first copy as well.
    const OdResult copied =
        subent.type() == OdDb::kEdgeSubentType ? solid->copyEdge(subent, copy) : solid->copyFace(subent, copy);
    // postToDb deletes what it cannot append.
    if (copied != eOk || copy->transformBy(move) != eOk || tvutads::postToDb(copy, nullptr, nullptr, true).isNull()) {
      delete copy;
      failed = true;
      break;
    }
  }
  // The solid is closed before the undo below rolls the step back.
  solid->close();
  if (!failed)
    return RTNORM;
  // The copies already appended go with the step.
  editor.undoStep(true);
  return RTERROR;
}

void deleteSubentIds(OdArray<OdDbSubentId*>& ids) {
  for (OdDbSubentId* id : ids)
    delete id;
  // Emptying the array leaves no dangling pointers behind, and onShell() can fill it again with
  // the next pick.
  ids.clear();
}
