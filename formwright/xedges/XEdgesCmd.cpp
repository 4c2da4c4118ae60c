/*
 * Turns the selection into object ids, then handles one object at a time. Picked sub-entities are
 * posted directly; an object without any is taken apart, recursively where needed, until edge
 * curves remain. Those curves pass through a signature set that drops repeats and is emptied
 * before the next object. A posted curve is no longer deleted here, while a rejected one is.
 */
#include "xedges/XEdgesCmd.h"

#include <memory>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/SelectionSets.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "oda/Db3dSolid.h"
#include "oda/DbFace.h"
#include "oda/DbPoint.h"
#include "oda/DbRegion.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "oda/RxClass.h"
#include "xedges/EdgePieces.h"

RXCOMMAND_DEFINE_DESC(CTvXEdges)

namespace {

bool isSelectableClass(const OdDbObjectId& id) {
  const OdRxClass* kind = id.objectClass();
  if (!kind)
    return false;
  for (const OdRxClass* accepted : {OdDb3dSolid::desc(), OdDbSubDMesh::desc(), OdDbRegion::desc(), OdDbSurface::desc()})
    if (kind->isDerivedFrom(accepted))
      return true;
  return false;
}

}  // namespace

int CTvXEdges::execute() {
  ads_name set;
  int status = qvedSSGet(L"I", nullptr, nullptr, nullptr, set);
  qvedSSSetFirst(nullptr, nullptr);
  if (status == RTERROR) {
    status = qvedSSGet(L"_:U:P:C", nullptr, nullptr, nullptr, set);
    if (status != RTNORM)
      return RTERROR;
  } else {
    int32_t length = 0;
    qvedSSLength(set, &length);
    qvutPrintf(L"%s", fillText(loadResString(6000, L"\n%d found").text(), {std::to_wstring(length)}).c_str());
  }
  const std::vector<OdDbObjectId> ids = selectionIds(set);
  qvedSSFree(set);
  extractEdges(ids);
  clearEdgeSignatures();
  return RTNORM;
}

void CTvXEdges::extractEdges(const std::vector<OdDbObjectId>& ids) {
  for (const OdDbObjectId& id : ids) {
    clearEdgeSignatures();
    OdDbEntity* object = nullptr;
    // The class is tested on the id first, so an object of another class is skipped without being
    // opened.
    if (!isSelectableClass(id) || openObjectAs(object, id, OdDb::kForRead) != eOk)
      continue;
    OdDbFullSubentPathArray paths;
    qvedGetFullSubentPathsForCurrentSelection(id, paths);
    if (!paths.isEmpty()) {
      // Picked sub-entities are posted as they are, duplicates and all.
      for (const OdDbFullSubentPath& path : paths) {
        if (path.subentId().type() == 5)
          continue;
        OdDbEntity* curve = object->subentPtr(path);
        if (curve && isEdgeCurve(curve))
          postWithCurrentProperties(curve);
        else
          delete curve;
      }
    } else {
      size_t edgeCount = 0;
      collectEdges(edgeCount, object);
      if (edgeCount == 0)
        qvutPrintf(L"%s", loadResString(6001, L"\nObject does not have any edges.").text());
    }
    object->close();
  }
}

bool CTvXEdges::collectEdges(size_t& edgeCount, const OdDbEntity* entity) {
  if (!isEdgeSource(entity))
    return false;
  std::vector<OdDbEntity*> pieces;
  if (auto* face = odrxCast<OdDbFace>(entity))
    faceToEdgePolylines(*face, pieces);
  else if (auto* mesh = odrxCast<OdDbSubDMesh>(entity))
    meshToEdgePolylines(*mesh, pieces);
  else if (auto* solid = odrxCast<OdDb3dSolid>(entity))
    solidToEdgeCurves(*solid, pieces);
  else if (entity->explode(pieces) != eOk)
    return false;
  // Each piece ends in one of two ways: posted, where the continue skips the delete, or deleted at
  // the bottom of the loop. Points are deleted without being counted.
  for (OdDbEntity* piece : pieces) {
    if (!odrxCast<OdDbPoint>(piece)) {
      // Recursion shares the count and the signatures, so an edge common to two pieces is met
      // twice but posted once: edgeCount grows by 2, and the second curve is deleted.
      if (!isEdgeCurve(piece))
        collectEdges(edgeCount, piece);
      else if (isNewEdge(edgeCount, piece)) {
        postWithCurrentProperties(piece);
        continue;
      }
    }
    delete piece;
  }
  return true;
}

bool CTvXEdges::isNewEdge(size_t& edgeCount, const OdDbEntity* curve) {
  // Every curve counts as an edge met, whether or not it has a signature.
  ++edgeCount;
  int kind = 8;
  std::unique_ptr<CTvSimpleGraphBase> signature = createSimpleGraph(curve, kind);
  // A curve without a signature can't be compared, so it counts as new every time; the test also
  // keeps a null pointer out of the set.
  return !signature || m_edgeSignatures.insert(std::move(signature));
}
