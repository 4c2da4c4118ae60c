// Builds the control cage of a subdivision mesh from patches of points:
// points that meet (within a small part of the cage's size) become one
// vertex, and faces drop corners repeated next to each other, so patches
// that share a border close up and a collapsed border becomes a pole.
#pragma once
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "oda/DbSubDMesh.h"

class SubDCage {
public:
  explicit SubDCage(double size);

  int32_t vertex(const OdGePoint3d& point);
  void face(const std::vector<int32_t>& corners) { face(corners.data(), corners.size()); }
  void face(const int32_t* corners, size_t count);
  // Quads of the grid point(u, v), u = i/nu and v = j/nv; they face the
  // side of d/du × d/dv.
  template <class Point>
  void patch(int32_t nu, int32_t nv, Point point) {
    std::vector<int32_t> grid;
    for (int32_t i = 0; i <= nu; ++i)
      for (int32_t j = 0; j <= nv; ++j)
        grid.push_back(vertex(point(double(i) / nu, double(j) / nv)));
    auto at = [&](int32_t i, int32_t j) { return grid[i * (nv + 1) + j]; };
    for (int32_t i = 0; i < nu; ++i)
      for (int32_t j = 0; j < nv; ++j)
        face({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
  }

  const OdGePoint3dArray& vertices() const { return m_vertices; }
  const OdInt32Array& faces() const { return m_faces; }

private:
  using Cell = std::array<int64_t, 3>;
  struct CellHash {
    size_t operator()(const Cell& cell) const {
      return std::hash<int64_t>()(cell[0] * 73856093 ^ cell[1] * 19349663 ^ cell[2] * 83492791);
    }
  };
  Cell cellOf(const OdGePoint3d& point) const;

  double m_step;
  std::unordered_map<Cell, std::vector<int32_t>, CellHash> m_cells;
  OdGePoint3dArray m_vertices;
  OdInt32Array m_faces;
  std::vector<int32_t> m_kept;  // reused by face(), which runs once per facet
};
