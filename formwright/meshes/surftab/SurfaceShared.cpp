/*
 * Provides the steps the surface commands have in common: picking one object, reading the density
 * variables, and turning points into a posted mesh. A command samples its points row by row and
 * either passes them straight to postPolygonMesh, or runs them through MergedVertices and passes
 * the vertices with a face list to postSubDMesh. Both posting functions create the mesh themselves
 * and report an RT status, so callers can return the result directly.
 */
#include "meshes/surftab/SurfaceShared.h"

#include <string>

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "oda/DbDatabase.h"
#include "oda/DbPolygonMesh.h"
#include "sharedkit/tvutads.h"

int pickSurfaceObject(const wchar_t* prompt, SurfacePick& pick) {
  // Clears what an earlier attempt left, so that callers repeating the prompt don't see an old id.
  pick = SurfacePick();
  const wchar_t* prompts[2] = {prompt, prompt};
  ads_name set;
  int status = qvedSSGet(L"_+.:S+G:$", prompts, nullptr, nullptr, set);
  if (status != RTNORM)
    return status;
  int32_t length = 0;
  qvedSSLength(set, &length);
  // An empty set still returns RTNORM with a null id, so callers must test the id as well as the
  // status. Of several objects the last is taken.
  if (length > 0) {
    qv_point point = {0, 0, 0}, direction = {0, 0, 1};
    qvedGetSelectPoint(set, length - 1, point, direction);
    pick.point.set(point[0], point[1], point[2]);
    pick.direction = OdGeVector3d(direction[0], direction[1], direction[2]);
    ads_name entity;
    if (qvedSSName(set, length - 1, entity) == RTNORM)
      oddbGetObjectId(pick.id, entity);
  }
  qvedSSFree(set);
  return RTNORM;
}

short readErrno() {
  short value = -1;
  return tvutads::getVar(L"ERRNO", value) == RTNORM ? value : -1;
}

short readShortVar(const wchar_t* name) {
  short value = -1;
  return tvutads::getVar(name, value) == RTNORM ? value : -1;
}

int readRuledDensity(unsigned textId, const wchar_t* text, short& surfTab1, short& meshType) {
  surfTab1 = readShortVar(L"SURFTAB1");
  meshType = readShortVar(L"MESHTYPE");
  qvutPrintf(L"%s", fillText(loadResString(textId, text).text(), {std::to_wstring(surfTab1)}).c_str());
  // The -1 for an unreadable SURFTAB1 fails this test too.
  return surfTab1 < 1 ? RTERROR : RTNORM;
}

void appendFace(OdInt32Array& faces, std::initializer_list<int32_t> corners) {
  faces.append(static_cast<int32_t>(corners.size()));
  for (int32_t corner : corners)
    faces.append(corner);
}

PickAddOff::PickAddOff() {
  // When PICKADD can't be read, 1 is what the destructor will write back.
  if (tvutads::getVar(L"PICKADD", m_saved) != RTNORM)
    m_saved = 1;
  tvutads::setVar(L"PICKADD", short(0));
}

PickAddOff::~PickAddOff() {
  tvutads::setVar(L"PICKADD", m_saved);
}

// Searches linearly and returns the first vertex within tolerance, so the work grows with the
// square of the number of points. A new point goes to the end, which keeps indices already handed
// out valid.
int32_t MergedVertices::indexOf(const OdGePoint3d& point) {
  const OdGeTol tolerance(1e-8, 1e-10);
  for (unsigned i = 0; i < m_vertices.size(); ++i)
    if (m_vertices[i].isEqualTo(point, tolerance))
      return static_cast<int32_t>(i);
  return static_cast<int32_t>(m_vertices.append(point));
}

std::vector<int32_t> MergedVertices::indicesOf(const std::vector<OdGePoint3d>& points) {
  std::vector<int32_t> indices;
  for (const OdGePoint3d& point : points)
    indices.push_back(indexOf(point));
  return indices;
}

int postPolygonMesh(const std::vector<OdGePoint3d>& points, int m, int n, bool mClosed, bool nClosed,
                    bool databaseDefaults) {
  auto* mesh = new OdDbPolygonMesh;
  // Must come before the vertices are made, because each copies its properties from the mesh.
  if (databaseDefaults)
    if (QvApDocument* document = qvDocManagerPtr()->curDocument())
      mesh->setDatabaseDefaults(document->database());
  mesh->setMSize(static_cast<int16_t>(m));
  mesh->setNSize(static_cast<int16_t>(n));
  if (mClosed)
    mesh->makeMClosed();
  if (nClosed)
    mesh->makeNClosed();
  // Stops at whichever runs out first, the m * n grid or the points supplied.
  for (int i = 0; i < m * n && i < static_cast<int>(points.size()); ++i) {
    auto* vertex = new OdDbPolygonMeshVertex;
    vertex->setPosition(points[static_cast<size_t>(i)]);
    vertex->setPropertiesFrom(mesh);
    OdDbObjectId id;
    // A vertex the mesh refuses still belongs to this function and is deleted here.
    if (mesh->appendVertex(id, vertex) != eOk)
      delete vertex;
  }
  OdDbEntity* posted = mesh;
  return tvutads::postToDb(posted, nullptr, nullptr, true).isNull() ? RTERROR : RTNORM;
}

int postSubDMesh(const OdGePoint3dArray& vertices, const OdInt32Array& faces) {
  auto* mesh = new OdDbSubDMesh;
  // faces holds each face's corner count followed by its indices, as appendFace writes them. A
  // refused mesh has not reached the drawing yet and must be deleted here.
  if (mesh->setSubDMesh(vertices, faces, 0) != eOk) {
    delete mesh;
    return RTERROR;
  }
  OdDbEntity* posted = mesh;
  return tvutads::postToDb(posted, nullptr, nullptr, true).isNull() ? RTERROR : RTNORM;
}
