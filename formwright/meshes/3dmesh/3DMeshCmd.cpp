/*
 * Builds a polygon mesh in memory from two sizes and one point per vertex, then posts it. execute
 * chains the steps so that the first one refused skips the rest, and the sizes must come first
 * because askMeshVertices reads its loop limits back from the mesh. A cancelled mesh is deleted
 * and leaves nothing in the drawing.
 */
#include "meshes/3dmesh/3DMeshCmd.h"

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/DbPolygonMesh.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQv3DMeshCmd)

int CQv3DMeshCmd::execute() {
  auto* mesh = new OdDbPolygonMesh;
  mesh->setPolyMeshType(OdDb::kSimpleMesh);
  if (askMeshSize(*mesh, true) && askMeshSize(*mesh, false) && askMeshVertices(*mesh)) {
    OdDbEntity* posted = mesh;
    tvutads::postToDb(posted, nullptr, nullptr, true);
    return RTNORM;
  }
  delete mesh;
  return RTCAN;
}

bool CQv3DMeshCmd::askMeshSize(OdDbPolygonMesh& mesh, bool mSize) {
  qvedInitGet(1, nullptr);
  const std::wstring prompt = mSize ? loadResString(1200, L"\n输入 M 方向上的网格数量: ").text()
                                    : loadResString(1201, L"\n输入 N 方向上的网格数量: ").text();
  int size = 0;
  // The range of 2 to 256 also keeps the casts below within int16_t.
  if (acedGetIntInRange(prompt.c_str(), 2, 256, size) != RTNORM)
    return false;
  if (mSize)
    mesh.setMSize(static_cast<int16_t>(size));
  else
    mesh.setNSize(static_cast<int16_t>(size));
  return true;
}

bool CQv3DMeshCmd::askMeshVertices(OdDbPolygonMesh& mesh) {
  const std::wstring format = loadResString(1202, L"\n为顶点 (%d, %d) 指定位置: ").text();
  // N runs fastest and the numbers shown start at 0: a 2 by 3 mesh asks for (0, 0), (0, 1), (0,
  // 2), (1, 0) and so on up to (1, 2).
  for (int i = 0; i < mesh.mSize(); ++i)
    for (int j = 0; j < mesh.nSize(); ++j) {
      const std::wstring prompt = fillText(format.c_str(), {std::to_wstring(i), std::to_wstring(j)});
      qv_point point;
      qvedInitGet(1, nullptr);
      int status = qvedGetPoint(nullptr, prompt.c_str(), point);
      while (status == RTERROR) {
        printMessage(1203, L"\n点无效。");
        // Set again because the input options hold for one get call only.
        qvedInitGet(1, nullptr);
        status = qvedGetPoint(nullptr, prompt.c_str(), point);
      }
      if (status == RTCAN)
        return false;
      qv_point world;
      qvdbUcs2Wcs(point, world, false);
      const OdGePoint3d position(world[0], world[1], world[2]);
      auto* vertex = new OdDbPolygonMeshVertex(position);
      vertex->setPosition(position);
      vertex->setPropertiesFrom(&mesh);
      OdDbObjectId id;
      if (mesh.appendVertex(id, vertex) != eOk)
        delete vertex;
    }
  return true;
}
