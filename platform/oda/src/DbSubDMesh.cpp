// The subdivision mesh's data and its checks.
#include "oda/DbSubDMesh.h"

#include <cmath>
#include <map>
#include <utility>

#include "Builtin.h"
#include "oda/DbFields.h"
#include "oda/GeExtents3d.h"
#include "oda/GeMatrix3d.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbSubDMesh, OdDbEntity, odNewBuiltin<OdDbSubDMesh>, L"AcDbSubDMesh", L"MESH")

namespace {

// Calls visit(corner indices) for each face of a list; false when the list
// is malformed.
template <class Visit>
bool walkFaces(const OdInt32Array& faces, int32_t vertexCount, Visit visit) {
  // The list is flat: a corner count, then that many vertex indices, face after face. With 5
  // vertices, {4,0,1,2,3, 3,0,1,4} is walked as a quad and a triangle. Faces ahead of a malformed
  // one have already been visited when false comes back, and corners is reused, so a visitor must
  // not keep a reference to it.
  std::vector<int32_t> corners;
  for (OdInt32Array::size_type at = 0; at < faces.size();) {
    int32_t count = faces[at++];
    // count is known to be at least 3 before the cast, and comparing it with what remains avoids a
    // sum that could overflow.
    if (count < 3 || faces.size() - at < static_cast<OdInt32Array::size_type>(count))
      return false;
    corners.assign(faces.begin() + at, faces.begin() + at + count);
    for (int32_t corner : corners)
      if (corner < 0 || corner >= vertexCount)
        return false;
    at += count;
    visit(corners);
  }
  return true;
}

}  // namespace

OdResult OdDbSubDMesh::setSubDMesh(const OdGePoint3dArray& vertices, const OdInt32Array& faces, int32_t level) {
  // The empty visitor makes this walk a pure check, done before anything is stored, so a refused
  // mesh leaves the old one whole.
  if (vertices.isEmpty() || faces.isEmpty() || level < 0 ||
      !walkFaces(faces, static_cast<int32_t>(vertices.size()), [](const std::vector<int32_t>&) {}))
    return eInvalidInput;
  assertWriteEnabled();
  m_vertices = vertices;
  m_faces = faces;
  m_level = level;
  return eOk;
}

OdResult OdDbSubDMesh::setSmoothLevel(int32_t level) {
  if (level < 0 || m_vertices.isEmpty())
    return eInvalidInput;
  assertWriteEnabled();
  m_level = level;
  return eOk;
}

int32_t OdDbSubDMesh::numOfFaces() const {
  int32_t count = 0;
  // Counts and indices share one list, so the faces have to be walked: 9 items may be just a quad
  // and a triangle.
  walkFaces(m_faces, numOfVertices(), [&](const std::vector<int32_t>&) { ++count; });
  return count;
}

OdResult OdDbSubDMesh::isWatertight(bool& watertight) const {
  if (m_faces.isEmpty())
    return eDegenerateGeometry;
  std::map<std::pair<int32_t, int32_t>, int> edges;
  walkFaces(m_faces, numOfVertices(), [&](const std::vector<int32_t>& corners) {
    for (size_t k = 0; k < corners.size(); ++k) {
      int32_t a = corners[k], b = corners[(k + 1) % corners.size()];
      // Ordering the pair makes 2-5 and 5-2 the same edge, whichever way the faces run.
      ++edges[{std::min(a, b), std::max(a, b)}];
    }
  });
  watertight = true;
  // Closed means exactly two uses of each edge. The 4 triangles of a tetrahedron use 6 edges
  // twice; a lone quad uses 4 edges once and is open.
  for (const auto& edge : edges)
    watertight = watertight && edge.second == 2;
  return eOk;
}

OdResult OdDbSubDMesh::computeVolume(double& volume) const {
  volume = 0;
  bool closed = false;
  const OdResult tested = isWatertight(closed);
  if (tested != eOk)
    return tested;
  // An open mesh is not an error: the call succeeds with volume 0.
  if (!closed)
    return eOk;
  // The divergence theorem over the cage's faces, each fanned from its
  // first corner.
  double sum = 0;
  walkFaces(m_faces, numOfVertices(), [&](const std::vector<int32_t>& corners) {
    const OdGeVector3d a = m_vertices[corners[0]].asVector();
    // Each term is six times the signed volume of the tetrahedron from the origin to one triangle,
    // hence the division by 6. A unit cube with a corner at the origin sums to 6 and gives 1; fabs
    // gives the same when all faces wind inward.
    for (size_t k = 1; k + 1 < corners.size(); ++k)
      sum += a.dotProduct(m_vertices[corners[k]].asVector().crossProduct(m_vertices[corners[k + 1]].asVector()));
  });
  volume = std::fabs(sum) / 6;
  return eOk;
}

OdResult OdDbSubDMesh::getGeomExtents(OdGeExtents3d& extents) const {
  extents = OdGeExtents3d();
  if (m_vertices.isEmpty())
    return eDegenerateGeometry;
  // The box is that of the stored vertices; m_level plays no part in it.
  for (const OdGePoint3d& vertex : m_vertices)
    extents.addPoint(vertex);
  return eOk;
}

OdResult OdDbSubDMesh::transformBy(const OdGeMatrix3d& transform) {
  assertWriteEnabled();
  // Faces refer to vertices by index, so moving the points is enough.
  for (OdGePoint3d& vertex : m_vertices)
    vertex.transformBy(transform);
  return eOk;
}

void OdDbSubDMesh::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  odWriteField(filer, m_level);
  odWriteField(filer, std::vector<OdGePoint3d>(m_vertices.begin(), m_vertices.end()));
  odWriteField(filer, std::vector<int32_t>(m_faces.begin(), m_faces.end()));
}

OdResult OdDbSubDMesh::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbEntity::dwgInFields(filer);
  std::vector<OdGePoint3d> vertices;
  std::vector<int32_t> faces;
  // Level, vertices, faces: the order in which dwgOutFields writes them.
  odReadField(filer, m_level);
  odReadField(filer, vertices);
  odReadField(filer, faces);
  m_vertices.clear();
  for (const OdGePoint3d& vertex : vertices)
    m_vertices.append(vertex);
  m_faces.clear();
  for (int32_t item : faces)
    m_faces.append(item);
  return result;
}
