/*
 * Refines a cage by one step in three passes: a point for each face, a point for each edge, then
 * new places for the old vertices, after which the quads are strung between them. The result lists
 * the moved old vertices first under their old indices, then the edge points, then the face
 * points. Neighbouring faces share an edge point because both look it up under the same ordered
 * index pair.
 */
#include "CatmullClark.h"

#include <algorithm>
#include <map>
#include <utility>

namespace qvoda {

namespace {

using Edge = std::pair<int32_t, int32_t>;

// Smaller index first, so an edge walked 3 to 7 by one face and 7 to 3 by its neighbour has the
// one key (3, 7).
Edge edgeOf(int32_t a, int32_t b) {
  return {std::min(a, b), std::max(a, b)};
}

// Needs at least one point, as the sum is divided by the count.
OdGePoint3d mean(const std::vector<OdGePoint3d>& points) {
  OdGeVector3d sum;
  for (const OdGePoint3d& p : points)
    sum += p.asVector();
  return OdGePoint3d::kOrigin + sum / static_cast<double>(points.size());
}

}  // namespace

PolygonCage catmullClarkStep(const PolygonCage& cage) {
  const size_t vertexCount = cage.vertices.size();
  std::vector<OdGePoint3d> facePoints;
  std::map<Edge, std::vector<size_t>> edgeFaces;
  for (size_t f = 0; f < cage.faces.size(); ++f) {
    const std::vector<int32_t>& face = cage.faces[f];
    std::vector<OdGePoint3d> corners;
    for (size_t k = 0; k < face.size(); ++k) {
      corners.push_back(cage.vertices[face[k]]);
      // The modulo closes the loop: the last corner of a face pairs with its first.
      edgeFaces[edgeOf(face[k], face[(k + 1) % face.size()])].push_back(f);
    }
    facePoints.push_back(mean(corners));
  }

  PolygonCage refined;
  refined.vertices.resize(vertexCount);
  std::map<Edge, int32_t> edgePointIndex;
  std::vector<std::vector<OdGePoint3d>> borderNeighbours(vertexCount), edgeMidpoints(vertexCount),
      vertexFacePoints(vertexCount);
  for (const auto& [edge, faces] : edgeFaces) {
    const OdGePoint3d& a = cage.vertices[edge.first];
    const OdGePoint3d& b = cage.vertices[edge.second];
    OdGePoint3d point = mean({a, b});
    // Ends (0,0,0) and (2,0,0) with face points (1,1,0) and (1,-1,2) give (1,0,0.5). With any
    // other number of faces the edge keeps its midpoint and marks its ends as border.
    if (faces.size() == 2)
      point = mean({a, b, facePoints[faces[0]], facePoints[faces[1]]});
    else {
      borderNeighbours[edge.first].push_back(b);
      borderNeighbours[edge.second].push_back(a);
    }
    edgeMidpoints[edge.first].push_back(mean({a, b}));
    edgeMidpoints[edge.second].push_back(mean({a, b}));
    edgePointIndex[edge] = static_cast<int32_t>(refined.vertices.size());
    refined.vertices.push_back(point);
  }
  for (size_t f = 0; f < cage.faces.size(); ++f)
    for (int32_t corner : cage.faces[f])
      vertexFacePoints[corner].push_back(facePoints[f]);

  for (size_t v = 0; v < vertexCount; ++v) {
    const OdGePoint3d& p = cage.vertices[v];
    // A border vertex at the origin with neighbours (8,0,0) and (0,8,0) moves to (1,1,0); inner
    // edges and faces have no say.
    if (borderNeighbours[v].size() == 2) {
      const OdGeVector3d sum = borderNeighbours[v][0].asVector() + borderNeighbours[v][1].asVector();
      refined.vertices[v] = OdGePoint3d::kOrigin + p.asVector() * 0.75 + sum * 0.125;
    } else if (!borderNeighbours[v].empty() || vertexFacePoints[v].empty()) {
      refined.vertices[v] = p;  // a corner of the border, or unused
    } else {
      // Uses plain edge midpoints, not the edge points above. With n = 4 the weights are 1/4, 1/2
      // and 1/4; with n = 3 the old position drops out.
      const double n = static_cast<double>(vertexFacePoints[v].size());
      const OdGeVector3d faces = mean(vertexFacePoints[v]).asVector();
      const OdGeVector3d edges = mean(edgeMidpoints[v]).asVector();
      refined.vertices[v] = OdGePoint3d::kOrigin + (faces + edges * 2 + p.asVector() * (n - 3)) / n;
    }
  }

  for (size_t f = 0; f < cage.faces.size(); ++f) {
    const std::vector<int32_t>& face = cage.faces[f];
    const int32_t centre = static_cast<int32_t>(refined.vertices.size());
    refined.vertices.push_back(facePoints[f]);
    const size_t n = face.size();
    for (size_t k = 0; k < n; ++k) {
      const int32_t previous = face[(k + n - 1) % n], corner = face[k], next = face[(k + 1) % n];
      // Going corner, next edge, centre, previous edge keeps the winding of the old face.
      refined.faces.push_back(
          {corner, edgePointIndex[edgeOf(corner, next)], centre, edgePointIndex[edgeOf(previous, corner)]});
    }
  }
  return refined;
}

}  // namespace qvoda
