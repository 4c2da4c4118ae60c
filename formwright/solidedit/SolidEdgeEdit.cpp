/*
 * Collects edges of one solid and then copies or colours them. execute() asks for the option,
 * selectEdges() runs its own pick loop, and onCopy() or onColor() receives the solid and the edge
 * paths. Keywords typed during a pick reach the loop indirectly: storeSelectionKeyword() leaves
 * them in the active sub-editor, and the loop reads them when the pick returns. The callback is
 * therefore installed and the old text cleared before each pick.
 */
#include "solidedit/SolidEdgeEdit.h"

#include <algorithm>
#include <vector>

#include "core/MeshConversionChoice.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "host/Ucs.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/DbSubDMesh.h"
#include "oda/RxClass.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/RxCmdManager.h"
#include "verbhub3d/ThrDimenComnFun.h"

RXCOMMAND_DEFINE_DESC(CTvSolidEdgeEdit)

namespace {

// The edge lists are kept free of duplicates with this test, so that one Undo or one removal is
// enough to take an edge out.
bool contains(const std::vector<OdDbFullSubentPath>& paths, const OdDbFullSubentPath& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// Shows exactly the selected edges highlighted on the solid.
void showSelectedEdges(const OdDbObjectId& solidId, const std::vector<OdDbFullSubentPath>& selected) {
  OdDb3dSolid* solid = openSolidForWrite(solidId);
  if (!solid)
    return;
  // Clearing everything first is what makes a removed or undone edge lose its highlight; the
  // remaining edges are then lit again.
  solid->unhighlight();
  for (const OdDbFullSubentPath& edge : selected)
    solid->highlight(edge, false);
  solid->close();
}

// LASTPOINT is kept in UCS coordinates, so the world point is converted first. With the UCS origin
// moved to (10,0,0) and its axes unturned, world (12,0,0) is stored as (2,0,0).
void setLastPoint(const OdGePoint3d& world) {
  OdGePoint3d ucs;
  if (qvdbWcs2Ucs(&world.x, &ucs.x, false) == RTNORM)
    tvutads::setVar(L"LASTPOINT", ucs);
}

}  // namespace

resbuf* storeSelectionKeyword(const wchar_t* keyword) {
  RxCmdManager* manager = RxCmdManager::instancePtr();
  RxCommand* running = manager ? manager->curCmdInstance() : nullptr;
  if (!running)
    return odutNewRb(RTERROR);
  // The callback gets nothing but the text, so it finds the sub-editor through the running
  // command. If that is not a CTvSolidEditCmd, or it has no sub-editor, the keyword is dropped.
  auto* command = dynamic_cast<CTvSolidEditCmd*>(running);
  if (command && command->subEditor())
    command->subEditor()->setKeywordText(keyword);
  // No answer ends the pick with the keyword.
  return nullptr;
}

int CTvSolidEdgeEdit::execute() {
  for (;;) {
    OdString keyword;
    const int status =
        askOption(loadKwResString(35024, L"Copy coLor Undo eXit _Copy coLor Undo eXit").text(),
                  loadResString(4912, L"\n输入边编辑选项 [复制(C)/着色(L)/放弃(U)/退出(X)] <退出>: ").text(), keyword);
    if (status == RTREJ)
      continue;
    if (status != RTNORM)
      return status;
    const bool copy = keyword.iCompare(L"Copy") == 0;
    if (!copy && keyword.iCompare(L"coLor") != 0)
      continue;
    OdDbObjectId solidId;
    OdArray<OdDbFullSubentPath> edges;
    int result = selectEdges(solidId, edges);
    // RTNORM alone does not prove there are edges: selectEdges() also returns it, with nothing
    // filled in, when the mesh conversion is turned down.
    if (result == RTNORM && !solidId.isNull() && !edges.isEmpty()) {
      result = copy ? onCopy(solidId, edges) : onColor(solidId, edges);
      unhighlightSolid(solidId);
    }
    if (result == RTCAN)
      return RTCAN;
  }
}

int CTvSolidEdgeEdit::selectEdges(OdDbObjectId& solidId, OdArray<OdDbFullSubentPath>& edges) {
  bool adding = true;
  // selected holds the current edges in pick order, removed holds those taken out in Remove mode
  // so that its Undo can bring them back, and chosen is the one solid the edges must belong to.
  std::vector<OdDbFullSubentPath> selected, removed;
  OdDbObjectId chosen;
  for (;;) {
    startSSGetFilterReactor();
    // The previous callback is put back after every pick, before any of the returns below.
    QvEdSSKwordCallback saved = nullptr;
    qvedSSGetKwordCallbackPtr(&saved);
    qvedSSSetKwordCallbackPtr(storeSelectionKeyword);
    // Text left from the round before would otherwise be taken for a new answer; an empty text
    // with RTKWORD means that the selection is finished.
    clearKeywordText();
    const ResText prompt = adding ? loadResString(4925, L"\n选择边或 [放弃(U)/删除(R)]: ")
                                  : loadResString(4926, L"\n删除边或 [放弃(U)/添加(A)]: ");
    const QvEdSelectKeywords keywords{adding ? L"Undo Remove _Undo Remove" : L"Undo Add _Undo Add",
                                      storeSelectionKeyword};
    std::vector<QvEdPick> picked;
    const int status = qvedSelect(prompt.text(), true, nullptr, nullptr, picked, &keywords);
    qvedSSSetKwordCallbackPtr(saved);
    endSSGetFilterReactor();

    if (status == RTCAN) {
      if (!selected.empty())
        unhighlightSolid(chosen);
      return RTCAN;
    }
    if (status == RTNONE || (status == RTKWORD && keywordText().empty())) {
      if (chosen.isNull() || selected.empty())
        return RTNONE;
      // The edges are appended, so whatever the caller already had in the array stays.
      for (const OdDbFullSubentPath& edge : selected)
        edges.append(edge);
      solidId = chosen;
      return RTNORM;
    }
    if (status == RTKWORD) {
      const OdString keyword(keywordText().c_str());
      if (keyword.iCompare(L"Undo") == 0) {
        // Undo works on the list of the current mode. After adding E1, E2 and E3 and removing E2,
        // Undo in Remove mode makes the selection E1, E3, E2 and empties the removed list; Undo in
        // Add mode would then drop E2, now the last.
        std::vector<OdDbFullSubentPath>& undone = adding ? selected : removed;
        if (undone.empty()) {
          printMessage(4927, L"未完成边选择。");
          continue;
        }
        // An edge removed earlier may have been added again in the meantime, and must not enter
        // the selection twice.
        if (!adding && !contains(selected, undone.back()))
          selected.push_back(undone.back());
        undone.pop_back();
        if (undone.empty())
          printMessage(4927, L"未完成边选择。");
        showSelectedEdges(chosen, selected);
      } else if (keyword.iCompare(adding ? L"Remove" : L"Add") == 0) {
        adding = !adding;
      }
      continue;
    }
    if (status != RTNORM)
      continue;
    for (const QvEdPick& pick : picked) {
      if (pick.id.isNull() || !CTvThrDimenComnFun::isObjectCouldGetInfo(pick.id))
        continue;
      OdRxClass* kind = pick.id.objectClass();
      // A mesh is converted only while no solid is chosen; later it is refused like any other
      // object. The converting pick adds no edge itself, so the user picks again on the new solid.
      if (kind && kind->isDerivedFrom(OdDbSubDMesh::desc()) && chosen.isNull()) {
        OdDbObjectIdArray meshes, solids, surfaces;
        meshes.push_back(pick.id);
        if (!convertMeshSelection(meshes, solids, surfaces))
          return RTNORM;
        if (!solids.isEmpty())
          chosen = solids.first();
        continue;
      }
      if (!kind || !kind->isDerivedFrom(OdDb3dSolid::desc())) {
        printMessage(4908, L"\n必须选择三维实体。");
        continue;
      }
      // Remembered so that a first pick without an edge does not tie the selection to its solid:
      // chosen goes back to null and another solid can still be picked.
      const OdDbObjectId before = chosen;
      if (chosen.isNull())
        chosen = pick.id;
      if (chosen != pick.id) {
        printMessage(4922, L"\n请在原先选择的实体上选择一条边。");
        continue;
      }
      std::vector<OdDbFullSubentPath> paths;
      for (const OdDbSubentId& subent : pick.subents)
        if (subent.type() == OdDb::kEdgeSubentType)
          paths.emplace_back(qvedPickPath(pick), subent);
      if (paths.empty()) {
        chosen = before;
        printMessage(4965, L"\nSelection of isoline from a face of the solid ignored.");
        continue;
      }
      if (pick.hasPickPoint)
        setLastPoint(pick.pickPoint);
      for (const OdDbFullSubentPath& path : paths) {
        if (adding) {
          if (!contains(selected, path))
            selected.push_back(path);
        } else if (contains(selected, path)) {
          selected.erase(std::find(selected.begin(), selected.end(), path));
          if (!contains(removed, path))
            removed.push_back(path);
        }
      }
    }
    showSelectedEdges(chosen, selected);
  }
}

int CTvSolidEdgeEdit::onCopy(const OdDbObjectId& solidId, const OdArray<OdDbFullSubentPath>& edges) {
  std::vector<OdDbSubentId> copied;
  // The solid is passed separately, so only the sub-entity ids are needed from the paths.
  for (const OdDbFullSubentPath& edge : edges)
    copied.push_back(edge.subentId());
  return copySubents(*this, solidId, copied);
}

int CTvSolidEdgeEdit::onColor(const OdDbObjectId& solidId, const OdArray<OdDbFullSubentPath>& edges) {
  OdCmColor color;
  // The colour is asked for before the solid is opened or an undo step set, so a cancel leaves
  // both untouched.
  const int status = askColor(color);
  if (status != RTNORM)
    return status;
  OdDb3dSolid* solid = openSolidForWrite(solidId);
  if (!solid)
    return RTERROR;
  setUndoMark();
  // An edge that cannot be coloured is reported and the rest go on; the single mark above lets one
  // Undo take back the whole set.
  for (const OdDbFullSubentPath& edge : edges)
    if (solid->setSubentColor(edge.subentId(), color) != eOk)
      qvutPrintf(L"\nerror!");
  solid->close();
  return RTNORM;
}
